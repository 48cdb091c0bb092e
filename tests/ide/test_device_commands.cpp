// The target page's module commands through the window's ribbon against
// module emulators on loopback addresses: the module chosen in the
// selection dialog shown in DeviceSelected and enabling upload and
// settings; the image just built proposed, received byte for byte and
// "Data uploaded" shown once; a silent module, a refused transfer and a
// module that tells no usable transfer port each reported once, never as
// uploaded; the settings dialog opened on the selected module.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "DeviceRig.h"
#include "MainWindowRig.h"
#include "ModuleEmulator.h"
#include "controls/LumGlowButton.h"
#include "core/forms/DeviceConfigU.h"
#include "core/forms/DeviceSelU.h"
#include "grid/GridComponent.h"
#include "ribbon/RorIvezEviPager.h"
#include "rtl/Clock.h"
#include "support/MoxProgressDialog.h"
#include "vcl/StdCtrls.h"

using namespace idetest;
using emulator::TModuleEmulator;


TEST(DeviceCommands, SelectTheModuleThenUploadTheImageJustBuilt) {
  if (!Exists(std::string(TOLVANE_BUILD_DIR) + "/bin/tamblet")) GTEST_SKIP() << "the image builder is not built";
  Scratch scratch;
  const std::string page = scratch.Write("index.htm", "<html><body><p>module page</p></body></html>");
  scratch.Write("logo.gif", std::string(1500, 'G'));
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;

  // Nothing selected: the edit says so and only the selection can run.
  RefreshTargetActions(form);
  ASSERT_NE(form->DeviceSelected, nullptr);
  EXPECT_EQ(form->DeviceSelected->Text(), "No device selected");
  EXPECT_FALSE(form->UploadAct->Enabled());
  EXPECT_FALSE(form->SettingsAct->Enabled());
  EXPECT_TRUE(form->ChangeDevice->Enabled());

  const rtl::Word listen = FreeUdpPort();
  auto office = StartModule("127.0.0.2", "Office", 0, listen);
  auto lab = StartModule("127.0.0.3", "Lab", office->AnnouncePort(), listen);
  DiscoverOnLoopback(form, office->AnnouncePort(), listen);
  const std::string labAddress = "127.0.0.3:" + std::to_string(lab->CommandPort());

  // Cancel keeps "nothing selected".
  WhenModuleDialogShown<core::TFrmDeviceSel>([](core::TFrmDeviceSel* d) { QTest::mouseClick(d->Button2->Widget(), Qt::LeftButton); });
  PressRibbonButton(form, form->ChangeDevice);
  RefreshTargetActions(form);
  EXPECT_EQ(form->DeviceSelected->Text(), "No device selected");
  EXPECT_FALSE(form->UploadAct->Enabled());

  // Both modules are listed; the lab's row is taken with the mouse.
  std::vector<std::string> rows;
  WhenModuleDialogShown<core::TFrmDeviceSel>([&](core::TFrmDeviceSel* d) {
    const bool found =
        PumpUntil([&] { return d->DeviceList->RowCount() == 2 && !d->DeviceList->Cells(0, 1).empty(); });
    EXPECT_TRUE(found);
    if (!found) {
      QTest::mouseClick(d->Button2->Widget(), Qt::LeftButton);
      return;
    }
    for (Integer r = 0; r < d->DeviceList->RowCount(); ++r) rows.push_back(d->DeviceList->Cells(0, r));
    const Integer labRow = d->DeviceList->Cells(0, 0) == "Lab" ? 0 : 1;
    const vcl::TRect cell = d->DeviceList->CellRect(0, labRow);
    QTest::mouseClick(d->DeviceList->Widget(), Qt::LeftButton, {}, QPoint(cell.Left + 10, cell.Top + 5));
    Pump();
    QTest::mouseClick(d->Button1->Widget(), Qt::LeftButton);
  });
  PressRibbonButton(form, form->ChangeDevice);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"Lab", "Office"}));
  RefreshTargetActions(form);
  EXPECT_EQ(form->DeviceSelected->Text(), labAddress);
  ASSERT_EQ(form->ActiveDevice().Address, labAddress);
  EXPECT_EQ(form->ActiveDevice().Kind, 1);
  EXPECT_TRUE(form->UploadAct->Enabled());
  EXPECT_TRUE(form->SettingsAct->Enabled());

  // The image is built first; Upload proposes it.
  form->Project()->SetFileName(scratch.Project() + "site.PJT");
  form->Project()->AddFile(page);
  form->Project()->AddFile(scratch.Project() + "logo.gif");
  form->OpenPage(page);
  const std::string image = scratch.Project() + "Download/data.cds";
  // The folder of an earlier image (the file dialog's answer is typed into
  // a folder it can show).
  std::filesystem::create_directories(scratch.Project() + "Download");
  RefreshTargetActions(form);
  {
    FileDialogScript accept({image});
    DialogScript failure({"OK"});
    form->CDFSAct->Execute();
    EXPECT_EQ(failure.Asked(), std::vector<std::string>{});
    Pump();
    EXPECT_TRUE(accept.Done());
  }
  ASSERT_TRUE(Exists(image));

  std::string proposed, title, filter;
  // Read as the dialog shows, before any timer can answer it.
  struct ShowWatch : QObject {
    std::function<void(QFileDialog*)> seen;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Show)
        if (auto* d = qobject_cast<QFileDialog*>(o)) seen(d);
      return false;
    }
  } watch;
  watch.seen = [&](QFileDialog* d) {
    proposed = form->OpenDialog->FileName();
    title = d->windowTitle().toStdString();
    filter = form->OpenDialog->Filter();
  };
  qApp->installEventFilter(&watch);
  {
    FileDialogScript accept({image});
    DialogScript boxes({"OK"});
    PressRibbonButton(form, form->UploadAct);
    EXPECT_TRUE(PumpUntil([&] { return boxes.Done(); }));
    EXPECT_EQ(boxes.Asked(), std::vector<std::string>{"Data uploaded"});
  }
  qApp->removeEventFilter(&watch);
  EXPECT_EQ(proposed, image);
  EXPECT_EQ(title, "Select file to upload");
  EXPECT_EQ(filter, "*.cds|*.cds");
  EXPECT_EQ(form->OpenDialog->Title(), "") << "the dialog is handed back as it was";
  EXPECT_EQ(form->CdfsDevice()->ModuleAddress, labAddress);
  ASSERT_TRUE(lab->Tftp()->WaitForFinished(1, 30000));
  const std::vector<emulator::TTftpTransfer> transfers = lab->Tftp()->Transfers();
  ASSERT_EQ(transfers.size(), 1u);
  EXPECT_TRUE(transfers[0].Complete);
  EXPECT_EQ(transfers[0].FileName, "image.cds");
  EXPECT_EQ(std::string(transfers[0].Data.begin(), transfers[0].Data.end()), Slurp(image));
  EXPECT_EQ(form->MoxProgressDialog1->Window(), nullptr) << "the progress dialog is gone";
  EXPECT_EQ(office->Tftp()->Transfers().size(), 0u) << "only the selected module is sent to";
}

