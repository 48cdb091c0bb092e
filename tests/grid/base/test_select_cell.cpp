// Moves of the current cell by real keys on a shown grid: a covered cell
// of a merged block hands the focus to the block's base cell (and opens
// its editor with DirectEdit), the footer's own row is never current, a
// row reaching under a footer scrolls clear of it, and the active row's
// colour leaves the old row once the current cell moved on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <string>

#include "grid/GridComponent.h"
#include "grid/GridFooter.h"
#include "grid/GridOptions.h"
#include "grid/GridSettings.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"

using namespace grid;

namespace {

struct MoveGrid {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;

  explicit MoveGrid(Integer rows = 8) {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 600, 420);
    grid = new TVadOdizadEzev(form);
    grid->SetColCount(5);
    grid->SetRowCount(rows);
    grid->SetDefaultColWidth(64);
    for (Integer c = 0; c < 5; ++c)
      for (Integer r = 0; r < rows; ++r) grid->SetCells(c, r, "c" + std::to_string(c) + "r" + std::to_string(r));
    grid->SetBounds(10, 10, 400, 300);
    grid->SetParent(form);
    form->Show();
    grid->SetFocus();
    vcl::Application->ProcessMessages();
  }
  ~MoveGrid() { vcl::Free(form); }
  void RangeSelect(bool on) {
    auto o = grid->Options();
    if (on)
      o.Include(vcl::goRangeSelect);
    else
      o.Exclude(vcl::goRangeSelect);
    grid->SetOptions(o);
  }
  QWidget* W() { return grid->Widget(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(W(), key, m);
    vcl::Application->ProcessMessages();
  }
  void At(Integer col, Integer row) {
    grid->SetCol(col);
    grid->SetRow(row);
  }
  vcl::TGridCoord Current() const { return {grid->Col(), grid->Row()}; }
  QImage Grab() {
    vcl::Application->ProcessMessages();
    return W()->grab().toImage();
  }
  QRgb Pixel(const QImage& img, Integer x, Integer y) {
    const vcl::TPoint s = grid->ClientToScreen({x, y});
    const QPoint p = W()->mapFromGlobal(QPoint(s.X, s.Y));
    return img.pixel(p.x(), p.y()) & 0xFFFFFF;
  }
};

std::string SelectCellPng(const char* name) { return std::string(TOLVANE_BUILD_DIR) + "/" + name; }

}  // namespace

TEST(GridSelectCell, ACoveredCellOfAMergedBlockHandsTheFocusToItsBase) {
  struct Case {
    const char* name;
    Integer fromCol, fromRow;
    Qt::Key key;
  };
  // The block covers columns 2..3 and rows 2..3.
  const Case cases[] = {
      {"up into its bottom right", 3, 4, Qt::Key_Up},
      {"left into its top right", 4, 2, Qt::Key_Left},
      {"left into its bottom right", 4, 3, Qt::Key_Left},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoveGrid f;
    f.RangeSelect(false);
    f.grid->MergeCells(2, 2, 2, 2);
    f.At(c.fromCol, c.fromRow);
    f.Key(c.key);
    EXPECT_EQ(f.Current(), (vcl::TGridCoord{2, 2}));
    EXPECT_FALSE(f.grid->EditorMode());
  }
  // Set by the program, the same; with range selection the covered cell
  // itself becomes current, so that a range can start there.
  for (bool range : {false, true}) {
    SCOPED_TRACE(range ? "range selection" : "no range selection");
    MoveGrid f;
    f.RangeSelect(range);
    f.grid->MergeCells(2, 2, 2, 2);
    f.At(3, 1);
    f.grid->SetRow(3);
    EXPECT_EQ(f.Current(), range ? (vcl::TGridCoord{3, 3}) : (vcl::TGridCoord{2, 2}));
  }
}

TEST(GridSelectCell, DirectEditOpensTheEditorOnTheBlocksBase) {
  MoveGrid f;
  auto o = f.grid->Options();
  o.Include(vcl::goEditing);
  f.grid->SetOptions(o);
  f.grid->MouseActions()->DirectEdit = true;
  f.RangeSelect(false);
  f.grid->MergeCells(2, 2, 2, 2);
  f.grid->SetCells(2, 2, "merged");
  f.At(3, 4);
  f.Key(Qt::Key_Up);
  EXPECT_EQ(f.Current(), (vcl::TGridCoord{2, 2}));
  ASSERT_TRUE(f.grid->EditorMode());
  ASSERT_NE(f.grid->InplaceEditor(), nullptr);
  EXPECT_EQ(f.grid->InplaceEditor()->Text(), "merged");
}

TEST(GridSelectCell, TheFooterRowIsNeverCurrent) {
  MoveGrid f(8);
  f.grid->FloatingFooter()->SetFooterStyle(fsFixedLastRow);
  f.grid->FloatingFooter()->SetVisible(true);
  vcl::Application->ProcessMessages();
  f.At(1, 6);
  f.Key(Qt::Key_Down);
  EXPECT_EQ(f.Current(), (vcl::TGridCoord{1, 6}));
  f.grid->SetRow(7);
  EXPECT_EQ(f.grid->Row(), 6);
  // Without the footer the last row is an ordinary row again.
  f.grid->FloatingFooter()->SetVisible(false);
  f.Key(Qt::Key_Down);
  EXPECT_EQ(f.grid->Row(), 7);
}

TEST(GridSelectCell, ARowReachingUnderTheFooterScrollsClearOfIt) {
  MoveGrid f(40);
  f.grid->FloatingFooter()->SetFooterStyle(fsColumnPreview);
  f.grid->FloatingFooter()->SetVisible(true);
  vcl::Application->ProcessMessages();
  vcl::TWinControl* panel = f.grid->FooterPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->Visible());
  const Integer cover = panel->Top();
  ASSERT_LT(cover, f.grid->ClientHeight());
  f.At(1, 1);
  bool scrolled = false;
  for (int i = 0; i < 30; ++i) {
    const Integer top = f.grid->TopRow();
    f.Key(Qt::Key_Down);
    const vcl::TRect r = f.grid->CellRect(1, f.grid->Row());
    ASSERT_LE(r.Bottom, cover) << "row " << f.grid->Row();
    if (f.grid->TopRow() != top) scrolled = true;
  }
  EXPECT_TRUE(scrolled);
  const QImage img = f.Grab();
  img.save(QString::fromStdString(SelectCellPng("grid-select-above-footer.png")));
}

TEST(GridSelectCell, TheActiveRowColourFollowsTheCurrentRow) {
  MoveGrid f;
  f.grid->SetActiveRowShow(true);
  f.grid->SetActiveRowColor(0x00D0FF);  // BGR: a strong yellow
  const QRgb yellow = 0xFFD000;
  f.At(1, 2);
  f.Grab();
  f.Key(Qt::Key_Down);
  f.Key(Qt::Key_Down);
  const QImage img = f.Grab();
  img.save(QString::fromStdString(SelectCellPng("grid-select-active-row.png")));
  // A cell of the old rows beside the moved column, and one of the new row.
  auto inside = [&](Integer col, Integer row) {
    const vcl::TRect r = f.grid->CellRect(col, row);
    return f.Pixel(img, r.Right - 6, r.Bottom - 4);
  };
  EXPECT_EQ(inside(3, 4), yellow);
  EXPECT_NE(inside(3, 2), yellow);
  EXPECT_NE(inside(3, 3), yellow);
}
