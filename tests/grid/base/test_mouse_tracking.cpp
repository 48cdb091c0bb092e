// The pointer over a shown grid through real Qt mouse input: column and
// row sizing with the exclusive-or line and the size readout, fixed
// column sizing, proportional sizing, the sizing vetoes, enhanced column
// and row moves with their events and vetoes, header hover, whole rows
// and columns dragged over the headers, the zone cursors, links under the
// pointer and Escape dropping a sizing or a move.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "grid/GridComponent.h"
#include "grid/GridHints.h"
#include "vcl/Forms.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Menus.h"
#include "vcl/Messages.h"
#include "vcl/Pictures.h"
#include "vcl/StdCtrls.h"

using namespace grid;

namespace {

struct MouseGrid {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  std::vector<std::string> log;

  explicit MouseGrid(const std::function<void(TVadOdizadEzev*)>& setup = nullptr,
                     const std::function<TVadOdizadEzev*(vcl::TForm*)>& make = nullptr) {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 700, 450);
    grid = make ? make(form) : new TVadOdizadEzev(form);
    grid->SetColCount(5);
    grid->SetRowCount(10);
    grid->SetDefaultColWidth(64);
    auto o = grid->Options();
    o.Include(vcl::goColSizing);
    o.Include(vcl::goRowSizing);
    grid->SetOptions(o);
    for (Integer c = 0; c < 5; ++c)
      for (Integer r = 0; r < 10; ++r) grid->SetCells(c, r, "c" + std::to_string(c) + "r" + std::to_string(r));
    if (setup) setup(grid);
    grid->SetBounds(10, 10, 420, 300);
    grid->SetParent(form);
    form->Show();
    vcl::Application->ProcessMessages();
  }
  ~MouseGrid() {
    QTest::mouseRelease(W(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    if (vcl::Screen) vcl::Screen->SetCursor(vcl::crDefault);
    vcl::Free(form);
  }
  QWidget* W() { return grid->Widget(); }
  // Client coordinates to the widget's (the border lies outside the
  // client area).
  QPoint P(Integer x, Integer y) {
    const vcl::TPoint s = grid->ClientToScreen({x, y});
    return W()->mapFromGlobal(QPoint(s.X, s.Y));
  }
  void Press(Integer x, Integer y, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::mousePress(W(), Qt::LeftButton, m, P(x, y));
    vcl::Application->ProcessMessages();
  }
  void Move(Integer x, Integer y) {
    QTest::mouseMove(W(), P(x, y));
    vcl::Application->ProcessMessages();
  }
  void Release(Integer x, Integer y) {
    QTest::mouseRelease(W(), Qt::LeftButton, Qt::NoModifier, P(x, y));
    vcl::Application->ProcessMessages();
  }
  void Drag(Integer x0, Integer y0, Integer x1, Integer y1) {
    Move(x0, y0);
    Press(x0, y0);
    Move((x0 + x1) / 2, (y0 + y1) / 2);
    Move(x1, y1);
    Release(x1, y1);
  }
  QImage Grab() {
    vcl::Application->ProcessMessages();
    return W()->grab().toImage();
  }
  QRgb Pixel(const QImage& img, Integer x, Integer y) {
    const QPoint p = P(x, y);
    return img.pixel(p.x(), p.y()) & 0xFFFFFF;
  }
  // The right edge of a column in client coordinates.
  Integer RightOf(Integer col) { return grid->CellRect(col, 0).Right; }
  Integer BottomOf(Integer row) { return grid->CellRect(0, row).Bottom; }
};

std::string RowTexts(TVadOdizadEzev* g, Integer row) {
  std::string out;
  for (Integer c = 0; c < g->ColCount(); ++c) out += (c ? " " : "") + g->Cells(c, row);
  return out;
}

std::string ColTexts(TVadOdizadEzev* g, Integer col) {
  std::string out;
  for (Integer r = 0; r < g->RowCount(); ++r) out += (r ? " " : "") + g->Cells(col, r);
  return out;
}

// Each channel within tolerance.
bool Near(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

std::string Png(const char* name) { return std::string(TOLVANE_BUILD_DIR) + "/" + name; }

}  // namespace

TEST(GridMouseSizing, ColumnBorderDragsWithTheirEvents) {
  struct Case {
    const char* name;
    Integer dx;           // how far the border is dragged
    bool allColumns;      // MouseActions.AllColumnSize
    Integer updateTo;     // what OnUpdateColumnSize answers (-1: leaves it)
    bool beyondGrid;      // released right of the grid
    std::vector<Integer> widths;
    Integer endEvents;
  };
  const std::vector<Case> cases = {
      {"wider", 36, false, -1, false, {64, 100, 64, 64, 64}, 1},
      {"narrower", -24, false, -1, false, {64, 40, 64, 64, 64}, 1},
      {"update event changes it", 36, false, 77, false, {64, 77, 64, 64, 64}, 1},
      {"all columns scale", 64, true, -1, false, {64, 128, 128, 128, 128}, 1},
      {"released beyond the grid", 36, false, -1, true, {64, 64, 64, 64, 64}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseGrid f;
    TVadOdizadEzev* g = f.grid;
    g->MouseActions()->AllColumnSize = c.allColumns;
    std::vector<Integer> sizing;
    Integer ends = 0, updates = 0;
    g->OnColumnSizing = [&](vcl::TObject* s, Integer col, Integer size) {
      EXPECT_EQ(s, g);
      EXPECT_EQ(col, 1);
      sizing.push_back(size);
    };
    g->OnEndColumnSize = [&](vcl::TObject*, Integer col) {
      EXPECT_EQ(col, 1);
      ++ends;
    };
    g->OnUpdateColumnSize = [&](vcl::TObject*, Integer col, Integer& w) {
      EXPECT_EQ(col, 1);
      EXPECT_EQ(w, 64 + c.dx);
      ++updates;
      if (c.updateTo >= 0) w = c.updateTo;
    };
    const Integer edge = f.RightOf(1);
    const Integer y = 10;
    f.Move(edge - 1, y);
    f.Press(edge - 1, y);
    f.Move(edge - 1 + c.dx / 2, y);
    f.Move(edge - 1 + c.dx, y);
    EXPECT_EQ(g->GridState(), vcl::gsColSizing);
    // The event reports where the border is now.
    ASSERT_FALSE(sizing.empty());
    EXPECT_EQ(sizing.back(), edge + c.dx);
    f.Release(c.beyondGrid ? g->Width() + 20 : edge - 1 + c.dx, y);
    EXPECT_EQ(g->GridState(), vcl::gsNormal);
    std::vector<Integer> widths;
    for (Integer col = 0; col < 5; ++col) widths.push_back(g->ColWidths(col));
    EXPECT_EQ(widths, c.widths);
    EXPECT_EQ(ends, c.endEvents);
    EXPECT_EQ(updates, c.endEvents);
    EXPECT_EQ(g->SizingLinePos(), -1);
  }
}

TEST(GridMouseSizing, TheXorLineFollowsThePointerAndGoesAway) {
  MouseGrid f;
  TVadOdizadEzev* g = f.grid;
  const Integer edge = f.RightOf(2);
  const Integer yData = g->CellRect(2, 6).Top + 3;
  const QImage before = f.Grab();
  f.Move(edge, 8);
  f.Press(edge, 8);
  f.Move(edge + 15, 8);
  f.Move(edge + 30, 8);
  const Integer line = g->SizingLinePos();
  EXPECT_EQ(line, edge + 30 + (f.RightOf(2) - edge));
  const QImage during = f.Grab();
  during.save(QString::fromStdString(Png("grid-mouse-sizing-line.png")));
  // Along the line, dotted: every other pixel is the inverse of what was
  // there; beside it nothing changed.
  Integer inverted = 0, untouched = 0;
  for (Integer y = yData; y < yData + 10; ++y) {
    if (f.Pixel(during, line, y) == (~f.Pixel(before, line, y) & 0xFFFFFF)) ++inverted;
    if (f.Pixel(during, line, y) == f.Pixel(before, line, y)) ++untouched;
    EXPECT_EQ(f.Pixel(during, line + 2, y), f.Pixel(before, line + 2, y));
  }
  EXPECT_GE(inverted, 4);
  EXPECT_GE(untouched, 4);
  // Moving on draws it anew: the old place is as it was.
  f.Move(edge + 20, 8);
  const QImage moved = f.Grab();
  for (Integer y = yData; y < yData + 10; ++y) EXPECT_EQ(f.Pixel(moved, line, y), f.Pixel(before, line, y));
  f.Release(edge + 20, 8);
  EXPECT_EQ(g->ColWidths(2), 84);
}

TEST(GridMouseSizing, TheReadoutShowsTheSizeInBoldAtTheSizingCell) {
  MouseGrid f([](TVadOdizadEzev* g) { g->HintShowSizing = true; });
  TVadOdizadEzev* g = f.grid;
  // Column 2 to 85 pixels.
  const Integer edge = f.RightOf(2);
  f.Move(edge, 8);
  f.Press(edge, 8);
  f.Move(edge + 10, 8);
  f.Move(edge + 21, 8);
  vcl::THintWindow* readout = g->SizeReadout();
  ASSERT_NE(readout, nullptr);
  // The grid's own HTML hint window, which draws the number in bold.
  EXPECT_NE(dynamic_cast<THTMLHintWindow*>(readout), nullptr);
  EXPECT_TRUE(readout->Showing());
  const vcl::TRect cell = g->CellRect(2, 0);
  const vcl::TPoint at = g->ClientToScreen({cell.Left, cell.Top});
  EXPECT_EQ(readout->Left(), at.X);
  EXPECT_EQ(readout->Top(), at.Y);
  QImage shown = readout->Widget()->grab().toImage();
  shown.save(QString::fromStdString(Png("grid-mouse-readout-cw85.png")));
  // The readout against the same text drawn plain: the bold number is
  // wider, the face is the hint colour.
  vcl::TBitmap plain;
  plain.SetSize(200, 30);
  vcl::TCanvas* pc = plain.Canvas();
  pc->Font()->Assign(vcl::Screen->HintFont());
  const Integer plainWidth = pc->TextWidth("cw=85");
  EXPECT_GT(readout->Width(), plainWidth + 4);
  const QRgb face = shown.pixel(shown.width() - 3, shown.height() / 2) & 0xFFFFFF;
  EXPECT_EQ(face, 0xFFFFE1u);  // clInfoBk
  Integer ink = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 2; x < shown.width() - 2; ++x)
      if (qGray(shown.pixel(x, y)) < 80) ++ink;
  EXPECT_GT(ink, 20);
  f.Release(edge + 21, 8);
  EXPECT_EQ(g->ColWidths(2), 85);
  EXPECT_FALSE(readout->Showing());

  // Rows read "rh=".
  const Integer bottom = f.BottomOf(3);
  f.Move(10, bottom);
  f.Press(10, bottom);
  f.Move(10, bottom + 6);
  f.Move(10, bottom + 12);
  EXPECT_TRUE(readout->Showing());
  shown = readout->Widget()->grab().toImage();
  shown.save(QString::fromStdString(Png("grid-mouse-readout-rh.png")));
  f.Release(10, bottom + 12);
  EXPECT_EQ(g->RowHeights(3), g->DefaultRowHeight() + 12);
}

TEST(GridMouseSizing, RowBordersWithEventsAndAllRowSize) {
  struct Case {
    const char* name;
    bool allRows;
    Integer dy;
    Integer row2, row5;
  };
  const std::vector<Case> cases = {
      {"one row", false, 10, 32, 22},
      {"all rows scale", true, 11, 33, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseGrid f;
    TVadOdizadEzev* g = f.grid;
    g->MouseActions()->AllRowSize = c.allRows;
    std::vector<std::pair<Integer, Integer>> sizing;
    std::vector<Integer> ends;
    g->OnRowSizing = [&](vcl::TObject*, Integer row, Integer size) { sizing.emplace_back(row, size); };
    g->OnEndRowSize = [&](vcl::TObject*, Integer row) { ends.push_back(row); };
    const Integer bottom = f.BottomOf(2);
    f.Drag(20, bottom - 1, 20, bottom - 1 + c.dy);
    EXPECT_EQ(g->RowHeights(2), c.row2);
    EXPECT_EQ(g->RowHeights(5), c.row5);
    EXPECT_EQ(g->RowHeights(0), 22);  // the fixed row keeps its height
    ASSERT_FALSE(sizing.empty());
    EXPECT_EQ(sizing.back(), std::make_pair(Integer{2}, bottom + c.dy));
    EXPECT_EQ(ends, std::vector<Integer>{2});
  }
}

TEST(GridMouseSizing, OnColumnSizeAndOnRowSizeRefuse) {
  MouseGrid f;
  TVadOdizadEzev* g = f.grid;
  std::vector<Integer> askedCols, askedRows;
  g->OnColumnSize = [&](vcl::TObject*, Integer col, bool& allow) {
    askedCols.push_back(col);
    allow = col != 1;
  };
  g->OnRowSize = [&](vcl::TObject*, Integer row, bool& allow) {
    askedRows.push_back(row);
    allow = row != 3;
  };
  // Asked on every position in the header row, not only on borders.
  f.Move(g->CellRect(3, 0).Left + 30, 8);
  EXPECT_FALSE(askedCols.empty());
  EXPECT_EQ(askedCols.back(), 3);
  const Integer e1 = f.RightOf(1), e2 = f.RightOf(2);
  f.Drag(e1, 8, e1 + 30, 8);
  EXPECT_EQ(g->ColWidths(1), 64);
  f.Drag(e2, 8, e2 + 30, 8);
  EXPECT_EQ(g->ColWidths(2), 94);
  const Integer b3 = f.BottomOf(3), b4 = f.BottomOf(4);
  f.Drag(20, b3, 20, b3 + 10);
  EXPECT_EQ(g->RowHeights(3), 22);
  f.Drag(20, b4, 20, b4 + 10);
  EXPECT_EQ(g->RowHeights(4), 32);
  EXPECT_FALSE(askedRows.empty());
}

TEST(GridMouseSizing, FixedColumnAndRowEdgesWithSizeFixedColAndRow) {
  struct Case {
    const char* name;
    bool sizeFixed;
    Integer width;  // column 0 afterwards
  };
  for (const Case& c : std::vector<Case>{{"armed", true, 100}, {"zone found but not active", false, 64}}) {
    SCOPED_TRACE(c.name);
    MouseGrid f([&](TVadOdizadEzev* g) {
      g->MouseActions()->SizeFixedCol = c.sizeFixed;
      g->MouseActions()->SizeFixedRow = c.sizeFixed;
      g->HintShowSizing = true;
    });
    TVadOdizadEzev* g = f.grid;
    std::vector<std::pair<Integer, Integer>> sizing;
    std::vector<Integer> ends, updates;
    g->OnColumnSizing = [&](vcl::TObject*, Integer col, Integer size) { sizing.emplace_back(col, size); };
    g->OnEndColumnSize = [&](vcl::TObject*, Integer col) { ends.push_back(col); };
    g->OnUpdateColumnSize = [&](vcl::TObject*, Integer col, Integer& w) { updates.push_back(col * 1000 + w); };
    const Integer y = g->CellRect(1, 5).Top + 5;
    // Within 2 pixels of the edge of column 0, in a data row.
    f.Move(65, y);
    EXPECT_EQ(g->vcl::TControl::Cursor(), c.sizeFixed ? vcl::crHSplit : vcl::crDefault);
    f.Press(65, y);
    f.Move(80, y);
    const QImage during = f.Grab();
    if (c.sizeFixed) {
      EXPECT_EQ(g->SizingLinePos(), 80);
      EXPECT_TRUE(g->SizeReadout() != nullptr && g->SizeReadout()->Showing());
      during.save(QString::fromStdString(Png("grid-mouse-fixed-sizing.png")));
    }
    f.Move(100, y);
    f.Release(100, y);
    EXPECT_EQ(g->ColWidths(0), c.width);
    if (c.sizeFixed) {
      EXPECT_EQ(sizing.back(), std::make_pair(Integer{0}, Integer{100}));
      EXPECT_EQ(ends, std::vector<Integer>{0});
      EXPECT_EQ(updates, std::vector<Integer>{100});
      // The fixed row's bottom edge likewise.
      f.Move(150, 22);
      EXPECT_EQ(g->vcl::TControl::Cursor(), vcl::crVSplit);
      f.Press(150, 22);
      f.Move(150, 30);
      f.Move(150, 40);
      f.Release(150, 40);
      EXPECT_EQ(g->RowHeights(0), 40);
    } else {
      EXPECT_TRUE(ends.empty());
    }
  }
}

TEST(GridMouseSizing, EscapeDropsASizing) {
  MouseGrid f;
  TVadOdizadEzev* g = f.grid;
  g->SetFocus();
  Integer ends = 0;
  g->OnEndColumnSize = [&](vcl::TObject*, Integer) { ++ends; };
  const QImage before = f.Grab();
  const Integer edge = f.RightOf(1);
  f.Move(edge, 8);
  f.Press(edge, 8);
  f.Move(edge + 40, 8);
  EXPECT_EQ(g->GridState(), vcl::gsColSizing);
  QTest::keyClick(f.W(), Qt::Key_Escape);
  vcl::Application->ProcessMessages();
  EXPECT_EQ(g->GridState(), vcl::gsNormal);
  EXPECT_EQ(g->SizingLinePos(), -1);
  f.Move(edge + 50, 8);
  f.Release(edge + 50, 8);
  EXPECT_EQ(g->ColWidths(1), 64);
  EXPECT_EQ(ends, 0);
  const QImage after = f.Grab();
  const Integer y = g->CellRect(1, 5).Top + 4;
  for (Integer x = edge + 35; x < edge + 45; ++x) EXPECT_EQ(f.Pixel(after, x, y), f.Pixel(before, x, y));
}

TEST(GridMouseMoving, ColumnMovesWithButtonArrowsAndEvents) {
  MouseGrid f([](TVadOdizadEzev* g) {
    auto o = g->Options();
    o.Include(vcl::goColMoving);
    g->SetOptions(o);
    g->DragDropSettings()->ShowCells = false;
  });
  TVadOdizadEzev* g = f.grid;
  g->SetColWidths(1, 90);
  g->SortSettings()->Column = 3;
  g->SortSettings()->IndexShow = true;
  g->SortIndexes()->AddSortColumn(3, false);
  g->SortIndexes()->AddSortColumn(1, true);
  // A control shown in a cell of the moved column and one it passes.
  auto* inCell = new vcl::TPanel(f.form);
  inCell->SetParent(g);
  auto* passed = new vcl::TPanel(f.form);
  passed->SetParent(g);
  g->CellControls()->Add({1, 4, inCell});
  g->CellControls()->Add({2, 5, passed});
  std::vector<std::string> log;
  g->OnColumnMove = [&](vcl::TObject*, Integer col, bool& allow) {
    if (log.empty() || log.back() != "move " + std::to_string(col)) log.push_back("move " + std::to_string(col));
    EXPECT_TRUE(allow);
  };
  g->OnColumnMoving = [&](vcl::TObject*, Integer col, bool& allow) {
    log.push_back("moving " + std::to_string(col));
    EXPECT_TRUE(allow);
  };
  g->OnColumnMoved = [&](vcl::TObject* s, Integer from, Integer to) {
    EXPECT_EQ(s, g);
    log.push_back("moved " + std::to_string(from) + ">" + std::to_string(to));
    // The width has travelled with the column by now.
    EXPECT_EQ(g->ColWidths(3), 90);
  };
  const vcl::TRect head = g->CellRect(1, 0);
  const Integer y = head.Top + 8;
  f.Move(head.Left + 20, y);
  f.Press(head.Left + 20, y);
  EXPECT_EQ(g->GridState(), vcl::gsColMoving);
  const Integer target = g->CellRect(3, 0).Left + 20;
  f.Move(head.Left + 40, y);
  f.Move(target, y);
  EXPECT_EQ(g->MoveIndex(), 1);
  EXPECT_EQ(g->MoveTarget(), 3);
  // The floating header button with the column's caption and width, the
  // arrows past the target column (moving right), the drag cursor.
  auto* button = dynamic_cast<TPopupButton*>(g->EditorControl(ecPopupButton));
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->Visible());
  EXPECT_EQ(button->Text(), "c1r0");
  EXPECT_EQ(button->Width(), 90);
  // The button draws the caption on the look's header gradient.
  const QImage face = button->Widget()->grab().toImage();
  face.save(QString::fromStdString(Png("grid-mouse-move-button.png")));
  Integer ink = 0;
  for (int yy = 0; yy < face.height(); ++yy)
    for (int xx = 0; xx < face.width(); ++xx)
      if (qGray(face.pixel(xx, yy)) < 90) ++ink;
  EXPECT_GT(ink, 10);
  TArrowWindow* up = g->DropArrow(TArrowWindow::adUp);
  TArrowWindow* down = g->DropArrow(TArrowWindow::adDown);
  EXPECT_TRUE(up->Visible());
  EXPECT_TRUE(down->Visible());
  // The arrows are sized to their shapes (the up arrow 11 x 10).
  EXPECT_EQ(up->Width(), 11);
  EXPECT_EQ(up->Height(), 10);
  const QImage arrow = up->Widget()->grab().toImage();
  arrow.save(QString::fromStdString(Png("grid-mouse-move-arrow-up.png")));
  const vcl::TRect r3 = g->CellRect(3, 0);
  const vcl::TPoint tl = g->ClientToScreen({r3.Left, r3.Top});
  const vcl::TPoint br = g->ClientToScreen({r3.Right, r3.Bottom});
  EXPECT_EQ(up->Left(), tl.X - 5 + 64);
  EXPECT_EQ(up->Top(), br.Y);
  EXPECT_EQ(down->Left(), tl.X - 5 + 64);
  EXPECT_EQ(down->Top(), tl.Y - 8);
  EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDrag);
  f.Release(target, y);
  EXPECT_FALSE(button->Visible());
  EXPECT_FALSE(up->Visible());
  EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault);
  EXPECT_EQ(log.front(), "move 1");
  EXPECT_EQ(log.back(), "moved 1>3");
  EXPECT_NE(std::find(log.begin(), log.end(), "moving 3"), log.end());
  EXPECT_EQ(RowTexts(g, 1), "c0r1 c2r1 c3r1 c1r1 c4r1");
  EXPECT_EQ(g->ColWidths(1), 64);
  EXPECT_EQ(g->ColWidths(3), 90);
  // The sorted column passed by the move moved one place left.
  EXPECT_EQ(g->SortSettings()->Column, 2);
  // The sort index keeps its directions with the columns.
  EXPECT_EQ(g->SortIndexes()->SortColumnAt(0), 2);
  EXPECT_FALSE(g->SortIndexes()->SortAscendingAt(0));
  EXPECT_EQ(g->SortIndexes()->SortColumnAt(1), 3);
  EXPECT_TRUE(g->SortIndexes()->SortAscendingAt(1));
  EXPECT_EQ(g->ColumnOrder()->AsText(), "0,2,3,1,4");
  // The cell controls follow to their new cells and are put on them.
  EXPECT_EQ(g->CellControls()->Items(0).Col, 3);
  EXPECT_EQ(g->CellControls()->Items(1).Col, 1);
  const vcl::TRect c34 = g->CellRect(3, 4);
  EXPECT_EQ(inCell->Left(), c34.Left);
  EXPECT_EQ(inCell->Top(), c34.Top);
  EXPECT_EQ(inCell->Width(), 90);
  EXPECT_EQ(passed->Left(), g->CellRect(1, 5).Left);
}

