// The source views driven as a user drives them: a click on the "BODY"
// tab, a click into the text, page keys down to the end and back, the
// side panel slid out over the view and back; after each step the grab
// shows the tokens in the styler's colours with every character in its
// cell, and the scroll bars' thumbs where the view is.
#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>
#include <initializer_list>

#include "RealWindowRig.h"
#include "controls/ToolPanels.h"
#include "memo/LumMemo.h"
#include "memo/LumMemoSource.h"
#include "vcl/ComCtrls.h"
#include "vcl/ScrollBars.h"
#include "../testkit/SourceViewShots.h"

using namespace idetest;

namespace {

// What the view shows now agrees with its bars and its grab.
void ExpectViewInOrder(memo::TLumMemo* m, const char* step) {
  SCOPED_TRACE(step);
  if (m->VertScrollBar()->Visible()) {
    EXPECT_EQ(m->VertScrollBar()->Position(), m->TopLine());
  }
  if (m->HorzScrollBar()->Visible()) {
    EXPECT_EQ(m->HorzScrollBar()->Position(), m->LeftCol());
  }
  const QImage shot = testkit::GrabWithoutCaret(m);
  const Integer rows = m->GetVisibleExtent(1);
  for (Integer line = m->TopLine(); line < std::min(m->TextStore()->Count(), m->TopLine() + rows); ++line)
    EXPECT_EQ(testkit::PixelsOutOfCell(shot, m, line), 0) << "line " << line;
}

// A click on the tab of one of the page control's pages.
void ClickSourceTab(RealWindow& w, vcl::TTabSheet* sheet) {
  ide::Tfrm_Main* form = w.Form();
  const vcl::TRect tab = form->PageControl->TabRect(sheet->TabIndex());
  w.Input().Click(form->PageControl->Widget(), QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
  ASSERT_EQ(form->PageControl->ActivePage(), sheet);
}

// Text found in the view, from `skip` characters into it for `length`.
struct Token {
  const char* find;
  int skip, length;
  vcl::TColor colour;
};

// Each token is drawn in its colour, none of it in black; the caret's bar
// is kept out of the grab.
void ExpectTokenColours(memo::TLumMemo* m, std::initializer_list<Token> tokens) {
  const QImage shot = testkit::GrabWithoutCaret(m);
  for (const Token& t : tokens) {
    SCOPED_TRACE(t.find);
    testkit::TTextAt at = testkit::FindInView(m, t.find);
    ASSERT_GE(at.Line, 0);
    at.Column += t.skip;
    EXPECT_GE(testkit::PixelsOfColour(shot, m, at, t.length, t.colour), 3 * t.length);
    EXPECT_EQ(testkit::PixelsOfColour(shot, m, at, t.length, vcl::clBlack), 0);
  }
}

}  // namespace

TEST(RealSourceViews, PagesTheSidePanelAndTheColoursOfTheBodyView) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenSample("index.htm");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  memo::TLumMemo* m = form->re_body;

  ClickSourceTab(w, form->ts_Body);
  w.Shot("body");

  ExpectTokenColours(m, {{"<img src=", 1, 3, vcl::clNavy},
                         {"\"logo.png\"", 1, 8, vcl::clBlue},
                         {"<!--(READ ID)-->", 4, 11, vcl::clTeal},
                         {"<img src=", 0, 1, vcl::clTeal},
                         {" width=", 1, 5, vcl::clOlive}});
  ExpectViewInOrder(m, "shown");

