// The program's dialogs from the keyboard alone, through the X server's
// own keys: each opened from the main window by its key tips, walked with
// Tab and Shift+Tab, closed by Escape; then the page holds the keyboard
// again, and what is typed goes where its caret stood.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "DeviceRig.h"
#include "DialogScript.h"
#include "DialogWalk.h"
#include "LiveSmartTags.h"
#include "RealWindowRig.h"
#include "TableAsRead.h"
#include "core/forms/CustTagEditU.h"
#include "core/forms/DeviceSelU.h"
#include "grid/GridComponent.h"
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/control/psHtmlEditPrintPreview.h"
#include "ide/CategoryButtons.h"
#include "ide/CommandForms.h"
#include "ide/CreateLinkDlg.h"
#include "ide/PrintPreviewDlg.h"
#include "ribbon/RorIvezEviPager.h"
#include "spell/lx3Spell.h"
#include "spell/lx3SpellDialog.h"
#include "spell/lx3ThesaurusDialog.h"
#include "support/MoxIPAddress.h"
#include "vcl/Caret.h"
#include "vcl/ExtCtrls.h"
#include "vcl/FindDialog.h"
#include "vcl/Forms.h"
#include "vcl/Shell.h"

using namespace idetest;

// The window's dialogs, each opened by its key tips with the caret in the
// page: Tab walks every control, each shown and usable, and each showing
// that it holds the keyboard (it looks different once Tab has left it),
// and comes back to where it started; Shift+Tab walks the same round back; Escape
// closes the dialog without effect; the keys typed next go into the page
// where the caret stood.
TEST(DialogKeyboard, EachDialogIsWalkedAndClosedByKeysAndGivesThePageBack) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  ide::CreateCommandForms();
  w.ScratchDictionaries();
  w.OpenPage("keys.htm", "<html><body><p>alpha beta</p><p>gamma</p></body></html>");
  // A module on loopback answers Select device's search.
  const rtl::Word listen = FreeUdpPort();
  auto module = StartModule("127.0.0.2", "Office", 0, listen);
  DiscoverOnLoopback(form, module->AnnouncePort(), listen);
  htmledit::TpsHTMLEdit* editor = form->HTMLEdit;
  struct Row {
    const char* dialog;
    const char* tips;  // Alt, then these
  };
  const Row rows[] = {
      {"Select device", "gd"},   {"Print Preview", "fv"}, {"Insert Table", "ht"},
      {"Insert Anchor", "hh"},   {"Insert Picture", "hi"}, {"Spelling Options", "to"},
      {"Document Graphics", "tg"},
  };
  int typed = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dialog);
    w.ClickText("beta", true);
    const vcl::TCaretState caret = vcl::GetCaretState();
    ASSERT_NE(caret.Owner, decltype(caret.Owner){}) << "no caret in the page";
    const std::string before = FlatBody(editor->SaveToString(false, false));
    bool walked = false;
    ModalSteps steps(input);
    steps.On<vcl::TCustomForm>(row.dialog, [&](vcl::TCustomForm* d) {
      walked = true;
      WalkThenEscape(w, d, row.dialog);
    });
    steps.Start();
    TypeAltThenKeyTips(w, row.tips);
    input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
    EXPECT_TRUE(walked) << "the key tips did not open it";
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog stayed open";
    EXPECT_EQ(FlatBody(editor->SaveToString(false, false)), before) << "Escape changed the page";
    ExpectThePageHasTheKeyboardBack(w, caret);
    input.Type("x");
    ++typed;
    const std::string after = FlatBody(editor->SaveToString(false, false));
    EXPECT_NE(after.find("beta" + std::string(static_cast<size_t>(typed), 'x')), std::string::npos) << after;
    w.Shot(std::string(row.dialog) + "-typed");
  }
}

// The print preview's pages take the keys that move through them and
// leave Tab, Enter and Escape to the window: from the pages Tab goes on to
// the zoom box, Escape closes. Down, Page Down and End scroll the pages,
// Home goes back to the top.
TEST(DialogKeyboard, PrintPreviewPagesScrollByKeysAndLeaveTabAndEscapeToTheWindow) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::CreateCommandForms();
  std::string body;
  for (int i = 0; i < 120; ++i) body += "<p>line " + std::to_string(i) + " of a long page</p>";
  w.OpenPage("long.htm", "<html><body>" + body + "</body></html>");
  w.ClickText("line 3", true);
  ModalSteps steps(input);
  steps.On<ide::Tfrm_PrintPreview>("keys in the pages", [&](ide::Tfrm_PrintPreview* d) {
    htmledit::TpsPrintPreview* pages = d->he_PrintPreview;
    for (int i = 0; i < 6 && d->ActiveControl() != pages; ++i) input.Key(Qt::Key_Tab);
    ASSERT_EQ(d->ActiveControl(), pages) << "Tab never reached the pages";
    ASSERT_GT(pages->PreviewPageCount(), 1);
    w.Shot("on-the-pages");
    struct Step {
      const char* key;
      int qtKey;
      std::function<bool(int, int)> moved;  // from, to
    };
    const Step keys[] = {
        {"Down", Qt::Key_Down, [](int from, int to) { return to > from; }},
        {"Page Down", Qt::Key_PageDown, [](int from, int to) { return to > from + 100; }},
        {"Up", Qt::Key_Up, [](int from, int to) { return to < from; }},
        {"End", Qt::Key_End, [](int from, int to) { return to > from + 100; }},
        {"Home", Qt::Key_Home, [](int, int to) { return to == 0; }},
    };
    for (const Step& k : keys) {
      const int from = pages->ScrollPosition();
      input.Key(k.qtKey);
      EXPECT_TRUE(k.moved(from, pages->ScrollPosition())) << k.key << ": " << from << " to " << pages->ScrollPosition();
      w.Shot(std::string("after-") + k.key);
    }
    input.Key(Qt::Key_Tab);
    EXPECT_EQ(d->ActiveControl(), static_cast<vcl::TWinControl*>(d->cb_Zoom)) << "Tab stayed in the pages";
    input.Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(d->ActiveControl(), pages);
    input.Key(Qt::Key_Escape);
    w.Shot("escape");
    EXPECT_EQ(d->ModalResult(), vcl::mrCancel) << "Escape in the pages did not close the preview";
  });
  steps.Start();
  TypeAltThenKeyTips(w, "fv");
  input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
  EXPECT_TRUE(steps.Done()) << steps.Pending();
  if (QApplication::activeModalWidget()) TopModalForm()->SetModalResult(vcl::mrCancel);
}

