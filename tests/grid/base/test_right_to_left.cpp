// A right-to-left grid: its columns run from the right edge, the arrow
// keys follow what the user sees (Left goes on to the next column), cells
// are drawn as the mirror image of their left-to-right selves (grid lines
// on the cell's left, left-justified text at its right, the selection box
// one pixel wider and taller) and their lines read right to left.
#include <gtest/gtest.h>

#include <functional>

#include <QImage>
#include <memory>
#include <QWidget>

#include "GridTestInput.h"
#include "grid/GridComponent.h"
#include "grid/GridFilter.h"
#include "griddraw/GridDraw.h"
#include "vcl/Forms.h"
#include "vcl/Pictures.h"

using namespace grid;
using grid_test::SendKey;

namespace {

constexpr Integer RtlColW = 80, RtlRowH = 24, RtlCols = 4, RtlRows = 4;

struct RtlGrid {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;

  explicit RtlGrid(vcl::TBiDiMode mode = vcl::bdRightToLeft) {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 500, 300);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetBorderStyle(vcl::TGridBorderStyle::bsNone);
    grid->SetScrollBars(vcl::ssNone);
    grid->SetColCount(RtlCols);
    grid->SetRowCount(RtlRows);
    grid->SetDefaultColWidth(RtlColW);
    grid->SetDefaultRowHeight(RtlRowH);
    grid->SetFixedRowHeight(RtlRowH);
    // Four pixels more than the columns: an empty strip beyond the last.
    grid->SetBounds(0, 0, RtlCols * RtlColW + 4, RtlRows * RtlRowH + 4);
    grid->SetColor(clWhite);
    grid->SetFixedColor(0xE0E0E0);
    grid->SetLook(glStandard);
    grid->Font()->SetColor(clBlack);
    grid->FixedFont()->SetColor(clBlack);
    grid->SetBiDiMode(mode);
  }
  ~RtlGrid() { vcl::Free(form); }

  void Focus() {
    form->Show();
    grid->SetFocus();
    vcl::Application->ProcessMessages();
  }

  QImage Grab(const char* png) {
    form->Show();
    vcl::Application->ProcessMessages();
    grid->Invalidate();
    QImage img = grid->Widget()->grab().toImage();
    img.save(QString(TOLVANE_BUILD_DIR "/") + png);
    return img;
  }
};

TColor RtlPixel(const QImage& img, int x, int y) {
  const QRgb p = img.pixel(x, y);
  return vcl::RGB(static_cast<Byte>(qRed(p)), static_cast<Byte>(qGreen(p)), static_cast<Byte>(qBlue(p)));
}

bool RtlInk(QRgb p) { return qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128; }

// The first and last pixel column of a rectangle holding ink, -1 for none.
std::pair<int, int> InkColumns(const QImage& img, const vcl::TRect& r) {
  int first = -1, last = -1;
  for (int x = r.Left; x < r.Right; ++x)
    for (int y = r.Top; y < r.Bottom; ++y)
      if (RtlInk(img.pixel(x, y))) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// How many rows of a pixel column hold ink.
int InkHeight(const QImage& img, int x, int top, int bottom) {
  int first = -1, last = -1;
  for (int y = top; y < bottom; ++y)
    if (RtlInk(img.pixel(x, y))) {
      if (first < 0) first = y;
      last = y;
    }
  return first < 0 ? 0 : last - first + 1;
}

// A grid that reports node rows, so that its tree lines show.
class RtlNodeGrid : public TVadOdizadEzev {
 public:
  using TVadOdizadEzev::TVadOdizadEzev;
  bool HasNodes() override { return true; }
};

}  // namespace

// Real key presses on a focused grid: right to left, Left steps on to the
// next column (the cell on its left), Right back; Up and Down are as ever.
// Left to right the same presses go the other way.
TEST(GridRightToLeft, LeftAndRightFollowTheColumnsOnScreen) {
  struct Case {
    vcl::TBiDiMode mode;
    int key;
    Integer col, row;
  } cases[] = {
      {vcl::bdRightToLeft, Qt::Key_Left, 3, 2},  {vcl::bdRightToLeft, Qt::Key_Right, 1, 2},
      {vcl::bdRightToLeft, Qt::Key_Up, 2, 1},    {vcl::bdRightToLeft, Qt::Key_Down, 2, 3},
      {vcl::bdLeftToRight, Qt::Key_Left, 1, 2},  {vcl::bdLeftToRight, Qt::Key_Right, 3, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "key " << k.key << (k.mode == vcl::bdRightToLeft ? " rtl" : " ltr"));
    RtlGrid g(k.mode);
    g.Focus();
    g.grid->SetCol(2);
    g.grid->SetRow(2);
    SendKey(g.grid, k.key, QString());
    EXPECT_EQ(g.grid->Col(), k.col);
    EXPECT_EQ(g.grid->Row(), k.row);
  }
  // The ends hold: Left on the last column and Right on the first data
  // column go nowhere; the cell reached by Left is the one drawn left of
  // the start.
  RtlGrid g;
  g.Focus();
  g.grid->SetCol(3);
  g.grid->SetRow(1);
  SendKey(g.grid, Qt::Key_Left, QString());
  EXPECT_EQ(g.grid->Col(), 3);
  g.grid->SetCol(1);
  SendKey(g.grid, Qt::Key_Right, QString());
  EXPECT_EQ(g.grid->Col(), 1);
  SendKey(g.grid, Qt::Key_Left, QString());
  ASSERT_EQ(g.grid->Col(), 2);
  EXPECT_LT(g.grid->CellRect(2, 1).Right, g.grid->CellRect(1, 1).Left + 1);
}

// Skipping the cells the owner calls fixed walks the way the arrow points
// on screen; with nothing to reach beyond them the cell stays.
TEST(GridRightToLeft, SkippedFixedCellsFollowTheArrowOnScreen) {
  RtlGrid g;
  g.grid->SetColCount(6);
  g.grid->OnIsFixedCell = [](vcl::TObject*, Integer, Integer col, bool& fixed) { fixed = col == 2 || col == 3; };
  g.Focus();
  struct Step {
    Integer from;
    int key;
    Integer to;
  } steps[] = {{1, Qt::Key_Left, 4}, {4, Qt::Key_Right, 1}, {4, Qt::Key_Left, 5}, {5, Qt::Key_Right, 4}};
  for (const Step& s : steps) {
    g.grid->SetCol(s.from);
    g.grid->SetRow(1);
    SendKey(g.grid, s.key, QString());
    EXPECT_EQ(g.grid->Col(), s.to) << s.from << " key " << s.key;
  }
  // Columns 2 to 5 fixed: Left from column 1 finds nothing and stays.
  g.grid->OnIsFixedCell = [](vcl::TObject*, Integer, Integer col, bool& fixed) { fixed = col >= 2; };
  g.grid->SetCol(1);
  SendKey(g.grid, Qt::Key_Left, QString());
  EXPECT_EQ(g.grid->Col(), 1);
}