  // A click into the text, then pages down past the end: the last line
  // stops at the bottom of the view.
  const vcl::TRect cell = m->CellRect(2, 1);
  input.Click(m->Widget(), QPoint(cell.Left + 1, (cell.Top + cell.Bottom) / 2));
  const Integer lines = m->TextStore()->Count(), rows = m->GetVisibleExtent(1);
  ASSERT_GT(lines, rows) << "the sample's body is longer than the view";
  for (int i = 0; i < (lines / rows) + 3; ++i) input.Key(Qt::Key_PageDown);
  w.Shot("paged-down");
  EXPECT_EQ(m->TopLine(), lines - rows);
  EXPECT_EQ(m->GetVisibleExtent(3), lines - 1);
  EXPECT_EQ(m->CaretY(), lines - 1);
  ExpectViewInOrder(m, "paged down");
  input.Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(m->TopLine(), 0);
  ExpectViewInOrder(m, "back at the top");

  // The side panel slid out over the view by a click on its tab, and back
  // in when the pointer has left it for the text.
  controls::TLumToolPanelTab* strip = form->ct;
  controls::TLumToolPanel* panel = form->ProjectManagerTab;
  ASSERT_NE(strip, nullptr);
  QPoint onTab(-1, -1);
  for (int y = 0; y < strip->Height() && onTab.x() < 0; y += 2)
    if (strip->TabAtPos(strip->Width() / 2, y) >= 0) onTab = QPoint(strip->Width() / 2, y + 6);
  ASSERT_GE(onTab.x(), 0) << "the left strip shows a tab";
  ASSERT_EQ(strip->TabAtPos(onTab.x(), onTab.y()), strip->PanelIndex(panel));
  const Integer leftBefore = m->LeftCol(), topBefore = m->TopLine();
  input.Click(strip->Widget(), onTab);
  // Out: the panel stands beside the strip over the view; in: behind it.
  const auto out = [&] { return panel->Showing() && panel->Left() + panel->Width() > strip->Left() + strip->Width(); };
  EXPECT_TRUE(input.WaitFor(out));
  w.Shot("panel-out");
  input.Move(m->Widget(), QPoint(m->Width() - 60, m->Height() / 2));
  EXPECT_TRUE(input.WaitFor([&] { return !out(); }));
  input.Settle();
  w.Shot("panel-back");
  EXPECT_EQ(m->LeftCol(), leftBefore);
  EXPECT_EQ(m->TopLine(), topBefore);
  ExpectViewInOrder(m, "after the panel");
}

// The page's longest line shown is wider than the view: End scrolls to its
// end, Home back to column 0, and the horizontal thumb goes with the view
// each time, also after the side panel has slid out over it and back.
TEST(RealSourceViews, TheHorizontalThumbGoesWithTheHtmlView) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenSample("index.htm");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  memo::TLumMemo* m = form->re_HTML;
  ClickSourceTab(w, form->ts_HTML);
  ASSERT_EQ(form->PageControl->ActivePage(), form->ts_HTML);
  ASSERT_TRUE(m->HorzScrollBar()->Visible()) << "a line wider than the view";
  // The caret goes on the longest line the view shows, so End has to scroll.
  Integer longest = 0;
  const Integer shown = std::min(m->TextStore()->Count() - m->TopLine(), m->GetVisibleExtent(1));
  for (Integer row = 1; row < shown; ++row)
    if (m->TextStore()->Strings(m->TopLine() + row).size() > m->TextStore()->Strings(m->TopLine() + longest).size())
      longest = row;
  const vcl::TRect cell = m->CellRect(3, longest);
  input.Click(m->Widget(), QPoint(cell.Left + 1, (cell.Top + cell.Bottom) / 2));
  w.Shot("html");
  ExpectViewInOrder(m, "shown");

  input.Key(Qt::Key_End);
  w.Shot("end");
  EXPECT_GT(m->LeftCol(), 0);
  ExpectViewInOrder(m, "at the end of the line");
  input.Key(Qt::Key_Home);
  w.Shot("home");
  EXPECT_EQ(m->LeftCol(), 0);
  ExpectViewInOrder(m, "back at its start");

  controls::TLumToolPanelTab* strip = form->ct;
  controls::TLumToolPanel* panel = form->ProjectManagerTab;
  QPoint onTab(-1, -1);
  for (int y = 0; y < strip->Height() && onTab.x() < 0; y += 2)
    if (strip->TabAtPos(strip->Width() / 2, y) >= 0) onTab = QPoint(strip->Width() / 2, y + 6);
  ASSERT_GE(onTab.x(), 0);
  const auto out = [&] { return panel->Showing() && panel->Left() + panel->Width() > strip->Left() + strip->Width(); };
  input.Click(strip->Widget(), onTab);
  EXPECT_TRUE(input.WaitFor(out));
  w.Shot("panel-out");
  input.Move(m->Widget(), QPoint(m->Width() - 60, m->Height() / 2));
  EXPECT_TRUE(input.WaitFor([&] { return !out(); }));
  input.Settle();
  w.Shot("panel-back");
  EXPECT_EQ(m->LeftCol(), 0);
  EXPECT_EQ(m->HorzScrollBar()->Position(), 0);
  ExpectViewInOrder(m, "after the panel");
}

