// A user's own pages through the real window: each page is written here,
// opened, typed into and saved with the pointer and keys, and the saved
// page is read back by an HTML5 parser (python3-html5lib, html5tree.py).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "RealWindowRig.h"
#include "SheetReaders.h"
#include "htmledit/control/psHtmlEdit.h"
#include "memo/LumMemo.h"
#include "memo/LumMemoSource.h"
#include "rtl/Files.h"
#include "rtl/Process.h"
#include "rtl/Strings.h"
#include "vcl/Caret.h"
#include "vcl/ComCtrls.h"
#include "vcl/Graphics.h"
#include "../testkit/SourceViewShots.h"

using namespace idetest;

namespace {

// The page as python3-html5lib reads it: one line per element ("E DEPTH
// TAG ATTRIBUTES") and per text ("T DEPTH TEXT"), the head first.
std::vector<std::string> ViewPageTree(const std::string& page) {
  rtl::TProcessOptions options;
  options.Program = "/usr/bin/python3";  // html5lib comes with Debian's own Python
  options.Arguments = {std::string(TOLVANE_SOURCE_DIR) + "/tests/realwindow/html5tree.py", page};
  options.CaptureOutput = true;
  rtl::AnsiString out, err;
  EXPECT_EQ(rtl::RunProgram(options, &out, &err), 0u) << "html5tree.py (python3-html5lib): " << err;
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of the body's content, the body's own line left out.
std::vector<std::string> ViewPageBody(const std::vector<std::string>& tree) {
  std::vector<std::string> body;
  bool in = false;
  for (const std::string& line : tree) {
    if (line.rfind("E 0 ", 0) == 0) {
      in = line.rfind("E 0 body", 0) == 0;
      continue;
    }
    if (in) body.push_back(line);
  }
  return body;
}

std::string ViewPageLines(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

void SaveViewPage(RealWindow& w) {
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
}

// A click on a tab of the page control (Visual, BODY, HTML, Stylesheet...).
void ClickViewSheetTab(RealWindow& w, vcl::TTabSheet* sheet) {
  ide::Tfrm_Main* form = w.Form();
  const vcl::TRect tab = form->PageControl->TabRect(sheet->TabIndex());
  w.Input().Click(form->PageControl->Widget(), QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
  w.Input().Settle();
  ASSERT_EQ(form->PageControl->ActivePage(), sheet);
}

// The caret's box in the editor's coordinates, as the screen shows it.
QRect ViewCaretBox(RealWindow& w) {
  const vcl::TRect b = vcl::GetCaretState().Bounds;
  const vcl::TRect& insets = w.Form()->HTMLEdit->NonClientInsets();
  return QRect(QPoint(b.Left + insets.Left, b.Top + insets.Top),
               QPoint(b.Right - 1 + insets.Left, b.Bottom - 1 + insets.Top));
}

}  // namespace

// Fault: a page of no bytes at all had no paragraph to take the text
// cursor, so it showed no caret, took no typing and saved an empty body.
TEST(RealViewPages, AnEmptyPageTakesTheCaretAndTheTyping) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("empty.htm", "");
  w.Shot("opened");
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  w.Input().Click(editor->Widget(), QPoint(60, 20));
  EXPECT_TRUE(CaretOnScreen(w, "clicked")) << "no caret on the empty page";
  w.Input().Type("Morning readings");
  w.Shot("typed");
  EXPECT_FALSE(w.TextRectInEditor("Morning readings").isNull()) << "the typing went nowhere";
  SaveViewPage(w);
  w.Shot("saved");
  const std::vector<std::string> body = ViewPageBody(ViewPageTree(page));
  EXPECT_NE(ViewPageLines(body).find("Morning readings"), std::string::npos) << Slurp(page);
}

// Fault: Return at the end of the page's last line put the new line's
// caret far below it, where no line is.
TEST(RealViewPages, ReturnAtThePagesEndPutsTheCaretOnTheNewLine) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page =
      w.OpenPage("return.htm", "<html><body><p>Pump status</p><p>Last reading</p></body></html>");
  w.ClickText("Last reading", true);
  w.Input().Key(Qt::Key_End, Qt::ControlModifier);
  const QRect last = w.TextRectInEditor("Last reading");
  ASSERT_FALSE(last.isNull());
  w.Input().Key(Qt::Key_Return);
  ASSERT_TRUE(CaretOnScreen(w, "returned"));
  const QRect caret = ViewCaretBox(w);
  // On the next line: below the last one, by about one line's height.
  EXPECT_GE(caret.top(), last.bottom() - 1) << "the caret did not go to a new line";
  EXPECT_LE(caret.top(), last.bottom() + last.height()) << "the caret is far below the new line";
  EXPECT_NEAR(caret.left(), last.left(), 2) << "the new line starts where the last one did";
  const vcl::TRect bounds = vcl::GetCaretState().Bounds;
  w.Input().Type("Next");
  w.Shot("typed");
  ExpectKeyAtCaret(w, bounds, "Next");
  SaveViewPage(w);
  EXPECT_NE(ViewPageLines(ViewPageBody(ViewPageTree(page))).find("T 2 Next"), std::string::npos) << Slurp(page);
}

// Fault: the source views coloured every word of the styler's keyword
// lists, so the plain words "a" and "table" of a paragraph's text showed
// in the colours of the link and table tags.
TEST(RealViewPages, TheSourceViewsColourMarkupNotTheWordsOfTheText) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("words.htm",
             "<html><body><p>a table of a pump</p>\n<table border=\"1\"><tr><td>cell</td></tr></table>\n"
             "<p><a href=\"#top\">top</a></p></body></html>");
  ide::Tfrm_Main* form = w.Form();
  for (memo::TLumMemo* m : {form->re_body, form->re_HTML}) {
    SCOPED_TRACE(m->Name());
    ClickViewSheetTab(w, m == form->re_body ? form->ts_Body : form->ts_HTML);
    w.Shot(m->Name());
    const QImage shot = testkit::GrabWithoutCaret(m);
    const struct {
      const char* find;
      int skip, length;
      vcl::TColor colour;  // clBlack: plain text
    } tokens[] = {{"a table of a pump", 0, 1, vcl::clBlack},
                  {"a table of a pump", 2, 5, vcl::clBlack},
                  {"a table of a pump", 11, 1, vcl::clBlack},
                  {"<table border", 1, 5, vcl::clOlive},
                  {"<a href", 1, 1, vcl::clRed},
                  {"top</a>", 0, 3, vcl::clBlack},
                  {"<p>", 1, 1, vcl::clNavy}};
    for (const auto& t : tokens) {
      SCOPED_TRACE(std::string(t.find) + " +" + std::to_string(t.skip));
      testkit::TTextAt at = testkit::FindInView(m, t.find);
      ASSERT_GE(at.Line, 0);
      at.Column += t.skip;
      EXPECT_GE(testkit::PixelsOfColour(shot, m, at, t.length, t.colour), 3 * t.length);
      for (vcl::TColor other : {vcl::clBlack, vcl::clOlive, vcl::clRed, vcl::clNavy}) {
        if (other != t.colour) {
          EXPECT_EQ(testkit::PixelsOfColour(shot, m, at, t.length, other), 0);
        }
      }
    }
  }
}