// With row selection and LeftRightRowSelect off, the plain arrows scroll the
// columns: right to left, Left brings in the columns beyond the left edge.
TEST(GridRightToLeft, RowSelectArrowsScrollTowardsTheArrow) {
  RtlGrid g;
  g.grid->SetColCount(12);
  g.grid->SetOptions(g.grid->Options() | vcl::TGridOptions{vcl::goRowSelect});
  g.grid->Navigation()->LeftRightRowSelect = false;
  g.Focus();
  ASSERT_LT(g.grid->VisibleColCount(), 12);
  g.grid->SetRow(2);
  const Integer left = g.grid->LeftCol();
  SendKey(g.grid, Qt::Key_Left, QString());
  EXPECT_EQ(g.grid->LeftCol(), left + 1);
  SendKey(g.grid, Qt::Key_Right, QString());
  EXPECT_EQ(g.grid->LeftCol(), left);
  EXPECT_EQ(g.grid->Row(), 2);
}

// Grid lines right to left: the line after each column lies on the
// column's leftmost pixel, as the mirror of its rightmost pixel left to
// right; the bottom line spans the cell; nothing is drawn on its right.
TEST(GridRightToLeft, GridLinesLieOnTheCellsLeft) {
  for (const vcl::TBiDiMode mode : {vcl::bdRightToLeft, vcl::bdLeftToRight}) {
    const bool rtl = mode == vcl::bdRightToLeft;
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    RtlGrid g(mode);
    g.grid->HideFocusRect = true;
    g.grid->SetGridLineColor(0x0000C0);
    g.grid->SetGridFixedLineColor(0x00C000);
    const QImage img = g.Grab(rtl ? "grid-rtl-lines.png" : "grid-ltr-lines.png");
    ASSERT_EQ(g.grid->ClientWidth(), RtlCols * RtlColW + 4);
    const struct {
      Integer col, row;
      TColor line;
    } cells[] = {{2, 2, 0x0000C0}, {3, 1, 0x0000C0}, {0, 2, 0x00C000}, {2, 0, 0x00C000}};
    for (const auto& c : cells) {
      const vcl::TRect r = g.grid->CellRect(c.col, c.row);
      SCOPED_TRACE(::testing::Message() << c.col << "," << c.row);
      // Where the columns start: at the right edge right to left.
      EXPECT_EQ(r.Left, rtl ? g.grid->ClientWidth() - (c.col + 1) * RtlColW : c.col * RtlColW);
      const int mid = r.Top + RtlRowH / 2;
      const int lineX = rtl ? r.Left : r.Right - 1;
      const int innerX = rtl ? r.Right - 1 : r.Left;
      EXPECT_EQ(RtlPixel(img, lineX, mid), c.line);
      EXPECT_NE(RtlPixel(img, lineX + (rtl ? 1 : -1), mid), c.line);
      if (!(rtl ? c.col == 0 : false)) {
        EXPECT_NE(RtlPixel(img, innerX, mid), c.line);
      }
      // The bottom line covers the cell's pixel columns, its line corner
      // included.
      EXPECT_EQ(RtlPixel(img, r.Left, r.Bottom - 1), c.line);
      EXPECT_EQ(RtlPixel(img, r.Right - 2, r.Bottom - 1), c.line);
    }
  }
}

// Left-justified text ends at the cell's right margin and right-justified
// text starts at its left one; centred text stays in the middle; left to
// right the same cells show the other way round.
TEST(GridRightToLeft, TextAlignmentIsMirrored) {
  for (const vcl::TBiDiMode mode : {vcl::bdRightToLeft, vcl::bdLeftToRight}) {
    const bool rtl = mode == vcl::bdRightToLeft;
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    RtlGrid g(mode);
    g.grid->SetWordWrap(false);
    g.grid->HideFocusRect = true;
    g.grid->SetCells(1, 1, "Left");
    g.grid->SetCells(1, 2, "Right");
    g.grid->SetCells(2, 1, "Mid");
    g.grid->OnGetAlignment = [](vcl::TObject*, Integer row, Integer col, TAlignment& h, TVAlignment&) {
      if (col == 1 && row == 2) h = taRightJustify;
      if (col == 2) h = taCenter;
    };
    const QImage img = g.Grab(rtl ? "grid-rtl-align.png" : "grid-ltr-align.png");
    auto inkOf = [&](Integer col, Integer row) {
      const vcl::TRect r = g.grid->CellRect(col, row);
      // Inside the grid lines.
      return std::make_pair(r, InkColumns(img, {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}));
    };
    // Content inset by the line width (1), then the text margin of 2.
    const auto [leftCell, leftInk] = inkOf(1, 1);
    const auto [rightCell, rightInk] = inkOf(1, 2);
    ASSERT_GE(leftInk.first, 0);
    ASSERT_GE(rightInk.first, 0);
    const int startEdge = leftCell.Left + 3, endEdge = leftCell.Right - 3;
    if (rtl) {
      EXPECT_GE(leftInk.second, endEdge - 3);
      EXPECT_LT(leftInk.second, endEdge);
      EXPECT_GT(leftInk.first, leftCell.Left + RtlColW / 3);
      EXPECT_GE(rightInk.first, startEdge);
      EXPECT_LE(rightInk.first, startEdge + 2);
      EXPECT_LT(rightInk.second, rightCell.Right - RtlColW / 3);
    } else {
      EXPECT_GE(leftInk.first, startEdge);
      EXPECT_LE(leftInk.first, startEdge + 2);
      EXPECT_GE(rightInk.second, rightCell.Right - 6);
      EXPECT_LT(rightInk.second, rightCell.Right - 3);
    }
    const auto [midCell, midInk] = inkOf(2, 1);
    const int centre = (midCell.Left + midCell.Right) / 2;
    EXPECT_LT(std::abs((midInk.first + midInk.second) / 2 - centre), 4);
  }
}