TEST(GridMouseMoving, VetoesAndEscapeLeaveTheColumnsAsTheyWere) {
  struct Case {
    const char* name;
    bool refuseMove, refuseMoving, escape, cancelMode;
  };
  const std::vector<Case> cases = {
      {"OnColumnMove refuses", true, false, false, false},
      {"OnColumnMoving refuses: no-drop cursor", false, true, false, false},
      {"Escape", false, false, true, false},
      // The window system takes the mouse away (a dialog opens) mid-move.
      {"WM_CANCELMODE", false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseGrid f([](TVadOdizadEzev* g) {
      auto o = g->Options();
      o.Include(vcl::goColMoving);
      g->SetOptions(o);
    });
    TVadOdizadEzev* g = f.grid;
    g->SetFocus();
    Integer moved = 0;
    g->OnColumnMove = [&](vcl::TObject*, Integer, bool& allow) { allow = !c.refuseMove; };
    g->OnColumnMoving = [&](vcl::TObject*, Integer, bool& allow) { allow = !c.refuseMoving; };
    g->OnColumnMoved = [&](vcl::TObject*, Integer, Integer) { ++moved; };
    const vcl::TRect head = g->CellRect(1, 0);
    const Integer y = head.Top + 8, target = g->CellRect(3, 0).Left + 10;
    f.Move(head.Left + 20, y);
    f.Press(head.Left + 20, y);
    f.Move(head.Left + 40, y);
    f.Move(target, y);
    if (c.refuseMove) {
      EXPECT_EQ(g->GridState(), vcl::gsNormal);
    }
    if (c.refuseMoving) {
      EXPECT_EQ(vcl::Screen->Cursor(), vcl::crNoDrop);
    }
    if (c.escape) {
      QTest::keyClick(f.W(), Qt::Key_Escape);
      vcl::Application->ProcessMessages();
      EXPECT_EQ(g->GridState(), vcl::gsNormal);
    }
    if (c.cancelMode) {
      auto* button = g->EditorControl(ecPopupButton);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDrag);
      EXPECT_NE(g->MovePicture(), nullptr);
      g->Perform(vcl::WM_CANCELMODE, 0, 0);
      EXPECT_EQ(g->GridState(), vcl::gsNormal);
      EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault);
      EXPECT_EQ(g->MovePicture(), nullptr);
      EXPECT_FALSE(button->Visible());
      EXPECT_FALSE(button->Enabled());
      // The pointer going on over the header drags nothing any more.
      f.Move(target + 20, y);
      EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault);
      EXPECT_FALSE(g->DropArrow(TArrowWindow::adUp)->Visible());
    }
    f.Release(target, y);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(RowTexts(g, 2), "c0r2 c1r2 c2r2 c3r2 c4r2");
    EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault);
    EXPECT_FALSE(g->DropArrow(TArrowWindow::adUp)->Visible());
  }
}

