// Font Color, Background Color, the font dialog and Find, through the
// ribbon's actions and the dialogs answered as a user does: the colours
// written into the page, the font applied to the selection, the find
// dialog's options per view, a miss that beeps and says so.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFontComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "MainWindowRig.h"
#include "htmledit/control/psBlockContext.h"
#include "memo/LumMemo.h"
#include "vcl/ColorDialog.h"
#include "vcl/FindDialog.h"
#include "vcl/FontDialog.h"
#include "vcl/WinApi.h"

using namespace idetest;

namespace {

// The colour dialog answered with a colour, or cancelled (invalid colour).
std::function<void(QDialog*)> PickColor(QColor color) {
  // The colour is captured by value, so the returned handler can outlive this call. ASSERT_NE is
  // usable because the lambda returns void; when it fails it leaves only the lambda, not the test.
  return [color](QDialog* d) {
    auto* chooser = qobject_cast<QColorDialog*>(d);
    ASSERT_NE(chooser, nullptr);
    // A default-made QColor() is invalid; the rows of the colour test use it to mean Cancel.
    if (!color.isValid()) {
      chooser->reject();
      return;
    }
    chooser->setCurrentColor(color);
    chooser->accept();
  };
}

// Switches the view by clicking the middle of the sheet's tab, so a tab from 40 to 100 is clicked
// at 70. The ASSERT in here ends only this helper; the calling test goes on.
void FormatShowSheet(ide::Tfrm_Main* form, vcl::TTabSheet* sheet) {
  const vcl::TRect r = form->PageControl->TabRect(sheet->TabIndex());
  Click(form->PageControl, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  ASSERT_EQ(form->PageControl->ActivePage(), sheet);
  // Brings the edit actions up to date with the new sheet, since callers read Enabled() straight
  // after this returns.
  form->psHtmlEditActionList1->UpdateActions();
  Pump();
}

std::string FormatBody(ide::Tfrm_Main* form) { return form->HTMLEdit->SaveToString(false, false); }

// A page with one paragraph, the caret before it and "words" selected with
// the keyboard when asked.
void OpenWordsPage(Scratch& scratch, ide::Tfrm_Main* form, bool selectWord) {
  const std::string page = scratch.Write("fmt.htm", "<html><body><p>some words here</p></body></html>");
  form->Project()->SetFileName(scratch.Project() + "fmt.PJT");
  form->OpenPage(page);
  form->HTMLEdit->SetFocus();
  Pump();
  PressKey(form->HTMLEdit, Qt::Key_Home);
  // Five steps right from the start pass "some " and leave the caret before the "w"; the five
  // shifted steps after them then cover exactly "words". Changing the paragraph's text means
  // changing both counts.
  for (int i = 0; i < 5; ++i) PressKey(form->HTMLEdit, Qt::Key_Right);
  if (selectWord)
    for (int i = 0; i < 5; ++i) PressKey(form->HTMLEdit, Qt::Key_Right, Qt::ShiftModifier);
  // Refreshed last, once caret and selection are final: the colour test asserts that its action is
  // enabled before running it.
  form->psHtmlEditActionList1->UpdateActions();
}

}  // namespace

TEST(FormatCommands, ColorsOnASelectionAndAtTheCaret) {
  struct Row {
    const char* name;
    bool background;
    bool selection;
    QColor color;            // invalid: the dialog is cancelled
    const char* expected;    // in the body afterwards ("" nothing new)
  };
  const Row rows[] = {
      {"background on a selection", true, true, QColor(255, 0, 0),
       "<span style=\"background-color: #ff0000;\">words</span>"},
      {"background lower-case hex", true, true, QColor(0xAB, 0x0C, 0xEF),
       "<span style=\"background-color: #ab0cef;\">words</span>"},
      {"font colour on a selection", false, true, QColor(255, 0, 0), ">words</span>"},
      {"background cancelled", true, true, QColor(), ""},
      {"font colour cancelled", false, true, QColor(), ""},
  };
  // Each row gets its own folder and window, so a colour applied by one row cannot be found in the
  // body of the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Scratch scratch;
    WindowGuard window;
    ide::Tfrm_Main* form = window.form;
    OpenWordsPage(scratch, form, row.selection);
    vcl::TAction* action = row.background ? form->BkgColorAct : form->FontColorAct;
    ASSERT_TRUE(action->Enabled());
    const std::string before = FormatBody(form);
    {
      // The answer has to be in place before Execute, which shows a modal dialog. Done() then
      // proves that a dialog was really shown and answered; without it, a command that did nothing
      // would pass the cancelled rows.
      ModalAnswer answer(PickColor(row.color));
      action->Execute();
      EXPECT_TRUE(answer.Done());
    }
    const std::string after = FormatBody(form);
    // An empty expectation means the dialog was cancelled, and then the whole body must be the
    // same text as before.
    if (!row.expected[0]) {
      EXPECT_EQ(after, before);
      continue;
    }
    EXPECT_NE(after.find(row.expected), std::string::npos) << after;
    // The row's expected text for a font colour covers only the end of the span, so the opening
    // tag is checked here. Its style comes from the editor's own ColorDeclarations, which keeps
    // the test independent of how that spells a declaration. The red is fixed here, so a font
    // colour row with another colour needs this call to follow the row.
    if (!row.background) {
      // The editor's own colour span: the colour, no background.
      const std::string span = "<span style=\"" + htmledit::TpsHTMLEditBase::ColorDeclarations(
                                                      vcl::RGB(255, 0, 0), htmldoc::clNone) + "\">words";
      EXPECT_NE(after.find(span), std::string::npos) << after;
      EXPECT_EQ(after.find("background"), std::string::npos) << after;
    }
  }
}