// Fault: leaving a source view loaded its text into the editor even when
// nothing was typed there, so a mere look at the HTML, the body or the
// style sheet emptied the undo steps. A view left as the window filled it
// gives nothing back, and Undo takes back the edit made before the look.
TEST(RealSourceViews, ALookAtASourceViewKeepsTheUndoSteps) {
  struct Row {
    const char* view;
    vcl::TTabSheet* ide::Tfrm_Main::*sheet;
  };
  const Row rows[] = {
      {"html", &ide::Tfrm_Main::ts_HTML},
      {"body", &ide::Tfrm_Main::ts_Body},
      {"stylesheet", &ide::Tfrm_Main::ts_Stylesheet},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.view);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    testkit::RealInput& input = w.Input();
    ide::Tfrm_Main* form = w.Form();
    const std::string page = w.OpenPage(
        "look.htm", "<html><head><title>Look</title></head><body><p>first second third</p></body></html>");
    auto clickTab = [&](vcl::TTabSheet* sheet) { ClickSourceTab(w, sheet); };
    w.DoubleClickText("second");
    input.Key(Qt::Key_Delete);
    w.Shot(std::string(row.view) + "-deleted");
    ASSERT_EQ(FlatBody(form->HTMLEdit->SaveToString(false, false)).find("second"), std::string::npos);
    clickTab(form->*row.sheet);
    w.Shot(std::string(row.view) + "-looked");
    clickTab(form->ts_HTMLEdit);
    // Back in the page, as a user comes back: a click into it, then Undo.
    w.ClickText("third", true);
    input.Key(Qt::Key_Z, Qt::ControlModifier);
    w.Shot(std::string(row.view) + "-undone");
    w.ClickCommand(form->SaveAct);
    EXPECT_EQ(FlatBody(Slurp(page)), "<p> first second third </p>");
  }
}

// Fault: in the HTML view a module tag written right after another (an
// ENDIF closing two IFs) was drawn as markup and plain text, not as a tag:
// the first one's end swallowed the look for the next one's start.
TEST(RealSourceViews, ATagRightAfterATagIsColouredAsATag) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("nested.htm",
             "<html><body><p><!--(IF PIN 1 = 1)-->on <!--(IF PIN 4 &lt; 2.5)-->low"
             "<!--(ENDIF)--><!--(ENDIF)--></p><p>after</p></body></html>");
  ide::Tfrm_Main* form = w.Form();
  ClickSourceTab(w, form->ts_HTML);
  w.Shot("html");
  // Each tag's word, the first ENDIF and the one right after it alike.
  ExpectTokenColours(form->re_HTML, {{"<!--(IF PIN 1", 5, 2, vcl::clTeal},
                                     {"<!--(ENDIF)--><!--(ENDIF)", 5, 5, vcl::clTeal},
                                     {"--><!--(ENDIF)", 8, 5, vcl::clTeal}});
}
