// Keys on the grid: with MoveScrollOnly the vertical keys scroll the view
// and leave the current cell (no event); with SkipFixedCells the arrows
// jump over cells the owner calls fixed and stay when nothing lies beyond.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "grid/GridComponent.h"
#include "grid/GridSearch.h"
#include "grid/GridUndoRedo.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/QtHost.h"

using namespace grid;

namespace {

struct TKeyGrid {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  int keyEvents = 0;
  TKeyGrid() {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 600, 400);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetColCount(6);
    grid->SetRowCount(60);
    grid->OnKeyDown = [this](vcl::TObject*, Word&, vcl::TShiftState) { ++keyEvents; };
    form->Show();
  }
  ~TKeyGrid() { vcl::Free(form); }
  void Key(Word key) { grid->Perform(vcl::WM_KEYDOWN, key, 0); }
  TCellGraphic* Graphic(Integer col, Integer row, TCellType type) {
    grid->Model().CellProperties(col, row).SetGraphic(std::make_unique<TCellGraphic>());
    TCellGraphic* graphic = grid->Model().CellProperties(col, row).Graphic();
    graphic->CellType = type;
    return graphic;
  }
};

}  // namespace

TEST(GridKeys, MoveScrollOnlyScrollsAndKeepsTheCell) {
  TKeyGrid g;
  g.grid->Navigation()->MoveScrollOnly = true;
  g.grid->SetRow(3);
  g.grid->SetCol(2);
  const Integer visible = g.grid->VisibleRowCount();
  ASSERT_GT(visible, 2);
  ASSERT_LT(visible + 1, 60);
  struct Step {
    Word key;
    Integer top;
  } steps[] = {
      {vcl::VK_DOWN, 2},
      {vcl::VK_NEXT, 2 + visible},
      {vcl::VK_UP, 1 + visible},
      {vcl::VK_END, 60 - visible},
      {vcl::VK_DOWN, 60 - visible},  // the last page: no further
      {vcl::VK_HOME, 1},
      {vcl::VK_UP, 1},  // the first row already shows
      {vcl::VK_PRIOR, 1},
  };
  for (const Step& s : steps) {
    g.Key(s.key);
    EXPECT_EQ(g.grid->TopRow(), s.top) << s.key;
    EXPECT_EQ(g.grid->Row(), 3) << s.key;
    EXPECT_EQ(g.grid->Col(), 2) << s.key;
  }
  EXPECT_EQ(g.keyEvents, 0);
  // Left and Right still move.
  g.Key(vcl::VK_RIGHT);
  EXPECT_EQ(g.grid->Col(), 3);
}

TEST(GridKeys, SkipFixedCellsJumpsOverOwnerFixedCells) {
  TKeyGrid g;
  // Columns 2 and 3 and row 5 count as fixed; so does column 5 of row 1.
  g.grid->OnIsFixedCell = [](vcl::TObject*, Integer row, Integer col, bool& fixed) {
    fixed = col == 2 || col == 3 || row == 5 || (row == 1 && col == 5);
  };
  struct Case {
    Integer col, row;
    Word key;
    Integer toCol, toRow;
    bool consumed;
  } cases[] = {
      {1, 1, vcl::VK_RIGHT, 4, 1, true},
      {4, 1, vcl::VK_LEFT, 1, 1, true},
      {4, 1, vcl::VK_RIGHT, 4, 1, true},  // only fixed cells beyond: stays
      {1, 4, vcl::VK_DOWN, 1, 6, true},
      {1, 6, vcl::VK_UP, 1, 4, true},
      {1, 2, vcl::VK_DOWN, 1, 3, false},  // a plain step
      {4, 2, vcl::VK_RIGHT, 5, 2, false},
  };
  for (const Case& c : cases) {
    g.grid->SetCol(c.col);
    g.grid->SetRow(c.row);
    g.keyEvents = 0;
    g.Key(c.key);
    EXPECT_EQ(g.grid->Col(), c.toCol) << c.col << "," << c.row << " key " << c.key;
    EXPECT_EQ(g.grid->Row(), c.toRow) << c.col << "," << c.row << " key " << c.key;
    // A consumed key fires OnKeyDown once itself; a plain one through the
    // class library, also once.
    EXPECT_EQ(g.keyEvents, 1) << c.col << "," << c.row << " key " << c.key;
  }
  // Switched off, the arrows do not jump: a cell the owner calls fixed
  // refuses to become current, so the step ends where it began.
  g.grid->Navigation()->SkipFixedCells = false;
  g.grid->SetCol(1);
  g.grid->SetRow(1);
  g.Key(vcl::VK_RIGHT);
  EXPECT_EQ(g.grid->Col(), 1);
  g.grid->SetRow(4);
  g.Key(vcl::VK_DOWN);
  EXPECT_EQ(g.grid->Row(), 4);
}