// Fault: the elements' own style attributes live in the editor's sheet as
// rules of their own; a sheet edited in the Stylesheet view replaced them,
// and a paragraph's attribute then named whichever rule took its place:
// <p style="text-align:center;"> came back as <p style="color:red;">.
TEST(RealViewPages, ARuleAddedInTheStylesheetViewLeavesTheElementsOwnStyles) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "styled.htm",
      "<html><head><style>h1 { color: blue; }</style></head><body><h1>Tank farm</h1>"
      "<p style=\"text-align:center;\">Centred notice</p><p>Plain <span style=\"font-weight:bold;\">bold</span> "
      "words</p></body></html>");
  ide::Tfrm_Main* form = w.Form();
  ClickViewSheetTab(w, form->ts_Stylesheet);
  memo::TLumMemo* m = form->re_stylesheet;
  w.Input().Click(m->Widget(), QPoint(m->Width() / 2, m->Height() / 2));
  w.Input().Key(Qt::Key_End, Qt::ControlModifier);
  w.Input().Key(Qt::Key_Return);
  w.Input().Type(".x { color: red; }");
  w.Shot("rule-typed");
  ClickViewSheetTab(w, form->ts_HTMLEdit);
  w.Shot("visual");
  SaveViewPage(w);
  const std::vector<std::string> tree = ViewPageTree(page);
  const std::string all = ViewPageLines(tree);
  EXPECT_NE(all.find("E 1 p style=text-align:center;\n"), std::string::npos) << all;
  EXPECT_NE(all.find("E 2 span style=font-weight:bold;\n"), std::string::npos) << all;
  EXPECT_EQ(all.find("style=color:red"), std::string::npos) << "an element took the new rule as its own style:\n" << all;
  // The rule went into the page's sheet, beside the one it had.
  std::string sheet;
  for (size_t i = 0; i + 1 < tree.size(); ++i)
    if (tree[i].rfind("E 1 style", 0) == 0) sheet += tree[i + 1];
  EXPECT_NE(sheet.find(".x"), std::string::npos) << all;
  EXPECT_NE(sheet.find("h1"), std::string::npos) << all;
}

