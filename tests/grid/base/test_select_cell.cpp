// Moves of the current cell by real keys on a shown grid: a covered cell
// of a merged block hands the focus to the block's base cell (and opens
// its editor with DirectEdit), the footer's own row is never current, a
// row reaching under a footer scrolls clear of it, the active row's
// colour leaves the old row once the current cell moved on, and editing
// follows the cells that may be edited without overriding the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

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
  // A key to whatever has the focus: the grid or its open editor.
  void KeyToFocus(Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target != nullptr ? target : W(), key);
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

namespace {

void Editing(TVadOdizadEzev* grid, bool on) {
  auto o = grid->Options();
  if (on)
    o.Include(vcl::goEditing);
  else
    o.Exclude(vcl::goEditing);
  grid->SetOptions(o);
}

}  // namespace

// The owner refuses column 2: the move onto it switches editing off, the
// move on to column 3 (or back to 1) switches it on again, and F2 opens
// the editor exactly where editing is on.
TEST(GridSelectCell, EditingFollowsTheCellsTheOwnerAllows) {
  MoveGrid f;
  Editing(f.grid, true);
  f.grid->OnCanEditCell = [](vcl::TObject*, Integer, Integer col, bool& can) { can = can && col != 2; };
  f.At(1, 1);
  struct Step {
    Qt::Key key;
    Integer col;
    bool editing;
  };
  const Step steps[] = {{Qt::Key_Right, 2, false}, {Qt::Key_Right, 3, true}, {Qt::Key_Left, 2, false},
                        {Qt::Key_Left, 1, true},   {Qt::Key_Right, 2, false}, {Qt::Key_Down, 2, false},
                        {Qt::Key_Right, 3, true}};
  Integer row = 1;
  for (const Step& s : steps) {
    if (s.key == Qt::Key_Down) ++row;
    f.Key(s.key);
    const std::string label = "to " + std::to_string(s.col) + "," + std::to_string(row);
    ASSERT_EQ(f.Current(), (vcl::TGridCoord{s.col, row})) << label;
    EXPECT_EQ(f.grid->Options().Contains(vcl::goEditing), s.editing) << label;
    f.Key(Qt::Key_F2);
    EXPECT_EQ(f.grid->EditorMode(), s.editing) << label;
    if (f.grid->EditorMode()) f.KeyToFocus(Qt::Key_Escape);
    EXPECT_FALSE(f.grid->EditorMode()) << label;
  }
}

// Editing the program itself switched off stays off, on cells the owner
// allows and on cells with properties; switched off while the grid had it
// off for a refused cell, it stays off as well.
TEST(GridSelectCell, TheProgramsOwnSwitchOffStays) {
  for (bool fromRefusedCell : {false, true}) {
    SCOPED_TRACE(fromRefusedCell ? "switched off on a refused cell" : "switched off on an editable cell");
    MoveGrid f;
    Editing(f.grid, true);
    f.grid->OnCanEditCell = [](vcl::TObject*, Integer, Integer col, bool& can) { can = col != 2; };
    f.grid->Model().CellProperties(3, 1).SetBrushColor(0x00FF00);
    f.At(fromRefusedCell ? 2 : 1, 1);
    if (fromRefusedCell) {
      // The grid's own switch-off, then the program's: the program wins
      // once it turns editing on and off again.
      ASSERT_FALSE(f.grid->Options().Contains(vcl::goEditing));
      Editing(f.grid, true);
    }
    Editing(f.grid, false);
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left}) {
      f.Key(key);
      EXPECT_FALSE(f.grid->Options().Contains(vcl::goEditing)) << f.grid->Col();
      f.Key(Qt::Key_F2);
      EXPECT_FALSE(f.grid->EditorMode()) << f.grid->Col();
    }
  }
}

// A read-only cell switches editing off; a cell with properties that may
// be edited brings it back, although editing was off when it was asked.
TEST(GridSelectCell, EditingComesBackForACellWithProperties) {
  MoveGrid f;
  Editing(f.grid, true);
  f.grid->Model().CellProperties(2, 1).ReadOnly = true;
  f.grid->Model().CellProperties(3, 1).SetBrushColor(0x00FF00);
  f.At(1, 1);
  f.Key(Qt::Key_Right);
  EXPECT_FALSE(f.grid->Options().Contains(vcl::goEditing));
  f.Key(Qt::Key_Right);
  ASSERT_EQ(f.Current(), (vcl::TGridCoord{3, 1}));
  EXPECT_TRUE(f.grid->Options().Contains(vcl::goEditing));
  f.Key(Qt::Key_F2);
  ASSERT_TRUE(f.grid->EditorMode());
  ASSERT_NE(f.grid->InplaceEditor(), nullptr);
  EXPECT_EQ(f.grid->InplaceEditor()->Text(), "c3r1");
}

// A refused move switches nothing: editing stays as the current cell
// wants it.
TEST(GridSelectCell, ARefusedMoveKeepsEditing) {
  MoveGrid f;
  Editing(f.grid, true);
  f.grid->OnCanEditCell = [](vcl::TObject*, Integer, Integer col, bool& can) { can = col != 2; };
  f.grid->OnCellChanging = [](vcl::TObject*, Integer, Integer, Integer, Integer newCol, bool& allow) {
    allow = newCol != 2;
  };
  f.At(1, 1);
  f.Key(Qt::Key_Right);
  EXPECT_EQ(f.Current(), (vcl::TGridCoord{1, 1}));
  EXPECT_TRUE(f.grid->Options().Contains(vcl::goEditing));
  f.Key(Qt::Key_F2);
  EXPECT_TRUE(f.grid->EditorMode());
}