// Fault: Tab in Select device went from the list of found modules onto
// the "Select by" group as a whole, which showed nothing: the user could
// not see where the keys had gone. Tab now comes to the group's chosen
// button, which shows the focus, Space keeps it chosen, and the next Tab
// goes on to the address.
TEST(DialogKeyboard, TabComesToTheChosenButtonOfARadioGroupAndShowsIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  w.OpenPage("group.htm", "<html><body><p>group</p></body></html>");
  // The window asks on a port nobody answers: no module, an empty list.
  DiscoverOnLoopback(form, FreeUdpPort(), FreeUdpPort());
  const auto shown = [&](vcl::TWinControl* c) { return OnScreenNow(input, c); };
  ModalSteps steps(input);
  steps.On<core::TFrmDeviceSel>("Tab onto the group", [&](core::TFrmDeviceSel* d) {
    w.Shot("opened");
    ASSERT_EQ(d->ActiveControl(), static_cast<vcl::TWinControl*>(d->DeviceList));
    const QImage groupAlone = shown(d->SelectKind);
    input.Key(Qt::Key_Tab);
    w.Shot("tabbed-to-the-group");
    vcl::TWinControl* chosen = d->SelectKind->Buttons(0);
    EXPECT_EQ(d->ActiveControl(), chosen) << "the focus is on " << d->ActiveControl()->Name();
    EXPECT_TRUE(shown(d->SelectKind) != groupAlone) << "the group has the focus and does not show it";
    input.Key(Qt::Key_Space);
    EXPECT_EQ(d->SelectKind->ItemIndex(), 0);
    EXPECT_TRUE(d->IPPanel->Visible());
    input.Key(Qt::Key_Tab);
    w.Shot("on-the-address");
    EXPECT_TRUE(d->IPAddr->ContainsControl(d->ActiveControl()) ||
                d->ActiveControl() == static_cast<vcl::TWinControl*>(d->IPAddr))
        << "the focus is on " << d->ActiveControl()->Name();
    EXPECT_TRUE(shown(d->SelectKind) == groupAlone) << "the group still shows the focus it lost";
    input.Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(d->ActiveControl(), chosen) << "Shift+Tab did not come back to the group's button";
    input.Key(Qt::Key_Escape);
    EXPECT_EQ(d->ModalResult(), vcl::mrCancel);
  });
  steps.Start();
  TypeAltThenKeyTips(w, "gd");
  input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
  EXPECT_TRUE(steps.Done()) << steps.Pending();
}

// The dialogs of a module's page, each opened from the main window by its
// key tips: Edit Tag with a tag picture chosen by a click, Device Settings
// once a module is selected. Each is walked by Tab and Shift+Tab, closed
// by Escape without effect, and the page has the keyboard back.
TEST(DialogKeyboard, TagAndSettingsDialogsOpenByKeyTipsAndAreWalkedByKeys) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  ide::CreateCommandForms();
  w.OpenSample();
  w.PinToolPanel(form->insertPanel);
  htmledit::TpsHTMLEdit* editor = form->HTMLEdit;
  // A module on loopback, picked in Select device by the keys alone.
  const rtl::Word listen = FreeUdpPort();
  auto module = StartModule("127.0.0.9", "Hall", 0, listen);
  DiscoverOnLoopback(form, module->AnnouncePort(), listen);
  {
    ModalSteps steps(input);
    steps.On<core::TFrmDeviceSel>("Enter on the found module", [&](core::TFrmDeviceSel* d) {
      EXPECT_TRUE(input.WaitFor([&] { return !d->DeviceList->Cells(0, 0).empty(); }));
      input.Key(Qt::Key_Return);
    });
    steps.Start();
    TypeAltThenKeyTips(w, "gd");
    input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
    ASSERT_TRUE(steps.Done()) << steps.Pending();
  }
  RefreshTargetActions(form);
  // The header's tag picture stands right of "Module".
  const QRect module_ = w.TextRectInEditor("Module");
  ASSERT_FALSE(module_.isNull());
  struct Row {
    const char* dialog;
    std::function<void()> prepare;  // with the mouse, before the keys
    const char* tips;               // Alt, then these
    vcl::TModalResult escapeResult;  // Device Settings' one button, "Finished", is its OK and its Cancel
  };
  const Row rows[] = {
      {"Edit Tag",
       [&] {
         input.Click(editor->Widget(), QPoint(module_.right() + 16, module_.center().y()));
         ASSERT_TRUE(form->SelectedImageIsDeviceTag()) << "a click did not choose the tag picture";
       },
       "he", vcl::mrCancel},
      {"Device Settings", [&] { w.ClickText("Module", true); }, "gs", vcl::mrOk},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dialog);
    row.prepare();
    w.Shot(std::string(row.dialog) + "-before");
    const std::string before = FlatBody(editor->SaveToString(false, false));
    bool walked = false;
    ModalSteps steps(input);
    steps.On<vcl::TCustomForm>(row.dialog, [&](vcl::TCustomForm* d) {
      walked = true;
      WalkThenEscape(w, d, row.dialog, row.escapeResult);
    });
    steps.Start();
    TypeAltThenKeyTips(w, row.tips);
    input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
    EXPECT_TRUE(walked) << "the key tips did not open it";
    EXPECT_EQ(form->PageControl->ActivePage(), form->ts_HTMLEdit) << "the keys left the visual view";
    if (QApplication::activeModalWidget()) TopModalForm()->SetModalResult(vcl::mrCancel);
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog stayed open";
    EXPECT_EQ(FlatBody(editor->SaveToString(false, false)), before) << "Escape changed the page";
    EXPECT_TRUE(input.WaitFor([&] { return editor->Focused(); })) << "the page did not get the keyboard back";
    w.Shot(std::string(row.dialog) + "-closed");
  }
}

