// Commands a keyboard user reaches without the pointer: the ribbon's key
// tips after Alt, the menus they open walked with the arrows, the dialogs
// they bring up walked with Tab and answered with Enter or Escape. What the
// command changed is read back from the page, and the page has the
// keyboard again afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "DialogScript.h"
#include "DialogWalk.h"
#include "RealWindowRig.h"
#include "htmledit/control/psHtmlEdit.h"
#include "ide/MainForm.h"
#include "vcl/ActnList.h"
#include "vcl/Caret.h"
#include "vcl/StdCtrls.h"
#include "ProjectRig.h"
#include "controls/LumGlowButton.h"
#include "controls/ToolPanels.h"
#include "core/forms/VormekDevSetupU.h"
#include "grid/GridComponent.h"
#include "core/forms/CustTagEditU.h"
#include "ide/CategoryButtons.h"
#include "memo/LumMemo.h"
#include "vcl/ListBox.h"
#include "../testkit/SourceViewShots.h"

using namespace idetest;

namespace {

// Runs `open`, which brings up a file dialog by the keys, and answers the
// dialog with `answer` once the window manager has made it active; true
// when the dialog came and went.
bool AnswerFileDialogOpenedBy(RealWindow& w, const std::function<void()>& open,
                              const std::function<void(QFileDialog*)>& answer) {
  bool seen = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (seen || !d) return;
    seen = true;
    poll.stop();
    EXPECT_TRUE(w.Input().WaitActive(d));
    answer(d);
  });
  poll.start();
  open();
  w.Input().WaitFor([&] { return seen && !QApplication::activeModalWidget(); });
  ProgramPump();
  return seen && !QApplication::activeModalWidget();
}

}  // namespace