// The line reads right to left: the full stop after a word shows on the
// word's left, where it ends in right-to-left reading; left to right it
// stays on the right. Only the base direction changes: the letters of the
// word keep their own order.
TEST(GridRightToLeft, CellTextReadsRightToLeft) {
  for (const vcl::TBiDiMode mode : {vcl::bdRightToLeft, vcl::bdRightToLeftReadingOnly, vcl::bdLeftToRight}) {
    const bool reads = mode != vcl::bdLeftToRight;
    SCOPED_TRACE(static_cast<int>(mode));
    RtlGrid g(mode);
    g.grid->SetWordWrap(false);
    g.grid->HideFocusRect = true;
    g.grid->SetCells(1, 1, "HHH.");
    const QImage img = g.Grab(mode == vcl::bdRightToLeft ? "grid-rtl-reading.png" : nullptr);
    const vcl::TRect r = g.grid->CellRect(1, 1);
    const auto ink = InkColumns(img, {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
    ASSERT_GE(ink.first, 0);
    // A letter H is as tall as a capital; the stop a dot at the baseline.
    const int leftHeight = InkHeight(img, ink.first, r.Top + 1, r.Bottom - 1);
    const int rightHeight = InkHeight(img, ink.second, r.Top + 1, r.Bottom - 1);
    if (reads) {
      EXPECT_LT(leftHeight, 4);
      EXPECT_GT(rightHeight, 5);
    } else {
      EXPECT_GT(leftHeight, 5);
      EXPECT_LT(rightHeight, 4);
    }
  }
}

// The selection box right to left is one pixel wider and one taller than
// the cell's box left to right, and its ends face outwards: the
// selection's last column, drawn leftmost, closes the box on its left,
// with the outer line one pixel beyond the cell.
TEST(GridRightToLeft, SelectionBoxIsOnePixelWiderAndTaller) {
  for (const vcl::TBiDiMode mode : {vcl::bdRightToLeft, vcl::bdLeftToRight}) {
    const bool rtl = mode == vcl::bdRightToLeft;
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    RtlGrid g(mode);
    g.grid->SetSelectionLook(1);
    // Without horizontal lines the box's bottom edge lies on the cell's
    // last row left to right and on the row below it right to left.
    vcl::TGridOptions options = g.grid->Options() | vcl::TGridOptions{vcl::goRangeSelect, vcl::goDrawFocusSelected};
    options.Exclude(vcl::goHorzLine);
    g.grid->SetOptions(options);
    // Anchored on the last column, the current cell on column 2.
    g.grid->SetSelection({3, 3, 2, 3});
    ASSERT_EQ(g.grid->Col(), 2);
    const QImage img = g.Grab(rtl ? "grid-rtl-selection-box.png" : "grid-ltr-selection-box.png");
    const TColor outer = 0xFDDE99;
    const vcl::TRect last = g.grid->CellRect(3, 3);
    const int mid = last.Top + RtlRowH / 2;
    if (rtl) {
      // The strip left of the last column and the row below the last row
      // are the grid's colour but where the box reaches.
      EXPECT_EQ(RtlPixel(img, last.Left - 1, mid), outer);
      EXPECT_EQ(RtlPixel(img, last.Left - 2, mid), clWhite);
      EXPECT_EQ(last.Bottom, RtlRows * RtlRowH);
      EXPECT_EQ(RtlPixel(img, last.Left + 20, last.Bottom), outer);
      EXPECT_EQ(RtlPixel(img, last.Left + 20, last.Bottom + 1), clWhite);
      // Its right side opens towards the rest of the selection.
      EXPECT_NE(RtlPixel(img, last.Right - 2, mid), outer);
    } else {
      EXPECT_EQ(RtlPixel(img, last.Right, mid), clWhite);
      EXPECT_EQ(RtlPixel(img, last.Right - 2, mid), outer);
      EXPECT_EQ(RtlPixel(img, last.Left + 20, last.Bottom), clWhite);
      EXPECT_EQ(RtlPixel(img, last.Left + 20, last.Bottom - 1), outer);
    }
  }
}

// What a cell draws at one side sits at the other right to left: the
// highlight of a fixed cell's look at its right edge and the grid line at
// its left, the modified row's mark at the left of column 0, and the frame
// round the selection on the selection's outer edges.
TEST(GridRightToLeft, LookEdgesMarksAndSelectionFrameAreMirrored) {
  for (const vcl::TBiDiMode mode : {vcl::bdRightToLeft, vcl::bdLeftToRight}) {
    const bool rtl = mode == vcl::bdRightToLeft;
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    RtlGrid g(mode);
    g.grid->HideFocusRect = true;
    g.grid->SetLook(glXP);
    g.grid->SetFixedGradientColor(fgMirrorFrom, clNone);
    g.grid->SetFixedGradientColor(fgMirrorTo, clNone);
    g.grid->SetFixedGradientColor(fgFrom, 0x908070);
    g.grid->SetFixedGradientColor(fgTo, 0x908070);
    g.grid->SetGridFixedLineColor(0x00C000);
    g.grid->ShowModified()->Enabled = true;
    g.grid->ShowModified()->SetColor(0x0000FF);
    g.grid->RowModified()->Add(2);
    g.grid->SetSelectionColor(clWhite);
    g.grid->SetSelectionRectangle(true);
    g.grid->SetSelection({1, 2, 2, 3});
    const QImage img = g.Grab(rtl ? "grid-rtl-edges.png" : "grid-ltr-edges.png");

    // The header of column 2: white highlight on the start side, the fixed
    // line on the end side, the look's fill between.
    const vcl::TRect h = g.grid->CellRect(2, 0);
    const int hy = h.Top + RtlRowH / 2;
    const int start = rtl ? h.Right - 1 : h.Left, end = rtl ? h.Left : h.Right - 1;
    EXPECT_EQ(RtlPixel(img, start, hy), clWhite);
    EXPECT_EQ(RtlPixel(img, end, hy), 0x00C000u);
    EXPECT_EQ(RtlPixel(img, (h.Left + h.Right) / 2, hy), 0x908070u);

    // The mark: four pixels at the end of column 0's cell, inside its line.
    const vcl::TRect m = g.grid->CellRect(0, 2);
    const int my = m.Top + RtlRowH / 2;
    int marked = 0, firstMarked = -1;
    for (int x = m.Left; x < m.Right; ++x)
      if (RtlPixel(img, x, my) == 0x0000FFu) {
        if (firstMarked < 0) firstMarked = x;
        ++marked;
      }
    EXPECT_EQ(marked, 4);
    if (rtl)
      EXPECT_LT(firstMarked, m.Left + 4);
    else
      EXPECT_GT(firstMarked, m.Right - 8);

    // The selection frame: two black pixel columns at the selection's outer
    // edges on screen, none where its two columns meet.
    auto black = [&](int x, int y) { return RtlInk(img.pixel(x, y)) && qRed(img.pixel(x, y)) < 40; };
    const vcl::TRect a = g.grid->CellRect(1, 2), b = g.grid->CellRect(2, 2);
    const int outerLeft = std::min(a.Left, b.Left), outerRight = std::max(a.Right, b.Right);
    const int meet = rtl ? a.Left : a.Right;
    const int y = a.Top + RtlRowH / 2;
    int leftCount = 0, rightCount = 0, meetCount = 0;
    for (int x = outerLeft - 2; x < outerLeft + 4; ++x) leftCount += black(x, y) ? 1 : 0;
    for (int x = outerRight - 4; x < outerRight + 2; ++x) rightCount += black(x, y) ? 1 : 0;
    for (int x = meet - 4; x < meet + 4; ++x) meetCount += black(x, y) ? 1 : 0;
    EXPECT_EQ(leftCount, 2);
    EXPECT_EQ(rightCount, 2);
    EXPECT_EQ(meetCount, 0);
  }
}

// A merged block right to left covers its columns leftwards from its base
// cell: one rectangle, one left-justified text at its right end, no line
// between its columns.
TEST(GridRightToLeft, MergedBlocksSpanLeftwards) {
  RtlGrid g;
  g.grid->HideFocusRect = true;
  g.grid->SetWordWrap(false);
  g.grid->MergeCells(1, 2, 2, 1);
  g.grid->SetCells(1, 2, "Block");
  const vcl::TRect base = g.grid->CellRect(1, 2);
  const vcl::TRect second = g.grid->vcl::TStringGrid::CellRect(2, 2);
  const vcl::TRect first = g.grid->vcl::TStringGrid::CellRect(1, 2);
  EXPECT_EQ(base, vcl::Rect(second.Left, first.Top, first.Right, first.Bottom));
  EXPECT_EQ(g.grid->CellRect(2, 2), base);
  const QImage img = g.Grab("grid-rtl-merged.png");
  const auto ink = InkColumns(img, {base.Left + 1, base.Top + 1, base.Right - 1, base.Bottom - 1});
  ASSERT_GE(ink.first, 0);
  EXPECT_GE(ink.second, base.Right - 7);
  EXPECT_LT(ink.second, base.Right - 3);
  // The pixel where the two columns meet is the block's fill.
  EXPECT_EQ(RtlPixel(img, first.Left, base.Top + 4), clWhite);
  EXPECT_NE(RtlPixel(img, base.Left, base.Top + 4), clWhite);  // the block's own line
}

// The sort indicator keeps its place beside the header text in the
// mirrored cell: 10 pixels after left-justified text (its left right to
// left), 10 before right-justified text, 8 from the cell's start (its right
// edge) when centred.
TEST(GridRightToLeft, SortIndicatorSitsBesideTheMirroredText) {
  RtlGrid g;
  g.grid->SetFixedColor(clWhite);
  g.grid->FixedFont()->SetColor(clBlue);
  g.grid->SetCells(1, 0, "Name");
  g.grid->Model().CellProperties(1, 0).FontColor = clBlue;
  g.grid->SortSettings()->SetShow(true);
  g.grid->SortSettings()->SetRow(0);
  g.grid->SortSettings()->Column = 1;
  const Integer textWidth = [&] {
    g.grid->Canvas()->Font()->Assign(g.grid->FixedFont());
    return g.grid->Canvas()->TextWidth("Name");
  }();
  auto gray = [](QRgb p) { return (p & 0xFFFFFF) == 0x808080; };
  const vcl::TRect cell = g.grid->CellRect(1, 0);
  const Integer w = g.grid->ClientWidth();
  ASSERT_EQ(cell.Left, w - 2 * RtlColW);
  // Left to right the content runs from one line width in (81) to 159;
  // pixel x shows at w - 1 - x.
  const Integer left = RtlColW + 1, right = 2 * RtlColW - 1;
  const struct {
    TAlignment align;
    Integer apex;  // the column of the triangle's apex, left to right
  } cases[] = {{taLeftJustify, left + textWidth + 10}, {taRightJustify, right - textWidth - 10}, {taCenter, left + 8}};
  for (const auto& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.align));
    g.grid->Model().CellProperties(1, 0).Alignment = k.align;
    const QImage img = g.Grab(k.align == taLeftJustify ? "grid-rtl-sort-left.png" : "grid-rtl-sort.png");
    int first = -1, last = -1;
    for (int x = cell.Left + 2; x < cell.Right - 2; ++x)
      for (int y = 2; y < RtlRowH - 2; ++y)
        if (gray(img.pixel(x, y))) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    ASSERT_GE(last, 0);
    // The glyph itself is drawn as ever, its apex on the mirrored column.
    EXPECT_EQ(last, w - 1 - k.apex);
    EXPECT_EQ(first, last - 3);
    // Left-justified text now ends at the cell's right margin: the
    // indicator lies left of it.
    if (k.align == taLeftJustify) {
      int blueFirst = -1;
      for (int x = cell.Left + 1; x < cell.Right - 1 && blueFirst < 0; ++x)
        for (int y = 1; y < RtlRowH - 2; ++y)
          if (qBlue(img.pixel(x, y)) > 200 && qRed(img.pixel(x, y)) < 80) {
            blueFirst = x;
            break;
          }
      EXPECT_GT(blueFirst, last);
    }
  }
}