// The spelling dialog's accelerators: Alt+R puts the caret in the
// replacement field from wherever the focus stands, Alt+G ignores the word
// and goes on to the next, and Alt+U, once there is a step to take back,
// goes back to the word before.
TEST(DialogKeyboard, SpellingDialogAcceleratorsReachTheirControls) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  w.ScratchDictionaries();
  // With the scratch dictionaries every word is unknown.
  w.OpenPage("spell.htm", "<html><body><p>qwerk blorp</p></body></html>");
  EXPECT_TRUE(InTheSpellingDialog(w, [&] { w.ClickCommand(w.Form()->SpellCheckAct); }, [&](spell::TSpellDialog* d) {
    EXPECT_EQ(d->NotFoundEdit->Text(), "qwerk");
    w.Shot("spelling-open");
    // Away from the field first, or Alt+R would have nothing to show.
    input.Key(Qt::Key_Tab);
    EXPECT_NE(d->ActiveControl(), static_cast<vcl::TWinControl*>(d->ReplaceWithEdit));
    w.Shot("spelling-tabbed");
    input.Key(Qt::Key_R, Qt::AltModifier);
    w.Shot("spelling-alt-r");
    EXPECT_EQ(d->ActiveControl(), static_cast<vcl::TWinControl*>(d->ReplaceWithEdit))
        << "Alt+R left the focus on " << WhereTheFocusIs(d);
    input.Key(Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(input.WaitFor([&] { return d->NotFoundEdit->Text() == "blorp"; }))
        << "Alt+G did not go on: " << d->NotFoundEdit->Text();
    w.Shot("spelling-alt-g");
    EXPECT_TRUE(d->UndoButton->Visible() && d->UndoButton->Enabled()) << "no step to take back";
    input.Key(Qt::Key_U, Qt::AltModifier);
    EXPECT_TRUE(input.WaitFor([&] { return d->NotFoundEdit->Text() == "qwerk"; }))
        << "Alt+U did not go back: " << d->NotFoundEdit->Text();
    w.Shot("spelling-alt-u");
    input.Key(Qt::Key_Escape);
  })) << "the spelling dialog did not come up";
}

namespace {

// The Find dialog opened by its key tips (Alt, T, F), once it is shown
// and has the keyboard; null when it never came.
QWidget* OpenFindByKeyTips(RealWindow& w) {
  TypeAltThenKeyTips(w, "tf");
  QWidget* d = nullptr;
  const bool came = w.Input().WaitFor([&] {
    d = w.Form()->FindDialog1->DialogWidget();
    return d && d->isVisible() && d->isActiveWindow();
  });
  return came ? d : nullptr;
}

}  // namespace

// Fault: Find scrolled a page that fits in the window by one pixel (the
// bar of such a page keeps a range one pixel longer than the window, so
// that it shows disabled instead of going away, and the match was centred
// within that range). A page that fits stays where it is; a longer one is
// still scrolled to put the match in the middle.
TEST(DialogKeyboard, FindLeavesAPageThatFitsUnscrolledAndCentresAMatchInALongOne) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  htmledit::TpsHTMLEdit* editor = form->HTMLEdit;
  // "beta" after `before` lines and before `after` ones.
  const auto page = [](int before, int after) {
    std::string body;
    for (int i = 1; i <= before; ++i) body += "<p>line " + std::to_string(i) + "</p>";
    body += "<p>beta</p>";
    for (int i = 1; i <= after; ++i) body += "<p>after " + std::to_string(i) + "</p>";
    return "<html><body>" + body + "</body></html>";
  };
  struct Row {
    const char* what;
    int before, after;
    bool fits;
  };
  // In the page that fits the match lies below the window's middle, where
  // centring would move the page if it could.
  const Row rows[] = {{"a page that fits", 13, 0, true}, {"a long page", 40, 40, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    w.OpenPage(std::string(row.fits ? "fits" : "long") + ".htm", page(row.before, row.after));
    ASSERT_EQ(editor->GetDocumentHeight() <= editor->ClientHeight(), row.fits)
        << "the page is " << editor->GetDocumentHeight() << " high in " << editor->ClientHeight();
    w.ClickText("line 1", false);
    QWidget* d = OpenFindByKeyTips(w);
    ASSERT_NE(d, nullptr) << "the key tips did not open Find";
    input.Key(Qt::Key_A, Qt::ControlModifier);
    input.Type("beta");
    input.Key(Qt::Key_Return);
    ASSERT_TRUE(input.WaitFor([&] { return editor->HasTextSelection(); })) << "Enter found nothing";
    w.Shot(std::string("found-") + (row.fits ? "fits" : "long"));
    const int position = editor->VertScrollBar().Position();
    if (row.fits) {
      EXPECT_EQ(position, 0) << "a page that fits was scrolled";
      EXPECT_GT(w.TextRectInEditor("beta").center().y(), editor->ClientHeight() / 2)
          << "the match lies above the middle, where centring moves nothing";
    } else {
      const QRect match = w.TextRectInEditor("beta");
      EXPECT_GT(position, 0);
      EXPECT_NEAR(match.center().y(), editor->ClientHeight() / 2, match.height()) << "the match is not in the middle";
    }
    if (!d->isActiveWindow()) {
      ASSERT_TRUE(input.WaitActive(d));
    }
    input.Key(Qt::Key_Escape);
    ASSERT_TRUE(input.WaitFor([&] { return !d->isVisible(); })) << "Escape did not close Find";
  }
}