// Import Text by its key tips (Alt, E for the editing page, T for its
// button), the menu's entry by the arrows and Enter, the file dialog walked
// by Tab and answered by typing the file's name and Enter: the page becomes
// the file's text, a paragraph per line or per run of lines between blank
// lines, and one Ctrl+Z gives the page back whole. Escape in the file
// dialog leaves the page as it was. Each time the page has the keyboard
// back afterwards.
TEST(KeysWalk, ImportTextByKeysReplacesThePageInOneUndoableStep) {
  const char* own = "<p>my own words</p><p>second paragraph</p>";
  struct Row {
    const char* name;
    const char* entry;   // of the Import Text menu
    bool walk;           // the file dialog walked by Tab first
    bool chosen;         // the file typed and Enter; else Escape
    const char* body;    // the page's body afterwards, when chosen
  };
  const Row rows[] = {
      {"with-linebreaks", "With linebreaks", true, true,
       "<p> first line </p> <p> second line </p> <p> after a blank </p>"},
      {"without-linebreaks", "Without linebreaks", false, true, "<p> first line second line </p> <p> after a blank </p>"},
      {"escape", "With linebreaks", false, false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string shot = row.name;
    // A window of its own for each, its page as the row starts it.
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    ide::Tfrm_Main* form = w.Form();
    htmledit::TpsHTMLEdit* editor = form->HTMLEdit;
    const std::string text = w.Folders().Write("notes.txt", "first line\nsecond line\n\nafter a blank\n");
    w.OpenPage(std::string(row.name) + ".htm", std::string("<html><body>") + own + "</body></html>");
    w.ClickText("words", true);
    const vcl::TCaretState caret = vcl::GetCaretState();
    const std::string before = FlatBody(editor->SaveToString(false, false));
    MenuEntryByKeys menu(w, row.entry, shot);
    const bool answered = AnswerFileDialogOpenedBy(
        w, [&] { TypeAltThenKeyTips(w, "et"); },
        [&](QFileDialog* d) {
          // Qt's list of places and its list of files show nothing of the
          // focus in any of its file dialogs.
          if (row.walk) WalkQtDialogByKeys(w, d, shot + "-file", {"QSidebar sidebar", "QTreeView treeView"});
          EXPECT_EQ(d->selectedNameFilter().toStdString(), "Text files (*.txt)");
          if (!row.chosen) {
            w.Shot(shot + "-file-open");
            w.Input().Key(Qt::Key_Escape);
            return;
          }
          TypeIntoFileDialog(w, d, text);
        });
    EXPECT_TRUE(menu.Chosen()) << "the key tips did not bring the menu, or it has no \"" << row.entry << "\"";
    EXPECT_TRUE(answered) << "no file dialog came, or it stayed";
    w.Shot(shot + "-done");
    EXPECT_EQ(FlatBody(editor->SaveToString(false, false)), row.chosen ? std::string(row.body) : before);
    if (!row.chosen) {
      EXPECT_EQ(PageModified(form), "") << "Escape marked the page modified";
      ExpectThePageHasTheKeyboardBack(w, caret);
      continue;
    }
    EXPECT_EQ(PageModified(form), "Modified");
    EXPECT_TRUE(w.Input().WaitFor([&] { return editor->Focused(); })) << "the page did not get the keyboard back";
    w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
    w.Shot(shot + "-undone");
    EXPECT_EQ(FlatBody(editor->SaveToString(false, false)), before) << "one Ctrl+Z did not give the page back";
  }
}

// Import Text over and over in one window, its menu come by the key tips
// or by a click on its button and its entry reached by the arrows, its
// file dialog answered with a file or by
// Escape: after each round the window is active again and Alt shows its
// key tips. The window was left inactive about every other round, so the
// rounds are gone through twice.
TEST(KeysWalk, ImportTextLeavesTheWindowActiveRoundAfterRound) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  QWidget* main = form->Widget();
  auto* button = dynamic_cast<controls::TLumGlowButton*>(form->FindComponent("ImportTextBtn"));
  ASSERT_NE(button, nullptr);
  const std::string text = w.Folders().Write("notes.txt", "first line\nsecond line\n");
  w.OpenPage("rounds.htm", "<html><body><p>my own words</p></body></html>");
  w.ClickText("words", true);
  struct Row {
    const char* name;
    bool byKeys;  // else by the pointer
    bool chosen;  // the file typed and Enter; else Escape
  };
  const Row rows[] = {
      {"keys-escape", true, false},
      {"keys-file", true, true},
      {"pointer-escape", false, false},
      {"pointer-file", false, true},
  };
  for (int round = 1; round <= 2; ++round)
    for (const Row& row : rows) {
      const std::string shot = row.name + std::to_string(round);
      SCOPED_TRACE(shot);
      const auto answer = [&](QFileDialog* d) {
        if (!row.chosen) {
          input.Key(Qt::Key_Escape);
          return;
        }
        TypeIntoFileDialog(w, d, text);
      };
      bool chosen = false;
      bool answered = false;
      if (row.byKeys) {
        MenuEntryByKeys menu(w, "With linebreaks", shot);
        answered = AnswerFileDialogOpenedBy(w, [&] { TypeAltThenKeyTips(w, "et"); }, answer);
        chosen = menu.Chosen();
      } else {
        // The press on the button brings the menu up and runs its loop
        // before the click lets go: the button let go of once it shows.
        QTimer letGo;
        letGo.setInterval(20);
        QObject::connect(&letGo, &QTimer::timeout, [&] {
          if (!qobject_cast<QMenu*>(QApplication::activePopupWidget())) return;
          letGo.stop();
          input.Release();
        });
        letGo.start();
        MenuEntryByKeys menu(w, "With linebreaks", shot);
        answered = AnswerFileDialogOpenedBy(
            w,
            [&] {
              w.ShowRibbonPageOf(button);
              input.Click(button->Widget(), QPoint(button->Width() / 2, button->Height() - 6));
            },
            answer);
        chosen = menu.Chosen();
      }
      ASSERT_TRUE(chosen) << "the menu did not come, or it has no \"With linebreaks\"";
      ASSERT_TRUE(answered) << "no file dialog came, or it stayed";
      w.Shot(shot + "-done");
      EXPECT_TRUE(input.WaitFor([&] { return main->isActiveWindow(); }, 3000))
          << "the window was left inactive: " << input.WindowState(main) << "; the window manager holds \""
          << input.Active().title << "\" active";
      input.KeyDown(Qt::Key_Alt);
      input.KeyUp(Qt::Key_Alt);
      EXPECT_TRUE(input.WaitFor([&] { return form->mainpager->KeyTipMode(); })) << "Alt shows no key tips";
      w.Shot(shot + "-keytips");
      // Escape takes them away again, for the next round's Alt.
      for (int i = 0; i < 3 && form->mainpager->KeyTipMode(); ++i) input.Key(Qt::Key_Escape);
      ASSERT_FALSE(form->mainpager->KeyTipMode());
      ASSERT_TRUE(input.WaitFor([&] { return main->isActiveWindow(); }, 3000)) << "no round goes on from here";
    }
}