// A hovered header's drop-down part sits at the cell's left right to left:
// its line and triangle on the pixels mirroring their left-to-right places,
// and a press there, not at the cell's right, is the part's.
TEST(GridRightToLeft, HeaderDropDownPartSitsAtTheCellsLeft) {
  RtlGrid g;
  g.grid->SetLook(glXP);
  for (TFixedGradientSlot slot : {fgHoverMirrorFrom, fgHoverMirrorTo, fgDownMirrorFrom, fgDownMirrorTo})
    g.grid->SetFixedGradientColor(slot, clNone);
  const TColor hover = 0xF0E0C0, hoverBorder = 0x0000FF;
  g.grid->SetFixedGradientColor(fgHoverFrom, hover);
  g.grid->SetFixedGradientColor(fgHoverTo, hover);
  g.grid->SetFixedGradientColor(fgHoverBorder, hoverBorder);
  g.grid->HoverFixedCells = hfAll;
  g.grid->ControlLook()->FixedDropDownButton = true;
  int dropDowns = 0, clicks = 0;
  g.grid->OnFixedDropDownClick = [&](vcl::TObject*, Integer, Integer, vcl::TPopupMenu*&, bool&) { ++dropDowns; };
  g.grid->OnClickCell = [&](vcl::TObject*, Integer, Integer) { ++clicks; };
  g.Focus();
  const vcl::TRect h = g.grid->CellRect(2, 0);
  g.grid->Perform(vcl::WM_MOUSEMOVE, 0, vcl::MakeLParam(h.Left + 8, h.Top + 8));
  const QImage img = g.Grab("grid-rtl-fixed-dropdown.png");
  // Left to right the line lies 17 pixels from the cell's right edge and
  // the triangle is centred 9 from it.
  EXPECT_EQ(RtlPixel(img, h.Left + 16, 12), hoverBorder);
  EXPECT_NE(RtlPixel(img, h.Right - 17, 12), hoverBorder);
  EXPECT_EQ(RtlPixel(img, h.Left + 40, 12), hover);
  int first = -1, last = -1;
  for (int x = h.Left + 1; x < h.Left + 16; ++x)
    for (int y = 2; y < RtlRowH - 2; ++y)
      if (RtlInk(img.pixel(x, y))) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  ASSERT_GE(first, 0);
  EXPECT_EQ((first + last) / 2, h.Left + 8);

  grid_test::Click(g.grid, h.Left + 8, h.Top + 8);
  EXPECT_EQ(dropDowns, 1);
  EXPECT_EQ(clicks, 0);
  g.grid->Perform(vcl::WM_MOUSEMOVE, 0, vcl::MakeLParam(h.Right - 8, h.Top + 8));
  grid_test::Click(g.grid, h.Right - 8, h.Top + 8);
  EXPECT_EQ(dropDowns, 1);
}

