// Scroll-bar cells on a shown grid through real Qt input: the bar the
// pointer brings into the cell, its arrow and page clicks scrolling the
// cell's text, its place after the grid scrolls and after sizes change,
// the bar's picture and the scrolled text in every such cell, the range
// that follows the text; the owner's cursor ending the hot select mode;
// an open editor control following its cell's new size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "dropdown/VoeSpin.h"
#include "grid/GridComponent.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/Messages.h"
#include "vcl/ScrollBars.h"

using namespace grid;

namespace {

struct ScrollCellGrid {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  TCellGraphic* graphic = nullptr;
  struct Scrolled {
    Integer col, row, pos, min, max;
  };
  std::vector<Scrolled> scrolled;

  // Cell (2, 2), 120 pixels high, holds twenty lines and a bar of page 60
  // over 300.
  ScrollCellGrid() {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 600, 420);
    grid = new TVadOdizadEzev(form);
    grid->SetColCount(5);
    grid->SetRowCount(20);
    grid->SetDefaultColWidth(64);
    grid->SetColWidths(2, 140);
    grid->SetRowHeights(2, 120);
    for (Integer c = 0; c < 5; ++c)
      for (Integer r = 0; r < 20; ++r) grid->SetCells(c, r, "c" + std::to_string(c) + "r" + std::to_string(r));
    std::string lines;
    for (int i = 1; i <= 20; ++i) lines += (i > 1 ? "\n" : "") + std::string("line ") + std::to_string(i);
    grid->Multilinecells = true;
    grid->SetCells(2, 2, lines);
    graphic = &grid->CellControlState().CreateCellGraphic(2, 2);
    graphic->CellType = ctScrollbar;
    graphic->CellIndex = 0;
    graphic->CellAngle = 60;
    graphic->CellErrFrom = 300;
    grid->OnScrollCell = [this](vcl::TObject* sender, Integer col, Integer row, Integer pos, Integer min,
                                Integer max) {
      EXPECT_EQ(sender, grid);
      scrolled.push_back({col, row, pos, min, max});
    };
    grid->SetBounds(10, 10, 440, 360);
    grid->SetParent(form);
    form->Show();
    vcl::Application->ProcessMessages();
  }
  ~ScrollCellGrid() { vcl::Free(form); }

  QWidget* W() { return grid->Widget(); }
  QPoint P(Integer x, Integer y) {
    const vcl::TPoint s = grid->ClientToScreen({x, y});
    return W()->mapFromGlobal(QPoint(s.X, s.Y));
  }
  void MoveOver(Integer col, Integer row) {
    const vcl::TRect r = grid->CellRect(col, row);
    QTest::mouseMove(W(), P(r.Left + 10, r.Top + 10));
    QTest::mouseMove(W(), P(r.Left + 12, r.Top + 10));
    vcl::Application->ProcessMessages();
  }
  vcl::TScrollBar* Bar() { return grid->CellScrollBar(); }
  void ClickBar(Integer x, Integer y) {
    QTest::mouseClick(Bar()->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    vcl::Application->ProcessMessages();
  }
  QImage Grab() {
    grid->Invalidate();
    vcl::Application->ProcessMessages();
    return W()->grab().toImage();
  }
  QRgb Pixel(const QImage& img, Integer x, Integer y) {
    const QPoint p = P(x, y);
    return img.pixel(p.x(), p.y()) & 0xFFFFFF;
  }
  // The first row of dark ink in a column band of the cell, -1 when none.
  Integer FirstInk(const QImage& img, const vcl::TRect& r, Integer right) {
    for (Integer y = r.Top; y < r.Bottom; ++y)
      for (Integer x = r.Left + 2; x < right; ++x)
        if (qGray(Pixel(img, x, y)) < 100) return y;
    return -1;
  }
};

std::string Png(const char* name) { return std::string(TOLVANE_BUILD_DIR) + "/" + name; }

}  // namespace