namespace {

// What holds the keyboard in the main window: the control's name, else
// its kind and its parent's name.
std::string FocusInWindow(ide::Tfrm_Main* form) {
  vcl::TWinControl* c = form->ActiveControl();
  if (!c) return "nothing";
  if (!c->Name().empty()) return c->Name();
  std::string kind = typeid(*c).name();
  if (auto* box = dynamic_cast<vcl::TCheckBox*>(c)) kind = "check box " + box->Caption();
  return kind + " in " + (c->Parent() ? c->Parent()->Name() : std::string("?"));
}

// The keyboard's way through the window: `To` presses a key until the
// focus is on `target` (its name as FocusInWindow gives it), at most `most`
// times, a grab after each; `Walked` tells the places passed since it was
// last asked, for a failure's message.
class FocusWalk {
 public:
  explicit FocusWalk(RealWindow& w) : w_(w) {}
  std::string To(int key, const std::string& target, int most, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    for (int i = 0; i < most && FocusInWindow(w_.Form()) != target; ++i) {
      w_.Input().Key(key, modifiers);
      path_.push_back(FocusInWindow(w_.Form()));
      w_.Shot("to-" + target);
    }
    return FocusInWindow(w_.Form());
  }
  std::string Walked() {
    std::string s;
    for (const std::string& p : path_) s += (s.empty() ? "" : " > ") + p;
    path_.clear();
    return s;
  }

 private:
  RealWindow& w_;
  std::vector<std::string> path_;
};

}  // namespace

