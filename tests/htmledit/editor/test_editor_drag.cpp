// A text-selecting drag whose pointer leaves the lines' glyphs: over a
// paragraph's margin, a div's padding, the page's margin or the space
// between and below the blocks the selection runs to the nearest text
// position, through the editor's mouse messages and through real Qt mouse
// events on the control.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "QtInput.h"
#include "htmledit/view/psMessages.h"
#include "htmledit/view/psTextNode.h"

using namespace htmledittest;

namespace {

// Two paragraphs, the first indented by its margin, and a padded div
// holding a third: margins, padding and gaps all around the lines.
constexpr const char* kDragPage =
    "<p style=\"margin-left:40px\">first line of text</p><p>second line</p>"
    "<div style=\"padding:20px\"><p>third</p></div>";

std::string DragSelected(TpsHTMLEdit* aEditor) {
  AnsiString text;
  aEditor->GetSelectedText(text);
  return text;
}

// Where the page's pieces lie, in document coordinates, read under the
// document lock (the smart-tag thread walks the view whenever it is free).
struct DragGeometry {
  htmldoc::TpsRect Page{}, First{}, Second{}, Third{}, Div{};
  htmldoc::TpsPoint InSecond{};  // left of "o" in "second"
  htmldoc::TpsPoint BeforeOf{};  // left of the "o" of "of" (blanks are no items)
  htmldoc::TpsPoint BeforeD{};   // left of the "d" of "second"