TEST(GridMouseMoving, ThePictureOfTheMovedColumnFloatsTranslucent) {
  MouseGrid f([](TVadOdizadEzev* g) {
    auto o = g->Options();
    o.Include(vcl::goColMoving);
    g->SetOptions(o);
  });
  TVadOdizadEzev* g = f.grid;
  const vcl::TRect head = g->CellRect(2, 0);
  const Integer y = head.Top + 8;
  f.Move(head.Left + 10, y);
  f.Press(head.Left + 10, y);
  f.Move(head.Left + 30, y);
  f.Move(head.Left + 50, y + 3);
  vcl::TCustomControl* picture = g->MovePicture();
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->Visible());
  EXPECT_EQ(picture->Width(), 65);  // the column and its grid line
  const vcl::TPoint at = g->ClientToScreen({head.Left + 50 - 10, y + 3 - 8});
  EXPECT_EQ(picture->Left(), at.X);
  EXPECT_EQ(picture->Top(), at.Y);
  EXPECT_NEAR(picture->Widget()->window()->windowOpacity(), 192.0 / 255.0, 0.01);
  // The button stays hidden while the picture shows the cells.
  EXPECT_FALSE(g->EditorControl(ecPopupButton)->Visible());
  const QImage img = picture->Widget()->grab().toImage();
  img.save(QString::fromStdString(Png("grid-mouse-move-picture.png")));
  // Its pixels are the column's: the header's text is in it.
  Integer ink = 0;
  for (int yy = 0; yy < 20; ++yy)
    for (int xx = 0; xx < img.width(); ++xx)
      if (qGray(img.pixel(xx, yy)) < 90) ++ink;
  EXPECT_GT(ink, 10);
  f.Release(g->CellRect(4, 0).Left + 5, y);
  EXPECT_EQ(g->MovePicture(), nullptr);
  EXPECT_EQ(RowTexts(g, 0), "c0r0 c1r0 c3r0 c4r0 c2r0");
}

