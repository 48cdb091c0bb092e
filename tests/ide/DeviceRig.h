#pragma once
// Module emulators on loopback addresses for the window's target commands:
// discovery on ports of the test's own, the ribbon's target buttons
// pressed with the mouse, the module dialogs answered from inside their
// modal loops.
#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "MainWindowRig.h"
#include "ModuleEmulator.h"

namespace idetest {

// A UDP port for the window's discovery listener or a module's announce
// port that no other socket takes before they bind it.
rtl::Word FreeUdpPort();
// An emulated module on a loopback address, started.
std::unique_ptr<emulator::TModuleEmulator> StartModule(const std::string& ip, const std::string& name,
                                                       rtl::Word announcePort, rtl::Word receivePort);
// The window's discovery asks on the loopback broadcast address and listens
// on a port of its own, as a settings file would say.
void DiscoverOnLoopback(ide::Tfrm_Main* form, rtl::Word announcePort, rtl::Word listen);
// Presses the ribbon button of the action on the "Target" page with the
// mouse; a modal dialog it opens is answered by the scripts running.
void PressRibbonButton(ide::Tfrm_Main* form, vcl::TBasicAction* action);
// Pumps the loop until pred holds or ms of real time pass.
bool PumpUntil(const std::function<bool()>& pred, int ms = 30000);
void RefreshTargetActions(ide::Tfrm_Main* form);
// Selects the one module that answers; when none answers the dialog is
// cancelled, so that its preset address (not on this machine) is never
// taken.
void SelectTheOnlyModule(ide::Tfrm_Main* form);

template <class T>
T* ShownModuleDialog() {
  for (Integer i = vcl::Screen->FormCount() - 1; i >= 0; --i)
    if (auto* f = dynamic_cast<T*>(vcl::Screen->Forms(i)); f && f->Visible()) return f;
  return nullptr;
}

// Runs fn once a shown form of class T exists (tried every 20 ms for a
// while), from inside the modal loop that shows it.
template <class T>
void WhenModuleDialogShown(std::function<void(T*)> fn, int triesLeft = 250) {
  QTimer::singleShot(20, [fn, triesLeft] {
    if (T* f = ShownModuleDialog<T>()) {
      fn(f);
      return;
    }
    if (triesLeft > 0)
      WhenModuleDialogShown<T>(fn, triesLeft - 1);
    else
      ADD_FAILURE() << "the dialog never opened";
  });
}

}  // namespace idetest