// The Find dialog, opened by its key tips with the caret in the page: Tab
// walks its controls, each showing the focus, and comes round; Shift+Tab
// walks back; each underlined letter with Alt reaches its control; Enter
// finds the next match; Escape closes it and the page has the keyboard.
TEST(DialogKeyboard, FindDialogIsWalkedByKeysAndAnswersItsAccelerators) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  w.OpenPage("find.htm", "<html><body><p>alpha beta gamma</p></body></html>");
  htmledit::TpsHTMLEdit* editor = form->HTMLEdit;
  w.ClickText("alpha", true);
  QWidget* d = OpenFindByKeyTips(w);
  ASSERT_NE(d, nullptr) << "the key tips did not open Find";
  const auto focusName = [] {
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName().toStdString() : std::string("nothing");
  };
  EXPECT_EQ(focusName(), "FindText");
  input.Type("beta");
  w.Shot("find-typed");
  // Tab round, each control showing that it holds the keyboard.
  const std::string start = focusName();
  std::vector<std::string> forth{start};
  QWidget* had = QApplication::focusWidget();
  QImage withFocus = WidgetOnScreenNow(input, had);
  for (int i = 0; i < 12; ++i) {
    input.Key(Qt::Key_Tab);
    EXPECT_TRUE(WidgetOnScreenNow(input, had) != withFocus)
        << had->objectName().toStdString() << " looks the same with the focus and after Tab left it";
    had = QApplication::focusWidget();
    ASSERT_NE(had, nullptr);
    ASSERT_TRUE(d->isAncestorOf(had)) << "Tab left the dialog";
    withFocus = WidgetOnScreenNow(input, had);
    w.Shot("find-on-" + focusName());
    if (focusName() == start) break;
    forth.push_back(focusName());
  }
  EXPECT_EQ(focusName(), start) << "Tab never came back to where it started";
  EXPECT_GT(forth.size(), 3u) << "Tab does not reach every control";
  std::vector<std::string> back{start};
  for (size_t i = 1; i < forth.size(); ++i) {
    input.Key(Qt::Key_Tab, Qt::ShiftModifier);
    back.push_back(focusName());
  }
  std::reverse(back.begin() + 1, back.end());
  EXPECT_EQ(back, forth) << "Shift+Tab does not walk the same round back";
  // The underlined letters, each with Alt. "Match whole word only" is
  // hidden in the visual view (its search knows no whole words); a radio
  // button's letter chooses it.
  auto* matchCase = d->findChild<QAbstractButton*>("MatchCase");
  auto* wholeWord = d->findChild<QAbstractButton*>("WholeWord");
  auto* up = d->findChild<QAbstractButton*>("Up");
  auto* down = d->findChild<QAbstractButton*>("Down");
  ASSERT_TRUE(matchCase && wholeWord && up && down);
  EXPECT_FALSE(wholeWord->isVisible());
  const bool caseBefore = matchCase->isChecked();
  struct Accel {
    int key;
    const char* control;  // where the focus goes ("": it stays)
    std::function<bool()> done;
  };
  const Accel accels[] = {
      {Qt::Key_C, "MatchCase", [&] { return matchCase->isChecked() != caseBefore; }},
      {Qt::Key_C, "MatchCase", [&] { return matchCase->isChecked() == caseBefore; }},
      {Qt::Key_U, "", [&] { return up->isChecked() && !down->isChecked(); }},
      {Qt::Key_D, "", [&] { return down->isChecked() && !up->isChecked(); }},
      {Qt::Key_N, "FindText", [] { return true; }},
  };
  for (const Accel& a : accels) {
    SCOPED_TRACE(a.control);
    input.Key(a.key, Qt::AltModifier);
    if (*a.control) {
      EXPECT_EQ(focusName(), a.control);
    }
    EXPECT_TRUE(input.WaitFor(a.done)) << "Alt+" << static_cast<char>(a.key) << " did nothing";
  }
  w.Shot("find-accelerators");
  // Enter presses Find Next: the match is chosen in the page.
  input.Key(Qt::Key_Return);
  EXPECT_TRUE(input.WaitFor([&] { return editor->HasTextSelection(); })) << "Enter found nothing";
  rtl::AnsiString chosen;
  editor->GetSelectedText(chosen);
  EXPECT_EQ(chosen, "beta");
  w.Shot("find-found");
  // Escape closes it; the page has the keyboard again.
  if (!d->isActiveWindow()) {
    ASSERT_TRUE(input.WaitActive(d));
  }
  input.Key(Qt::Key_Escape);
  EXPECT_TRUE(input.WaitFor([&] { return !d->isVisible(); })) << "Escape did not close Find";
  EXPECT_TRUE(input.WaitFor([&] { return editor->Focused(); })) << "the page did not get the keyboard back";
  w.Shot("find-closed");
}

// Fault: the Menu key and Shift+F10 on a picture chosen in the page showed
// the page's text menu (Cut, Copy, Paste) where a right click shows the
// picture's, so "Alternative Text..." had no road from the keyboard. The
// keys now show the menu a right click shows on what they have chosen. Its
// entry chosen by the keys opens the dialog, which Tab and Shift+Tab walk;
// Escape closes it without effect, the picture still chosen and the page
// holding the keyboard; Enter gives the picture the typed text.
TEST(DialogKeyboard, ThePicturesMenuComesByItsKeysAndItsAltTextDialogIsWalked) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  ide::CreateCommandForms();
  w.OpenSample();
  w.PinToolPanel(form->insertPanel);
  htmledit::TpsHTMLEdit* editor = form->HTMLEdit;
  // The header's logo stands left of "Module".
  const QRect module = w.TextRectInEditor("Module");
  ASSERT_FALSE(module.isNull());
  struct Row {
    const char* keys;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool enter;  // else Escape, after the walk
  };
  const Row rows[] = {
      {"Menu", Qt::Key_Menu, Qt::NoModifier, false},
      {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.keys);
    input.Click(editor->Widget(), QPoint(module.left() - 20, module.center().y()));
    ASSERT_NE(editor->SelectedImage(), nullptr) << "a click did not choose the logo";
    const std::string before = FlatBody(editor->SaveToString(false, false));
    const std::string shot = std::string("alt-text-") + row.keys;
    MenuEntryByKeys menu(w, "Alternative Text...", shot);
    bool walked = false;
    ModalSteps steps(input);
    steps.On<vcl::TCustomForm>("Image's Alternative Text", [&](vcl::TCustomForm* d) {
      walked = true;
      if (row.enter) {
        TypeThenEnter(w, d, shot, "Our logo");
      } else {
        WalkThenEscape(w, d, shot);
      }
    });
    steps.Start();
    input.Key(row.key, row.modifiers);
    input.WaitFor([&] { return !menu.Entries().empty() && !QApplication::activePopupWidget(); });
    if (menu.Chosen()) input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
    std::string entries;
    for (const std::string& e : menu.Entries()) entries += e + "; ";
    EXPECT_TRUE(menu.Chosen()) << "the picture's menu did not come by the keys, the menu was: " << entries;
    EXPECT_TRUE(walked || !menu.Chosen()) << "its entry opened no dialog";
    if (QApplication::activeModalWidget()) TopModalForm()->SetModalResult(vcl::mrCancel);
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog stayed open";
    ProgramPump();
    EXPECT_TRUE(input.WaitFor([&] { return editor->Focused(); })) << "the page did not get the keyboard back";
    EXPECT_NE(editor->SelectedImage(), nullptr) << "the picture is no longer chosen";
    const std::string after = FlatBody(editor->SaveToString(false, false));
    if (row.enter) {
      EXPECT_NE(after.find("alt=\"Our logo\""), std::string::npos) << after;
    } else {
      EXPECT_EQ(after, before) << "Escape changed the page";
    }
    w.Shot(shot + "-closed");
  }
}