// The simulation panel by the keys alone: Alt and T for the Tools page,
// Right along its buttons to the View check boxes, Tab to "Simulate
// Settings", Space twice (the docked panel is checked while it stands in
// its tab bar: the first Space takes it away, the second opens it locked
// open). Tab goes on into the panel's grids; a pin's state and the HTTP
// port are changed by the arrows and typing; Tab to the page tabs and Right
// to the preview: the preview serves the values set.
TEST(KeysWalk, SimulateSettingsByKeysAreWhatThePreviewServes) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  const std::string prj = w.Folders().Project() + "pump/pump.PJT";
  w.Folders().Write("pump/pump.htm",
                    "<html><body><p>Pump <!--(PIN 2 stopped/running)--></p>"
                    "<p>Port <!--(READ HTTP)--></p></body></html>");
  WritePrj(prj, {{"pump.htm", true, true}});
  form->OpenProject(prj);
  input.Settle();
  w.ClickText("Pump", true);
  core::TFrmVormekDevSetup* frame = form->SimulatorSetup;
  FocusWalk walk(w);
  const auto keyTo = [&](int key, const std::string& target, int most,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return walk.To(key, target, most, modifiers);
  };
  TypeAltThenKeyTips(w, "t");
  w.Shot("tools-page");
  ASSERT_EQ(keyTo(Qt::Key_Right, "check box Show Tags in ViewContainer", 12), "check box Show Tags in ViewContainer");
  ASSERT_EQ(keyTo(Qt::Key_Tab, "check box Simulate Settings in ViewContainer", 4),
            "check box Simulate Settings in ViewContainer");
  EXPECT_TRUE(form->SimulateAct->Checked()) << "the docked panel stands in its tab bar";
  input.Key(Qt::Key_Space);
  w.Shot("space-once");
  EXPECT_FALSE(form->SimTab->Visible());
  input.Key(Qt::Key_Space);
  w.Shot("space-twice");
  ASSERT_TRUE(input.WaitFor([&] { return form->SimTab->Visible(); })) << "Space did not open the panel";
  EXPECT_TRUE(form->SimulateAct->Checked());

  // The arrows from the grid's current cell to (col, row), then the text
  // typed there and Return.
  const auto typeAt = [&](grid::TVadOdizadEzev* g, int col, int row, const std::string& text) {
    for (int i = 0; i < 8 && g->Col() != col; ++i) input.Key(g->Col() < col ? Qt::Key_Right : Qt::Key_Left);
    for (int i = 0; i < 24 && g->Row() != row; ++i) input.Key(g->Row() < row ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(std::make_pair(g->Col(), g->Row()), std::make_pair(col, row)) << "the arrows did not reach the cell";
    input.Type(text);
    input.Key(Qt::Key_Return);
    w.Shot("typed-" + text);
  };
  // Tab into the panel, on to the pins' grid: pin 2 high.
  ASSERT_EQ(keyTo(Qt::Key_Tab, "PinSettings", 6), "PinSettings");
  typeAt(frame->PinSettings, 1, 2, "h");
  EXPECT_EQ(frame->PinSettings->Cells(1, 2), "High");
  // Shift+Tab back to the general settings: the HTTP port.
  ASSERT_EQ(keyTo(Qt::Key_Tab, "GeneralSettings", 2, Qt::ShiftModifier), "GeneralSettings");
  typeAt(frame->GeneralSettings, 1, 1, "8080");
  EXPECT_EQ(frame->GeneralSettings->Cells(1, 1), "8080");

  // On to the page tabs, Right to the preview.
  ASSERT_EQ(keyTo(Qt::Key_Tab, "PageControl", 6), "PageControl");
  input.Key(Qt::Key_Right);
  ASSERT_TRUE(input.WaitFor([&] { return form->PageControl->ActivePage() == form->ts_InternetExplorer; }))
      << "Right on the tabs did not show the preview";
  ProgramPump();
  w.Shot("preview");
  const std::string served = Slurp(form->GetPreviewFileName());
  EXPECT_NE(served.find("Pump running"), std::string::npos) << served;
  EXPECT_EQ(served.find("stopped"), std::string::npos) << served;
  EXPECT_NE(served.find("Port 8080"), std::string::npos) << served;

  // Shift+Tab from the tabs back into the panel reaches its Refresh
  // button first; pin 2 set low again, Tab to Refresh and Space: the
  // preview shown serves the pin as set, where it stood still before.
  ASSERT_EQ(keyTo(Qt::Key_Tab, "ToolBar1", 1, Qt::ShiftModifier), "ToolBar1") << "Refresh is not in the Tab round";
  ASSERT_EQ(keyTo(Qt::Key_Tab, "PinSettings", 4, Qt::ShiftModifier), "PinSettings");
  typeAt(frame->PinSettings, 1, 2, "l");
  EXPECT_EQ(frame->PinSettings->Cells(1, 2), "Low");
  EXPECT_NE(Slurp(form->GetPreviewFileName()).find("Pump running"), std::string::npos) << "the preview ran unasked";
  ASSERT_EQ(keyTo(Qt::Key_Tab, "ToolBar1", 4), "ToolBar1");
  w.Shot("refresh-focused");
  input.Key(Qt::Key_Space);
  ProgramPump();
  w.Shot("refreshed");
  const std::string refreshed = Slurp(form->GetPreviewFileName());
  EXPECT_NE(refreshed.find("Pump stopped"), std::string::npos) << refreshed;
  EXPECT_EQ(form->PageControl->ActivePage(), form->ts_InternetExplorer);
  EXPECT_EQ(FocusInWindow(form), "ToolBar1") << "Space took the keyboard from Refresh";
}