// The ways an upload fails, each shown once and never as "Data uploaded":
// a module that never answers (its connect step's waits run on a clock
// whose sleeps advance it, so no real time passes), one that tells no
// usable transfer port, and one whose transfer is refused.
TEST(DeviceCommands, AFailedUploadIsShownOnceWithItsReason) {
  Scratch scratch;
  const std::string image = scratch.Write("data.cds", std::string(700, 'x'));
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  const rtl::Word listen = FreeUdpPort();
  auto module = StartModule("127.0.0.4", "Bench", 0, listen);
  DiscoverOnLoopback(form, module->AnnouncePort(), listen);
  const std::string address = "127.0.0.4:" + std::to_string(module->CommandPort());
  SelectTheOnlyModule(form);
  ASSERT_EQ(form->ActiveDevice().Address, address);

  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool manualClock;
    std::string shown;
  };
  const Case cases[] = {
      {"silent module",
       [&] {
         emulator::TEmulatorFaults f;
         f.Silent = true;
         module->SetFaults(f);
       },
       true, "Unable to connect to the device."},
      {"no usable transfer port",
       [&] {
         emulator::TEmulatorFaults f;
         f.MisreportedValues = {{"TFTP", "none"}};
         module->SetFaults(f);
       },
       false, "Upload failed: The device reported no usable TFTP port."},
      {"transfer refused",
       [&] {
         module->SetFaults({});
         emulator::TTftpFaults f;
         f.ErrorAt = 1;
         module->Tftp()->SetFaults(f);
       },
       false, "Upload failed: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    auto clock = std::make_shared<rtl::ManualClock>(1000000);
    clock->SetSleepAdvances(true);
    std::unique_ptr<rtl::ScopedClock> manual;
    if (c.manualClock) manual = std::make_unique<rtl::ScopedClock>(clock);
    FileDialogScript accept({image});
    DialogScript boxes({"OK", "OK"});
    PressRibbonButton(form, form->UploadAct);
    manual.reset();
    EXPECT_TRUE(PumpUntil([&] { return !boxes.Asked().empty(); })) << accept.Done();
    // A second box would have been answered by now.
    for (int i = 0; i < 10; ++i) Pump();
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].rfind(c.shown, 0), 0u) << boxes.Asked()[0];
    EXPECT_GT(boxes.Asked()[0].size(), c.shown.size() - (c.shown.back() == ' ' ? 0 : 1)) << "a reason follows";
    EXPECT_EQ(form->MoxProgressDialog1->Window(), nullptr);
  }
}

// Change Settings opens the settings dialog on the selected module with
// the window's programmer: the dialog shows what the module answered.
TEST(DeviceCommands, ChangeSettingsTalksToTheSelectedModule) {
  Scratch scratch;
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  const rtl::Word listen = FreeUdpPort();
  auto module = StartModule("127.0.0.5", "Hall", 0, listen);
  DiscoverOnLoopback(form, module->AnnouncePort(), listen);
  SelectTheOnlyModule(form);
  ASSERT_EQ(form->ActiveDevice().Address, "127.0.0.5:" + std::to_string(module->CommandPort()));
  RefreshTargetActions(form);
  ASSERT_TRUE(form->SettingsAct->Enabled());

  std::vector<std::string> cells;
  WhenModuleDialogShown<core::TFrmDeviceConfig>([&](core::TFrmDeviceConfig* d) {
    for (Integer r = 1; r < d->SettingsTable->RowCount(); ++r)
      cells.push_back(d->SettingsTable->Cells(0, r) + "=" + d->SettingsTable->Cells(1, r));
    QTest::mouseClick(d->Finbutton->Widget(), Qt::LeftButton);
  });
  PressRibbonButton(form, form->SettingsAct);
  EXPECT_EQ(core::FrmDeviceConfig, nullptr);
  bool asked = false;
  for (const auto& d : module->Received()) asked = asked || (d.Channel == "command" && d.Text == "AT*HWTYPE?");
  EXPECT_TRUE(asked) << "the settings were read from the selected module";
  EXPECT_FALSE(cells.empty());
}