// The link smart tag's menu comes by a right click on the address it
// marked (it has no key of its own); its "Create Link..." chosen by the
// keys opens Create Link, which Tab and Shift+Tab walk. Escape closes it
// without effect and gives the page the keyboard back, the caret where the
// click put it; Enter makes the address a link.
TEST(DialogKeyboard, CreateLinkFromTheLinkSmartTagIsWalkedByKeys) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  ide::CreateCommandForms();
  w.OpenPage("link.htm", "<html><body><p>See http://www.example.com for more</p></body></html>");
  htmledit::TpsHTMLEdit* editor = form->HTMLEdit;
  SettleSmartTags(input, editor);
  for (const bool enter : {false, true}) {
    SCOPED_TRACE(enter ? "Enter" : "Escape");
    const std::string shot = std::string("create-link-") + (enter ? "enter" : "escape");
    const QPoint at = w.TextInEditor("example");
    ASSERT_GE(at.x(), 0);
    // The caret where the right click puts it, as a left click does.
    input.Click(editor->Widget(), at);
    const vcl::TCaretState caret = vcl::GetCaretState();
    const std::string before = FlatBody(editor->SaveToString(false, false));
    MenuEntryByKeys menu(w, "Create Link...", shot);
    bool walked = false;
    ModalSteps steps(input);
    steps.On<vcl::TCustomForm>("Create Link", [&](vcl::TCustomForm* d) {
      walked = true;
      if (enter) {
        TypeThenEnter(w, d, shot);
      } else {
        WalkThenEscape(w, d, shot);
      }
    });
    steps.Start();
    input.Click(editor->Widget(), at, Qt::RightButton);
    input.WaitFor([&] { return !menu.Entries().empty() && steps.Done() && !QApplication::activeModalWidget(); });
    ASSERT_TRUE(menu.Chosen()) << "the link smart tag's menu did not come";
    EXPECT_TRUE(walked) << "its entry opened no dialog";
    if (QApplication::activeModalWidget()) TopModalForm()->SetModalResult(vcl::mrCancel);
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog stayed open";
    ProgramPump();
    w.Shot(shot + "-closed");
    const std::string after = FlatBody(editor->SaveToString(false, false));
    if (enter) {
      EXPECT_NE(after.find("<a href=\"http://www.example.com\">www.example.com</a>"), std::string::npos) << after;
      continue;
    }
    EXPECT_EQ(after, before) << "Escape changed the page";
    ExpectThePageHasTheKeyboardBack(w, caret);
  }
}

// Fault: Create Link proposed every address without its first seven
// characters, meant to drop an "http://", so an address found by its
// "www." was proposed, and on Ok written into the page, as "mple.com". The
// name proposed is the address without the scheme the link smart tag
// found, and one without a scheme as it stands.
TEST(DialogKeyboard, CreateLinkProposesTheAddressWithoutItsSchemeOnly) {
  struct Row {
    const char* address;
    const char* name;  // proposed, and the link's words after Ok
  };
  const Row rows[] = {
      {"http://www.example.com", "www.example.com"},
      {"www.example.com", "www.example.com"},
      {"ftp://ftp.example.com", "ftp.example.com"},
  };
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::CreateCommandForms();
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.address);
    {
      DialogScript unsaved({"No"});
      w.OpenPage("link" + std::to_string(++n) + ".htm",
                 std::string("<html><body><p>See ") + row.address + " for more</p></body></html>");
    }
    SettleSmartTags(input, editor);
    const QPoint at = w.TextInEditor("example");
    ASSERT_GE(at.x(), 0);
    input.Click(editor->Widget(), at);
    const std::string shot = std::string("proposed-") + std::to_string(n);
    MenuEntryByKeys menu(w, "Create Link...", shot);
    std::string proposed;
    ModalSteps steps(input);
    steps.On<ide::TfrmCreateLink>("Create Link", [&](ide::TfrmCreateLink* d) {
      proposed = d->LinkName();
      TypeThenEnter(w, d, shot);
    });
    steps.Start();
    input.Click(editor->Widget(), at, Qt::RightButton);
    input.WaitFor([&] { return !menu.Entries().empty() && steps.Done() && !QApplication::activeModalWidget(); });
    ASSERT_TRUE(menu.Chosen()) << "the link smart tag's menu did not come";
    if (QApplication::activeModalWidget()) TopModalForm()->SetModalResult(vcl::mrCancel);
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog stayed open";
    ProgramPump();
    w.Shot(shot + "-linked");
    EXPECT_EQ(proposed, row.name);
    const std::string after = FlatBody(editor->SaveToString(false, false));
    EXPECT_NE(after.find(std::string(">") + row.name + "</a> for more"), std::string::npos) << after;
    EXPECT_NE(after.find("See <a href="), std::string::npos) << after;
  }
}