  explicit DragGeometry(TpsHTMLEdit* aEditor) {
    htmldoc::TpsDocumentLockGuard hold(aEditor->DocumentLock());
    const std::vector<htmlview::TpsTextNode*> lines = KeyTestLines(aEditor);
    if (lines.size() != 3) return;
    Page = aEditor->RootWindow()->GetAbsoluteRect();
    First = lines[0]->GetAbsoluteRect();
    Second = lines[1]->GetAbsoluteRect();
    Third = lines[2]->GetAbsoluteRect();
    Div = lines[2]->GetParent()->GetParent()->GetAbsoluteRect();
    InSecond = LeftOfItem(lines[1], 3);
    BeforeOf = LeftOfItem(lines[0], 9);
    BeforeD = LeftOfItem(lines[1], 5);
  }
  bool Valid() const { return Page.Right > 0; }
};

Integer DragMidY(const htmldoc::TpsRect& r) { return (r.Top + r.Bottom) / 2; }

TEST(EditorTextDrag, APointerOffTheGlyphsSelectsToTheNearestTextPosition) {
  EditorOnForm f(400, 300);
  f.Editor->LoadFromString(kDragPage, true, false);
  const DragGeometry g(f.Editor);
  ASSERT_TRUE(g.Valid());
  // The page as laid out: the first line indented by its margin, a gap
  // between the paragraphs, the third line inside the div's padding, and
  // the page below the blocks.
  ASSERT_GT(g.First.Left - g.Page.Left, 30);
  ASSERT_GT(g.Second.Top - g.First.Bottom, 5);
  ASSERT_GT(g.Third.Left - g.Div.Left, 10);
  ASSERT_GT(g.Page.Bottom - g.Div.Bottom, 30);

  struct Case {
    const char* Where;
    htmldoc::TpsPoint To;
    const char* Selected;
  };
  const Case cases[] = {
      // Left of a line: to its start; right of it: to its end.
      {"in the first paragraph's left margin", {g.First.Left - 20, DragMidY(g.First)}, "first line of textsec"},
      {"in the page's left margin", {g.Page.Left + 3, DragMidY(g.First)}, "first line of textsec"},
      {"in the page's top margin", {g.First.Left - 20, g.Page.Top + 3}, "first line of textsec"},
      {"in the page's right margin", {g.Page.Right - 3, DragMidY(g.First)}, "sec"},
      // Between blocks: the vertically nearest line, at the pointer's x.
      {"in the gap, nearer the line above", {g.BeforeOf.X, g.First.Bottom + 3}, "of textsec"},
      {"in the gap, nearer the line below", {g.BeforeD.X, g.Second.Top - 2}, "on"},
      {"in the div's left padding", {g.Div.Left + 3, DragMidY(g.Third)}, "ond line"},
      {"in the div's right padding", {g.Div.Right - 3, DragMidY(g.Third)}, "ond linethird"},
      {"below the last block", {g.Page.Left + 100, g.Page.Bottom - 10}, "ond linethird"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Where);
    ViewMouse(f.Editor, htmlview::psmMouseDown, g.InSecond.X, g.InSecond.Y);
    EXPECT_FALSE(f.Editor->HasTextSelection());
    ViewMouse(f.Editor, htmlview::psmMouseMove, c.To.X, c.To.Y);
    EXPECT_EQ(DragSelected(f.Editor), c.Selected);
    // Released there, the selection stays as it was dragged.
    ViewMouse(f.Editor, htmlview::psmMouseUp, c.To.X, c.To.Y);
    EXPECT_EQ(DragSelected(f.Editor), c.Selected);
  }
  // A click clears it: nothing is left marked anywhere.
  ViewClick(f.Editor, g.InSecond.X, g.InSecond.Y);
  EXPECT_FALSE(f.Editor->HasTextSelection());
  EXPECT_EQ(DragSelected(f.Editor), "");
}

TEST(EditorTextDrag, ADragCarriesOnAcrossMarginsAndGlyphsAndEndsWhereItIsReleased) {
  EditorOnForm f(400, 300);
  f.Editor->LoadFromString(kDragPage, true, false);
  const DragGeometry g(f.Editor);
  ASSERT_TRUE(g.Valid());
  ViewMouse(f.Editor, htmlview::psmMouseDown, g.InSecond.X, g.InSecond.Y);
  // Out into the margin, back over the glyphs, out again below the page's
  // blocks: each move takes the selection along.
  ViewMouse(f.Editor, htmlview::psmMouseMove, g.First.Left - 20, DragMidY(g.First));
  EXPECT_EQ(DragSelected(f.Editor), "first line of textsec");
  ViewMouse(f.Editor, htmlview::psmMouseMove, g.BeforeD.X, g.BeforeD.Y);
  EXPECT_EQ(DragSelected(f.Editor), "on");
  ViewMouse(f.Editor, htmlview::psmMouseMove, g.Page.Left + 100, g.Page.Bottom - 10);
  EXPECT_EQ(DragSelected(f.Editor), "ond linethird");
  // Released over the margin, the drag is over: a stray move with the
  // button bit over the text extends nothing.
  ViewMouse(f.Editor, htmlview::psmMouseUp, g.First.Left - 20, DragMidY(g.First));
  ViewMouse(f.Editor, htmlview::psmMouseMove, g.BeforeOf.X, g.BeforeOf.Y);
  EXPECT_EQ(DragSelected(f.Editor), "ond linethird");
  // A drag that starts with a press in the margin (the caret goes to the
  // nearest line's start) runs on into the margin on the other side.
  ViewMouse(f.Editor, htmlview::psmMouseDown, g.First.Left - 20, DragMidY(g.First));
  EXPECT_FALSE(f.Editor->HasTextSelection());
  ViewMouse(f.Editor, htmlview::psmMouseMove, g.Page.Right - 3, DragMidY(g.Second));
  ViewMouse(f.Editor, htmlview::psmMouseUp, g.Page.Right - 3, DragMidY(g.Second));
  EXPECT_EQ(DragSelected(f.Editor), "first line of textsecond line");
}

// The number of pixels of a colour inside an inclusive rectangle of a grab.
int DragPixelsOf(const QImage& aImage, vcl::TColor aColor, const htmldoc::TpsRect& aRect) {
  int n = 0;
  for (int y = std::max<int>(aRect.Top, 0); y <= aRect.Bottom && y < aImage.height(); ++y)
    for (int x = std::max<int>(aRect.Left, 0); x <= aRect.Right && x < aImage.width(); ++x)
      n += PixelAt(aImage, x, y) == aColor;
  return n;
}

TEST(EditorTextDrag, RealMouseEventsDragIntoTheMarginsAndThePageShowsIt) {
  EditorOnForm f(400, 300);
  f.Editor->LoadFromString(kDragPage, true, false);
  FocusEditor(f);
  const DragGeometry g(f.Editor);
  ASSERT_TRUE(g.Valid());
  // Pressed in "second", dragged up through the gap into the first
  // paragraph's margin and released there.
  QtMouse(f, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, g.InSecond);
  QtMouse(f, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {g.InSecond.X, g.Second.Top - 2});
  QtMouse(f, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {g.First.Left - 20, DragMidY(g.First)});
  QtMouse(f, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {g.First.Left - 20, DragMidY(g.First)});
  EXPECT_EQ(DragSelected(f.Editor), "first line of textsec");
  // Moving on without the button, over margins and text, changes nothing.
  QtMouse(f, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {g.Page.Left + 100, g.Page.Bottom - 10});
  QtMouse(f, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, g.BeforeOf);
  EXPECT_EQ(DragSelected(f.Editor), "first line of textsec");

  // The first line is highlighted from its first glyph, the second up to
  // the press; nothing of the margins or the third line is.
  const QImage image = Grab(f.Editor);
  image.save(QString::fromStdString(std::string(TOLVANE_BUILD_DIR) + "/editor_drag_into_margin.png"));
  const vcl::TColor highlight = vcl::ColorToRGB(f.Editor->GetHighlightColor());
  const auto client = [&](const htmldoc::TpsRect& r) {
    const htmldoc::TpsPoint a = f.Editor->DocumentToClient({r.Left, r.Top});
    const htmldoc::TpsPoint b = f.Editor->DocumentToClient({r.Right, r.Bottom});
    return htmldoc::TpsRect{a.X, a.Y, b.X, b.Y};
  };
  const htmldoc::TpsRect first = client(g.First);
  const htmldoc::TpsRect firstStart = {first.Left, first.Top, first.Left + 6, first.Bottom};
  EXPECT_GT(DragPixelsOf(image, highlight, firstStart), 7 * (first.Bottom - first.Top) / 2);
  const htmldoc::TpsRect second = client(g.Second);
  const htmldoc::TpsPoint press = f.Editor->DocumentToClient(g.InSecond);
  EXPECT_GT(DragPixelsOf(image, highlight, {second.Left, second.Top, press.X - 3, second.Bottom}), 0);
  EXPECT_EQ(DragPixelsOf(image, highlight, {press.X + 3, second.Top, second.Right, second.Bottom}), 0);
  EXPECT_EQ(DragPixelsOf(image, highlight, {0, first.Top, first.Left - 1, first.Bottom}), 0);
  EXPECT_EQ(DragPixelsOf(image, highlight, client(g.Third)), 0);

  // Dragged down past the blocks, the selection runs to the last line's
  // end and the release below the page ends it.
  QtMouse(f, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, g.InSecond);
  QtMouse(f, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {g.Div.Right - 3, DragMidY(g.Third)});
  QtMouse(f, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {g.Page.Left + 100, g.Page.Bottom - 10});
  QtMouse(f, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {g.Page.Left + 100, g.Page.Bottom - 10});
  EXPECT_EQ(DragSelected(f.Editor), "ond linethird");
}

TEST(EditorTextDrag, InATableTheDragGoesOnOverBordersSpacingAndColumnEdges) {
  EditorOnForm f(400, 300);
  f.Editor->LoadFromString(
      "<table border=\"1\" cellspacing=\"6\" width=\"100%\"><tr><td>alpha</td><td>beta</td></tr></table>"
      "<p>after</p>", true, false);
  htmldoc::TpsRect table{}, left{}, right{};
  htmldoc::TpsPoint start{}, beforeT{};
  {
    htmldoc::TpsDocumentLockGuard hold(f.Editor->DocumentLock());
    const std::vector<htmlview::TpsTextNode*> lines = KeyTestLines(f.Editor);
    ASSERT_EQ(lines.size(), 3u);
    left = lines[0]->GetAbsoluteRect();
    right = lines[1]->GetAbsoluteRect();
    table = lines[0]->GetParent()->GetParent()->GetParent()->GetAbsoluteRect();
    start = LeftOfItem(lines[0], 0);
    beforeT = LeftOfItem(lines[1], 2);
  }
  // Side by side, with the spacing between the cells and the table's
  // border below them.
  ASSERT_GT(right.Left - left.Right, 4);
  ASSERT_GT(table.Bottom - left.Bottom, 4);
  struct Case {
    const char* Where;
    htmldoc::TpsPoint To;
    const char* Selected;
  };
  const Case cases[] = {
      {"on the table's right border", {table.Right - 1, DragMidY(right)}, "alphabeta"},
      // The row's column edge lies between the cells.
      {"on the edge between the columns", {left.Right + 2, DragMidY(left)}, "alpha"},
      {"below the cells, on the table's border", {beforeT.X, left.Bottom + 3}, "alphabe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Where);
    ViewMouse(f.Editor, htmlview::psmMouseDown, start.X, start.Y);
    ViewMouse(f.Editor, htmlview::psmMouseMove, c.To.X, c.To.Y);
    EXPECT_EQ(DragSelected(f.Editor), c.Selected);
    ViewMouse(f.Editor, htmlview::psmMouseUp, c.To.X, c.To.Y);
    EXPECT_EQ(DragSelected(f.Editor), c.Selected);
  }
  // A press on the column edge still drags the column, not the text.
  const std::string before = f.Body();
  ViewMouse(f.Editor, htmlview::psmMouseDown, (left.Right + right.Left) / 2, DragMidY(left));
  ViewMouse(f.Editor, htmlview::psmMouseMove, (left.Right + right.Left) / 2 + 30, DragMidY(left));
  ViewMouse(f.Editor, htmlview::psmMouseUp, (left.Right + right.Left) / 2 + 30, DragMidY(left));
  // The new widths are written once the row has painted its bar away.
  Grab(f.Editor);
  f.Editor->ProcessMessages();
  EXPECT_NE(f.Body(), before);
  EXPECT_NE(f.Body().find("<td width="), std::string::npos) << f.Body();
  EXPECT_EQ(DragSelected(f.Editor), "alphabe");
}

}  // namespace