// AppendOnArrowDown: Down on the last data row appends an empty row and
// moves into it, from the grid as from an editor handing the key over
// (once, also where the floating footer keeps the last row).
TEST(GridKeys, DownOnTheLastDataRowAppendsARow) {
  struct Case {
    const char* name;
    bool append, allow, floating, fromEditor;
    Integer startRow;
    // Rows afterwards, the current row, the rows OnAutoAddRow reported.
    Integer rows, row;
    std::vector<Integer> added;
  };
  const Case cases[] = {
      {"last data row", true, true, false, false, 4, 6, 5, {4}},
      {"refused", true, false, false, false, 4, 5, 4, {}},
      {"switched off", false, true, false, false, 4, 5, 4, {}},
      {"a row above the last", true, true, false, false, 3, 5, 4, {}},
      {"from an editor", true, true, false, true, 4, 6, 5, {4}},
      {"from an editor, floating footer", true, true, true, true, 3, 6, 4, {4}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TKeyGrid g;
    g.grid->SetRowCount(5);
    for (Integer r = 1; r < 5; ++r) g.grid->SetCells(1, r, "r" + std::to_string(r));
    if (k.floating) {
      g.grid->FloatingFooter()->SetVisible(true);
      // Down is not stopped short of the footer row here.
      g.grid->Navigation()->SkipFixedCells = false;
    }
    g.grid->Navigation()->AppendOnArrowDown = k.append;
    std::vector<Integer> added;
    g.grid->OnAutoAddRow = [&](vcl::TObject*, Integer row) { added.push_back(row); };
    g.grid->OnCanAddRow = [&](vcl::TObject*, bool& canAdd) { canAdd = k.allow; };
    g.grid->SetCol(1);
    g.grid->SetRow(k.startRow);
    if (k.fromEditor)
      g.grid->EditorLeaveKey(vcl::VK_DOWN, {});
    else
      g.Key(vcl::VK_DOWN);
    EXPECT_EQ(g.grid->RowCount(), k.rows);
    EXPECT_EQ(g.grid->Row(), k.row);
    EXPECT_EQ(added, k.added);
    // The rows typed stay where they were; an appended row is empty.
    for (Integer r = 1; r <= k.startRow; ++r) EXPECT_EQ(g.grid->Cells(1, r), "r" + std::to_string(r)) << r;
    if (k.rows > 5 && !k.floating) {
      EXPECT_EQ(g.grid->Cells(1, 5), "");
    }
  }
}

// With the search footer shown the keys that reach the last row bring it
// clear of the footer's panel, and on the last page the keys that would
// leave the grid's last row or its outer cells are the grid's.
TEST(GridKeys, TheLastRowComesClearOfTheSearchFooter) {
  TKeyGrid g;
  g.grid->SetBounds(0, 0, 400, 200);
  g.grid->SetRowCount(30);
  g.grid->SearchFooter()->Visible = true;
  g.grid->UpdateSearchPanel();
  vcl::Application->ProcessMessages();
  ASSERT_NE(g.grid->SearchPanel(), nullptr);
  const Integer panelTop = g.grid->ClientHeight() - g.grid->SearchPanel()->Height();
  ASSERT_LT(panelTop, g.grid->ClientHeight());
  struct Step {
    const char* name;
    Integer col;
    Word key;
    Integer toCol, toRow;
  };
  const Step steps[] = {
      {"down onto the last row", 1, vcl::VK_DOWN, 1, 29},
      {"down on the last row", 1, vcl::VK_DOWN, 1, 29},
      {"right at the last column", 5, vcl::VK_RIGHT, 5, 29},
      {"left at the first column", 1, vcl::VK_LEFT, 1, 29},
      {"right inside the row", 3, vcl::VK_RIGHT, 4, 29},
  };
  g.grid->SetRow(28);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    g.grid->SetCol(s.col);
    g.keyEvents = 0;
    g.Key(s.key);
    EXPECT_EQ(g.grid->Col(), s.toCol);
    EXPECT_EQ(g.grid->Row(), s.toRow);
    EXPECT_EQ(g.keyEvents, 1);
    const vcl::TRect last = g.grid->CellRect(g.grid->Col(), 29);
    ASSERT_FALSE(last.IsEmpty());
    EXPECT_LE(last.Bottom, panelTop + 2);
  }
}

// Home and End: to the first and last data row with heFirstLastRow (the
// column kept, Shift stretching the selection over whole rows, a footer
// row never reached), to the first and last column with row selection.
TEST(GridKeys, HomeAndEndByHomeEndKey) {
  TKeyGrid g;
  g.grid->Navigation()->HomeEndKey = heFirstLastRow;
  g.grid->SetCol(3);
  g.grid->SetRow(20);
  g.Key(vcl::VK_END);
  EXPECT_EQ(g.grid->Row(), 59);
  EXPECT_EQ(g.grid->Col(), 3);
  g.Key(vcl::VK_HOME);
  EXPECT_EQ(g.grid->Row(), 1);
  EXPECT_EQ(g.grid->Col(), 3);
  EXPECT_EQ(g.keyEvents, 2);
  // Shift: whole rows from where the key started.
  g.grid->SetRow(10);
  vcl::SetInputModifiers(Qt::ShiftModifier);
  g.Key(vcl::VK_END);
  vcl::SetInputModifiers(Qt::NoModifier);
  EXPECT_EQ(g.grid->Row(), 59);
  // The class library keeps a selection off the fixed column.
  EXPECT_EQ(g.grid->Selection(), (vcl::TGridRect{1, 10, 5, 59}));
  // A fixed footer row is not the last data row.
  g.grid->SetFixedFooters(1);
  g.Key(vcl::VK_END);
  EXPECT_EQ(g.grid->Row(), 58);
  EXPECT_EQ(g.grid->TopRow(), 60 - g.grid->VisibleRowCount());

  // Columns, with row selection.
  TKeyGrid c;
  auto options = c.grid->Options();
  options.Include(vcl::goRowSelect);
  c.grid->SetOptions(options);
  c.grid->SetRow(4);
  c.grid->SetCol(3);
  c.Key(vcl::VK_END);
  EXPECT_EQ(c.grid->Col(), 5);
  EXPECT_EQ(c.grid->Row(), 4);
  c.Key(vcl::VK_HOME);
  EXPECT_EQ(c.grid->Col(), 1);
  EXPECT_EQ(c.grid->LeftCol(), 1);
}