// A header's filter button sits at the cell's left right to left: drawn
// there, opened by a press there (not at the cell's right), its list hanging
// below it and ending at the button's right edge.
TEST(GridRightToLeft, FilterButtonSitsAtTheHeadersLeft) {
  RtlGrid g;
  g.grid->SetFixedColor(0x00FFFF);
  const char* cities[] = {"City", "Oslo", "Bern", "Lima"};
  for (Integer r = 0; r < RtlRows; ++r) g.grid->SetCells(1, r, cities[r]);
  g.grid->FilterDropDownAuto = true;
  g.grid->SetFilterDropDownRow(0);
  g.Focus();
  const vcl::TRect h = g.grid->CellRect(1, 0);
  const QImage img = g.Grab("grid-rtl-filter.png");
  // The button's picture covers pixels of the left 16; the header's text
  // keeps to the right.
  int button = 0;
  for (int x = h.Left + 1; x < h.Left + 16; ++x)
    for (int y = h.Top + 2; y < h.Top + 16; ++y) button += RtlPixel(img, x, y) != 0x00FFFFu ? 1 : 0;
  EXPECT_GT(button, 10);

  grid_test::Click(g.grid, h.Right - 8, h.Top + 5);
  vcl::Application->ProcessMessages();
  EXPECT_EQ(g.grid->FilterOpenColumn(), -1);
  grid_test::Click(g.grid, h.Left + 8, h.Top + 5);
  vcl::Application->ProcessMessages();
  ASSERT_EQ(g.grid->FilterOpenColumn(), 1);
  TDropList* list = g.grid->FilterList();
  EXPECT_TRUE(list->Visible());
  EXPECT_EQ(list->Top(), h.Top + 16);
  EXPECT_EQ(list->Left() + list->Width(), h.Left + 16);
}