TEST(GridCellScrollBar, ThePointerBringsTheBarAndItsClicksScrollTheCell) {
  ScrollCellGrid f;
  TVadOdizadEzev* g = f.grid;
  f.MoveOver(1, 1);
  EXPECT_FALSE(f.Bar()->Visible());
  f.MoveOver(2, 2);
  ASSERT_TRUE(f.Bar()->Visible());
  EXPECT_EQ(g->CellScrollBarCell(), (vcl::TGridCoord{2, 2}));
  const vcl::TRect r = g->CellRect(2, 2);
  const Integer line = g->GridLineWidth();
  EXPECT_EQ(f.Bar()->Left(), r.Right - 17 - line);
  EXPECT_EQ(f.Bar()->Top(), r.Top + line);
  EXPECT_EQ(f.Bar()->Width(), 17);
  EXPECT_EQ(f.Bar()->Height(), r.Bottom - r.Top - 2 * line);
  EXPECT_EQ(f.Bar()->Min(), 0);
  EXPECT_EQ(f.Bar()->Max(), 300);
  EXPECT_EQ(f.Bar()->PageSize(), 60);
  EXPECT_EQ(f.Bar()->Position(), 0);

  // The down arrow moves one, a click in the track below the thumb ten.
  const Integer h = f.Bar()->Height();
  f.ClickBar(8, h - 4);
  EXPECT_EQ(f.Bar()->Position(), 1);
  EXPECT_EQ(f.graphic->CellIndex, 1);
  ASSERT_FALSE(f.scrolled.empty());
  EXPECT_EQ(f.scrolled.front().pos, 1);
  EXPECT_EQ(f.scrolled.back().col, 2);
  EXPECT_EQ(f.scrolled.back().row, 2);
  EXPECT_EQ(f.scrolled.back().min, 0);
  EXPECT_EQ(f.scrolled.back().max, 300);
  f.ClickBar(8, h - 22);
  EXPECT_EQ(f.Bar()->Position(), 11);
  EXPECT_EQ(f.graphic->CellIndex, 11);
  EXPECT_EQ(g->CellControlState().GetCellScrollPosition(2, 2), 11);
  // The up arrow back by one.
  f.ClickBar(8, 4);
  EXPECT_EQ(f.graphic->CellIndex, 10);
  EXPECT_EQ(f.scrolled.back().pos, 10);
  // The grid itself did not scroll.
  EXPECT_EQ(g->TopRow(), 1);

  // Another cell takes the bar away.
  f.MoveOver(3, 3);
  EXPECT_FALSE(f.Bar()->Visible());
  EXPECT_EQ(g->CellScrollBarCell(), (vcl::TGridCoord{-1, -1}));
}

TEST(GridCellScrollBar, EachMessageOfTheBarMovesItsCell) {
  struct Case {
    const char* name;
    Integer code;
    Integer thumb;
    Integer expected;
  };
  const Case cases[] = {
      {"line down", vcl::SB_LINEDOWN, 0, 21},  {"line up", vcl::SB_LINEUP, 0, 19},
      {"page down", vcl::SB_PAGEDOWN, 0, 30},  {"page up", vcl::SB_PAGEUP, 0, 10},
      {"thumb", vcl::SB_THUMBTRACK, 123, 123}, {"thumb beyond the range", vcl::SB_THUMBTRACK, 999, 300},
      {"end of a scroll", vcl::SB_ENDSCROLL, 0, 20},
  };
  ScrollCellGrid f;
  f.graphic->CellIndex = 20;
  f.MoveOver(2, 2);
  ASSERT_TRUE(f.Bar()->Visible());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.graphic->CellIndex = 20;
    f.Bar()->SetPosition(20);
    f.scrolled.clear();
    const auto result = f.grid->Perform(vcl::WM_VSCROLL, vcl::MakeWParam(static_cast<vcl::Word>(c.code),
                                                                         static_cast<vcl::Word>(c.thumb)),
                                        static_cast<vcl::LPARAM>(f.Bar()->Handle()));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(f.graphic->CellIndex, c.expected);
    ASSERT_EQ(f.scrolled.size(), 1u);
    EXPECT_EQ(f.scrolled[0].pos, c.expected);
    EXPECT_EQ(f.grid->TopRow(), 1);
  }
  // The grid's own bar still scrolls the grid.
  f.scrolled.clear();
  f.grid->Perform(vcl::WM_VSCROLL, vcl::SB_LINEDOWN, 0);
  EXPECT_EQ(f.grid->TopRow(), 2);
  EXPECT_TRUE(f.scrolled.empty());
}