// The preview's errors by the keys alone. Alt and T for the Tools page,
// Right to the View check boxes, Tab on to the page tabs and Right to the
// preview: the preview lists its errors without opening the Simulate
// Errors panel. Alt and T again, Right and Tab to "Simulate Errors" and
// Space until the panel stands open; Tab on to the list, Down to the
// second error and Return: the HTML view shows that error's line, the
// caret on it and the keyboard in the view.
TEST(KeysWalk, ThePreviewsErrorsByKeysLeadToTheirLine) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  const std::string prj = w.Folders().Project() + "tank/tank.PJT";
  w.Folders().Write("tank/tank.htm",
                    "<html><body>\n<p>Level <!--(READ TANKLEVEL)--></p>\n<p>one</p>\n<p>two</p>\n"
                    "<p>Valve <!--(READ VALVEPOS)--></p>\n</body></html>");
  WritePrj(prj, {{"tank.htm", true, true}});
  form->OpenProject(prj);
  input.Settle();
  w.ClickText("Level", true);
  FocusWalk walk(w);
  const auto keyTo = [&](int key, const std::string& target, int most) { return walk.To(key, target, most); };
  const auto walked = [&] { return walk.Walked(); };
  const std::string showTags = "check box Show Tags in ViewContainer";
  const std::string errorsBox = "check box Simulate Errors in ViewContainer";

  TypeAltThenKeyTips(w, "t");
  ASSERT_EQ(keyTo(Qt::Key_Right, showTags, 12), showTags) << walked();
  ASSERT_EQ(keyTo(Qt::Key_Tab, "PageControl", 16), "PageControl") << walked();
  input.Key(Qt::Key_Right);
  ASSERT_TRUE(input.WaitFor([&] { return form->PageControl->ActivePage() == form->ts_InternetExplorer; }))
      << "Right on the tabs did not show the preview";
  ProgramPump();
  input.Settle();
  w.Shot("preview");
  vcl::TListBox* list = form->SimErrorListBox;
  ASSERT_EQ(list->Items()->Count(), 2) << "the preview listed no errors";
  EXPECT_FALSE(form->simErrorsTab->Showing()) << "the panel opened itself";

  TypeAltThenKeyTips(w, "t");
  ASSERT_EQ(keyTo(Qt::Key_Right, showTags, 12), showTags) << walked();
  ASSERT_EQ(keyTo(Qt::Key_Tab, errorsBox, 6), errorsBox) << walked();
  for (int i = 0; i < 2 && !(form->simErrorsTab->Showing() && form->simErrorsTab->Locked()); ++i) {
    input.Key(Qt::Key_Space);
    input.WaitFor([&] { return form->simErrorsTab->Showing() && form->simErrorsTab->Locked(); }, 3000);
  }
  w.Shot("panel-open");
  ASSERT_TRUE(form->simErrorsTab->Showing() && form->simErrorsTab->Locked()) << "Space did not open the panel";

  ASSERT_EQ(keyTo(Qt::Key_Tab, "SimErrorListBox", 12), "SimErrorListBox") << walked();
  if (list->ItemIndex() < 0) input.Key(Qt::Key_Down);
  for (int i = 0; i < 3 && list->ItemIndex() != 1; ++i) input.Key(list->ItemIndex() < 1 ? Qt::Key_Down : Qt::Key_Up);
  ASSERT_EQ(list->ItemIndex(), 1);
  w.Shot("second-error");
  input.Key(Qt::Key_Return);
  ASSERT_TRUE(input.WaitFor([&] { return form->PageControl->ActivePage() == form->ts_HTML; }))
      << "Return on the error did not show the HTML view";
  const int valve = testkit::FindInView(form->re_HTML, "READ VALVEPOS").Line;
  EXPECT_TRUE(input.WaitFor([&] { return form->re_HTML->Focused(); })) << "the HTML view has not the keyboard";
  w.Shot("at-the-line");
  EXPECT_EQ(form->re_HTML->CaretY(), valve);
}