TEST(GridKeys, HomeAndEndKeepTheDisjunctRowMarksInStep) {
  TKeyGrid g;
  g.grid->Navigation()->HomeEndKey = heFirstLastRow;
  g.grid->MouseActions()->SetDisjunctRowSelect(true);
  const auto shifted = [&](Word key) {
    vcl::SetInputModifiers(Qt::ShiftModifier);
    g.Key(key);
    vcl::SetInputModifiers(Qt::NoModifier);
  };
  // Plain End: the old marks go, the row reached is the only one marked.
  g.grid->SetRowMarked(5, true);
  g.grid->SetRowMarked(7, true);
  g.grid->SetRow(20);
  g.Key(vcl::VK_END);
  EXPECT_EQ(g.grid->Row(), 59);
  EXPECT_EQ(g.grid->MarkedRows(), (std::vector<Integer>{59}));
  // Plain Home likewise.
  g.Key(vcl::VK_HOME);
  EXPECT_EQ(g.grid->MarkedRows(), (std::vector<Integer>{1}));
  // Shift+End adds the rows from the start row down and keeps row 1.
  g.grid->SetRow(56);
  g.grid->SetRowMarked(3, true);
  shifted(vcl::VK_END);
  EXPECT_EQ(g.grid->MarkedRows(), (std::vector<Integer>{1, 3, 56, 57, 58, 59}));
  // Shift+Home from row 4: rows 1 to 4, the marks below kept.
  g.grid->SetRow(4);
  shifted(vcl::VK_HOME);
  EXPECT_EQ(g.grid->Row(), 1);
  EXPECT_EQ(g.grid->Selection(), (vcl::TGridRect{1, 1, 5, 4}));
  EXPECT_EQ(g.grid->MarkedRows(), (std::vector<Integer>{1, 3, 56, 57, 58, 59, 2, 4}));
  EXPECT_EQ(g.keyEvents, 4);
}

TEST(GridKeys, KeepHorizScrollHoldsTheColumnsOfRowSelection) {
  struct Case {
    Word key;
    bool keep;
    Integer toRow;
    Integer left;
  };
  // Column 1 is current; the view was scrolled to column 8 beforehand.
  const Case cases[] = {
      {vcl::VK_DOWN, false, 11, 1}, {vcl::VK_DOWN, true, 11, 8},  {vcl::VK_UP, false, 9, 1},
      {vcl::VK_UP, true, 9, 8},     {vcl::VK_NEXT, true, -1, 8},  {vcl::VK_PRIOR, true, -1, 8},
      {vcl::VK_NEXT, false, -1, 1}, {vcl::VK_HOME, true, 1, 8},   {vcl::VK_END, true, 59, 8},
      {vcl::VK_HOME, false, 1, 1},  {vcl::VK_END, false, 59, 1},
  };
  for (const Case& c : cases) {
    TKeyGrid g;
    g.grid->SetColCount(20);
    g.grid->Navigation()->HomeEndKey = heFirstLastRow;
    g.grid->Navigation()->KeepHorizScroll = c.keep;
    auto options = g.grid->Options();
    options.Include(vcl::goRowSelect);
    g.grid->SetOptions(options);
    g.grid->SetCol(1);
    g.grid->SetRow(10);
    ASSERT_LT(g.grid->VisibleColCount(), 19);
    g.grid->SetLeftCol(8);
    ASSERT_EQ(g.grid->LeftCol(), 8);
    g.Key(c.key);
    if (c.toRow >= 0) {
      EXPECT_EQ(g.grid->Row(), c.toRow) << c.key << " keep " << c.keep;
    }
    EXPECT_NE(g.grid->Row(), 10) << c.key << " keep " << c.keep;
    EXPECT_EQ(g.grid->Col(), 1) << c.key << " keep " << c.keep;
    EXPECT_EQ(g.grid->LeftCol(), c.left) << c.key << " keep " << c.keep;
  }
  // Scrolled to the first columns already, a key is plain.
  TKeyGrid g;
  g.grid->SetColCount(20);
  g.grid->Navigation()->KeepHorizScroll = true;
  auto options = g.grid->Options();
  options.Include(vcl::goRowSelect);
  g.grid->SetOptions(options);
  g.grid->SetCol(12);
  g.grid->SetRow(10);
  ASSERT_GT(g.grid->LeftCol(), 1);
  g.grid->SetLeftCol(1);
  g.Key(vcl::VK_DOWN);
  EXPECT_EQ(g.grid->Row(), 11);
  EXPECT_GT(g.grid->LeftCol(), 1);
}