TEST(GridMouseMoving, RowMovesCarryTheirHeightsBeforeOnRowMoved) {
  MouseGrid f([](TVadOdizadEzev* g) {
    auto o = g->Options();
    o.Include(vcl::goRowMoving);
    g->SetOptions(o);
    g->DragDropSettings()->ShowCells = false;
  });
  TVadOdizadEzev* g = f.grid;
  g->SetRowHeights(2, 30);
  std::vector<std::string> log;
  g->OnRowMove = [&](vcl::TObject*, Integer row, bool&) {
    if (log.empty() || log.back() != "move " + std::to_string(row)) log.push_back("move " + std::to_string(row));
  };
  g->OnRowMoving = [&](vcl::TObject*, Integer row, bool&) { log.push_back("moving " + std::to_string(row)); };
  g->OnRowMoved = [&](vcl::TObject*, Integer from, Integer to) {
    log.push_back("moved " + std::to_string(from) + ">" + std::to_string(to));
    EXPECT_EQ(g->RowHeights(5), 30);
  };
  const vcl::TRect head = g->CellRect(0, 2);
  f.Move(20, head.Top + 8);
  f.Press(20, head.Top + 8);
  f.Move(20, head.Top + 20);
  const Integer target = g->CellRect(0, 5).Top + 6;
  f.Move(20, target);
  TArrowWindow* right = g->DropArrow(TArrowWindow::adRight);
  TArrowWindow* left = g->DropArrow(TArrowWindow::adLeft);
  EXPECT_TRUE(right->Visible());
  EXPECT_TRUE(left->Visible());
  const vcl::TRect r5 = g->CellRect(0, 5);
  const vcl::TPoint tl = g->ClientToScreen({r5.Left, r5.Top});
  EXPECT_EQ(right->Left(), tl.X - 10);
  EXPECT_EQ(right->Top(), tl.Y - 5 + g->RowHeights(5));
  auto* button = dynamic_cast<TPopupButton*>(g->EditorControl(ecPopupButton));
  EXPECT_EQ(button->Text(), "c0r2");
  EXPECT_EQ(button->Height(), 30);
  f.Release(20, target);
  EXPECT_EQ(log.front(), "move 2");
  EXPECT_EQ(log.back(), "moved 2>5");
  EXPECT_EQ(ColTexts(g, 1), "c1r0 c1r1 c1r3 c1r4 c1r5 c1r2 c1r6 c1r7 c1r8 c1r9");
  EXPECT_EQ(g->RowHeights(2), 22);
}