// Column 0 of an outline, now at the right, is the exact mirror image of
// its left-to-right self, tree lines, node box and grid lines alike; a
// click on the mirrored node box opens or closes the node, one where the
// box is left to right does nothing.
TEST(GridRightToLeft, OutlineColumnIsMirrored) {
  struct Outline {
    vcl::TForm* form = nullptr;
    RtlNodeGrid* grid = nullptr;
    explicit Outline(vcl::TBiDiMode mode) {
      form = new vcl::TForm(vcl::Application, 0);
      form->SetBounds(0, 0, 500, 300);
      grid = new RtlNodeGrid(form);
      grid->SetParent(form);
      grid->SetBorderStyle(vcl::TGridBorderStyle::bsNone);
      grid->SetScrollBars(vcl::ssNone);
      grid->SetColCount(3);
      grid->SetRowCount(5);
      grid->SetDefaultColWidth(RtlColW);
      grid->SetDefaultRowHeight(RtlRowH);
      grid->SetFixedRowHeight(RtlRowH);
      grid->SetBounds(0, 0, 3 * RtlColW + 4, 5 * RtlRowH + 4);
      grid->SetColor(clWhite);
      grid->SetLook(glStandard);
      grid->SetFixedColor(clWhite);
      grid->SetBiDiMode(mode);
      grid->HideFocusRect = true;
      grid->CellNode()->SetNodeType(cnFlat);
      grid->CellNode()->SetTreeColor(0x0000FF);
      grid->CellNode()->SetShowTreeFull(false);
      // Row 1 a node, rows 2 and 3 its children (level 1), row 4 level 0.
      grid->Model().CellProperties(0, 1).SetGraphic(std::make_unique<TCellGraphic>());
      grid->Model().CellProperties(0, 1).Graphic()->CellType = ctNode;
      grid->Model().CellProperties(0, 2).NodeLevel = 1;
      grid->Model().CellProperties(0, 3).NodeLevel = 1;
      grid->SetRow(1);
      grid->SetCol(1);
      form->Show();
      vcl::Application->ProcessMessages();
    }
    ~Outline() { vcl::Free(form); }
    QImage Grab(const char* png) {
      grid->Invalidate();
      const QImage img = grid->Widget()->grab().toImage();
      if (png != nullptr) img.save(QString(TOLVANE_BUILD_DIR "/") + png);
      return img;
    }
  };
  Outline ltr(vcl::bdLeftToRight), rtl(vcl::bdRightToLeft);
  const QImage a = ltr.Grab(nullptr), b = rtl.Grab("grid-rtl-outline.png");
  const int w = rtl.grid->ClientWidth();
  ASSERT_EQ(ltr.grid->ClientWidth(), w);
  int differing = 0, drawn = 0;
  for (int y = RtlRowH; y < 5 * RtlRowH; ++y)
    for (int x = 0; x < RtlColW; ++x) {
      differing += a.pixel(x, y) != b.pixel(w - 1 - x, y) ? 1 : 0;
      drawn += (a.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(drawn, 100);  // lines and the box are there to compare
  // The tree line as the outline test has it left to right: row 2's line at
  // x 8 down the row.
  EXPECT_EQ(RtlPixel(b, w - 1 - 8, 60), 0x0000FFu);

  // The node box of row 1: where column 0 is not white on that row, left to
  // right, clear of the grid line.
  int boxFirst = -1, boxLast = -1;
  for (int x = 0; x < RtlColW - 2; ++x)
    if ((a.pixel(x, RtlRowH + RtlRowH / 2) & 0xFFFFFF) != 0xFFFFFF) {
      if (boxFirst < 0) boxFirst = x;
      boxLast = x;
    }
  ASSERT_GE(boxFirst, 0);
  const int boxX = (boxFirst + boxLast) / 2, boxY = RtlRowH + RtlRowH / 2;
  const bool before = rtl.grid->GetNodeState(1);
  grid_test::Click(rtl.grid, boxX, boxY);  // column 2 right to left
  vcl::Application->ProcessMessages();
  EXPECT_EQ(rtl.grid->GetNodeState(1), before);
  grid_test::Click(rtl.grid, w - 1 - boxX, boxY);
  vcl::Application->ProcessMessages();
  EXPECT_NE(rtl.grid->GetNodeState(1), before);
  grid_test::Click(ltr.grid, boxX, boxY);
  vcl::Application->ProcessMessages();
  EXPECT_NE(ltr.grid->GetNodeState(1), before);
}

// Without text a right-to-left grid is the exact mirror image of the same
// grid left to right, in every look: fixed cells, their fills, highlights
// and soft lines, grid lines, the active row and the empty strip.
TEST(GridRightToLeft, ATextlessGridIsTheMirrorImageInEveryLook) {
  for (const TGridLook look : {glStandard, glSoft, glClassic, glRUZ, glXP, glVista, glWin7, glOffice2007}) {
    SCOPED_TRACE(static_cast<int>(look));
    QImage images[2];
    for (int i = 0; i < 2; ++i) {
      RtlGrid g(i == 0 ? vcl::bdLeftToRight : vcl::bdRightToLeft);
      g.grid->HideFocusRect = true;
      g.grid->SetLook(look);
      g.grid->SetFixedColor(0xC8D0D8);
      g.grid->SetActiveRowShow(true);
      g.grid->SetActiveRowColor(0xE0F0F0);
      g.grid->SetRow(2);
      images[i] = g.Grab(i == 1 && look == glSoft      ? "grid-rtl-soft.png"
                         : i == 1 && look == glClassic ? "grid-rtl-classic.png"
                                                       : nullptr);
    }
    const QImage& a = images[0];
    const QImage& b = images[1];
    ASSERT_EQ(a.size(), b.size());
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (a.pixel(x, y) != b.pixel(a.width() - 1 - x, y)) {
          if (differing++ == 0) firstX = x, firstY = y;
        }
    EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY;
  }
}

// The focus frame of the current cell and the rectangle handed to
// OnDrawCell keep clear of the cell's grid line, which right to left lies
// at the cell's left: both are the mirror images of their left-to-right
// selves.
TEST(GridRightToLeft, FocusFrameAndOwnerRectangleAreMirrored) {
  vcl::TRect owner[2];
  int frameLeft[2], frameRight[2];
  Integer clientWidth = 0;
  for (int i = 0; i < 2; ++i) {
    RtlGrid g(i == 0 ? vcl::bdLeftToRight : vcl::bdRightToLeft);
    g.grid->SetGridLineWidth(2);
    g.grid->SetSelectionColor(clWhite);
    g.grid->OnDrawCell = [&](vcl::TObject*, Integer col, Integer row, const vcl::TRect& r, vcl::TGridDrawState) {
      if (col == 2 && row == 2) owner[i] = r;
    };
    g.Focus();
    g.grid->SetCol(2);
    g.grid->SetRow(2);
    const QImage img = g.Grab(i == 1 ? "grid-rtl-focus.png" : nullptr);
    clientWidth = g.grid->ClientWidth();
    const vcl::TRect cell = g.grid->CellRect(2, 2);
    // The frame's dots: dark pixels on the cell's middle row near its sides.
    frameLeft[i] = frameRight[i] = -1;
    const int y = cell.Top + RtlRowH / 2;
    for (int x = cell.Left - 3; x < cell.Right + 3; ++x)
      for (int dy = 0; dy < 2; ++dy)
        if (RtlInk(img.pixel(x, y + dy))) {
          if (frameLeft[i] < 0) frameLeft[i] = x;
          frameRight[i] = x;
        }
    ASSERT_GE(frameLeft[i], 0);
  }
  auto mirror = [&](int x) { return static_cast<int>(clientWidth) - 1 - x; };
  EXPECT_EQ(frameLeft[1], mirror(frameRight[0]));
  EXPECT_EQ(frameRight[1], mirror(frameLeft[0]));
  EXPECT_EQ(owner[1].Left, clientWidth - owner[0].Right);
  EXPECT_EQ(owner[1].Right, clientWidth - owner[0].Left);
  EXPECT_EQ(owner[1].Top, owner[0].Top);
  EXPECT_EQ(owner[1].Bottom, owner[0].Bottom);
}

// The selection resizer right to left: its square is drawn in the bottom
// left corner of the selection's last cell and its handle is there too, so
// a press on the square starts resizing and one at the cell's bottom right
// does not.
TEST(GridRightToLeft, SelectionResizerSitsAtTheBottomLeft) {
  RtlGrid g;
  g.grid->HideFocusRect = true;
  g.grid->SetSelectionColor(clWhite);
  g.grid->SetSelectionRectangle(true);
  g.grid->SetSelectionResizer(true);
  g.grid->SetSelection({1, 1, 2, 2});
  const vcl::TRect cell = g.grid->CellRect(2, 2);
  EXPECT_EQ(g.grid->SelectionResizerHandle(), (vcl::TRect{cell.Left, cell.Bottom - 6, cell.Left + 6, cell.Bottom}));
  const QImage img = g.Grab("grid-rtl-resizer.png");
  int square = 0;
  for (int y = cell.Bottom - 6; y < cell.Bottom; ++y)
    for (int x = cell.Left; x < cell.Left + 6; ++x) square += RtlInk(img.pixel(x, y)) ? 1 : 0;
  EXPECT_GE(square, 16);
  grid_test::Press(g.grid, cell.Right - 3, cell.Bottom - 3);
  EXPECT_FALSE(g.grid->SelectionResizing());
  grid_test::Release(g.grid, cell.Right - 3, cell.Bottom - 3);
  g.grid->SetSelection({1, 1, 2, 2});
  grid_test::Press(g.grid, cell.Left + 2, cell.Bottom - 3);
  EXPECT_TRUE(g.grid->SelectionResizing());
  grid_test::Release(g.grid, cell.Left + 2, cell.Bottom - 3);
  EXPECT_FALSE(g.grid->SelectionResizing());
}

namespace {

// Opens the in-place field on a cell by F2, as the user would, with the
// cell holding some text.
vcl::TInplaceEdit* OpenFieldOn(RtlGrid& g, Integer col, Integer row) {
  auto options = g.grid->Options();
  options.Include(vcl::goEditing);
  g.grid->SetOptions(options);
  g.grid->SetCells(col, row, "abc");
  g.Focus();
  g.grid->SetCol(col);
  g.grid->SetRow(row);
  SendKey(g.grid, Qt::Key_F2, QString());
  return g.grid->EditorMode() ? g.grid->InplaceEditor() : nullptr;
}

// The field covers the cell r less its right and bottom line; right to
// left it starts one pixel right, clear of the line on the cell's left.
void ExpectFieldInside(const vcl::TInplaceEdit* edit, const vcl::TRect& r, bool rtl) {
  EXPECT_EQ(edit->Left(), rtl ? r.Left + 1 : r.Left);
  EXPECT_EQ(edit->Top(), r.Top);
  EXPECT_EQ(edit->Width(), r.Width() - 1);
  EXPECT_EQ(edit->Height(), r.Height() - 1);
}

}  // namespace

// The in-place editor opened with F2 keeps clear of the cell's grid line:
// right to left it starts one pixel right of the cell (the line stays in
// view on the cell's left), left to right it ends one pixel short of it; a
// merged block gets the field across the whole block.
TEST(GridRightToLeft, InplaceEditorKeepsClearOfTheGridLine) {
  struct Case {
    vcl::TBiDiMode mode;
    bool merged;
    const char* png;
  } cases[] = {{vcl::bdRightToLeft, false, "grid-rtl-editor.png"},
               {vcl::bdRightToLeft, true, "grid-rtl-editor-merged.png"},
               {vcl::bdLeftToRight, false, "grid-ltr-editor.png"}};
  for (const Case& c : cases) {
    const bool rtl = c.mode == vcl::bdRightToLeft;
    SCOPED_TRACE(c.png);
    RtlGrid g(c.mode);
    g.grid->SetGridLineColor(0x0000C0);
    if (c.merged) g.grid->MergeCells(1, 2, 2, 1);
    vcl::TInplaceEdit* edit = OpenFieldOn(g, 1, 2);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->Visible());
    const vcl::TRect r = g.grid->CellRect(1, 2);
    EXPECT_EQ(r.Width(), c.merged ? 2 * RtlColW : RtlColW);
    ExpectFieldInside(edit, r, rtl);
    // On screen the line beside the field is still drawn.
    const QImage img = g.Grab(c.png);
    const int mid = r.Top + RtlRowH / 2;
    const int lineX = rtl ? r.Left : r.Right - 1;
    EXPECT_EQ(RtlPixel(img, lineX, mid), TColor(0x0000C0));
    EXPECT_EQ(RtlPixel(img, lineX, r.Bottom - 1), TColor(0x0000C0));
  }
}

// An open field keeps to its cell when columns and rows change size under
// it, in both directions: the cell grows, or moves as a column before it
// or a row above it grows.
TEST(GridRightToLeft, TheOpenFieldFollowsItsCellAsSizesChange) {
  struct Change {
    const char* Name;
    std::function<void(TVadOdizadEzev*)> Apply;
  } changes[] = {
      {"its column widened", [](TVadOdizadEzev* g) { g->SetColWidths(2, RtlColW + 30); }},
      {"a column before it widened", [](TVadOdizadEzev* g) { g->SetColWidths(1, RtlColW + 20); }},
      {"a row above it raised", [](TVadOdizadEzev* g) { g->SetRowHeights(1, RtlRowH + 12); }},
      {"its row raised", [](TVadOdizadEzev* g) { g->SetRowHeights(2, RtlRowH + 8); }},
  };
  for (const vcl::TBiDiMode mode : {vcl::bdRightToLeft, vcl::bdLeftToRight}) {
    const bool rtl = mode == vcl::bdRightToLeft;
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    RtlGrid g(mode);
    vcl::TInplaceEdit* edit = OpenFieldOn(g, 2, 2);
    ASSERT_NE(edit, nullptr);
    for (const Change& c : changes) {
      SCOPED_TRACE(c.Name);
      const vcl::TRect before = g.grid->CellRect(2, 2);
      c.Apply(g.grid);
      const vcl::TRect r = g.grid->CellRect(2, 2);
      EXPECT_NE(r, before);
      EXPECT_TRUE(g.grid->EditorMode());
      ExpectFieldInside(edit, r, rtl);
    }
  }
}

// The grid's own editor controls over a right-to-left cell start one pixel
// right of it, clear of the grid line on its left, and are one pixel
// narrower; left to right they start on the cell's left edge.
TEST(GridRightToLeft, EditorControlsStartRightOfTheGridLine) {
  for (const vcl::TBiDiMode mode : {vcl::bdRightToLeft, vcl::bdLeftToRight}) {
    const bool rtl = mode == vcl::bdRightToLeft;
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    struct Case {
      Integer row;
      TEditorType type;
      TGridEditorControl kind;
    } cases[] = {{1, edSpinEdit, ecSpin}, {2, edEditBtn, ecEditBtn}, {3, edDateTimeEdit, ecDateTimePicker}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.row);
      RtlGrid g(mode);
      auto options = g.grid->Options();
      options.Include(vcl::goEditing);
      g.grid->SetOptions(options);
      g.grid->SetGridLineColor(0x0000C0);
      g.grid->SetCells(2, c.row, c.type == edDateTimeEdit ? "" : "12");
      g.grid->OnGetEditorType = [&c](vcl::TObject*, Integer, Integer, TEditorType& editor) { editor = c.type; };
      g.Focus();
      g.grid->SetCol(2);
      g.grid->SetRow(c.row);
      SendKey(g.grid, Qt::Key_F2, QString());
      vcl::TWinControl* control = g.grid->ActiveEditorControl();
      ASSERT_NE(control, nullptr);
      ASSERT_EQ(control, g.grid->EditorControl(c.kind));
      ASSERT_TRUE(control->Visible());
      const vcl::TRect r = g.grid->CellRect(2, c.row);
      const Integer left = rtl ? r.Left + 1 : r.Left;
      EXPECT_EQ(control->Left(), left);
      EXPECT_EQ(control->Width(), r.Right - left - 1);
      const QImage img = g.Grab(rtl ? "grid-rtl-editor-control.png" : "grid-ltr-editor-control.png");
      if (rtl) {
        EXPECT_EQ(RtlPixel(img, r.Left, r.Top + 2), TColor(0x0000C0));
      }
    }
  }
}