TEST(FormatCommands, BackgroundReplacesTheSelectionsSpansAndWithoutOneColoursTheBlock) {
  Scratch scratch;
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  const std::string page =
      scratch.Write("bg.htm", "<html><body><p>a <b>bold</b> word</p><p>second</p></body></html>");
  form->Project()->SetFileName(scratch.Project() + "bg.PJT");
  form->OpenPage(page);
  form->HTMLEdit->SetFocus();
  Pump();
  PressKey(form->HTMLEdit, Qt::Key_Home);
  // Home and then Shift+End select the whole first paragraph, "a bold word", across the borders of
  // its <b> element.
  PressKey(form->HTMLEdit, Qt::Key_End, Qt::ShiftModifier);
  {
    ModalAnswer answer(PickColor(QColor(0, 128, 0)));
    form->BkgColorAct->Execute();
  }
  std::string body = FormatBody(form);
  EXPECT_EQ(body.find("<b>"), std::string::npos) << "the selection's inline tags go: " << body;
  // One span around plain text is expected, not a span per piece: the text is put together again
  // without the <b>. 128 is 80 in hex, hence #008000.
  EXPECT_NE(body.find("<span style=\"background-color: #008000;\">a bold word</span>"), std::string::npos) << body;

  // No selection: the caret's block takes the colour.
  PressKey(form->HTMLEdit, Qt::Key_Down);
  // Down leaves the first paragraph and drops the selection, and Home settles the caret at the
  // start of the second. The assertion below guards this, because with a selection left the
  // command would be tested on the span path again.
  PressKey(form->HTMLEdit, Qt::Key_Home);
  form->psHtmlEditActionList1->UpdateActions();
  ASSERT_FALSE(form->HTMLEdit->HasTextSelection());
  {
    ModalAnswer answer(PickColor(QColor(0, 0, 255)));
    form->BkgColorAct->Execute();
  }
  body = FormatBody(form);
  const size_t second = body.find("second");
  ASSERT_NE(second, std::string::npos);
  // Cuts out what stands between the last "<p" before the word and the word itself, which is the
  // paragraph's opening tag. In "<p>a</p><p x>second" the tag starts at 8 and the word at 13,
  // giving "<p x>". A colour on the first paragraph therefore cannot satisfy the check.
  const std::string secondBlock = body.substr(body.rfind("<p", second), second - body.rfind("<p", second));
  EXPECT_NE(secondBlock.find("background-color"), std::string::npos) << body;
  // The blue must sit on the block itself, not in an inline span around its text.
  EXPECT_EQ(body.find("<span style=\"background-color: #0000ff"), std::string::npos) << body;

  // Off "Visual" the colour commands are off.
  FormatShowSheet(form, form->ts_HTML);
  EXPECT_FALSE(form->BkgColorAct->Enabled());
  EXPECT_FALSE(form->FontColorAct->Enabled());
}