TEST(GridMouseHover, FixedCellsTakeTheHoverLookByHoverFixedCells) {
  struct Case {
    THoverFixedCells mode;
    bool header, rowHeader;
  };
  const std::vector<Case> cases = {
      {hfNone, false, false}, {hfAll, true, true}, {hfFixedRows, true, false}, {hfFixedColumns, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    MouseGrid f([&](TVadOdizadEzev* g) {
      g->HoverFixedCells = c.mode;
      // A hover look nobody can miss.
      g->ControlLook()->SetFixedGradient(fgHoverFrom, 0x80FFFF);
      g->ControlLook()->SetFixedGradient(fgHoverTo, 0x00C0FF);
    });
    TVadOdizadEzev* g = f.grid;
    const vcl::TRect h = g->CellRect(2, 0), rh = g->CellRect(0, 4);
    const QImage before = f.Grab();
    f.Move(h.Left + 20, h.Top + 5);
    EXPECT_EQ(g->HoveredFixedCell() == (TCellCoord{2, 0}), c.header);
    const QImage hovered = f.Grab();
    if (c.mode == hfAll) hovered.save(QString::fromStdString(Png("grid-mouse-hover-header.png")));
    // The bottom of the hovered header is in the hover gradient's end.
    EXPECT_EQ(f.Pixel(hovered, h.Left + 3, h.Bottom - 3) != f.Pixel(before, h.Left + 3, h.Bottom - 3), c.header);
    if (c.header) {
      EXPECT_TRUE(Near(f.Pixel(hovered, h.Left + 3, h.Bottom - 3), 0xFFC000u, 16));
    }
    f.Move(rh.Left + 20, rh.Top + 5);
    EXPECT_EQ(g->HoveredFixedCell() == (TCellCoord{0, 4}), c.rowHeader);
    // Leaving the header puts its look back.
    const QImage after = f.Grab();
    EXPECT_EQ(f.Pixel(after, h.Left + 3, h.Bottom - 3), f.Pixel(before, h.Left + 3, h.Bottom - 3));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f.W(), &leave);
    vcl::Application->ProcessMessages();
    EXPECT_EQ(g->HoveredFixedCell(), (TCellCoord{-1, -1}));
  }
}

// While a column is moved its header shows pressed and the header under the
// pointer does not light up.
TEST(GridMouseHover, TheMovedColumnsHeaderShowsPressed) {
  MouseGrid f([](TVadOdizadEzev* g) {
    auto o = g->Options();
    o.Include(vcl::goColMoving);
    g->SetOptions(o);
    g->DragDropSettings()->ShowCells = false;
    g->HoverFixedCells = hfAll;
    g->ControlLook()->SetFixedGradient(fgHoverFrom, 0x80FFFF);
    g->ControlLook()->SetFixedGradient(fgHoverTo, 0x00C0FF);
    g->ControlLook()->SetFixedGradient(fgDownFrom, 0xFF8080);
    g->ControlLook()->SetFixedGradient(fgDownTo, 0xC00000);
  });
  TVadOdizadEzev* g = f.grid;
  const vcl::TRect moved = g->CellRect(1, 0), over = g->CellRect(3, 0);
  const QImage before = f.Grab();
  f.Move(moved.Left + 20, moved.Top + 8);
  f.Press(moved.Left + 20, moved.Top + 8);
  ASSERT_EQ(g->GridState(), vcl::gsColMoving);
  f.Move(moved.Left + 40, moved.Top + 8);
  f.Move(over.Left + 20, over.Top + 8);
  ASSERT_EQ(g->MoveIndex(), 1);
  g->Invalidate();
  const QImage moving = f.Grab();
  moving.save(QString::fromStdString(Png("grid-mouse-move-pressed.png")));
  // The bottom of the moved header is in the pressed gradient's end; the
  // header under the pointer keeps its look.
  EXPECT_TRUE(Near(f.Pixel(moving, moved.Left + 3, moved.Bottom - 3), 0x0000C0u, 16));
  EXPECT_EQ(f.Pixel(moving, over.Left + 3, over.Bottom - 3), f.Pixel(before, over.Left + 3, over.Bottom - 3));
  f.Release(over.Left + 20, over.Top + 8);
}

TEST(GridMouseSelect, DraggingOverTheHeadersSelectsWholeRowsAndColumns) {
  MouseGrid f([](TVadOdizadEzev* g) {
    g->MouseActions()->RowSelect = true;
    g->MouseActions()->ColSelect = true;
    g->MouseActions()->AllSelect = true;
  });
  TVadOdizadEzev* g = f.grid;
  std::vector<vcl::TGridRect> changes;
  g->OnSelectionChanged = [&](vcl::TObject*, Integer l, Integer t, Integer r, Integer b) {
    changes.push_back({l, t, r, b});
  };
  // Rows 2 to 5 over the fixed column, with its arrow cursor.
  const Integer x = 30;
  f.Move(x, g->CellRect(0, 2).Top + 5);
  EXPECT_EQ(g->MouseZone(), TVadOdizadEzev::mzRowSelect);
  EXPECT_EQ(g->vcl::TControl::Cursor(), 8010);
  f.Press(x, g->CellRect(0, 2).Top + 5);
  EXPECT_EQ(g->Selection(), (vcl::TGridRect{1, 2, 4, 2}));
  f.Move(x, g->CellRect(0, 3).Top + 5);
  f.Move(x, g->CellRect(0, 5).Top + 5);
  EXPECT_EQ(g->Selection(), (vcl::TGridRect{1, 2, 4, 5}));
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), (vcl::TGridRect{1, 2, 4, 5}));
  // Upwards past the anchor.
  f.Move(x, g->CellRect(0, 1).Top + 5);
  EXPECT_EQ(g->Selection(), (vcl::TGridRect{1, 1, 4, 2}));
  f.Release(x, g->CellRect(0, 1).Top + 5);
  const QImage rows = f.Grab();
  rows.save(QString::fromStdString(Png("grid-mouse-row-select.png")));

  // Columns 2 to 3 over the fixed row, with the down arrow.
  const Integer y = 8;
  f.Move(g->CellRect(2, 0).Left + 20, y);
  EXPECT_EQ(g->MouseZone(), TVadOdizadEzev::mzColSelect);
  EXPECT_EQ(g->vcl::TControl::Cursor(), 8011);
  f.Press(g->CellRect(2, 0).Left + 20, y);
  f.Move(g->CellRect(3, 0).Left + 20, y);
  f.Release(g->CellRect(3, 0).Left + 20, y);
  EXPECT_EQ(g->Selection(), (vcl::TGridRect{2, 1, 3, 9}));

  // The corner selects everything, under the cross.
  f.Move(20, 8);
  EXPECT_EQ(g->MouseZone(), TVadOdizadEzev::mzSelectAll);
  EXPECT_EQ(g->vcl::TControl::Cursor(), 8012);
  f.Press(20, 8);
  f.Release(20, 8);
  EXPECT_EQ(g->Selection(), (vcl::TGridRect{1, 1, 4, 9}));
  // Off the headers the grid's own cursor comes back.
  f.Move(g->CellRect(2, 4).Left + 20, g->CellRect(2, 4).Top + 5);
  EXPECT_EQ(g->MouseZone(), TVadOdizadEzev::mzNone);
  EXPECT_EQ(g->vcl::TControl::Cursor(), vcl::crDefault);
}