// With precise node clicks a right-to-left grid takes a click on a node from
// the glyph's far side out to the level's outer edge, counted from the
// client's right edge; a real click there opens or closes the node.
TEST(GridRightToLeft, NodeClickAreaIsCountedFromTheRightEdge) {
  RtlNodeGrid* grid = nullptr;
  auto* form = new vcl::TForm(vcl::Application, 0);
  form->SetBounds(0, 0, 500, 300);
  grid = new RtlNodeGrid(form);
  grid->SetParent(form);
  grid->SetScrollBars(vcl::ssNone);
  grid->SetColCount(3);
  grid->SetRowCount(5);
  grid->SetDefaultColWidth(RtlColW);
  grid->SetDefaultRowHeight(RtlRowH);
  grid->SetBounds(0, 0, 3 * RtlColW + 6, 5 * RtlRowH + 6);
  grid->SetBiDiMode(vcl::bdRightToLeft);
  grid->MouseActions()->PreciseNodeClick = true;
  grid->CellNode()->SetNodeType(cnFlat);
  for (Integer row : {1, 2}) {
    grid->Model().CellProperties(0, row).SetGraphic(std::make_unique<TCellGraphic>());
    grid->Model().CellProperties(0, row).Graphic()->CellType = ctNode;
    grid->Model().CellProperties(0, row).NodeLevel = row;  // levels 1 and 2
  }
  form->Show();
  vcl::Application->ProcessMessages();
  const Integer w = grid->ClientWidth();
  const Integer indent = grid->CellNode()->NodeIndent();
  ASSERT_EQ(indent, 12);
  const struct {
    Integer row, x;
    bool node;
  } cases[] = {
      // Level 1: the glyph's far side 4 pixels beyond one indent.
      {1, w - 16, true}, {1, w - 17, false}, {1, w - 1, true}, {1, w - 8, true},
      // Level 2: one indent further in, and the first level's strip is not
      // its own.
      {2, w - 28, true}, {2, w - 29, false}, {2, w - 11, true}, {2, w - 10, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.row << " at " << c.x);
    EXPECT_EQ(grid->IsNodeClick(c.row, c.x), c.node);
  }
  // Left to right the same levels count from the left edge.
  grid->SetBiDiMode(vcl::bdLeftToRight);
  EXPECT_TRUE(grid->IsNodeClick(1, 10));
  EXPECT_FALSE(grid->IsNodeClick(1, w - 8));
  grid->SetBiDiMode(vcl::bdRightToLeft);
  // Real clicks: beside the area nothing happens, inside it the node turns.
  const Integer y = grid->CellRect(0, 1).Top + RtlRowH / 2;
  const bool before = grid->GetNodeState(1);
  grid_test::Click(grid, w - 17, y);
  vcl::Application->ProcessMessages();
  EXPECT_EQ(grid->GetNodeState(1), before);
  grid_test::Click(grid, w - 10, y);
  vcl::Application->ProcessMessages();
  EXPECT_NE(grid->GetNodeState(1), before);
  vcl::Free(form);
}