// Fault: a declaration typed into the Stylesheet view without its value
// ("color: ;") was saved as "color:white", a colour the user never gave.
// The page's sheet reads, to a browser, as the rules that were typed.
TEST(RealViewPages, ADeclarationLeftWithoutAValueInTheStylesheetViewGivesThePageNoValue) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "unfinished.htm", "<html><head><style>h1 { color: blue; }</style></head><body><h1>Pumps</h1>"
                        "<p class=\"broken\">Half-styled</p></body></html>");
  ide::Tfrm_Main* form = w.Form();
  ClickViewSheetTab(w, form->ts_Stylesheet);
  memo::TLumMemo* m = form->re_stylesheet;
  w.Input().Click(m->Widget(), QPoint(m->Width() / 2, m->Height() / 2));
  w.Input().Key(Qt::Key_End, Qt::ControlModifier);
  w.Input().Key(Qt::Key_Return);
  const std::string typed = ".broken { color: ; font-size: big; } .fine { background-color: ; color: navy; }";
  w.Input().Type(typed);
  w.Shot("typed");
  ClickViewSheetTab(w, form->ts_HTMLEdit);
  w.Shot("visual");
  SaveViewPage(w);
  const std::vector<std::string> saved = SheetRules("--page", page);
  std::string all;
  for (const std::string& line : saved) all += line + "\n";
  for (const std::string& rule : SheetRules("--css", typed)) {
    SCOPED_TRACE(rule);
    EXPECT_NE(std::find(saved.begin(), saved.end(), rule), saved.end()) << "the page's sheet reads:\n" << all;
  }
  EXPECT_NE(std::find(saved.begin(), saved.end(), "h1 { color: blue; }"), saved.end()) << all;
  EXPECT_EQ(all.find("white"), std::string::npos) << all;
}

// Fault: the Stylesheet view dropped the sheet's comments: a page whose
// sheet the user had annotated lost every "/* ... */" as soon as the view
// went back to the page, and the saved page kept none. The comments
// between rules stay (after the rules, with the at-rules), through an
// edit in the view and a save; the rules read the same to a browser.
TEST(RealViewPages, TheUsersCommentsInTheSheetSurviveTheStylesheetViewAndASave) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page =
      w.OpenPage("annotated.htm",
                 "<html><head><title>Pumps</title><style>/* Pump page, checked 12 Dec */\n"
                 "h1 { color: blue }\n/* alarms must stand out */\n.alarm { color: red; font-weight: bold }\n"
                 "</style></head><body><h1>Pumps</h1><p class=\"alarm\">Pump 2 stopped</p></body></html>");
  ide::Tfrm_Main* form = w.Form();
  const std::vector<std::string> comments = {"/* Pump page, checked 12 Dec */", "/* alarms must stand out */"};
  ClickViewSheetTab(w, form->ts_Stylesheet);
  w.Shot("sheet");
  memo::TLumMemo* m = form->re_stylesheet;
  for (const std::string& c : comments) EXPECT_NE(testkit::FindInView(m, c).Line, -1) << c << " is not in the view";

  // A rule typed at the sheet's end, then back to the page and saved.
  w.Input().Click(m->Widget(), QPoint(m->Width() / 2, m->Height() / 2));
  w.Input().Key(Qt::Key_End, Qt::ControlModifier);
  w.Input().Key(Qt::Key_Return);
  w.Input().Type("p { margin-left: 20px }");
  w.Shot("typed");
  ClickViewSheetTab(w, form->ts_HTMLEdit);
  w.Shot("visual");
  ClickViewSheetTab(w, form->ts_Stylesheet);
  w.Shot("sheet-again");
  for (const std::string& c : comments)
    EXPECT_NE(testkit::FindInView(m, c).Line, -1) << c << " is gone from the view after the edit";
  ClickViewSheetTab(w, form->ts_HTMLEdit);
  SaveViewPage(w);

  EXPECT_EQ(SheetRules("--comments", page), comments) << Slurp(page);
  const std::vector<std::string> expected = SheetRules(
      "--css", "h1 { color: blue } .alarm { color: red; font-weight: bold } p { margin-left: 20px }");
  std::vector<std::string> saved = SheetRules("--page", page);
  for (const std::string& rule : expected)
    EXPECT_NE(std::find(saved.begin(), saved.end(), rule), saved.end()) << rule << " in\n" << Slurp(page);
}