// Every tag dialog the palette opens, walked by the keys: Tab and
// Shift+Tab go round every control, each showing the focus; Escape closes
// it without effect and gives the page the keyboard back, the caret where
// it stood. The tag dialogs have no default button ("Ok" checks the values
// first): Enter presses the button Tab has come to, and on Ok the tag goes
// in or the dialog names the value it still needs and stays.
TEST(DialogKeyboard, EachTagDialogOfThePaletteIsWalkedByKeys) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  w.OpenPage("tags.htm", "<html><body><p>Module says here</p></body></html>");
  w.PinToolPanel(form->insertPanel);
  htmledit::TpsHTMLEdit* editor = form->HTMLEdit;
  std::vector<std::string> captions;
  ide::TCategoryButtons* palette = form->InsertHTMLpanel;
  for (rtl::Integer c = 0; c < palette->CategoryCount(); ++c)
    for (const auto& item : palette->Category(c).Items) captions.push_back(item.Caption);
  ASSERT_FALSE(captions.empty());
  int dialogs = 0;
  for (const std::string& caption : captions) {
    SCOPED_TRACE(caption);
    w.ClickText("says", true);
    const vcl::TCaretState caret = vcl::GetCaretState();
    const std::string before = FlatBody(editor->SaveToString(false, false));
    bool came = false;
    {
      ModalSteps steps(input);
      steps.On<core::TfrmCustTagEdit>("Insert Tag " + caption, [&](core::TfrmCustTagEdit* d) {
        came = true;
        WalkThenEscape(w, d, "tag-" + caption);
      });
      steps.Start();
      w.ClickPaletteItem(caption);
      input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); }, 3000);
    }
    if (!came) {
      // A tag without parameters goes in at once: no dialog to walk.
      if (QApplication::activeModalWidget()) TopModalForm()->SetModalResult(vcl::mrCancel);
      editor->Undo();
      ProgramPump();
      continue;
    }
    ++dialogs;
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog stayed open";
    ProgramPump();
    EXPECT_EQ(FlatBody(editor->SaveToString(false, false)), before) << "Escape changed the page";
    ExpectThePageHasTheKeyboardBack(w, caret);

    // Enter on Ok.
    std::string asked;
    bool inserted = false;
    ModalSteps steps(input);
    steps.On<core::TfrmCustTagEdit>("Enter on Ok", [&](core::TfrmCustTagEdit* d) {
      for (int i = 0; i < 8 && d->ActiveControl() != d->OkButt; ++i) input.Key(Qt::Key_Tab);
      ASSERT_EQ(d->ActiveControl(), d->OkButt) << "Tab never came to Ok";
      w.Shot("tag-" + caption + "-on-ok");
      // A value still needed is named in a box of its own, which Enter
      // closes; the dialog stays for the value.
      QWidget* tagDialog = d->Widget()->window();
      PrintDialogWatch box(input, Qt::Key_Return, [&] { w.Shot("tag-" + caption + "-needs"); },
                           [tagDialog](QWidget* top) { return top == tagDialog; });
      input.Key(Qt::Key_Return);
      input.WaitFor([&] { return d->ModalResult() != vcl::mrNone || box.Over(); }, 3000);
      asked = box.Came();
      inserted = d->ModalResult() == vcl::mrOk;
      if (!inserted) {
        EXPECT_NE(asked.find(" is required."), std::string::npos) << "Enter on Ok did nothing: " << asked;
        input.Key(Qt::Key_Escape);
      }
    });
    steps.Start();
    w.ClickPaletteItem(caption);
    input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
    EXPECT_TRUE(steps.Done()) << steps.Pending();
    if (QApplication::activeModalWidget()) TopModalForm()->SetModalResult(vcl::mrCancel);
    ProgramPump();
    const std::string after = FlatBody(editor->SaveToString(false, false));
    EXPECT_EQ(after != before, inserted) << (inserted ? "Ok put no tag in" : "the page changed without Ok");
    if (inserted) {
      editor->Undo();
      ProgramPump();
      EXPECT_EQ(FlatBody(editor->SaveToString(false, false)), before);
    }
  }
  EXPECT_GT(dialogs, 0) << "no tag of the palette opened a dialog";
}

namespace {

// The page the menus are tried on: two links, a table with its rows in
// groups and cells spanning rows and columns, and plain words. Live
// spelling off (the page's own meta tag), so no word is marked. The rows
// copied hold no cell reaching down: the copy of one pushes the cells
// below it past the first row's columns, where the view divides the row
// and a browser adds a column.
const char kMenusPage[] =
    "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body>"
    "<p>Read <a href=\"http://www.example.com/pump\">the pump</a> or <a href=\"other.htm\">the other</a> "
    "page.</p>"
    "<table border=\"1\"><thead><tr><th>Sensor</th><th>Value</th></tr></thead>"
    "<tbody><tr><td>a1</td><td rowspan=\"2\">Tank</td></tr><tr><td>a2</td></tr></tbody>"
    "<tfoot><tr><td colspan=\"2\">Total</td></tr></tfoot></table>"
    "<p>I am happy today.</p></body></html>";

}  // namespace