TEST(GridKeys, EnterAndSpaceOnCellControls) {
  // Row 2 holds, from column 1: a check box, a data check box, a radio
  // button (row 4 of that column holds the one set), a button and a bitmap
  // button.
  enum Setting { None = 0, Editing = 1, CheckAlways = 2, RadioAlways = 4, Refuse = 8 };
  struct Case {
    Integer col;
    Word key;
    int settings;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {1, vcl::VK_SPACE, None, {}},
      {1, vcl::VK_SPACE, CheckAlways, {"change 1,2 1", "click 1,2 1"}},
      {1, vcl::VK_SPACE, Editing, {"change 1,2 1", "click 1,2 1"}},
      {1, vcl::VK_SPACE, Editing | Refuse, {}},
      {1, vcl::VK_SPACE, CheckAlways | Refuse, {"change 1,2 1", "click 1,2 1"}},
      {1, vcl::VK_RETURN, Editing, {}},
      {2, vcl::VK_SPACE, Editing, {"change 2,2 1", "click 2,2 1"}},
      {2, vcl::VK_SPACE, None, {}},
      {3, vcl::VK_SPACE, Editing, {"radio 3,2"}},
      {3, vcl::VK_SPACE, RadioAlways, {"radio 3,2"}},
      {3, vcl::VK_SPACE, CheckAlways, {}},
      {3, vcl::VK_SPACE, Editing | Refuse, {}},
      {4, vcl::VK_RETURN, Editing, {"button 4,2"}},
      {4, vcl::VK_SPACE, Editing, {"button 4,2"}},
      {4, vcl::VK_SPACE, CheckAlways | RadioAlways, {}},
      {5, vcl::VK_SPACE, Editing, {"button 5,2"}},
  };
  for (const Case& c : cases) {
    TKeyGrid g;
    const TCellType types[] = {ctCheckBox, ctDataCheckBox, ctRadioButton, ctButton, ctBitButton};
    for (Integer col = 1; col <= 5; ++col) g.Graphic(col, 2, types[col - 1]);
    g.grid->SetCells(2, 2, "N");
    g.Graphic(3, 4, ctRadioButton)->CellBoolean = true;
    auto options = g.grid->Options();
    if (c.settings & Editing) options.Include(vcl::goEditing);
    g.grid->SetOptions(options);
    g.grid->ControlLook()->CheckAlwaysActive = (c.settings & CheckAlways) != 0;
    g.grid->ControlLook()->RadioAlwaysActive = (c.settings & RadioAlways) != 0;
    if (c.settings & Refuse) g.grid->OnCanEditCell = [](vcl::TObject*, Integer, Integer, bool& can) { can = false; };
    g.grid->ShowModified()->Enabled = true;
    std::vector<std::string> events;
    const auto at = [](Integer col, Integer row) { return std::to_string(col) + "," + std::to_string(row); };
    g.grid->OnCheckBoxChange = [&](vcl::TObject*, Integer col, Integer row, bool state) {
      events.push_back("change " + at(col, row) + " " + std::to_string(state));
    };
    g.grid->OnCheckBoxClick = [&](vcl::TObject*, Integer col, Integer row, bool state) {
      events.push_back("click " + at(col, row) + " " + std::to_string(state));
    };
    g.grid->OnRadioButtonClick = [&](vcl::TObject*, Integer col, Integer row) { events.push_back("radio " + at(col, row)); };
    g.grid->OnButtonClick = [&](vcl::TObject*, Integer col, Integer row) { events.push_back("button " + at(col, row)); };
    g.grid->SetCol(c.col);
    g.grid->SetRow(2);
    g.Key(c.key);
    const std::string label = std::to_string(c.col) + " key " + std::to_string(c.key) + " settings " +
                              std::to_string(c.settings);
    EXPECT_EQ(events, c.events) << label;
    const bool acted = !c.events.empty();
    EXPECT_EQ(g.grid->Model().CellGraphic(1, 2)->CellBoolean, acted && c.col == 1) << label;
    EXPECT_EQ(g.grid->Cells(2, 2), acted && c.col == 2 ? "Y" : "N") << label;
    EXPECT_EQ(g.grid->CheckBoxChecked(2, 2), acted && c.col == 2) << label;
    // The set radio button moves to row 2 only.
    EXPECT_EQ(g.grid->Model().CellGraphic(3, 2)->CellBoolean, acted && c.col == 3) << label;
    EXPECT_EQ(g.grid->Model().CellGraphic(3, 4)->CellBoolean, !(acted && c.col == 3)) << label;
    // A check box turned over by the key marks its row modified.
    EXPECT_EQ(g.grid->RowIsModified(2), acted && c.col <= 2) << label;
    EXPECT_EQ(g.grid->Row(), 2) << label;
  }
}

TEST(GridKeys, ToggleCheckBoxRecordsTheChange) {
  TKeyGrid g;
  auto* records = new TLumGridUndoRedo(g.form);
  g.grid->SetUndoRedo(records);
  g.Graphic(1, 3, ctDataCheckBox);
  g.Graphic(2, 3, ctCheckBox);
  g.grid->SetCells(1, 3, "y");  // not the check-true text: reads as unchecked
  EXPECT_FALSE(g.grid->CheckBoxChecked(1, 3));
  EXPECT_TRUE(g.grid->ToggleCheckBox(1, 3, false));
  EXPECT_EQ(g.grid->Cells(1, 3), "Y");
  EXPECT_TRUE(g.grid->ToggleCheckBox(1, 3, false));
  EXPECT_EQ(g.grid->Cells(1, 3), "N");
  EXPECT_TRUE(g.grid->ToggleCheckBox(2, 3, false));
  EXPECT_TRUE(g.grid->CheckBoxChecked(2, 3));
  // Not a check box; from the user without editing: refused.
  EXPECT_FALSE(g.grid->ToggleCheckBox(3, 3, false));
  EXPECT_FALSE(g.grid->ToggleCheckBox(2, 3, true));
  EXPECT_TRUE(g.grid->CheckBoxChecked(2, 3));
  ASSERT_EQ(records->Count(), 3);
  // Each record goes between the two check texts, whatever the cell held.
  const struct {
    Integer col;
    const char* from;
    const char* to;
  } expected[] = {{1, "N", "Y"}, {1, "Y", "N"}, {2, "N", "Y"}};
  for (Integer i = 0; i < 3; ++i) {
    EXPECT_EQ(records->Items(i).Col, expected[i].col);
    EXPECT_EQ(records->Items(i).Row, 3);
    EXPECT_EQ(records->Items(i).OrigValue, expected[i].from);
    EXPECT_EQ(records->Items(i).Value, expected[i].to);
  }
}