TEST(GridMouseSelect, RowSelectDragScrollsAtTheBottomEdge) {
  MouseGrid f([](TVadOdizadEzev* g) {
    g->MouseActions()->RowSelect = true;
    g->SetRowCount(40);
  });
  TVadOdizadEzev* g = f.grid;
  // Whole rows only, so that no row lies half under the bottom edge.
  const Integer pitch = g->CellRect(0, 2).Top - g->CellRect(0, 1).Top;
  g->SetBounds(10, 10, 420, g->CellRect(0, 1).Top + 12 * pitch + (g->Height() - g->ClientHeight()));
  vcl::Application->ProcessMessages();
  const Integer x = 30;
  f.Move(x, g->CellRect(0, 3).Top + 5);
  f.Press(x, g->CellRect(0, 3).Top + 5);
  EXPECT_EQ(g->TopRow(), 1);
  // Only within 4 pixels of the bottom.
  f.Move(x, g->Height() - 12);
  EXPECT_EQ(g->TopRow(), 1);
  EXPECT_EQ(g->Selection(), (vcl::TGridRect{1, 3, 4, 12}));
  // A move past the bottom edge scrolls one row; the selection itself
  // moves no view.
  f.Move(x, g->Height() - 3);
  EXPECT_EQ(g->TopRow(), 2);
  // Every further move below the grid scrolls one more row, and the
  // selection follows to the row under the pointer.
  for (Integer step = 1; step <= 3; ++step) {
    f.Move(x, g->Height() + 4 * step);
    EXPECT_EQ(g->TopRow(), 2 + step) << "move " << step << " below the grid";
  }
  EXPECT_GT(g->Selection().Bottom, 12);
  EXPECT_EQ(g->Selection().Top, 3);
  // Up again only over the fixed row, one row a move, and the selection
  // reaches back.
  f.Move(x, g->CellRect(0, 6).Top + 5);
  EXPECT_EQ(g->TopRow(), 5);
  EXPECT_EQ(g->Selection(), (vcl::TGridRect{1, 3, 4, 6}));
  for (Integer step = 1; step <= 4; ++step) {
    f.Move(x, 10 + step % 2);
    EXPECT_EQ(g->TopRow(), 5 - step);
  }
  f.Move(x, g->CellRect(0, 1).Top + 5);
  EXPECT_EQ(g->Selection(), (vcl::TGridRect{1, 1, 4, 3}));
  f.Release(x, g->CellRect(0, 1).Top + 5);
}

TEST(GridMouseSizing, IntegralHeightMakesTheHeightWholeRows) {
  MouseGrid f;
  TVadOdizadEzev* g = f.grid;
  ASSERT_EQ(g->Height(), 300);
  g->SetIntegralHeight(true);
  // 300 less the 2 border pixels leaves 12 over 13 rows of 22: 300 + 2 - 12.
  EXPECT_EQ(g->Height(), 290);
  EXPECT_TRUE(g->IntegralHeight);
}

TEST(GridMouseLinks, AnchorsUnderThePointerFireEnterAndExit) {
  MouseGrid f([](TVadOdizadEzev* g) {
    g->SetCells(2, 3, "<a href=\"go\">link text</a>");
    g->SetCells(3, 3, "see http://example.invalid/");
    g->SetURLShow(true);
  });
  TVadOdizadEzev* g = f.grid;
  std::vector<std::string> log;
  g->OnAnchorEnter = [&](vcl::TObject*, Integer row, Integer col, const AnsiString& a) {
    log.push_back("enter " + std::to_string(col) + "," + std::to_string(row) + " " + a);
  };
  g->OnAnchorExit = [&](vcl::TObject*, Integer row, Integer col, const AnsiString& a) {
    log.push_back("exit " + std::to_string(col) + "," + std::to_string(row) + " [" + a + "]");
  };
  const vcl::TRect r = g->CellRect(2, 3);
  f.Move(r.Left + 8, r.Top + 8);
  EXPECT_EQ(g->vcl::TControl::Cursor(), TVadOdizadEzev::LinkCursor());
  f.Move(r.Left + 10, r.Top + 8);  // the same link: no second enter
  f.Move(r.Left + 8, r.Top + 20 < r.Bottom ? r.Bottom - 1 : r.Bottom - 1);
  const vcl::TRect u = g->CellRect(3, 3);
  f.Move(u.Left + 10, u.Top + 8);
  EXPECT_EQ(g->vcl::TControl::Cursor(), TVadOdizadEzev::LinkCursor());
  f.Move(g->CellRect(1, 6).Left + 5, g->CellRect(1, 6).Top + 5);
  EXPECT_EQ(g->vcl::TControl::Cursor(), vcl::crDefault);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "enter 2,3 go");
  EXPECT_EQ(log[1].substr(0, 4), "exit");
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("enter", 0) == 0; }), 1);
}

namespace {

// A menu that records where it would pop up instead of running its loop.
class RecordingMenu : public vcl::TPopupMenu {
 public:
  using vcl::TPopupMenu::TPopupMenu;
  void Popup(Integer x, Integer y) override { shown.push_back({x, y}); }
  std::vector<vcl::TPoint> shown;
};

}  // namespace

TEST(GridMousePress, TheHeaderDropDownButtonPopsTheMenuUnderTheCell) {
  struct Case {
    const char* name;
    bool withMenu, withEvent, dropMenu;
    bool popped, pressEnds;
  };
  const std::vector<Case> cases = {
      {"menu", true, false, false, true, true},
      {"event takes the menu away", true, true, true, false, true},
      {"neither: a normal press", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseGrid f([](TVadOdizadEzev* g) {
      g->HoverFixedCells = hfAll;
      g->ControlLook()->FixedDropDownButton = true;
    });
    TVadOdizadEzev* g = f.grid;
    auto* menu = new RecordingMenu(f.form);
    if (c.withMenu) g->SetFixedDropDownMenu(menu);
    std::vector<std::string> events;
    if (c.withEvent)
      g->OnFixedDropDownClick = [&](vcl::TObject*, Integer col, Integer row, vcl::TPopupMenu*& m, bool& keep) {
        events.push_back(std::to_string(col) + "," + std::to_string(row));
        EXPECT_EQ(m, menu);
        EXPECT_FALSE(keep);
        if (c.dropMenu) m = nullptr;
      };
    Integer clicks = 0;
    g->OnClickCell = [&](vcl::TObject*, Integer, Integer) { ++clicks; };
    const vcl::TRect h = g->CellRect(3, 0);
    f.Move(h.Right - 8, h.Top + 8);
    f.Press(h.Right - 8, h.Top + 8);
    f.Release(h.Right - 8, h.Top + 8);
    if (c.popped) {
      ASSERT_EQ(menu->shown.size(), 1u);
      const vcl::TPoint at = g->ClientToScreen({h.Right - 16, h.Bottom});
      EXPECT_EQ(menu->shown[0].X, at.X);
      EXPECT_EQ(menu->shown[0].Y, at.Y);
      EXPECT_EQ(menu->Tag(), 3);
    } else {
      EXPECT_TRUE(menu->shown.empty());
    }
    if (c.withEvent) {
      EXPECT_EQ(events, std::vector<std::string>{"3,0"});
    }
    EXPECT_EQ(clicks, c.pressEnds ? 0 : 1);
  }
}

TEST(GridMousePress, FixedCellsEditedByALeftClickAwayFromTheBorders) {
  struct Case {
    const char* name;
    Integer dx;  // from the header cell's left edge
    bool edits;
  };
  for (const Case& c : std::vector<Case>{{"inside", 30, true}, {"in the border band", 2, false}}) {
    SCOPED_TRACE(c.name);
    MouseGrid f([](TVadOdizadEzev* g) { g->MouseActions()->FixedRowsEdit = fceLeftClick; });
    TVadOdizadEzev* g = f.grid;
    g->OnCanEditCell = [](vcl::TObject*, Integer, Integer, bool& canEdit) { canEdit = false; };
    const vcl::TRect h = g->CellRect(2, 0);
    f.Move(h.Left + c.dx, h.Top + 10);
    f.Press(h.Left + c.dx, h.Top + 10);
    f.Release(h.Left + c.dx, h.Top + 10);
    vcl::TWinControl* edit = g->EditorControl(ecTransEdit);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Visible(), c.edits);
    if (c.edits) {
      EXPECT_EQ(edit->Left(), h.Left + 1);
    }
  }
}