TEST(GridCellScrollBar, TheBarStaysOnItsCellWhenTheGridScrollsOrSizes) {
  ScrollCellGrid f;
  TVadOdizadEzev* g = f.grid;
  f.MoveOver(2, 2);
  ASSERT_TRUE(f.Bar()->Visible());
  // Wider column: the bar follows the cell's right edge.
  g->SetColWidths(2, 170);
  vcl::TRect r = g->CellRect(2, 2);
  EXPECT_EQ(f.Bar()->Left() + f.Bar()->Width(), r.Right);
  EXPECT_EQ(f.Bar()->Top(), r.Top);
  // Taller row: the bar the height of the cell.
  g->SetRowHeights(2, 80);
  r = g->CellRect(2, 2);
  EXPECT_EQ(f.Bar()->Height(), r.Bottom - r.Top);
  // A column before it wider: the bar moves right with the cell.
  g->SetColWidths(1, 90);
  r = g->CellRect(2, 2);
  EXPECT_EQ(f.Bar()->Left() + f.Bar()->Width(), r.Right);
  // The cell scrolled out of view takes the bar out of sight; back in
  // view it is on the cell again.
  g->SetTopRow(4);
  vcl::Application->ProcessMessages();
  EXPECT_EQ(f.Bar()->Height(), 0);
  g->SetTopRow(1);
  vcl::Application->ProcessMessages();
  r = g->CellRect(2, 2);
  EXPECT_EQ(f.Bar()->Top(), r.Top);
  EXPECT_EQ(f.Bar()->Height(), r.Bottom - r.Top);
}

TEST(GridCellScrollBar, EveryScrollCellShowsTheBarAndItsTextScrolled) {
  ScrollCellGrid f;
  TVadOdizadEzev* g = f.grid;
  const vcl::TRect r = g->CellRect(2, 2);
  const QImage top = f.Grab();
  top.save(QString::fromStdString(Png("grid-cell-scroll-top.png")));
  // The bar's picture at the right edge: not the cell's white.
  Integer painted = 0;
  for (Integer y = r.Top + 20; y < r.Bottom - 20; ++y)
    if (f.Pixel(top, r.Right - 8, y) != 0xFFFFFF) ++painted;
  EXPECT_GT(painted, (r.Bottom - r.Top - 40) / 2);
  const Integer inkTop = f.FirstInk(top, r, r.Right - 20);
  ASSERT_GE(inkTop, r.Top);
  EXPECT_LT(inkTop, r.Top + 10);

  // Scrolled by 9: the text moves up by 9, the row above keeps its pixels.
  f.graphic->CellIndex = 9;
  const QImage scrolled = f.Grab();
  scrolled.save(QString::fromStdString(Png("grid-cell-scroll-9.png")));
  const Integer firstLine = f.FirstInk(top, {r.Left, r.Top, r.Right, r.Top + 18}, r.Right - 20);
  ASSERT_GE(firstLine, r.Top);
  // The second line's top, found below the first in both pictures.
  auto secondLine = [&](const QImage& img) {
    Integer y = f.FirstInk(img, r, r.Right - 20);
    // Past the first line's ink to the gap, then to the next ink.
    while (y < r.Bottom && f.FirstInk(img, {r.Left, y, r.Right, y + 1}, r.Right - 20) >= 0) ++y;
    return f.FirstInk(img, {r.Left, y, r.Right, r.Bottom}, r.Right - 20);
  };
  const Integer before = secondLine(top), after = secondLine(scrolled);
  ASSERT_GT(before, 0);
  ASSERT_GT(after, 0);
  EXPECT_EQ(before - after, 9);
  const vcl::TRect above = g->CellRect(2, 1);
  for (Integer y = above.Top; y < above.Bottom; ++y)
    for (Integer x = above.Left; x < above.Right; x += 3)
      ASSERT_EQ(f.Pixel(scrolled, x, y), f.Pixel(top, x, y)) << x << "," << y;

  // A page as large as the range: no bar, the text over the whole cell.
  f.graphic->CellAngle = 300;
  const QImage full = f.Grab();
  Integer white = 0;
  for (Integer y = r.Bottom - 12; y < r.Bottom - 4; ++y)
    if (f.Pixel(full, r.Right - 8, y) == 0xFFFFFF) ++white;
  EXPECT_EQ(white, 8);
}