TEST(GridKeys, EnterAndF2OnCellsThatMayNotBeEdited) {
  // Column 2 is refused by the owner; (3, 4) holds an HTML text with a
  // control of its own; (1, 4) is a plain cell.
  struct Case {
    bool editing, keyPreview;
    Integer col;
    Word key;
    bool editorOpens;
    int gridKeyEvents, formKeyEvents;
  };
  const Case cases[] = {
      {true, false, 1, vcl::VK_F2, true, 1, 0},      // plain cell: the class library's editor
      {true, false, 1, vcl::VK_RETURN, true, 1, 0},  // likewise
      {true, false, 2, vcl::VK_F2, false, 1, 0},     // refused: consumed
      {true, false, 2, vcl::VK_RETURN, false, 1, 0},
      {true, false, 3, vcl::VK_F2, false, 0, 0},  // the cell's own control keeps it
      {true, false, 3, vcl::VK_RETURN, false, 0, 0},
      {false, false, 1, vcl::VK_RETURN, false, 1, 0},  // no editing: consumed
      {false, true, 1, vcl::VK_RETURN, false, 1, 1},   // the form previews it, then the class library
  };
  for (const Case& c : cases) {
    TKeyGrid g;
    auto options = g.grid->Options();
    if (c.editing)
      options.Include(vcl::goEditing);
    else
      options.Exclude(vcl::goEditing);
    g.grid->SetOptions(options);
    g.grid->OnCanEditCell = [](vcl::TObject*, Integer, Integer col, bool& can) { can = col != 2; };
    g.grid->SetCells(3, 4, "<P>Name: <CONTROL TYPE=\"EDIT\" ID=\"N\" VALUE=\"a\" WIDTH=\"40\"></P>");
    int formKeys = 0;
    g.form->SetKeyPreview(c.keyPreview);
    g.form->OnKeyDown = [&](vcl::TObject*, Word&, vcl::TShiftState) { ++formKeys; };
    g.grid->SetCol(c.col);
    g.grid->SetRow(4);
    g.Key(c.key);
    const std::string label = std::to_string(c.col) + " key " + std::to_string(c.key) + " editing " +
                              std::to_string(c.editing) + " preview " + std::to_string(c.keyPreview);
    EXPECT_EQ(g.grid->EditorMode(), c.editorOpens) << label;
    EXPECT_EQ(g.keyEvents, c.gridKeyEvents) << label;
    EXPECT_EQ(formKeys, c.formKeyEvents) << label;
    EXPECT_EQ(g.grid->Col(), c.col) << label;
    EXPECT_EQ(g.grid->Row(), 4) << label;
  }
}

TEST(GridKeys, LeftAndRightScrollTheColumnsOfRowSelection) {
  struct Case {
    bool leftRight;  // LeftRightRowSelect
    Word key;
    bool ctrl;
    Integer startLeft;
    Integer left;  // LeftCol afterwards
    bool consumed;
  };
  const Case cases[] = {
      {false, vcl::VK_RIGHT, false, 1, 2, true},  {false, vcl::VK_LEFT, false, 4, 3, true},
      {false, vcl::VK_LEFT, false, 1, 1, true},   // already at the first column
      {true, vcl::VK_RIGHT, true, 3, 4, false},   {true, vcl::VK_LEFT, true, 4, 3, false},
      {true, vcl::VK_LEFT, true, 1, 1, false},
  };
  for (const Case& c : cases) {
    TKeyGrid g;
    g.grid->SetColCount(20);
    g.grid->Navigation()->LeftRightRowSelect = c.leftRight;
    auto options = g.grid->Options();
    options.Include(vcl::goRowSelect);
    g.grid->SetOptions(options);
    g.grid->SetRow(5);
    g.grid->SetCol(c.startLeft + 1);
    g.grid->SetLeftCol(c.startLeft);
    ASSERT_LT(g.grid->VisibleColCount(), 20);
    const Integer col = g.grid->Col();
    const std::string label = std::to_string(c.leftRight) + " key " + std::to_string(c.key) + " ctrl " +
                              std::to_string(c.ctrl) + " from " + std::to_string(c.startLeft);
    vcl::SetInputModifiers(c.ctrl ? Qt::ControlModifier : Qt::NoModifier);
    g.Key(c.key);
    vcl::SetInputModifiers(Qt::NoModifier);
    EXPECT_EQ(g.grid->LeftCol(), c.left) << label;
    EXPECT_EQ(g.keyEvents, 1) << label;
    EXPECT_EQ(g.grid->Row(), 5) << label;
    // A consumed key leaves the current column; one that goes on moves it.
    if (c.consumed)
      EXPECT_EQ(g.grid->Col(), col) << label;
    else
      EXPECT_EQ(g.grid->Col(), col + (c.key == vcl::VK_RIGHT ? 1 : -1)) << label;
  }
  // With LeftRightRowSelect a plain arrow goes the class library's way.
  TKeyGrid g;
  g.grid->SetColCount(20);
  auto options = g.grid->Options();
  options.Include(vcl::goRowSelect);
  g.grid->SetOptions(options);
  g.grid->SetCol(3);
  g.Key(vcl::VK_RIGHT);
  EXPECT_EQ(g.grid->Col(), 4);
  EXPECT_EQ(g.grid->LeftCol(), 1);
}

TEST(GridKeys, AlwaysEditOpensTheEditorWhereTheKeyArrived) {
  struct Case {
    Word key;
    bool tabs, controlCell, opens;
  };
  const Case cases[] = {
      {vcl::VK_RIGHT, false, false, true}, {vcl::VK_DOWN, false, false, true}, {vcl::VK_TAB, true, false, true},
      {vcl::VK_TAB, false, false, false},  {vcl::VK_NEXT, false, false, false}, {vcl::VK_RIGHT, false, true, false},
  };
  for (const Case& c : cases) {
    TKeyGrid g;
    auto options = g.grid->Options();
    options.Include(vcl::goEditing);
    if (c.tabs) options.Include(vcl::goTabs);
    g.grid->SetOptions(options);
    g.grid->Navigation()->AlwaysEdit = true;
    if (c.controlCell) g.Graphic(3, 4, ctCheckBox);
    // The key-up comes after the key moved the current cell here.
    g.grid->SetCol(3);
    g.grid->SetRow(4);
    g.grid->Perform(vcl::WM_KEYUP, c.key, 0);
    EXPECT_EQ(g.grid->EditorMode(), c.opens) << c.key;
  }
}

TEST(GridKeys, DialogCodeWantsCharacters) {
  TKeyGrid g;
  auto options = g.grid->Options();
  options.Exclude(vcl::goEditing);
  g.grid->SetOptions(options);
  EXPECT_NE(g.grid->Perform(vcl::WM_GETDLGCODE, 0, 0) & vcl::DLGC_WANTCHARS, 0);
  options.Include(vcl::goEditing);
  g.grid->SetOptions(options);
  g.grid->Navigation()->AutoGotoWhenSorted = true;
  EXPECT_NE(g.grid->Perform(vcl::WM_GETDLGCODE, 0, 0) & vcl::DLGC_WANTCHARS, 0);
}