// Fault: a comment left open in the BODY view ("<!--(IF MODE = 2) two"
// never closed) warned, on the way back to Visual, with text the user
// never typed: the id of the program's marker around the body and the
// page's "</body></html>". The warning quotes the view's own text, at the
// place the page stopped reading, and the user stays in the view.
TEST(RealViewPages, ALoadingWarningQuotesTheTextTheUserTyped) {
  struct Row {
    const char* view;
    vcl::TTabSheet* ide::Tfrm_Main::*sheet;
    memo::TLumMemo* ide::Tfrm_Main::*memo;
    const char* typed;
    const char* quoted;  // what the warning quotes
  };
  const Row rows[] = {
      {"body", &ide::Tfrm_Main::ts_Body, &ide::Tfrm_Main::re_body,
       "<p>Mode: <!--(IF MODE = 2) two</p><p>after the broken comment</p>",
       "F MODE = 2) two</p><p>after the broken comment</p>"},
      {"body, short", &ide::Tfrm_Main::ts_Body, &ide::Tfrm_Main::re_body, "<p>x <!-- y</p>", "<p>x <!-- y</p>"},
      {"html", &ide::Tfrm_Main::ts_HTML, &ide::Tfrm_Main::re_HTML,
       "<html><head><title>Mode</title></head><body><p>Mode: <!--(IF MODE = 2) two</p></body></html>",
       "y><p>Mode: <!--(IF MODE = 2) two</p></body></html>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.view);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    ide::Tfrm_Main* form = w.Form();
    w.OpenPage("broken.htm", "<html><head><title>Broken</title></head><body><p>Before</p></body></html>");
    ClickViewSheetTab(w, form->*row.sheet);
    memo::TLumMemo* m = form->*row.memo;
    w.Input().Click(m->Widget(), QPoint(m->Width() / 2, m->Height() / 2));
    w.Input().Key(Qt::Key_A, Qt::ControlModifier);
    w.Input().Type(row.typed);
    w.Shot("typed");
    ASSERT_EQ(rtl::Trim(m->TextStore()->SaveToString()), row.typed) << "the view does not hold what was typed";
    DialogScript warning({"OK"});
    const vcl::TRect tab = form->PageControl->TabRect(form->ts_HTMLEdit->TabIndex());
    w.Input().Click(form->PageControl->Widget(), QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
    ASSERT_TRUE(w.Input().WaitFor([&] { return warning.Done(); }, 10000)) << "no warning";
    w.Shot("warned");
    ASSERT_EQ(warning.Asked().size(), 1u);
    const std::string said = warning.Asked()[0];
    EXPECT_EQ(said, std::string("Document loading error Parsing error: \"Tag could not be parsed completely because the "
                                "parser reached the end of the input stream\" near \"") +
                        row.quoted + "\".");
    EXPECT_EQ(said.find("ABDA3EE"), std::string::npos) << said;
    EXPECT_EQ(form->PageControl->ActivePage(), form->*row.sheet) << "the warning did not keep the user in the view";
  }
}

// Fault: Ctrl+A then Delete left the caret where the user had last clicked;
// when that paragraph or list went with the selection the caret stood
// between the empty heading and the empty last paragraph that the delete
// keeps, and what was typed next went into neither: saved as bare text in
// the body, below an empty heading. The caret goes to where the selection
// began, in the first block, wherever it was before Ctrl+A.
TEST(RealViewPages, TypingAfterSelectAllAndDeleteGoesIntoTheFirstBlock) {
  struct Row {
    const char* caret;  // the word clicked before Ctrl+A
    bool atEnd;
  };
  const Row rows[] = {
      {"Pump", false},    // the heading that stays
      {"Second", false},  // a paragraph that goes whole
      {"one", true},      // a list item that goes whole
      {"Last", false},    // the last paragraph, whose tags stay
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.caret);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    const std::string page =
        w.OpenPage("emptied.htm",
                   "<html><head><title>Emptied</title></head><body><h1>Pump room</h1><p>Second line</p>"
                   "<ul><li>one</li><li>two</li></ul><p>Last words</p></body></html>");
    w.ClickText(row.caret, row.atEnd);
    w.Input().Key(Qt::Key_A, Qt::ControlModifier);
    w.Shot("selected");
    w.Input().Key(Qt::Key_Delete);
    w.Shot("deleted");
    w.Input().Type("Fresh start");
    w.Shot("typed");
    SaveViewPage(w);
    // The emptied heading took the typing; the last paragraph's tags stay,
    // empty, as a delete across blocks leaves them.
    EXPECT_EQ(ViewPageLines(ViewPageBody(ViewPageTree(page))), "E 1 h1\nT 2 Fresh start\nE 1 p\n") << Slurp(page);
  }
}

// Fault: the source views painted the punctuation of a paragraph's text
// (a colon, a full stop, brackets) in the colour of the markup's symbols,
// as if it belonged to a tag; the brackets of the tags themselves and
// what stands inside a tag keep the markup's colours.
TEST(RealViewPages, TheSourceViewsPaintTheTextsPunctuationAsText) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("colon.htm",
             "<html><body><p>Pump 3: on (checked), level 2.5 m.</p>\n<p class=\"note\">Time: 12:30</p></body></html>");
  ide::Tfrm_Main* form = w.Form();
  for (memo::TLumMemo* m : {form->re_body, form->re_HTML}) {
    SCOPED_TRACE(m->Name());
    ClickViewSheetTab(w, m == form->re_body ? form->ts_Body : form->ts_HTML);
    w.Shot(m->Name());
    const QImage shot = testkit::GrabWithoutCaret(m);
    const struct {
      const char* what;
      const char* find;
      int skip, length;
      vcl::TColor colour;  // clBlack: plain text
    } tokens[] = {{"a colon in the text", "Pump 3: on", 6, 1, vcl::clBlack},
                  {"a bracket in the text", "on (checked)", 3, 1, vcl::clBlack},
                  {"a comma in the text", "(checked), level", 9, 1, vcl::clBlack},
                  {"a number's point in the text", "level 2.5 m.", 7, 1, vcl::clBlack},
                  {"a full stop in the text", "2.5 m.", 5, 1, vcl::clBlack},
                  {"colons of a time", "Time: 12:30", 4, 1, vcl::clBlack},
                  {"colons of a time", "Time: 12:30", 8, 1, vcl::clBlack},
                  {"a tag's opening bracket", "<p class", 0, 1, vcl::clTeal},
                  {"the equals sign inside a tag", "class=", 5, 1, vcl::clTeal},
                  {"a tag's closing bracket", "\"note\">", 6, 1, vcl::clTeal},
                  {"the bracket of a closing tag", "</p>", 0, 1, vcl::clTeal}};
    for (const auto& t : tokens) {
      SCOPED_TRACE(std::string(t.what) + ": " + t.find + " +" + std::to_string(t.skip));
      testkit::TTextAt at = testkit::FindInView(m, t.find);
      ASSERT_GE(at.Line, 0);
      at.Column += t.skip;
      EXPECT_GE(testkit::PixelsOfColour(shot, m, at, t.length, t.colour), 1);
      for (vcl::TColor other : {vcl::clBlack, vcl::clTeal})
        if (other != t.colour) {
          EXPECT_EQ(testkit::PixelsOfColour(shot, m, at, t.length, other), 0);
        }
    }
  }
}
