// The window as built: its views and panels, and the two editor keys bound
// at creation.
#include <gtest/gtest.h>

#include "MainWindowRig.h"
#include "web/WebBrowserPort.h"
#include "controls/ToolPanels.h"
#include "core/DeviceSimulatorU.h"
#include "core/forms/VormekDevSetupU.h"
#include "htmledit/view/psMessages.h"
#include "vcl/Messages.h"

using namespace idetest;

TEST(MainWindow, ViewsPanelsAndStatusBarAsDesigned) {
  Scratch scratch;
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  std::vector<std::string> captions;
  for (Integer i = 0; i < form->PageControl->PageCount(); ++i) captions.push_back(form->PageControl->Pages(i)->Caption());
  EXPECT_EQ(captions, (std::vector<std::string>{"Visual", "Internet &Explorer", "BODY", "HTML", "Stylesheet",
                                                "Meta-Tags"}));
  std::vector<std::string> panels;
  for (Integer i = 0; i < form->ct->Panels()->Count(); ++i)
    panels.push_back(form->ct->Panels()->Items(i)->Panel->Caption());
  EXPECT_EQ(panels, (std::vector<std::string>{"Project Manager", "Insert", "Simulate", "Simulate Errors"}));
  EXPECT_EQ(form->RightBar->Panels()->Count(), 0);
  EXPECT_EQ(form->bottomBar->Panels()->Count(), 0);
  EXPECT_EQ(form->StatusBar->Panels()->Count(), 5);
  EXPECT_GT(form->Cb_ribbonFontPicker->Items()->Count(), 0) << "the screen's fonts";
  // Without a page nothing is modified, whatever happens.
  form->SetModified(true);
  EXPECT_FALSE(form->Modified());
  EXPECT_EQ(form->StatusBar->Panels()->Items(4)->Text(), "");
}

// Before: Enter's binding ignored Shift and so won over Shift+Enter's:
// both keys broke the line, and no new paragraph or list item could be
// started from the keyboard.
TEST(MainWindow, EnterBreaksTheLineShiftEnterStartsABlockAndEnterEndsAList) {
  Scratch scratch;
  const std::string page = scratch.Write("keys.htm", "<html><body><p>ab</p><ul><li>one</li></ul></body></html>");
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  htmledit::TpsKeyCmdTable& table = form->HTMLEdit->KeyCmdTable();
  EXPECT_EQ(table.Find(vcl::VK_RETURN), htmlview::psmShiftEnter);
  EXPECT_EQ(table.Find(htmledit::kscShift | vcl::VK_RETURN), htmlview::psmKeyEnter);
  form->HTMLEdit->CodeGenerator.BeautifyCode = false;
  form->Project()->SetFileName(scratch.Project() + "keys.PJT");
  form->OpenPage(page);
  form->HTMLEdit->SetFocus();
  PressKey(form->HTMLEdit, Qt::Key_End);
  PressKey(form->HTMLEdit, Qt::Key_Return);
  TypeText(form->HTMLEdit, "cd");
  PressKey(form->HTMLEdit, Qt::Key_Return, Qt::ShiftModifier);
  TypeText(form->HTMLEdit, "ef");
  // Into the list: Shift+Enter adds an item, Enter in the empty one ends
  // the list with a paragraph after it.
  PressKey(form->HTMLEdit, Qt::Key_Down);
  PressKey(form->HTMLEdit, Qt::Key_End);
  PressKey(form->HTMLEdit, Qt::Key_Return, Qt::ShiftModifier);
  TypeText(form->HTMLEdit, "two");
  PressKey(form->HTMLEdit, Qt::Key_Return, Qt::ShiftModifier);
  PressKey(form->HTMLEdit, Qt::Key_Return);
  TypeText(form->HTMLEdit, "after");
  EXPECT_TRUE(form->Modified());
  // The paragraph after the list stands after the page's closing marker
  // in the editor; the saved page has it at the end of its body.
  form->SavePage();
  EXPECT_NE(Slurp(page).find("<body><p>ab<br />cd</p><p>ef</p><ul><li>one</li><li>two</li></ul><p>after</p></body>"),
            std::string::npos)
      << Slurp(page);
}

TEST(MainWindow, TheSimulatorFrameSitsInSimTabAndItsRefreshRerunsOnlyAShownPreview) {
  Scratch scratch;
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  core::TFrmVormekDevSetup* frame = form->SimulatorSetup;
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Parent(), form->SimTab);
  EXPECT_EQ(frame->Align(), vcl::alClient);
  EXPECT_EQ(&frame->Values(), &static_cast<core::TvormekWebSimulator*>(form->WebExt()->Simulator())->Params());
  // Each preview run ends in a navigation of the (do-nothing) browser.
  const auto previews = [form] { return form->wb_Browser->NavigationCount(); };
  const auto clickRefresh = [frame] {
    vcl::TToolButton* b = frame->Refresh;
    Click(frame->ToolBar1, b->Left() + b->Width() / 2, b->Top() + b->Height() / 2);
  };
  // Refresh with another page shown, then with the preview shown.
  clickRefresh();
  EXPECT_EQ(previews(), 0);
  form->PageControl->SetActivePage(form->ts_InternetExplorer);
  clickRefresh();
  EXPECT_EQ(previews(), 1);
}