// Tab from a refused cell the arrows reached still passes over refused
// cells, and editing is on again where it lands.
TEST(GridSelectCell, TabFromARefusedCellLandsWithEditingOn) {
  MoveGrid f;
  auto o = f.grid->Options();
  o.Include(vcl::goEditing);
  o.Include(vcl::goTabs);
  f.grid->SetOptions(o);
  f.grid->Navigation()->AdvanceAutoEdit = false;
  f.grid->OnCanEditCell = [](vcl::TObject*, Integer, Integer col, bool& can) { can = col != 2 && col != 3; };
  f.At(1, 1);
  f.Key(Qt::Key_Right);
  ASSERT_FALSE(f.grid->Options().Contains(vcl::goEditing));
  f.Key(Qt::Key_Tab);
  EXPECT_EQ(f.Current(), (vcl::TGridCoord{4, 1}));
  EXPECT_TRUE(f.grid->Options().Contains(vcl::goEditing));
  f.Key(Qt::Key_F2);
  EXPECT_TRUE(f.grid->EditorMode());
}

// An edit open in the text editor when the arrows leave for a cell that
// may not be edited is validated and kept in its own cell before editing
// goes off; a refused value keeps the current cell where it was.
TEST(GridSelectCell, AnOpenEditIsValidatedBeforeEditingGoesOff) {
  for (bool valid : {true, false}) {
    SCOPED_TRACE(valid ? "valid" : "refused");
    MoveGrid f;
    Editing(f.grid, true);
    f.grid->OnCanEditCell = [](vcl::TObject*, Integer row, Integer, bool& can) { can = row != 2; };
    std::vector<std::string> validated;
    f.grid->OnCellValidate = [&](vcl::TObject*, Integer col, Integer row, AnsiString& value, bool& ok) {
      validated.push_back(std::to_string(col) + "," + std::to_string(row) + " " + value);
      ok = valid;
    };
    f.At(1, 1);
    f.Key(Qt::Key_F2);
    ASSERT_TRUE(f.grid->EditorMode());
    // F2 selects the text; the typed word replaces it.
    QTest::keyClicks(QApplication::focusWidget(), "new");
    f.KeyToFocus(Qt::Key_Down);
    EXPECT_EQ(validated, (std::vector<std::string>{"1,1 new"}));
    if (valid) {
      EXPECT_EQ(f.Current(), (vcl::TGridCoord{1, 2}));
      EXPECT_EQ(f.grid->Cells(1, 1), "new");
      EXPECT_FALSE(f.grid->Options().Contains(vcl::goEditing));
      EXPECT_FALSE(f.grid->EditorMode());
    } else {
      EXPECT_EQ(f.Current(), (vcl::TGridCoord{1, 1}));
      EXPECT_TRUE(f.grid->Options().Contains(vcl::goEditing));
    }
  }
}

// A spin editor's value, still open when a click picks a cell that may not
// be edited, is validated once, written to its own cell, and the editor
// closes as editing goes off.
TEST(GridSelectCell, AClickAwayFromAnOpenSpinEditorKeepsItsValue) {
  MoveGrid f;
  Editing(f.grid, true);
  f.grid->OnGetEditorType = [](vcl::TObject*, Integer, Integer, TEditorType& editor) { editor = edSpinEdit; };
  f.grid->OnCanEditCell = [](vcl::TObject*, Integer, Integer col, bool& can) { can = col != 3; };
  std::vector<std::string> validated;
  f.grid->OnCellValidate = [&](vcl::TObject*, Integer col, Integer row, AnsiString& value, bool&) {
    validated.push_back(std::to_string(col) + "," + std::to_string(row) + " " + value);
  };
  f.grid->SetCells(1, 1, "5");
  f.At(1, 1);
  f.Key(Qt::Key_F2);
  vcl::TWinControl* spin = f.grid->ActiveEditorControl();
  ASSERT_NE(spin, nullptr);
  QTest::keyClicks(QApplication::focusWidget(), "7");
  vcl::Application->ProcessMessages();
  ASSERT_EQ(f.grid->ActiveEditorControl(), spin);
  ASSERT_EQ(spin->Text(), "7");
  const vcl::TRect r = f.grid->CellRect(3, 2);
  const vcl::TPoint s = f.grid->ClientToScreen({r.Left + 10, r.Top + 5});
  QTest::mouseClick(f.W(), Qt::LeftButton, Qt::NoModifier, f.W()->mapFromGlobal(QPoint(s.X, s.Y)));
  vcl::Application->ProcessMessages();
  EXPECT_EQ(f.Current(), (vcl::TGridCoord{3, 2}));
  EXPECT_EQ(f.grid->Cells(1, 1), "7");
  EXPECT_EQ(validated, (std::vector<std::string>{"1,1 7"}));
  EXPECT_EQ(f.grid->ActiveEditorControl(), nullptr);
  EXPECT_FALSE(spin->Visible());
  EXPECT_FALSE(f.grid->Options().Contains(vcl::goEditing));
}