// The link's, the table's and the page's own menus come by the Menu key
// and by Shift+F10, under the caret, as a right click shows them there;
// every entry is reached by the arrows (a submenu's by Right) and chosen
// by Enter, and does what a click on it does. The thesaurus an entry opens
// is walked by Tab and Shift+Tab and closed by Escape without effect; a
// message is answered by Enter; the question before another page opens is
// cancelled by Escape, and Enter answers it Yes. After each table command the saved page, read back as
// a browser reads it, is a table whose every word the view shows in the
// cell the engine lays it in; Undo gives the page back as it was.
TEST(DialogKeyboard, TheLinksTheTablesAndThePagesMenusComeByTheirKeys) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  ide::CreateCommandForms();
  const std::string page = w.OpenPage("menus.htm", kMenusPage);
  const std::string folder = page.substr(0, page.rfind('/') + 1);
  {
    std::ofstream other(folder + "other.htm");
    other << "<html><body><p>Other page body</p></body></html>";
  }
  htmledit::TpsHTMLEdit* editor = form->HTMLEdit;
  std::vector<std::string> opened;
  vcl::SetOpenURLHandler([&opened](const AnsiString& url) {
    opened.push_back(url);
    return true;
  });
  const std::vector<std::string> linkMenu{"Open URL in Browser", "Edit Document", "Remove Hyperlink"};
  const std::vector<std::string> tableMenu{"Insert", "Delete"};
  const std::vector<std::string> pageMenu{"Cut", "Copy", "Paste", "", "Thesaurus"};
  // Box: a message answered by Enter; Question: a question Escape cancels.
  enum class Then { Nothing, Changes, Box, Question, Walk };
  struct Row {
    const char* name;
    const char* word;  // the caret in its middle; selected whole for the page's edits
    bool menuKey;      // else Shift+F10
    std::vector<std::string> path;
    const std::vector<std::string>* menu;
    Then then;
    const char* dialog;  // the modal form's caption, or the box's message start
  };
  const Row rows[] = {
      {"open-url", "pump", true, {"Open URL in Browser"}, &linkMenu, Then::Nothing, ""},
      {"open-url-file", "other", false, {"Open URL in Browser"}, &linkMenu, Then::Box,
       "Only web and mail addresses"},
      {"remove-link", "pump", false, {"Remove Hyperlink"}, &linkMenu, Then::Changes, ""},
      {"row-above", "a2", true, {"Insert", "Insert Row Above"}, &tableMenu, Then::Changes, ""},
      {"row-below", "a2", false, {"Insert", "Insert Row Below"}, &tableMenu, Then::Changes, ""},
      {"column-left", "a1", true, {"Insert", "Insert Column to the Left"}, &tableMenu, Then::Changes, ""},
      {"column-right", "Value", false, {"Insert", "Insert Column to the Right"}, &tableMenu, Then::Changes, ""},
      {"delete-row", "a2", true, {"Delete", "Delete Current Row"}, &tableMenu, Then::Changes, ""},
      {"delete-column", "Value", false, {"Delete", "Delete Current Column"}, &tableMenu, Then::Changes, ""},
      {"delete-table", "Total", true, {"Delete", "Table"}, &tableMenu, Then::Changes, ""},
      {"cut", "happy", false, {"Cut"}, &pageMenu, Then::Changes, ""},
      {"copy", "happy", true, {"Copy"}, &pageMenu, Then::Nothing, ""},
      {"thesaurus", "happy", false, {"Thesaurus"}, &pageMenu, Then::Walk, "Thesaurus"},
      {"edit-document", "other", true, {"Edit Document"}, &linkMenu, Then::Question, "Save changes to file"},
  };
  const TableAsRead start = ReadBackTables(page);
  ASSERT_TRUE(start.Tables == 1 && start.Rows == 4 && start.Cells == 6) << "the page's table is not read back whole";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string shot = std::string("menus-") + row.name;
    const bool selects = row.menu == &pageMenu && row.then != Then::Walk;
    if (selects) {
      w.DoubleClickText(row.word);
      ASSERT_TRUE(editor->HasTextSelection()) << "a double click selected nothing";
    } else {
      const QPoint at = w.TextInEditor(row.word);
      ASSERT_GE(at.x(), 0) << row.word << " is not on the page";
      input.Click(editor->Widget(), at);
    }
    if (row.then == Then::Question) {
      // A change not saved yet: the page asks before it is left.
      input.Key(Qt::Key_End);
      input.Type("!");
      input.Click(editor->Widget(), w.TextInEditor(row.word));
    }
    ProgramPump();
    const vcl::TCaretState caret = vcl::GetCaretState();
    const std::string before = FlatBody(editor->SaveToString(false, false));
    opened.clear();
    MenuEntryByKeys menu(w, row.path, shot);
    bool came = false;
    std::string message;
    ModalSteps steps(input);
    if (row.then == Then::Box || row.then == Then::Question || row.then == Then::Walk)
      steps.On<vcl::TCustomForm>(row.dialog, [&](vcl::TCustomForm* d) {
        auto* label = dynamic_cast<vcl::TLabel*>(d->FindComponent("Message"));
        message = label ? label->Caption() : d->Caption();
        came = message.rfind(row.dialog, 0) == 0;
        if (row.then == Then::Walk) {
          WalkByKeys(w, d, shot);
          input.Key(Qt::Key_Escape);
          w.Shot(shot + "-escape");
          EXPECT_EQ(d->ModalResult(), vcl::mrCancel) << "Escape did not cancel";
          return;
        }
        w.Shot(shot + "-box");
        if (row.then == Then::Question) {
          input.Key(Qt::Key_Escape);
          EXPECT_EQ(d->ModalResult(), vcl::mrCancel) << "Escape did not cancel";
          return;
        }
        input.Key(Qt::Key_Return);
      });
    steps.Start();
    input.Key(row.menuKey ? Qt::Key_Menu : Qt::Key_F10, row.menuKey ? Qt::NoModifier : Qt::ShiftModifier);
    input.WaitFor([&] { return !menu.Entries().empty() && !QApplication::activePopupWidget(); });
    if (menu.Chosen() && (row.then == Then::Box || row.then == Then::Question || row.then == Then::Walk))
      input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
    std::string entries;
    for (const std::string& e : menu.Entries()) entries += e + "; ";
    EXPECT_EQ(menu.Entries(), *row.menu) << "the menu that came: " << entries;
    ASSERT_TRUE(menu.Chosen()) << "the entry was not reached by the keys in: " << entries;
    // Under the caret, as a right click there shows it.
    const QPoint under = input.OnScreen(editor->Widget(), QPoint(caret.Bounds.Left, caret.Bounds.Bottom));
    EXPECT_NEAR(menu.Place().left(), under.x(), 4) << "the menu is not at the caret";
    EXPECT_NEAR(menu.Place().top(), under.y(), 4) << "the menu is not under the caret";
    if (QApplication::activeModalWidget()) TopModalForm()->SetModalResult(vcl::mrCancel);
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "a dialog stayed open";
    ProgramPump();
    w.Shot(shot + "-done");
    const std::string after = FlatBody(editor->SaveToString(false, false));
    if (row.then == Then::Box || row.then == Then::Question || row.then == Then::Walk) {
      EXPECT_TRUE(came) << "the entry did not open " << row.dialog << ", came: " << message;
      EXPECT_EQ(after, before) << "the page changed";
      EXPECT_EQ(form->PageFileName(), page) << "another page was opened";
      // The thesaurus leaves the caret after the word it looked up.
      if (std::string(row.name) == "thesaurus")
        EXPECT_TRUE(input.WaitFor([&] { return editor->Focused(); })) << "the page did not get the keyboard back";
      else
        ExpectThePageHasTheKeyboardBack(w, caret);
    } else if (row.then == Then::Nothing) {
      EXPECT_EQ(after, before) << "the page changed";
    } else {
      EXPECT_NE(after, before) << "the entry did nothing";
    }
    const std::string name = row.name;
    if (name == "open-url") {
      EXPECT_EQ(opened, std::vector<std::string>{"http://www.example.com/pump"});
    }
    if (name == "open-url-file") {
      EXPECT_TRUE(opened.empty()) << opened.front();
    }
    if (name == "copy") {
      EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "happy");
    }
    if (name == "remove-link") {
      EXPECT_EQ(after.find("www.example.com/pump"), std::string::npos) << after;
      EXPECT_NE(after.find("the pump"), std::string::npos) << after;
    }
    if (name == "cut") {
      EXPECT_EQ(after.find("happy"), std::string::npos) << after;
      EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "happy");
      // Paste, by the keys as well, brings it back where it was.
      MenuEntryByKeys paste(w, std::vector<std::string>{"Paste"}, shot + "-paste");
      input.Key(Qt::Key_Menu);
      input.WaitFor([&] { return !paste.Entries().empty() && !QApplication::activePopupWidget(); });
      EXPECT_TRUE(paste.Chosen());
      ProgramPump();
      EXPECT_EQ(FlatBody(editor->SaveToString(false, false)), before) << "Paste did not bring the word back";
      w.Shot(shot + "-pasted");
      continue;
    }
    if (row.menu == &tableMenu) {
      // Saved as the user saves it.
      input.Key(Qt::Key_S, Qt::ControlModifier);
      ProgramPump();
      const std::string saved = page;
      const TableAsRead t = ReadBackTables(saved);
      const int rowsWere = start.Rows, cellsWere = start.Cells;
      if (name == "delete-table") {
        EXPECT_EQ(t.Tables, 0) << after;
      } else {
        ASSERT_EQ(t.Tables, 1) << after;
        // Rows and columns as the table shows them: a new row has a cell
        // in each column no cell from above reaches over ("Tank" reaches
        // over a row above a2's, not below it), and a new column a cell in
        // each row, as "Value", "Tank" (in both its rows) and "Total" all
        // end at its edge. Fewer leaves holes where a browser draws no cell.
        const std::map<std::string, std::pair<int, int>> grows = {
            {"row-above", {1, 1}},    {"row-below", {1, 2}},    {"column-left", {0, 4}},
            {"column-right", {0, 4}}, {"delete-row", {-1, -1}}, {"delete-column", {0, -2}}};
        EXPECT_EQ(t.Rows - rowsWere, grows.at(name).first) << after;
        EXPECT_EQ(t.Cells - cellsWere, grows.at(name).second) << after;
        ExpectTheTablesShownAsTheEngineLaysThemOut(w, saved, t);
      }
    }
    if (after != before) {
      input.Key(Qt::Key_Z, Qt::ControlModifier);
      ProgramPump();
      EXPECT_EQ(FlatBody(editor->SaveToString(false, false)), before) << "Undo did not give the page back";
    }
  }
  // Enter on the question saves the page and opens the linked one.
  {
    const QPoint at = w.TextInEditor("other");
    ASSERT_GE(at.x(), 0);
    input.Click(editor->Widget(), at);
    MenuEntryByKeys menu(w, std::vector<std::string>{"Edit Document"}, "menus-edit-document-enter");
    ModalSteps steps(input);
    steps.On<vcl::TCustomForm>("Save changes", [&](vcl::TCustomForm* d) {
      w.Shot("menus-edit-document-question");
      input.Key(Qt::Key_Return);
      EXPECT_EQ(d->ModalResult(), vcl::mrYes) << "Enter did not answer Yes";
    });
    steps.Start();
    input.Key(Qt::Key_F10, Qt::ShiftModifier);
    input.WaitFor([&] { return !menu.Entries().empty() && steps.Done() && !QApplication::activeModalWidget(); });
    ASSERT_TRUE(menu.Chosen());
    ProgramPump();
    w.Shot("menus-edit-document-opened");
    EXPECT_EQ(form->PageFileName(), folder + "other.htm");
    EXPECT_NE(FlatBody(editor->SaveToString(false, false)).find("Other page body"), std::string::npos);
    std::ifstream kept(page);
    const std::string saved((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("page.!"), std::string::npos) << "the page was not saved: " << saved;
  }
  vcl::SetOpenURLHandler(nullptr);
}