// Fault: the Insert panel's tag palette never took the keyboard: Tab
// passed it by and no key walked its entries, so no tag could be inserted
// without the pointer. Alt and T, Right to the View check boxes, Tab to
// "Insert" and Space until the panel stands open; Tab on to the palette,
// Down to "PIN X" and Return: the tag's dialog comes, and Escape there
// leaves the page as it was and gives it the keys back; the same keys to
// the palette, Return, Tab to Ok and Return: the tag stands in the page.
TEST(KeysWalk, TheInsertPaletteByKeysInsertsATag) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  w.OpenPage("palettekeys.htm", "<html><body><p>alpha</p></body></html>");
  w.ClickText("alpha", true);
  FocusWalk walk(w);
  const auto keyTo = [&](int key, const std::string& target, int most) { return walk.To(key, target, most); };
  const auto walked = [&] { return walk.Walked(); };
  const std::string showTags = "check box Show Tags in ViewContainer";
  const std::string insertBox = "check box Insert in ViewContainer";
  controls::TLumToolPanel* panel = form->insertPanel;
  ide::TCategoryButtons* palette = form->InsertHTMLpanel;

  TypeAltThenKeyTips(w, "t");
  ASSERT_EQ(keyTo(Qt::Key_Right, showTags, 12), showTags) << walked();
  ASSERT_EQ(keyTo(Qt::Key_Tab, insertBox, 6), insertBox) << walked();
  for (int i = 0; i < 2 && !(panel->Showing() && panel->Locked()); ++i) {
    input.Key(Qt::Key_Space);
    input.WaitFor([&] { return panel->Showing() && panel->Locked(); }, 3000);
  }
  w.Shot("panel-open");
  ASSERT_TRUE(panel->Showing() && panel->Locked()) << "Space did not open the Insert panel";
  ASSERT_EQ(keyTo(Qt::Key_Tab, "InsertHTMLpanel", 12), "InsertHTMLpanel") << walked();
  const auto chosen = [&] { return palette->SelectedItem() ? palette->SelectedItem()->Caption : std::string(); };
  input.Key(Qt::Key_Home);
  for (int i = 0; i < 60 && chosen() != "PIN X"; ++i) input.Key(Qt::Key_Down);
  w.Shot("pin-chosen");
  ASSERT_EQ(chosen(), "PIN X") << "the arrows did not walk the palette";

  const auto body = [&] { return FlatBody(form->HTMLEdit->SaveToString(false, false)); };
  const std::string before = body();
  {
    ModalSteps steps(input);
    steps.On<core::TfrmCustTagEdit>("PIN X: Escape", [&](core::TfrmCustTagEdit*) {
      w.Shot("dialog-escape");
      input.Key(Qt::Key_Escape);
    });
    steps.Start();
    input.Key(Qt::Key_Return);
    EXPECT_TRUE(input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); })) << steps.Pending();
  }
  EXPECT_EQ(body(), before) << "Escape in the tag's dialog changed the page";
  EXPECT_TRUE(input.WaitFor([&] { return form->HTMLEdit->Focused(); })) << "the page did not get the keys back";

  // Back to the palette the same way: the tag chosen before is still chosen.
  TypeAltThenKeyTips(w, "t");
  ASSERT_EQ(keyTo(Qt::Key_Right, showTags, 12), showTags) << walked();
  ASSERT_EQ(keyTo(Qt::Key_Tab, "InsertHTMLpanel", 12), "InsertHTMLpanel") << walked();
  EXPECT_EQ(chosen(), "PIN X");
  {
    ModalSteps steps(input);
    steps.On<core::TfrmCustTagEdit>("PIN X: Tab to Ok, Return", [&](core::TfrmCustTagEdit* d) {
      for (int i = 0; i < 8 && d->ActiveControl() != d->OkButt; ++i) input.Key(Qt::Key_Tab);
      w.Shot("dialog-ok");
      EXPECT_EQ(d->ActiveControl(), d->OkButt) << "Tab did not reach Ok";
      input.Key(Qt::Key_Return);
    });
    steps.Start();
    input.Key(Qt::Key_Return);
    EXPECT_TRUE(input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); })) << steps.Pending();
  }
  // The page with its tags kept (PIN is type 0), the tag at the caret.
  const auto kept = [&] { return FlatBody(form->HTMLEdit->SaveToString(true, true)); };
  EXPECT_TRUE(input.WaitFor([&] { return kept().find("alpha<#_zelbe54f7mdl type=\"0\" x=\"1\" />") != std::string::npos; }))
      << kept();
  w.Shot("inserted");
}
