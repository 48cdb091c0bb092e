/*
 * Drives the main window's target commands against emulated modules over loopback UDP. A test
 * starts a module and points the window's discovery at matching ports before it presses anything.
 * Commands then go through PressRibbonButton, and SelectTheOnlyModule arms its dialog answer
 * before that press, because the click does not return while the modal dialog is open.
 */
#include "DeviceRig.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTest>
#include <chrono>
#include <thread>

#include "../testkit/UdpPorts.h"
#include "controls/LumGlowButton.h"
#include "core/forms/DeviceSelU.h"
#include "grid/GridComponent.h"
#include "ribbon/RorIvezEviPager.h"

namespace idetest {

rtl::Word FreeUdpPort() { return static_cast<rtl::Word>(testkit::ReservedUdpPort()); }

std::unique_ptr<emulator::TModuleEmulator> StartModule(const std::string& ip, const std::string& name, rtl::Word announcePort,
                                             rtl::Word receivePort) {
  emulator::TEmulatorOptions o;
  o.IP = ip;
  o.Name = name;
  o.AnnouncePort = announcePort;
  o.ReceivePort = receivePort;
  o.Values = {{"IP", ip}, {"DHCP", "0"}, {"UDP", "6666"}};
  auto m = std::make_unique<emulator::TModuleEmulator>(o);
  m->Start();
  return m;
}

void DiscoverOnLoopback(ide::Tfrm_Main* form, rtl::Word announcePort, rtl::Word listen) {
  core::TvormekDevList& list = form->CdfsDevice()->DevList();
  list.SetListenPort(listen);
  list.SetRcvAnnouncePort(listen);
  list.SetAnnounceAddress("127.255.255.255");
  list.SetAnnouncePort(announcePort);
  // The module link's answers come back to a port the system picks.
  form->CdfsDevice()->GetProgrammer().Connection().SetLocalPort(0);
}

void PressRibbonButton(ide::Tfrm_Main* form, vcl::TBasicAction* action) {
  // The page is switched and the loop pumped first, since the button has to be showing before its
  // centre can be clicked.
  form->mainpager->SetActivePageIndex(4);
  Pump();
  controls::TLumGlowButton* button = nullptr;
  for (Integer i = 0; i < form->ComponentCount() && !button; ++i)
    if (auto* b = dynamic_cast<controls::TLumGlowButton*>(form->Components(i)); b && b->Action() == action) button = b;
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->Visible());
  QTest::mouseClick(button->Widget(), Qt::LeftButton, {}, QPoint(button->Width() / 2, button->Height() / 2));
  Pump();
}

bool PumpUntil(const std::function<bool()>& pred, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // pred is tested before the deadline, so a condition that already holds gives true even with ms
  // 0, and one met during the last sleep still counts.
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void RefreshTargetActions(ide::Tfrm_Main* form) {
  form->psHtmlEditActionList1->UpdateActions();
  Pump();
}

void SelectTheOnlyModule(ide::Tfrm_Main* form) {
  WhenModuleDialogShown<core::TFrmDeviceSel>([](core::TFrmDeviceSel* d) {
    // This wait pumps from inside the dialog's modal loop. Both outcomes click a button, because a
    // dialog left open would keep PressRibbonButton from returning.
    const bool found = PumpUntil([&] { return !d->DeviceList->Cells(0, 0).empty(); });
    EXPECT_TRUE(found) << "no module answered";
    QTest::mouseClick((found ? d->Button1 : d->Button2)->Widget(), Qt::LeftButton);
  });
  PressRibbonButton(form, form->ChangeDevice);
  RefreshTargetActions(form);
}
}  // namespace idetest