// Each dialog the key tips open with the caret in a word of the page,
// closed by Escape (the thesaurus walked by Tab first): the page has the
// keyboard back with its caret where it was, and a typed letter goes
// there.
TEST(DialogFocusBack, EachDialogClosedByEscapeGivesThePageItsCaretBack) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  ide::CreateCommandForms();
  w.ScratchDictionaries();
  w.OpenPage("back.htm",
             "<html><head><meta name=\"spellchecker\" content=\"false\"></head>"
             "<body><p>I am happy today.</p><p>gamma</p></body></html>");
  htmledit::TpsHTMLEdit* editor = form->HTMLEdit;
  struct Row {
    const char* dialog;
    const char* tips;  // Alt, then these
    bool walk;         // a dialog of our own walked by Tab first
  };
  const Row rows[] = {
      {"Thesaurus", "tt", true},           {"Open", "fo", false},
      {"Save As", "fa", false},            {"New Project", "fpn", false},
      {"Save Project As", "fpa", false},   {"Print", "fr", false},
      {"Background Colour", "efk", false}, {"Create Image", "gc", false},
  };
  int typed = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dialog);
    w.ClickText("appy", true);
    const vcl::TCaretState caret = vcl::GetCaretState();
    ASSERT_NE(caret.Owner, decltype(caret.Owner){}) << "no caret in the page";
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* top = QApplication::activeModalWidget();
      if (seen || !top) return;
      seen = true;
      poll.stop();
      EXPECT_TRUE(input.WaitActive(top));
      if (vcl::TCustomForm* d = TopModalForm()) {
        if (row.walk) {
          WalkByKeys(w, d, row.dialog);
          // The labels' underlined letters take the keyboard to their lists and boxes.
          if (auto* thes = dynamic_cast<spell::TThesDialog*>(d)) {
            const std::pair<int, vcl::TWinControl*> accels[] = {
                {Qt::Key_W, thes->ReplaceEdit}, {Qt::Key_U, thes->LookupCombo}, {Qt::Key_X, thes->ContextLV}};
            for (const auto& [key, control] : accels) {
              input.Key(key, Qt::AltModifier);
              EXPECT_EQ(WhereTheFocusIs(d), control->Name()) << "Alt+" << static_cast<char>(key);
            }
            w.Shot("Thesaurus-accelerators");
          }
        } else {
          w.Shot(std::string(row.dialog) + "-open");
        }
        input.Key(Qt::Key_Escape);
        EXPECT_NE(d->ModalResult(), vcl::mrNone) << "Escape did not close it";
        return;
      }
      w.Shot(std::string(row.dialog) + "-open");
      input.Key(Qt::Key_Escape);
      if (auto* q = qobject_cast<QDialog*>(top)) {
        EXPECT_EQ(q->result(), QDialog::Rejected);
      }
    });
    poll.start();
    TypeAltThenKeyTips(w, row.tips);
    input.WaitFor([&] { return seen && !QApplication::activeModalWidget(); });
    ProgramPump();
    EXPECT_TRUE(seen) << "the key tips brought no dialog";
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog stayed open";
    w.Shot(std::string(row.dialog) + "-closed");
    ExpectThePageHasTheKeyboardBack(w, caret);
    input.Type("x");
    ++typed;
    const std::string after = FlatBody(editor->SaveToString(false, false));
    EXPECT_NE(after.find("happy" + std::string(static_cast<size_t>(typed), 'x')), std::string::npos) << after;
  }
}