TEST(GridKeys, EnterAndF2TakeEditingOnWhereItIsOnDemand) {
  struct Case {
    bool dblClickOnly, rangeEdit, refused;
    Word key;
    bool opens;
    int keyEvents;
  };
  const Case cases[] = {
      {true, false, false, vcl::VK_F2, true, 1},      {true, false, false, vcl::VK_RETURN, true, 1},
      {true, false, true, vcl::VK_F2, false, 1},      // refused: no editing, the class library sees a plain F2
      {false, true, false, vcl::VK_F2, true, 1},      {false, true, false, vcl::VK_RETURN, true, 1},
      {false, true, true, vcl::VK_RETURN, false, 1},  // refused: consumed
  };
  for (const Case& c : cases) {
    TKeyGrid g;
    auto options = g.grid->Options();
    options.Exclude(vcl::goEditing);
    g.grid->SetOptions(options);
    g.grid->MouseActions()->SetEditOnDblClickOnly(c.dblClickOnly);
    g.grid->MouseActions()->RangeSelectAndEdit = c.rangeEdit;
    if (c.refused) g.grid->OnCanEditCell = [](vcl::TObject*, Integer, Integer, bool& can) { can = false; };
    g.grid->SetCol(2);
    g.grid->SetRow(3);
    g.Key(c.key);
    const std::string label = std::to_string(c.dblClickOnly) + std::to_string(c.rangeEdit) +
                              std::to_string(c.refused) + " key " + std::to_string(c.key);
    EXPECT_EQ(g.grid->EditorMode(), c.opens) << label;
    EXPECT_EQ(g.grid->Options().Contains(vcl::goEditing), c.opens) << label;
    EXPECT_EQ(g.keyEvents, c.keyEvents) << label;
    EXPECT_EQ(g.grid->Col(), 2) << label;
    EXPECT_EQ(g.grid->Row(), 3) << label;
  }
}

TEST(GridKeys, EnterOnAControlCellMovesOn) {
  // (2, 3) holds a check box; Enter is typed there.
  struct Case {
    bool advance, autoEdit;
    Integer toCol;
    bool opens;
  };
  const Case cases[] = {
      {true, true, 3, true},
      {true, false, 3, false},
      {false, true, 2, false},
  };
  for (const Case& c : cases) {
    TKeyGrid g;
    auto options = g.grid->Options();
    options.Include(vcl::goEditing);
    g.grid->SetOptions(options);
    g.grid->Navigation()->AdvanceOnEnter = c.advance;
    g.grid->Navigation()->AdvanceAutoEdit = c.autoEdit;
    g.Graphic(2, 3, ctCheckBox);
    int presses = 0;
    g.grid->OnKeyPress = [&](vcl::TObject*, vcl::WideChar&) { ++presses; };
    g.grid->SetCol(2);
    g.grid->SetRow(3);
    g.Key(vcl::VK_RETURN);
    g.grid->Perform(vcl::WM_CHAR, '\r', 0);
    const std::string label = std::to_string(c.advance) + std::to_string(c.autoEdit);
    EXPECT_EQ(g.grid->Col(), c.toCol) << label;
    EXPECT_EQ(g.grid->Row(), 3) << label;
    EXPECT_EQ(g.grid->EditorMode(), c.opens) << label;
    EXPECT_EQ(presses, 1) << label;
  }
  // Enter on a cell that may not be edited, without AdvanceOnEnter: the
  // owner hears of it and nothing else happens.
  TKeyGrid g;
  int presses = 0;
  g.grid->OnKeyPress = [&](vcl::TObject*, vcl::WideChar&) { ++presses; };
  g.grid->SetCol(2);
  g.grid->SetRow(3);
  g.grid->Perform(vcl::WM_CHAR, '\r', 0);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(g.grid->Col(), 2);
  EXPECT_FALSE(g.grid->EditorMode());
}