// The dialog opens with the font in effect at the caret and changes only
// what the user changed. Before: it opened with the dialog's own 8 points
// whatever the page had, and OK wrote every value it showed (family, size,
// colour) around the selection.
TEST(FormatCommands, TheFontDialogShowsTheFontAtTheCaretAndAppliesOnlyWhatChanged) {
  struct Seen {
    std::string family;
    int size = 0;
    bool bold = false, italic = false, underline = false;
    std::string color;
  };
  struct Row {
    const char* name;
    const char* body;   // the page's paragraph, "words" selected or the caret before it
    bool select;
    Seen expected;      // what the dialog shows
    std::function<void(QDialog*)> change;
    const char* after;  // the saved paragraph ("" unchanged)
  };
  // Changes nothing, so the dialog is accepted exactly as it opened.
  const auto none = [](QDialog*) {};
  // Only the pointer to the box's name is captured; that holds because the rows pass string
  // literals, which live as long as the program.
  const auto click = [](const char* box) {
    return [box](QDialog* d) { QTest::mouseClick(d->findChild<QCheckBox*>(box), Qt::LeftButton); };
  };
  const auto size = [](const char* points) {
    return [points](QDialog* d) { d->findChild<QComboBox*>("FontSize")->setCurrentText(points); };
  };
  // What the dialog is expected to show for a paragraph that sets no font of its own.
  const Seen plain{"Times New Roman", 12, false, false, false, "Black"};
  // Rows with an empty last field expect OK to write nothing. In the pixel row 16px is shown as 12
  // points (16 * 72 / 96), and of the family list the first name, Courier New, is the one shown.
  // "Bold taken off" expects the tag to be removed, not overridden by a further style.
  const Row rows[] = {
      {"untouched", "<p>some words here</p>", true, plain, none, ""},
      {"size only", "<p>some words here</p>", true, plain, size("14"),
       "<p>some <span style=\"font-size:14pt\">words</span> here</p>"},
      {"bold only", "<p>some words here</p>", true, plain, click("Bold"), "<p>some <b>words</b> here</p>"},
      {"colour only", "<p>some words here</p>", true, plain,
       [](QDialog* d) {
         auto* color = d->findChild<QComboBox*>("FontColor");
         color->setCurrentIndex(color->findText("Red"));
       },
       "<p>some <span style=\"color:#ff0000\">words</span> here</p>"},
      {"family only", "<p>some words here</p>", true, plain,
       [](QDialog* d) { d->findChild<QFontComboBox*>("FontName")->setCurrentFont(QFont("DejaVu Serif")); },
       "<p>some <span style=\"font-family:DejaVu Serif\">words</span> here</p>"},
      {"bold taken off", "<p>some <b>words</b> here</p>", true, {"Times New Roman", 12, true, false, false, "Black"},
       click("Bold"), "<p>some words here</p>"},
      {"caret in a sized span", "<p>some <span style=\"font-size:18pt\">words</span> here</p>", false,
       {"Times New Roman", 18, false, false, false, "Black"}, none, ""},
      {"caret in pixels and a family", "<p>some <span style=\"font-family:'Courier New', monospace;font-size:16px\">"
       "words</span> here</p>", false, {"Courier New", 12, false, false, false, "Black"}, none, ""},
      {"caret in italic", "<p>some <i>words</i> here</p>", false, {"Times New Roman", 12, false, true, false, "Black"}, none,
       ""},
  };
  // Folder and window are shared by all rows here, and the same file is rewritten and reopened for
  // each. The Modified() check of an unchanged row therefore also relies on OpenPage clearing the
  // state left by a row that did change its page.
  Scratch scratch;
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->Project()->SetFileName(scratch.Project() + "font.PJT");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string page = scratch.Write("font.htm", std::string("<html><body>") + row.body + "</body></html>");
    form->OpenPage(page);
    // Switched off before the first save, so that the text before and after is generated alike and
    // the expected paragraph can be matched as one unbroken string.
    form->HTMLEdit->CodeGenerator.BeautifyCode = false;
    form->HTMLEdit->SetFocus();
    Pump();
    PressKey(form->HTMLEdit, Qt::Key_Home);
    // Six steps put the caret behind the "w", inside the span or tag being tested and not on its
    // edge, where the font in effect could be either neighbour's. A selecting row goes back one
    // step and takes the five letters from there.
    for (int i = 0; i < 6; ++i) PressKey(form->HTMLEdit, Qt::Key_Right);
    if (row.select) {
      PressKey(form->HTMLEdit, Qt::Key_Left);
      for (int i = 0; i < 5; ++i) PressKey(form->HTMLEdit, Qt::Key_Right, Qt::ShiftModifier);
    }
    const std::string before = FormatBody(form);
    // Taken after the key presses, so that only steps added by the dialog can raise the count.
    const Integer steps = form->HTMLEdit->UndoList().Count();
    Seen seen;
    {
      // The values are noted before the row's change is made, otherwise the dialog would be seen
      // with the edited font. Controls are looked up by object name, so renaming one in the dialog
      // leaves a null pointer here.
      ModalAnswer answer([&](QDialog* d) {
        seen.family = d->findChild<QFontComboBox*>("FontName")->currentFont().family().toStdString();
        seen.size = d->findChild<QComboBox*>("FontSize")->currentText().toInt();
        seen.bold = d->findChild<QCheckBox*>("Bold")->isChecked();
        seen.italic = d->findChild<QCheckBox*>("Italic")->isChecked();
        seen.underline = d->findChild<QCheckBox*>("Underline")->isChecked();
        seen.color = d->findChild<QComboBox*>("FontColor")->currentText().toStdString();
        row.change(d);
        d->accept();
      });
      form->ChooseFont();
      // Without an answered dialog the noted values would still be their defaults, so the
      // comparisons below would mean nothing.
      ASSERT_TRUE(answer.Done());
    }
    // The family as the dialog shows it: the screen's font for the name.
    EXPECT_EQ(seen.family, QFont(QString::fromStdString(vcl::SubstituteFontName(row.expected.family)))
                               .family()
                               .toStdString());
    EXPECT_EQ(seen.size, row.expected.size);
    EXPECT_EQ(seen.bold, row.expected.bold);
    EXPECT_EQ(seen.italic, row.expected.italic);
    EXPECT_EQ(seen.underline, row.expected.underline);
    EXPECT_EQ(seen.color, row.expected.color);
    // OK on an untouched dialog must count as no edit at all: same text, no undo step, page not
    // marked modified.
    if (!*row.after) {
      EXPECT_EQ(FormatBody(form), before);
      EXPECT_EQ(form->HTMLEdit->UndoList().Count(), steps) << "no undo step";
      EXPECT_FALSE(form->Modified());
    } else {
      EXPECT_NE(FormatBody(form).find(row.after), std::string::npos) << FormatBody(form);
      EXPECT_TRUE(form->Modified());
    }
  }
}

