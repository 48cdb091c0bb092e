// The windowed program's start fills core's form hooks (the tag dialog and
// the simulator's setup frame), and the window takes its setup frame from
// core's factory: the frame the factory makes is the one docked in SimTab,
// and without a factory the window opens and closes with an empty panel.
#include <gtest/gtest.h>

#include "MainWindowRig.h"
#include "controls/ToolPanels.h"
#include "core/SimulatorFrameU.h"
#include "core/VormekCmdU.h"
#include "core/forms/CoreFormsU.h"
#include "core/forms/VormekDevSetupU.h"

using namespace idetest;

namespace {

// Puts the start's hooks back whatever the test did to them.
struct HooksRestored {
  ~HooksRestored() { core::InstallCoreForms(); }
};

}  // namespace

TEST(CoreFormHooks, TheStartInstallsThemAndTheWindowTakesItsFrameFromTheFactory) {
  // The test program starts like the windowed program.
  EXPECT_TRUE(core::HasSimulatorFrameFactory());
  EXPECT_TRUE(static_cast<bool>(core::ShowTagDialog()));

  HooksRestored restore;
  Scratch scratch;
  struct Call {
    vcl::TComponent* owner;
    core::TZelWebExt* webExt;
    core::TFrmVormekDevSetup* made;
  };
  std::vector<Call> calls;
  core::SetSimulatorFrameFactory([&calls](vcl::TComponent* owner, core::TZelWebExt& webExt) {
    core::TFrmVormekDevSetup* frame = core::CreateSimulatorFrame(owner, webExt);
    calls.push_back({owner, &webExt, frame});
    return frame;
  });
  {
    WindowGuard window;
    ide::Tfrm_Main* form = window.form;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].owner, form);
    EXPECT_EQ(calls[0].webExt, form->WebExt());
    EXPECT_EQ(form->SimulatorSetup, calls[0].made);
    EXPECT_EQ(form->SimulatorSetup->Parent(), form->SimTab);
    EXPECT_EQ(form->SimulatorSetup->Name(), "SimulatorSetup");
  }

  // No factory: no frame, and the window still opens, shows a page and
  // closes.
  core::SetSimulatorFrameFactory({});
  {
    WindowGuard window;
    ide::Tfrm_Main* form = window.form;
    EXPECT_EQ(form->SimulatorSetup, nullptr);
    for (rtl::Integer i = 0; i < form->SimTab->ControlCount(); ++i)
      EXPECT_EQ(dynamic_cast<core::TFrmVormekDevSetup*>(form->SimTab->Controls(i)), nullptr);
    const std::string page = scratch.Write("page.htm", "<html><body><p>no frame</p></body></html>");
    form->Project()->SetFileName(scratch.Project() + "site.PJT");
    form->OpenPage(page);
    Pump();
    EXPECT_NE(form->HTMLEdit->SaveToString(false, false).find("no frame"), std::string::npos);
  }
  EXPECT_EQ(calls.size(), 1u);
}