TEST(GridMouseRelease, DisjunctCellMarksWithCtrlToggling) {
  MouseGrid f([](TVadOdizadEzev* g) { g->MouseActions()->SetDisjunctCellSelect(true); });
  TVadOdizadEzev* g = f.grid;
  const TSelectionMarks& marks = g->SelectionMarks();
  auto click = [&](Integer col, Integer row, Qt::KeyboardModifiers m) {
    const vcl::TRect r = g->CellRect(col, row);
    QTest::mouseClick(f.W(), Qt::LeftButton, m, f.P(r.Left + 10, r.Top + 8));
    vcl::Application->ProcessMessages();
  };
  click(2, 3, Qt::NoModifier);
  EXPECT_TRUE(marks.CellMarked(2, 3));
  click(3, 5, Qt::ControlModifier);
  EXPECT_TRUE(marks.CellMarked(2, 3));
  EXPECT_TRUE(marks.CellMarked(3, 5));
  // A second Ctrl-click takes the mark off again.
  click(3, 5, Qt::ControlModifier);
  EXPECT_FALSE(marks.CellMarked(3, 5));
  EXPECT_TRUE(marks.CellMarked(2, 3));
  // Without Ctrl the marks start over; OnSelectCell may refuse.
  g->OnSelectCell = [](vcl::TObject*, Integer col, Integer, bool& can) { can = col != 4; };
  click(1, 1, Qt::NoModifier);
  EXPECT_EQ(marks.MarkedCells().size(), 1u);
  EXPECT_TRUE(marks.CellMarked(1, 1));
  click(4, 2, Qt::ControlModifier);
  EXPECT_FALSE(marks.CellMarked(4, 2));
}

TEST(GridMousePress, RangeSelectAndEditOpensTheEditorOnTheCurrentCell) {
  MouseGrid f([](TVadOdizadEzev* g) { g->MouseActions()->RangeSelectAndEdit = true; });
  TVadOdizadEzev* g = f.grid;
  const vcl::TRect r = g->CellRect(2, 2);
  QTest::mouseClick(f.W(), Qt::LeftButton, Qt::NoModifier, f.P(r.Left + 10, r.Top + 8));
  vcl::Application->ProcessMessages();
  EXPECT_EQ(g->Col(), 2);
  EXPECT_FALSE(g->EditorMode());
  // The second press on the current cell (away from the first, so that
  // it is no double click) edits it.
  f.Press(r.Left + 30, r.Top + 8);
  f.Release(r.Left + 30, r.Top + 8);
  EXPECT_TRUE(g->Options().Contains(vcl::goEditing));
  EXPECT_TRUE(g->EditorMode());
}

TEST(GridMouseSelect, KeepHorizScrollHoldsTheColumnsWhileSelecting) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    MouseGrid f([&](TVadOdizadEzev* g) {
      g->SetColCount(12);
      g->Navigation()->KeepHorizScroll = keep;
    });
    TVadOdizadEzev* g = f.grid;
    const Integer lastShown = g->LeftCol() + g->VisibleColCount() - 1;
    const vcl::TRect from = g->CellRect(2, 3);
    f.Move(from.Left + 10, from.Top + 8);
    f.Press(from.Left + 10, from.Top + 8);
    // Dragged onto the half-shown column at the right: the class library
    // scrolls it in, unless the columns are held.
    const vcl::TRect edge = g->CellRect(lastShown + 1, 3);
    f.Move(edge.Left + 5, from.Top + 8);
    f.Move(edge.Left + 8, from.Top + 8);
    EXPECT_EQ(g->LeftCol() == 1, keep);
    f.Release(edge.Left + 8, from.Top + 8);
  }
}

// Fault: a Shift-click over a header selected only that column (row). A
// click over a column's header and a Shift-click over another select the
// columns between them over every data row, the current cell in the last
// row; over the row headers a Shift-click selects the rows from it to the
// top of the earlier selection.
TEST(GridMouseSelect, AShiftClickOverAHeaderExtendsTheSelection) {
  MouseGrid f([](TVadOdizadEzev* g) {
    g->MouseActions()->ColSelect = true;
    g->MouseActions()->RowSelect = true;
  });
  TVadOdizadEzev* g = f.grid;
  const Integer y = 8;
  const auto over = [&](Integer col) { return g->CellRect(col, 0).Left + 20; };
  const auto click = [&](Integer x, Integer y, Qt::KeyboardModifiers m) {
    f.Move(x, y);
    f.Press(x, y, m);
    f.Release(x, y);
  };
  click(over(4), y, Qt::NoModifier);
  EXPECT_EQ(g->Selection(), (vcl::TGridRect{4, 1, 4, 9}));
  click(over(2), y, Qt::ShiftModifier);
  EXPECT_EQ(g->Selection(), (vcl::TGridRect{2, 1, 4, 9}));
  EXPECT_EQ(g->Col(), 4);
  EXPECT_EQ(g->Row(), 9);
  click(over(3), y, Qt::ShiftModifier);
  EXPECT_EQ(g->Selection(), (vcl::TGridRect{2, 1, 3, 9}));

  const Integer x = 30;
  const auto down = [&](Integer row) { return g->CellRect(0, row).Top + 5; };
  click(x, down(3), Qt::NoModifier);
  EXPECT_EQ(g->Selection(), (vcl::TGridRect{1, 3, 4, 3}));
  click(x, down(6), Qt::ShiftModifier);
  EXPECT_EQ(g->Selection(), (vcl::TGridRect{1, 3, 4, 6}));
  EXPECT_EQ(g->Row(), 3);
}

namespace {

// A descendant that records what a header press hands its hooks.
class THeaderPressGrid : public TVadOdizadEzev {
 public:
  using TVadOdizadEzev::TVadOdizadEzev;
  std::vector<std::string> scans;
  std::vector<vcl::TGridRect> hooked;
  vcl::TGridRect narrowTo{-1, -1, -1, -1};

 protected:
  void RowScanNotify(Integer stage, Integer row) override {
    scans.push_back(std::to_string(stage) + "," + std::to_string(row));
  }
  void SelectAllHook(vcl::TGridRect& r) override {
    hooked.push_back(r);
    if (narrowTo.Left >= 0) r = narrowTo;
  }
};

}  // namespace