// A check box in a right-to-left cell is drawn where the mirror image of
// its left-to-right place lies, in the classic look and in a bitmap look,
// and a press there, not at its left-to-right place, toggles it.
TEST(GridRightToLeft, CheckBoxSitsAtTheMirroredPlace) {
  for (const TControlStyle style : {csClassic, csWinXP}) {
    SCOPED_TRACE(static_cast<int>(style));
    RtlGrid ltr(vcl::bdLeftToRight), rtl;
    std::pair<int, int> ink[2];
    int i = 0;
    for (RtlGrid* g : {&ltr, &rtl}) {
      auto options = g->grid->Options();
      options.Include(vcl::goEditing);
      g->grid->SetOptions(options);
      g->grid->HideFocusRect = true;
      g->grid->ControlLook()->SetControlStyle(style);
      g->grid->MouseActions()->PreciseCheckBoxCheck = true;
      g->grid->CellControlState().CreateCellGraphic(2, 2).CellType = ctCheckBox;
      const QImage img = g->Grab(g == &rtl ? "grid-rtl-checkbox.png" : "grid-ltr-checkbox.png");
      const vcl::TRect c = g->grid->CellRect(2, 2);
      // Anything but the white ground, inside the cell's grid lines.
      int first = -1, last = -1;
      for (int x = c.Left + 1; x < c.Right - 1; ++x)
        for (int y = c.Top; y < c.Bottom - 1; ++y)
          if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
            if (first < 0) first = x;
            last = x;
            break;
          }
      ink[i++] = {first, last};
    }
    ASSERT_GE(ink[0].first, 0);
    const Integer w = rtl.grid->ClientWidth();
    // The square (13 pixels classic, the bitmap's width otherwise) lies on
    // the pixels mirroring its left-to-right ones; it is drawn the usual
    // way round, so its light edge stays on its right.
    const int side = style == csClassic ? 13 : ResourceBitmapWidth("VOECHK05");
    const int ltrLeft = ltr.grid->CellRect(2, 2).Left + 2;  // inside the cell's margin
    const int inset = ink[0].first - ltrLeft;                // a bitmap's clear columns
    EXPECT_LT(ink[0].second - ink[0].first, side);
    EXPECT_EQ(ink[1].first, w - ltrLeft - side + inset);
    EXPECT_EQ(ink[1].second - ink[1].first, ink[0].second - ink[0].first);
    // A press at the left-to-right place does nothing right to left; one on
    // the drawn box toggles it.
    const int y = rtl.grid->CellRect(2, 2).Top + 8;
    const int ltrX = (ink[0].first + ink[0].second) / 2 - 2 * RtlColW + (w - 3 * RtlColW);
    const vcl::TRect rc = rtl.grid->CellRect(2, 2);
    const int unmirrored = rc.Left + (ltrX - ltr.grid->CellRect(2, 2).Left);
    grid_test::Click(rtl.grid, unmirrored, y);
    EXPECT_FALSE(rtl.grid->Model().CellGraphic(2, 2)->CellBoolean);
    grid_test::Click(rtl.grid, (ink[1].first + ink[1].second) / 2, y);
    EXPECT_TRUE(rtl.grid->Model().CellGraphic(2, 2)->CellBoolean);
    grid_test::Click(ltr.grid, (ink[0].first + ink[0].second) / 2, y);
    EXPECT_TRUE(ltr.grid->Model().CellGraphic(2, 2)->CellBoolean);
  }
}

// The owner's sort glyphs, right to left, take the pixel columns that
// mirror their left-to-right ones, whatever their width.
TEST(GridRightToLeft, SortGlyphsCoverTheMirroredPixels) {
  for (const int width : {9, 16}) {
    SCOPED_TRACE(width);
    vcl::TBitmap glyph;
    glyph.SetSize(width, 9);
    glyph.Canvas()->Brush()->SetColor(0xFF00FF);
    glyph.Canvas()->FillRect({0, 0, width, 9});
    glyph.Canvas()->Brush()->SetColor(0x00C000);
    glyph.Canvas()->FillRect({1, 1, width - 3, 8});  // off centre on purpose
    std::pair<int, int> ink[2];
    int i = 0;
    RtlGrid ltr(vcl::bdLeftToRight), rtl;
    for (RtlGrid* g : {&ltr, &rtl}) {
      g->grid->SetFixedColor(clWhite);
      g->grid->SetCells(1, 0, "Name");
      g->grid->SortSettings()->SetShow(true);
      g->grid->SortSettings()->SetRow(0);
      g->grid->SortSettings()->Column = 1;
      g->grid->SortSettings()->SetUpGlyph(&glyph);
      g->grid->SortSettings()->SetDownGlyph(&glyph);
      const QImage img = g->Grab(g == &rtl ? "grid-rtl-sort-glyph.png" : "grid-ltr-sort-glyph.png");
      int first = -1, last = -1;
      for (int x = 0; x < img.width(); ++x)
        for (int y = 1; y < RtlRowH - 1; ++y)
          if (RtlPixel(img, x, y) == TColor(0x00C000)) {
            if (first < 0) first = x;
            last = x;
            break;
          }
      ink[i++] = {first, last};
    }
    ASSERT_GE(ink[0].first, 0);
    EXPECT_EQ(ink[0].second - ink[0].first, width - 5);
    // The glyph is drawn the usual way round: its pixel columns (one clear
    // column before the square, three after) mirror the left-to-right ones.
    const int w = rtl.grid->ClientWidth();
    const int ltrFirst = ink[0].first - 1, ltrLast = ink[0].second + 3;
    EXPECT_EQ(ink[1].first - 1, w - 1 - ltrLast);
    EXPECT_EQ(ink[1].second + 3, w - 1 - ltrFirst);
  }
}