TEST(GridCellScrollBar, TheRangeFollowsTheText) {
  ScrollCellGrid f;
  TVadOdizadEzev* g = f.grid;
  f.graphic->CellBoolean = true;
  g->SetRowHeights(2, 60);
  g->SetCells(2, 2, "one line");
  EXPECT_EQ(f.graphic->CellAngle, 60);
  const Integer oneLine = f.graphic->CellErrFrom;
  EXPECT_GT(oneLine, 0);
  EXPECT_LT(oneLine, 60);
  // A short text shows no bar under the pointer.
  f.MoveOver(2, 2);
  EXPECT_FALSE(f.Bar()->Visible());
  f.MoveOver(1, 1);

  std::string lines;
  for (int i = 1; i <= 12; ++i) lines += (i > 1 ? "\n" : "") + std::string("row ") + std::to_string(i);
  g->SetCells(2, 2, lines);
  EXPECT_EQ(f.graphic->CellAngle, 60);
  // Twelve lines of the height of one.
  EXPECT_GE(f.graphic->CellErrFrom, 12 * (oneLine - 4));
  f.MoveOver(2, 2);
  EXPECT_TRUE(f.Bar()->Visible());
  EXPECT_EQ(f.Bar()->Max(), f.graphic->CellErrFrom);
  // The page is the row's height when the text is stored.
  g->SetRowHeights(2, 100);
  g->SetCells(2, 2, lines + "\nmore");
  EXPECT_EQ(f.graphic->CellAngle, 100);
  // Without the automatic range the text leaves the range alone.
  f.graphic->CellBoolean = false;
  g->SetCells(2, 2, "short");
  EXPECT_EQ(f.graphic->CellAngle, 100);
}

TEST(GridHotSelect, TheOwnersCursorEndsTheHotSelectMode) {
  ScrollCellGrid f;
  TVadOdizadEzev* g = f.grid;
  g->MouseActions()->ColSelect = true;
  g->MouseActions()->RowSelect = true;
  struct Case {
    const char* name;
    Integer col, row;
    TVadOdizadEzev::TMouseZone zone;
  };
  const Case cases[] = {{"over a column header", 3, 0, TVadOdizadEzev::mzColSelect}, {"over a row header", 0, 4, TVadOdizadEzev::mzRowSelect}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.MoveOver(c.col, c.row);
    // The grid's own cursor keeps the mode it shows.
    EXPECT_EQ(g->MouseZone(), c.zone);
    EXPECT_NE(g->vcl::TControl::Cursor(), vcl::crDefault);
    g->SetCursor(vcl::crHandPoint);
    EXPECT_EQ(g->MouseZone(), TVadOdizadEzev::mzNone);
    // The next move finds the zone again.
    const vcl::TRect r = g->CellRect(c.col, c.row);
    QTest::mouseMove(f.W(), f.P(r.Left + 12, r.Top + 8));
    vcl::Application->ProcessMessages();
    EXPECT_EQ(g->MouseZone(), c.zone);
    g->SetCursor(vcl::crDefault);
  }
}

TEST(GridEditorPlacement, AnOpenEditorControlFollowsItsCellsNewSize) {
  ScrollCellGrid f;
  TVadOdizadEzev* g = f.grid;
  auto o = g->Options();
  o.Include(vcl::goEditing);
  g->SetOptions(o);
  g->OnGetEditorType = [](vcl::TObject*, Integer, Integer, TEditorType& editor) { editor = edSpinEdit; };
  g->SetCells(3, 4, "42");
  g->SetCol(3);
  g->SetRow(4);
  g->SetFocus();
  QTest::keyClick(f.W(), Qt::Key_F2);
  vcl::Application->ProcessMessages();
  vcl::TWinControl* control = g->ActiveEditorControl();
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(control->Visible());
  auto expectOnCell = [&](const char* when) {
    SCOPED_TRACE(when);
    const vcl::TRect r = g->CellRect(3, 4);
    const TEditorBounds b = PlaceEditor(EditorRoute(edSpinEdit).Placement, {r.Left, r.Top, r.Right, r.Bottom},
                                        g->XYOffsetX, g->XYOffsetY, false, control->Height());
    EXPECT_EQ(control->Left(), b.Left);
    EXPECT_EQ(control->Top(), b.Top);
    EXPECT_EQ(control->Width(), b.Width);
    EXPECT_EQ(control->Width(), r.Right - r.Left - 1);
  };
  expectOnCell("opened");
  g->SetColWidths(3, 120);
  expectOnCell("its column wider");
  g->SetColWidths(1, 30);
  expectOnCell("a column before it narrower");
  g->SetRowHeights(2, 90);
  expectOnCell("a row above it taller");
  EXPECT_TRUE(g->EditorActive());
}