// Fault: a press on a header only set the selection. It now takes the
// focus from the form's other control (a row header only from an open
// editor), runs the exit step once (OnExit), parks and unparks the
// selection without moving the view, empties the disjunct cell marks,
// and a corner press walks the rows and lets SelectAllHook amend the
// rectangle. Without goRangeSelect a header press selects nothing.
TEST(GridMouseSelect, AHeaderPressTakesTheFocusAndRunsTheExitStep) {
  struct Case {
    const char* name;
    Integer col, row;  // the header cell pressed
    bool editorOpen;   // an editor is open on cell (2, 3) at the press
    bool rangeSelect;
    Qt::KeyboardModifiers mods;
    vcl::TGridRect narrow;  // what SelectAllHook answers (-1: leaves it)
    vcl::TGridRect selection;
    bool gridFocused;
    Integer exits;
    std::vector<std::string> scans;
  };
  const vcl::TGridRect keep{-1, -1, -1, -1};
  const std::vector<Case> cases = {
      {"corner", 0, 0, false, true, Qt::NoModifier, keep, {1, 1, 4, 29}, true, 1, {"0,-1", "1,29", "4,-1"}},
      {"corner, hook narrows", 0, 0, false, true, Qt::NoModifier, {2, 3, 3, 5}, {2, 3, 3, 5}, true, 1,
       {"0,-1", "1,29", "4,-1"}},
      {"column header", 2, 0, false, true, Qt::NoModifier, keep, {2, 1, 2, 29}, true, 1, {}},
      {"column header with Ctrl", 4, 0, false, true, Qt::ControlModifier, keep, {4, 1, 4, 29}, true, 1, {}},
      {"row header, no editor", 0, 4, false, true, Qt::NoModifier, keep, {1, 4, 4, 4}, false, 1, {}},
      {"row header from an editor", 0, 4, true, true, Qt::NoModifier, keep, {1, 4, 4, 4}, true, 1, {}},
      {"corner without goRangeSelect", 0, 0, false, false, Qt::NoModifier, keep, {2, 3, 2, 3}, true, 0, {}},
      {"column header without goRangeSelect", 2, 0, false, false, Qt::NoModifier, keep, {2, 3, 2, 3}, true, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    THeaderPressGrid* hooks = nullptr;
    vcl::TEdit* other = nullptr;
    MouseGrid f(
        [&](TVadOdizadEzev* g) {
          g->SetRowCount(30);
          g->MouseActions()->AllSelect = true;
          g->MouseActions()->RowSelect = true;
          g->MouseActions()->ColSelect = true;
          g->MouseActions()->SetDisjunctCellSelect(true);
          auto o = g->Options();
          if (c.editorOpen) o.Include(vcl::goEditing);
          if (!c.rangeSelect) o.Exclude(vcl::goRangeSelect);
          g->SetOptions(o);
        },
        [&](vcl::TForm* form) { return hooks = new THeaderPressGrid(form); });
    TVadOdizadEzev* g = f.grid;
    hooks->narrowTo = c.narrow;
    other = new vcl::TEdit(f.form);
    other->SetParent(f.form);
    other->SetBounds(450, 10, 100, 24);
    // A disjunct mark the press must clear, then the current cell.
    const vcl::TRect marked = g->CellRect(3, 5);
    f.Press(marked.Left + 5, marked.Top + 5, Qt::ControlModifier);
    QTest::mouseRelease(f.W(), Qt::LeftButton, Qt::ControlModifier, f.P(marked.Left + 5, marked.Top + 5));
    vcl::Application->ProcessMessages();
    ASSERT_EQ(g->SelectionMarks().MarkedCells().size(), 1u);
    g->SetSelection({2, 3, 2, 3});
    if (c.editorOpen) {
      g->SetFocus();
      g->ShowCellEditor();
      ASSERT_TRUE(g->EditorActive());
    } else {
      other->SetFocus();
    }
    vcl::Application->ProcessMessages();
    ASSERT_EQ(other->Focused(), !c.editorOpen);
    g->SetTopRow(1);
    Integer exits = 0;
    g->OnExit = [&](vcl::TObject*) { ++exits; };
    const vcl::TRect cell = g->CellRect(c.col, c.row);
    const Integer x = cell.Left + (cell.Right - cell.Left) / 2, y = cell.Top + (cell.Bottom - cell.Top) / 2;
    f.Move(x, y);
    f.Press(x, y, c.mods);
    f.Release(x, y);
    EXPECT_EQ(g->Selection(), c.selection);
    EXPECT_FALSE(g->SelectionParked());
    // The view stays: a column's or the corner's selection ends in the
    // last row, which is not brought into view.
    EXPECT_EQ(g->TopRow(), 1) << "the view moved";
    EXPECT_EQ(g->Focused(), c.gridFocused);
    EXPECT_EQ(exits, c.exits);
    EXPECT_EQ(hooks->scans, c.scans);
    // (The release marks the new selection's cells.)
    if (c.rangeSelect && (c.col > 0) != (c.row > 0)) {
      EXPECT_FALSE(g->SelectionMarks().CellMarked(3, 5));
    }
    if (c.col == 0 && c.row == 0 && c.rangeSelect)
      EXPECT_EQ(hooks->hooked, (std::vector<vcl::TGridRect>{{1, 1, 4, 29}}));
    else
      EXPECT_TRUE(hooks->hooked.empty());
  }
}

// A press on the row half shown at the bottom brings it into view and
// starts a range selection; NoScrollOnPartialRow keeps the view (and ends
// the press there), NoAutoRangeScroll keeps the scroll but starts no range
// selection from that edge row.
TEST(GridMousePress, APressOnThePartlyShownBottomRow) {
  struct Case {
    const char* name;
    bool noScroll, noRange;
    bool scrolls, selecting;
  };
  const Case cases[] = {
      {"plain", false, false, true, true},
      {"NoScrollOnPartialRow", true, false, false, false},
      {"NoAutoRangeScroll", false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseGrid f([&](TVadOdizadEzev* g) {
      g->SetRowCount(40);
      g->MouseActions()->NoScrollOnPartialRow = c.noScroll;
      g->MouseActions()->NoAutoRangeScroll = c.noRange;
    });
    TVadOdizadEzev* g = f.grid;
    ASSERT_TRUE(g->Options().Contains(vcl::goRangeSelect));
    const Integer partial = g->TopRow() + g->VisibleRowCount();
    const Integer x = g->CellRect(2, 1).Left + 20, y = g->ClientHeight() - 3;
    ASSERT_EQ(g->MouseCoord(x, y).Y, partial) << "the bottom row must show only in part";
    f.Move(x, y);
    f.Press(x, y);
    EXPECT_EQ(g->Row(), partial);
    EXPECT_EQ(g->TopRow() > 1, c.scrolls) << g->TopRow();
    EXPECT_EQ(g->GridState() == vcl::gsSelecting, c.selecting);
    f.Release(x, y);
    EXPECT_EQ(g->GridState(), vcl::gsNormal);
  }
}

// A click tells the program which cells it left selected, as a key does:
// the left button always, the right one only with SelectOnRightClick, and
// not when OnSelectCell refused a disjunct mark.
TEST(GridMouseRelease, TheReleaseReportsTheSelection) {
  struct Case {
    const char* name;
    Qt::MouseButton button;
    bool selectOnRightClick;
    bool disjunctRefused;
    std::vector<vcl::TGridRect> expected;
  };
  const std::vector<Case> cases = {
      {"left click on another cell", Qt::LeftButton, false, false, {{3, 4, 3, 4}}},
      {"right click", Qt::RightButton, false, false, {}},
      {"right click with SelectOnRightClick", Qt::RightButton, true, false, {{1, 1, 1, 1}}},
      {"disjunct mark refused", Qt::LeftButton, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseGrid f([&](TVadOdizadEzev* g) {
      g->MouseActions()->SelectOnRightClick = c.selectOnRightClick;
      if (c.disjunctRefused) {
        g->MouseActions()->SetDisjunctCellSelect(true);
        g->OnSelectCell = [](vcl::TObject*, Integer, Integer, bool& can) { can = false; };
      }
    });
    std::vector<vcl::TGridRect> changes;
    f.grid->OnSelectionChanged = [&](vcl::TObject*, Integer l, Integer t, Integer r, Integer b) {
      changes.push_back({l, t, r, b});
    };
    const vcl::TRect cell = f.grid->CellRect(3, 4);
    QTest::mouseClick(f.W(), c.button, Qt::NoModifier, f.P(cell.Left + 20, cell.Top + 8));
    vcl::Application->ProcessMessages();
    EXPECT_EQ(changes, c.expected);
  }
}