TEST(FormatCommands, FindInEachViewAndAMissThatBeepsAndSaysSo) {
  Scratch scratch;
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  const std::string page = scratch.Write(
      "find.htm", "<html><body><p>Alpha beta</p><p>gamma alphabet</p></body></html>");
  form->Project()->SetFileName(scratch.Project() + "find.PJT");
  form->OpenPage(page);
  form->HTMLEdit->SetFocus();
  Pump();
  std::vector<vcl::Cardinal> beeps;
  // The handler writes to a local vector through a reference, so it must not stay installed beyond
  // this test; the last line removes it.
  vcl::SetBeepHandler([&beeps](vcl::Cardinal type) { beeps.push_back(type); });

  // Visual: the dialog is not modal and has no whole-word option.
  form->SearchFind->Execute();
  Pump();
  // This widget and the controls found in it are used again after the second Execute on the HTML
  // sheet, so the test depends on the find dialog keeping one widget for both views.
  QWidget* dialog = form->FindDialog1->DialogWidget();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  auto* text = dialog->findChild<QLineEdit*>("FindText");
  auto* findNext = dialog->findChild<QPushButton*>("FindNext");
  auto* matchCase = dialog->findChild<QCheckBox*>("MatchCase");
  EXPECT_FALSE(dialog->findChild<QCheckBox*>("WholeWord")->isVisible());
  EXPECT_TRUE(matchCase->isVisible());
  EXPECT_FALSE(findNext->isEnabled()) << "nothing typed";
  // Typed key by key as a user would; Find Next was disabled while the box was empty, and a click
  // on a disabled button does nothing.
  QTest::keyClicks(text, "alpha");

  struct Step {
    const char* name;
    bool matchCase;
    bool found;
    const char* selected;
  };
  // The order matters, as each search goes on from the previous hit: "Alpha" in the first
  // paragraph, then the start of "alphabet" in the second, then nothing. The third step also shows
  // that the search does not wrap round to the top.
  const Step steps[] = {
      {"first hit ignoring case", false, true, "Alpha"},
      {"next hit from the caret", false, true, "alpha"},
      {"no third one", false, false, ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // A click toggles the box, so it is clicked only when its state differs from the one the step
    // wants.
    if (matchCase->isChecked() != step.matchCase) QTest::mouseClick(matchCase, Qt::LeftButton);
    beeps.clear();
    // Set up for hits as well: it answers a message box should one appear, and an empty Asked()
    // then proves that none did.
    DialogScript script({"OK"});
    QTest::mouseClick(findNext, Qt::LeftButton);
    Pump();
    if (step.found) {
      AnsiString selected;
      form->HTMLEdit->GetSelectedText(selected);
      EXPECT_EQ(selected, step.selected);
      EXPECT_TRUE(beeps.empty());
      EXPECT_TRUE(script.Asked().empty());
      // The find dialog is still open, yet the editor is the form's active control after a hit.
      EXPECT_EQ(form->ActiveControl(), form->HTMLEdit);
    } else {
      EXPECT_EQ(beeps, std::vector<vcl::Cardinal>{vcl::MB_ICONASTERISK});
      EXPECT_EQ(script.Asked(), std::vector<std::string>{"alpha was not found."});
    }
  }
  // Matching case, "alpha" from the top is only the one in "alphabet".
  PressKey(form->HTMLEdit, Qt::Key_Home, Qt::ControlModifier);
  // The caret was just sent back to the top, so both words lie ahead again. Getting "alpha" and
  // not "Alpha" shows that the capitalised one was passed over.
  QTest::mouseClick(matchCase, Qt::LeftButton);
  ASSERT_TRUE(matchCase->isChecked());
  QTest::mouseClick(findNext, Qt::LeftButton);
  Pump();
  {
    AnsiString selected;
    form->HTMLEdit->GetSelectedText(selected);
    EXPECT_EQ(selected, "alpha");
    EXPECT_TRUE(form->FindDialog1->Options().Contains(vcl::frMatchCase));
  }

  // HTML: the whole-word option shows, and text the source lacks beeps
  // and says so.
  FormatShowSheet(form, form->ts_HTML);
  form->SearchFind->Execute();
  Pump();
  EXPECT_TRUE(dialog->findChild<QCheckBox*>("WholeWord")->isVisible());
  // Key clicks add to what the box holds, so the previous search text has to go first.
  text->clear();
  QTest::keyClicks(text, "zebra");
  beeps.clear();
  {
    DialogScript script({"OK"});
    QTest::mouseClick(findNext, Qt::LeftButton);
    Pump();
    EXPECT_EQ(beeps, std::vector<vcl::Cardinal>{vcl::MB_ICONASTERISK});
    EXPECT_EQ(script.Asked(), std::vector<std::string>{"zebra was not found."});
  }
  // Found in the source: the code editor has the hit selected; once the
  // dialog closes it has the focus.
  text->clear();
  QTest::keyClicks(text, "gamma");
  QTest::mouseClick(findNext, Qt::LeftButton);
  Pump();
  EXPECT_EQ(form->re_HTML->GetSelText(), "gamma");
  // Cancel only hides the dialog; its widget is still there to be asked in the next check.
  QTest::mouseClick(dialog->findChild<QPushButton*>("Cancel"), Qt::LeftButton);
  Pump();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(form->ActiveControl(), form->re_HTML);
  vcl::SetBeepHandler({});
}

TEST(FormatCommands, TheDialogsOnTheirOwn) {
  // The colour dialog shows the colour it is given and answers RGB.
  vcl::TColorDialog colors(nullptr);
  // The three channels differ, so a swap of red and blue between the toolkit's colour and QColor
  // would show up.
  colors.SetColor(vcl::RGB(0x12, 0x34, 0x56));
  QColor shown;
  {
    ModalAnswer answer([&](QDialog* d) {
      shown = qobject_cast<QColorDialog*>(d)->currentColor();
      qobject_cast<QColorDialog*>(d)->setCurrentColor(QColor(0, 0, 255));
      d->accept();
    });
    EXPECT_TRUE(colors.Execute());
  }
  EXPECT_EQ(shown, QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(colors.Color(), vcl::RGB(0, 0, 255));
  {
    ModalAnswer answer([](QDialog* d) { d->reject(); });
    // Cancel makes Execute return false and leaves the blue chosen by the run before.
    EXPECT_FALSE(colors.Execute());
  }
  EXPECT_EQ(colors.Color(), vcl::RGB(0, 0, 255));

  // The font dialog: a size that is no number keeps the old size; a colour
  // it does not name survives as it is.
  vcl::TFontDialog fonts(nullptr);
  fonts.Font()->SetSize(11);
  fonts.Font()->SetColor(vcl::RGB(1, 2, 3));
  {
    ModalAnswer answer([](QDialog* d) {
      // "big" cannot be read as a size, so accepting must leave the 11 points set above, and the
      // dialog still counts as confirmed.
      d->findChild<QComboBox*>("FontSize")->setCurrentText("big");
      d->accept();
    });
    EXPECT_TRUE(fonts.Execute());
  }
  EXPECT_EQ(fonts.Font()->Size(), 11);
  EXPECT_EQ(fonts.Font()->Color(), vcl::RGB(1, 2, 3));

  // The find dialog: hidden options, direction, and Find Next reading
  // what the user set.
  vcl::TFindDialog find(nullptr);
  int finds = 0;
  find.OnFind = [&finds](vcl::TObject*) { ++finds; };
  find.SetFindText("abc");
  // Set without frDown, which is why "Up" is expected to be checked although the direction
  // controls are hidden.
  find.SetOptions({vcl::frHideUpDown, vcl::frHideMatchCase});
  find.Execute();
  Pump();
  QWidget* d = find.DialogWidget();
  ASSERT_TRUE(find.Showing());
  EXPECT_EQ(d->findChild<QLineEdit*>("FindText")->text(), "abc");
  EXPECT_FALSE(d->findChild<QWidget*>("Direction")->isVisible());
  EXPECT_FALSE(d->findChild<QCheckBox*>("MatchCase")->isVisible());
  EXPECT_TRUE(d->findChild<QRadioButton*>("Up")->isChecked()) << "frDown not given";
  // Replaces the whole set while the dialog is open: the two hide options are gone, and the
  // controls return without another Execute.
  find.SetOptions({vcl::frDown});
  EXPECT_TRUE(d->findChild<QWidget*>("Direction")->isVisible());
  QTest::mouseClick(d->findChild<QCheckBox*>("WholeWord"), Qt::LeftButton);
  QTest::mouseClick(d->findChild<QPushButton*>("FindNext"), Qt::LeftButton);
  EXPECT_EQ(finds, 1);
  // The options read back combine three sources: the box the user ticked, frDown from the last
  // SetOptions, and frFindNext, which the button press adds.
  EXPECT_TRUE(find.Options().Contains(vcl::frWholeWord));
  EXPECT_TRUE(find.Options().Contains(vcl::frDown));
  EXPECT_TRUE(find.Options().Contains(vcl::frFindNext));
  find.CloseDialog();
  EXPECT_FALSE(find.Showing());
}