TEST(GridKeys, TypedCharactersOnControlsOnDemandAndClipboard) {
  // An HTML cell with a control of its own takes no typing; a plain cell
  // opens its editor with the character.
  {
    TKeyGrid g;
    auto options = g.grid->Options();
    options.Include(vcl::goEditing);
    g.grid->SetOptions(options);
    const AnsiString html = "<P>Name: <CONTROL TYPE=\"EDIT\" ID=\"N\" VALUE=\"a\" WIDTH=\"40\"></P>";
    g.grid->SetCells(3, 4, html);
    g.grid->SetCol(3);
    g.grid->SetRow(4);
    g.grid->Perform(vcl::WM_CHAR, 'x', 0);
    EXPECT_FALSE(g.grid->EditorMode());
    EXPECT_EQ(g.grid->Cells(3, 4), html);
    g.grid->SetCol(2);
    g.grid->Perform(vcl::WM_CHAR, 'x', 0);
    EXPECT_TRUE(g.grid->EditorMode());
    ASSERT_NE(g.grid->InplaceEditor(), nullptr);
    vcl::Application->ProcessMessages();
    EXPECT_EQ(g.grid->InplaceEditor()->Text(), "x");
  }
  // A cell whose editor is a control (spin, float spin, combo, edit with a
  // button): the character that opens the editor is its text, replacing
  // the cell's, once the posted character has been handled.
  struct ControlCase {
    TEditorType editor;
    const char* cell;
    vcl::WPARAM typed;
    const char* shown;
  } controls[] = {
      {edSpinEdit, "10", '7', "7"},
      {edFloatSpinEdit, "2.50", '6', "6"},
      {edComboEdit, "old", 'n', "n"},
      {edEditBtn, "old", 'n', "n"},
  };
  for (const ControlCase& c : controls) {
    TKeyGrid g;
    auto options = g.grid->Options();
    options.Include(vcl::goEditing);
    g.grid->SetOptions(options);
    g.grid->OnGetEditorType = [&](vcl::TObject*, Integer, Integer, TEditorType& e) { e = c.editor; };
    g.grid->SetCells(2, 3, c.cell);
    g.grid->SetCol(2);
    g.grid->SetRow(3);
    // The form is the active window: the editor gets the focus it gets
    // from a user's typing.
    g.form->Widget()->activateWindow();
    QApplication::processEvents();
    g.grid->SetFocus();
    g.grid->Perform(vcl::WM_CHAR, c.typed, 0);
    vcl::Application->ProcessMessages();
    vcl::TWinControl* editor = g.grid->ActiveEditorControl();
    ASSERT_NE(editor, nullptr) << static_cast<int>(c.editor);
    EXPECT_EQ(editor->Text(), c.shown) << static_cast<int>(c.editor);
  }
  // With EditOnDblClickOnly typing takes editing on where the owner allows.
  for (const bool refused : {false, true}) {
    TKeyGrid g;
    g.grid->MouseActions()->SetEditOnDblClickOnly(true);
    ASSERT_FALSE(g.grid->Options().Contains(vcl::goEditing));
    g.grid->OnCanEditCell = [&](vcl::TObject*, Integer, Integer, bool& can) { can = !refused; };
    g.grid->SetCol(2);
    g.grid->SetRow(3);
    g.grid->Perform(vcl::WM_CHAR, 'x', 0);
    EXPECT_EQ(g.grid->Options().Contains(vcl::goEditing), !refused) << refused;
    EXPECT_EQ(g.grid->EditorMode(), !refused) << refused;
  }
  // Ctrl+C, Ctrl+V and Ctrl+X as characters are dropped with the clipboard
  // shortcuts on; otherwise the owner sees them.
  for (const bool shortcuts : {false, true}) {
    TKeyGrid g;
    g.grid->Navigation()->AllowClipboardShortCuts = shortcuts;
    int presses = 0;
    g.grid->OnKeyPress = [&](vcl::TObject*, vcl::WideChar&) { ++presses; };
    vcl::SetInputModifiers(Qt::ControlModifier);
    for (const vcl::WPARAM ch : {3, 22, 24}) g.grid->Perform(vcl::WM_CHAR, ch, 0);
    vcl::SetInputModifiers(Qt::NoModifier);
    EXPECT_EQ(presses, shortcuts ? 0 : 3) << shortcuts;
  }
}

TEST(GridKeys, EscapePutsBackTheEditStartText) {
  TKeyGrid g;
  auto options = g.grid->Options();
  options.Include(vcl::goEditing);
  g.grid->SetOptions(options);
  g.grid->SetCells(2, 3, "before");
  g.grid->SetCol(2);
  g.grid->SetRow(3);
  int presses = 0;
  g.grid->OnKeyPress = [&](vcl::TObject*, vcl::WideChar&) { ++presses; };
  // No edit awaiting validation: the text stays as it is.
  g.grid->SetCells(2, 3, "changed");
  g.grid->Perform(vcl::WM_CHAR, 27, 0);
  EXPECT_EQ(g.grid->Cells(2, 3), "changed");
  // An edit began (F2), and the cell changed since.
  g.grid->SetCells(2, 3, "before");
  g.Key(vcl::VK_F2);
  ASSERT_TRUE(g.grid->EditorMode());
  g.grid->SetCells(2, 3, "after");
  g.grid->Perform(vcl::WM_CHAR, 27, 0);
  EXPECT_EQ(g.grid->Cells(2, 3), "before");
  EXPECT_EQ(presses, 2);
}

TEST(GridKeys, SpaceStepsARadioGroupToItsNextOption) {
  // Three options; Space moves on and wraps from the last to the first.
  struct Case {
    bool editing, radioAlways, refuse;
    std::vector<Integer> chosen;
  };
  const Case cases[] = {
      {true, false, false, {1, 2, 0, 1}},
      {false, true, false, {1, 2, 0, 1}},
      {true, true, true, {1, 2, 0, 1}},
      // Neither editing nor always active: Space does nothing.
      {false, false, false, {}},
      {true, false, true, {}},
  };
  for (const Case& c : cases) {
    TKeyGrid g;
    rtl::TStringList options;
    options.Add("Low");
    options.Add("Mid");
    options.Add("High");
    g.grid->SetColWidths(2, 200);
    TCellGraphic& group = g.grid->CellControlState().AddRadioGroup(2, 3, options, true, 0);
    auto gridOptions = g.grid->Options();
    if (c.editing) gridOptions.Include(vcl::goEditing);
    g.grid->SetOptions(gridOptions);
    g.grid->ControlLook()->RadioAlwaysActive = c.radioAlways;
    if (c.refuse) g.grid->OnCanEditCell = [](vcl::TObject*, Integer, Integer, bool& can) { can = false; };
    std::vector<Integer> chosen;
    g.grid->OnRadioClick = [&](vcl::TObject* sender, Integer col, Integer row, Integer index) {
      EXPECT_EQ(sender, g.grid);
      EXPECT_EQ(col, 2);
      EXPECT_EQ(row, 3);
      chosen.push_back(index);
    };
    g.grid->SetCol(2);
    g.grid->SetRow(3);
    for (int i = 0; i < 4; ++i) g.Key(vcl::VK_SPACE);
    const std::string label = std::to_string(c.editing) + std::to_string(c.radioAlways) + std::to_string(c.refuse);
    EXPECT_EQ(chosen, c.chosen) << label;
    EXPECT_EQ(group.CellIndex, c.chosen.empty() ? 0 : 1) << label;
    EXPECT_EQ(g.grid->Row(), 3) << label;
  }
}

TEST(GridKeys, KeepHorizScrollMovesUnderTheUpdateLock) {
  // The columns scrolled to the current one and back are never shown: the
  // view changes only inside the lock, which is released afterwards.
  TKeyGrid g;
  g.grid->SetColCount(20);
  g.grid->Navigation()->KeepHorizScroll = true;
  auto options = g.grid->Options();
  options.Include(vcl::goRowSelect);
  g.grid->SetOptions(options);
  g.grid->SetCol(1);
  g.grid->SetRow(10);
  g.grid->SetLeftCol(8);
  std::vector<std::pair<Integer, Integer>> changes;
  g.grid->OnTopLeftChanged = [&](vcl::TObject*) { changes.emplace_back(g.grid->LeftCol(), g.grid->UpdateCount()); };
  g.Key(vcl::VK_DOWN);
  EXPECT_EQ(g.grid->LeftCol(), 8);
  EXPECT_EQ(g.grid->UpdateCount(), 0);
  ASSERT_FALSE(changes.empty());
  for (const auto& [left, locks] : changes) EXPECT_GT(locks, 0) << "left " << left;
}

namespace {

// Every boundary between two data cells on screen: black where the frame
// round the selection should run, and only there.
std::vector<std::string> SelectionFrameFaults(TVadOdizadEzev* g) {
  vcl::Application->ProcessMessages();
  QWidget* w = g->Widget();
  const QImage img = w->grab().toImage();
  auto black = [&](Integer x, Integer y) {
    const vcl::TPoint s = g->ClientToScreen({x, y});
    const QPoint p = w->mapFromGlobal(QPoint(s.X, s.Y));
    if (!img.rect().contains(p)) return false;
    const QRgb c = img.pixel(p);
    return qRed(c) < 48 && qGreen(c) < 48 && qBlue(c) < 48;
  };
  const vcl::TGridRect sel = g->Selection();
  std::vector<std::string> faults;
  const Integer lastCol = std::min(g->LeftCol() + g->VisibleColCount(), g->ColCount()) - 1;
  const Integer lastRow = std::min(g->TopRow() + g->VisibleRowCount(), g->RowCount()) - 1;
  for (Integer r = g->TopRow(); r <= lastRow; ++r)
    for (Integer c = g->LeftCol(); c <= lastCol; ++c) {
      const vcl::TRect cell = g->CellRect(c, r);
      const Integer midX = (cell.Left + cell.Right) / 2, midY = (cell.Top + cell.Bottom) / 2;
      if (c > g->LeftCol()) {
        const bool edge = r >= sel.Top && r <= sel.Bottom && (c == sel.Left || c - 1 == sel.Right);
        bool seen = false;
        for (Integer x = cell.Left - 3; x <= cell.Left + 1; ++x) seen = seen || black(x, midY);
        if (seen != edge)
          faults.push_back((edge ? "no frame left of " : "stray frame left of ") + std::to_string(c) + "," +
                           std::to_string(r));
      }
      if (r > g->TopRow()) {
        const bool edge = c >= sel.Left && c <= sel.Right && (r == sel.Top || r - 1 == sel.Bottom);
        bool seen = false;
        for (Integer y = cell.Top - 3; y <= cell.Top + 1; ++y) seen = seen || black(midX, y);
        if (seen != edge)
          faults.push_back((edge ? "no frame above " : "stray frame above ") + std::to_string(c) + "," +
                           std::to_string(r));
      }
    }
  return faults;
}

}  // namespace

// The frame round the selection follows every key that changes the
// selection, also where the grid moves the cell before the class library
// sees the key (a walk over fixed cells, a row appended by Down).
TEST(GridKeys, TheSelectionFrameFollowsTheKeys) {
  TKeyGrid g;
  g.grid->SetRowCount(8);
  auto options = g.grid->Options();
  options.Include(vcl::goRangeSelect);
  g.grid->SetOptions(options);
  g.grid->SetSelectionRectangle(true);
  g.grid->Navigation()->AppendOnArrowDown = true;
  g.grid->OnIsFixedCell = [](vcl::TObject*, Integer, Integer col, bool& fixed) { fixed = col == 3; };
  g.grid->SetFocus();
  g.grid->SetCol(2);
  g.grid->SetRow(3);
  EXPECT_EQ(SelectionFrameFaults(g.grid), std::vector<std::string>{});
  struct Step {
    const char* name;
    Word key;
    Qt::KeyboardModifiers mods;
    vcl::TGridRect selection;
  };
  const Step steps[] = {
      {"Shift+Down stretches", vcl::VK_DOWN, Qt::ShiftModifier, {2, 3, 2, 4}},
      {"Shift+Left stretches", vcl::VK_LEFT, Qt::ShiftModifier, {1, 3, 2, 4}},
      {"Shift+Up shrinks", vcl::VK_UP, Qt::ShiftModifier, {1, 3, 2, 3}},
      {"Right collapses the selection", vcl::VK_RIGHT, Qt::NoModifier, {2, 3, 2, 3}},
      {"Right walks over the fixed column", vcl::VK_RIGHT, Qt::NoModifier, {4, 3, 4, 3}},
      {"Left walks back over it", vcl::VK_LEFT, Qt::NoModifier, {2, 3, 2, 3}},
      {"Shift+Down to the last row", vcl::VK_DOWN, Qt::ShiftModifier, {2, 3, 2, 4}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    vcl::SetInputModifiers(s.mods);
    g.Key(s.key);
    vcl::SetInputModifiers(Qt::NoModifier);
    EXPECT_EQ(g.grid->Selection(), s.selection);
    EXPECT_EQ(SelectionFrameFaults(g.grid), std::vector<std::string>{});
  }
  // Down on the last data row appends one and moves into it.
  g.grid->SetRow(7);
  vcl::Application->ProcessMessages();
  g.Key(vcl::VK_DOWN);
  EXPECT_EQ(g.grid->RowCount(), 9);
  EXPECT_EQ(g.grid->Selection(), (vcl::TGridRect{2, 8, 2, 8}));
  EXPECT_EQ(SelectionFrameFaults(g.grid), std::vector<std::string>{});
  g.grid->Widget()->grab().save(QString::fromStdString(std::string(TOLVANE_BUILD_DIR) + "/grid-keys-frame.png"));
}
