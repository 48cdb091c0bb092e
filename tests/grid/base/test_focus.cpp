// The grid getting and losing the focus, its enter and exit steps, and the
// update lock switching the window's redraw off and on.
#include <gtest/gtest.h>

#include <QWidget>
#include <stdexcept>
#include <string>
#include <vector>

#include "grid/GridComponent.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/QtHost.h"

using namespace grid;

namespace {

// Each test builds its own fixture: a shown form with an editable grid of 4 columns by 30 rows,
// whose handlers log enter, exit and cell selection into events in the order they run. The
// handlers capture this, so a fixture must not be copied or moved.
struct TFocusGrid {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  std::vector<std::string> events;
  int originDraws = 0;
  TFocusGrid() {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 500, 300);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 450, 250);
    grid->SetColCount(4);
    grid->SetRowCount(30);
    grid->SetDefaultRowHeight(24);
    // The text carries the row number, so a check on "v4" also proves that row 4 was read and not
    // its neighbour.
    for (Integer r = 1; r < 30; ++r) grid->SetCells(1, r, "v" + std::to_string(r));
    auto options = grid->Options();
    options.Include(vcl::goEditing);
    grid->SetOptions(options);
    grid->OnEnter = [this](vcl::TObject*) { events.push_back("enter"); };
    grid->OnExit = [this](vcl::TObject*) { events.push_back("exit"); };
    grid->OnSelectCell = [this](vcl::TObject*, Integer col, Integer row, bool&) {
      events.push_back("select " + std::to_string(col) + "," + std::to_string(row));
    };
    // Cell 0,0 is drawn once in a full paint, so counting it gives paints and not cells. A paint
    // that leaves out that corner goes uncounted.
    grid->OnDrawCell = [this](vcl::TObject*, Integer col, Integer row, const vcl::TRect&, vcl::TGridDrawState) {
      if (col == 0 && row == 0) ++originDraws;
    };
    form->Show();
    vcl::Application->ProcessMessages();
  }
  ~TFocusGrid() { vcl::Free(form); }
  QWidget* Widget() const { return grid->Host()->widget; }
  // The times the whole grid was painted while the queued messages ran.
  int Repaints() {
    originDraws = 0;
    vcl::Application->ProcessMessages();
    return originDraws;
  }
};

}  // namespace

TEST(GridFocus, AlwaysEditOpensTheEditorOnlyForAnEditableCellInView) {
  struct TCase {
    const char* name;
    bool alwaysEdit;
    Integer row;    // the current row; 25 lies below the view
    bool readOnly;  // the owner refuses the edit
    bool opens;
  };
  // Each later row of the table changes one condition of the first, so a failure points at the
  // rule that broke. Every row gets a new fixture, as an editor left open would spoil the next.
  const TCase cases[] = {
      {"editable cell in view", true, 2, false, true},
      {"without AlwaysEdit", false, 2, false, false},
      {"cell below the view", true, 25, false, false},
      {"refused by the owner", true, 2, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFocusGrid g;
    // The class library's editor exists once it has been shown.
    g.grid->SetCol(1);
    g.grid->SetRow(1);
    g.grid->ShowEditor();
    g.grid->HideEditor();
    ASSERT_NE(g.grid->InplaceEditor(), nullptr);
    g.grid->SetRow(c.row);
    // Moving to row 25 may have scrolled the view, so row 1 goes back on top. At 24 pixels a row,
    // 250 pixels hold about ten rows, which leaves row 25 below the view and row 2 inside it.
    g.grid->SetTopRow(1);
    g.grid->Navigation()->AlwaysEdit = c.alwaysEdit;
    g.grid->OnCanEditCell = [&c](vcl::TObject*, Integer, Integer, bool& canEdit) {
      if (c.readOnly) canEdit = false;
    };
    ASSERT_FALSE(g.grid->EditorMode());
    g.grid->Perform(vcl::WM_SETFOCUS, 0, 0);
    EXPECT_EQ(g.grid->EditorMode(), c.opens);
    if (c.opens) {
      EXPECT_EQ(g.grid->InplaceEditor()->Text(), "v2");
    }
  }
}

TEST(GridFocus, WithoutAnEditorOnlyAComboCellOpensOne) {
  TFocusGrid g;
  g.grid->Navigation()->AlwaysEdit = true;
  g.grid->SetCol(1);
  g.grid->SetRow(3);
  // ShowEditor was never called here, so there is no editor object yet and AlwaysEdit alone opens
  // nothing. The same message opens one once OnHasComboBox claims the cell.
  ASSERT_EQ(g.grid->InplaceEditor(), nullptr);
  g.grid->Perform(vcl::WM_SETFOCUS, 0, 0);
  EXPECT_FALSE(g.grid->EditorMode());
  bool asked = false;
  g.grid->OnHasComboBox = [&asked](vcl::TObject*, Integer, Integer, bool& has) {
    asked = true;
    has = true;
  };
  g.grid->Perform(vcl::WM_SETFOCUS, 0, 0);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(g.grid->EditorMode());
}

TEST(GridFocus, AGridOfFixedCellsOnlyParksItsSelection) {
  TFocusGrid g;
  // Set before the row count drops to 1, so the one row left is a fixed one and the grid has no
  // data cell to select.
  g.grid->SetFixedRowAlways(true);
  g.grid->SetRowCount(1);
  ASSERT_FALSE(g.grid->SelectionParked());
  g.grid->Perform(vcl::WM_SETFOCUS, 0, 0);
  EXPECT_TRUE(g.grid->SelectionParked());
  // A grid with a data row keeps its current cell.
  TFocusGrid h;
  h.grid->Perform(vcl::WM_SETFOCUS, 0, 0);
  EXPECT_FALSE(h.grid->SelectionParked());
}

TEST(GridFocus, EnterSelectsTheCellAndRecordsItsStartTextEvenWhenSelectionRaises) {
  TFocusGrid g;
  g.grid->SetCol(1);
  g.grid->SetRow(4);
  // Moving the cell can log selections of its own; only those raised by CM_ENTER should be
  // compared.
  g.events.clear();
  g.grid->Perform(vcl::CM_ENTER);
  EXPECT_EQ(g.events, (std::vector<std::string>{"enter", "select 1,4"}));
  EXPECT_EQ(g.grid->EditStartText(), "v4");
  // A handler that raises while the cell is selected: the start text is
  // still the entered cell's.
  g.grid->SetRow(6);
  g.grid->OnSelectCell = [](vcl::TObject*, Integer, Integer, bool&) { throw std::runtime_error("refused"); };
  EXPECT_THROW(g.grid->Perform(vcl::CM_ENTER), std::runtime_error);
  EXPECT_EQ(g.grid->EditStartText(), "v6");
  // Without editing no cell selection runs, only OnEnter.
  g.grid->OnSelectCell = nullptr;
  auto options = g.grid->Options();
  options.Exclude(vcl::goEditing);
  g.grid->SetOptions(options);
  g.events.clear();
  g.grid->Perform(vcl::CM_ENTER);
  EXPECT_EQ(g.events, (std::vector<std::string>{"enter"}));
}

TEST(GridFocus, WritingBackAValueIsNoLeavingOfTheGrid) {
  TFocusGrid g;
  g.grid->SetCol(1);
  g.grid->SetRow(2);
  g.grid->Perform(vcl::WM_KEYDOWN, vcl::VK_F2, 0);
  ASSERT_TRUE(g.grid->EditorMode());
  g.grid->InplaceEditor()->SetText("new");
  // Both this and during start with values the checks reject, -1 and "none", so the test can't
  // pass if the validate handler never runs.
  vcl::LRESULT killAnswer = -1;
  bool committing = false;
  std::vector<std::string> during{"none"};
  g.grid->OnCellValidate = [&](vcl::TObject*, Integer, Integer, AnsiString&, bool&) {
    committing = g.grid->Committing();
    g.events.clear();
    // Validation runs in the middle of the write-back, when a focus change could be taken for a
    // leave. The grid answers 1 here and raises no exit; outside a write-back it answers 0.
    killAnswer = g.grid->Perform(vcl::WM_KILLFOCUS, 0, 0);
    g.grid->Perform(vcl::CM_EXIT);
    during = g.events;
  };
  g.grid->HideCellEditor();
  EXPECT_TRUE(committing);
  EXPECT_EQ(killAnswer, 1);
  EXPECT_TRUE(during.empty());
  EXPECT_FALSE(g.grid->Committing());
  EXPECT_EQ(g.grid->Cells(1, 2), "new");
  // Outside a write-back the grid leaves as usual.
  g.events.clear();
  g.grid->Perform(vcl::CM_EXIT);
  EXPECT_EQ(g.events, (std::vector<std::string>{"exit"}));
  EXPECT_EQ(g.grid->Perform(vcl::WM_KILLFOCUS, 0, 0), 0);
}

TEST(GridFocus, UpdateLockSwitchesRedrawOffAndRepaintsOnceAtTheEnd) {
  TFocusGrid g;
  ASSERT_TRUE(g.Widget()->updatesEnabled());
  g.grid->BeginUpdate();
  g.grid->BeginUpdate();
  EXPECT_FALSE(g.Widget()->updatesEnabled());
  for (Integer r = 1; r < 30; ++r) g.grid->SetCells(2, r, "w");
  g.grid->Invalidate();
  EXPECT_EQ(g.Repaints(), 0);
  // Locks nest: two BeginUpdate calls need two EndUpdate calls, so after the first one redraw is
  // still off.
  g.grid->EndUpdate();
  EXPECT_FALSE(g.Widget()->updatesEnabled());
  EXPECT_EQ(g.Repaints(), 0);
  g.grid->EndUpdate();
  EXPECT_TRUE(g.Widget()->updatesEnabled());
  EXPECT_EQ(g.Repaints(), 1);
  // The quiet lock leaves the window's redraw alone.
  g.grid->BeginUpdateQuiet();
  EXPECT_TRUE(g.Widget()->updatesEnabled());
  // The quiet lock has to be cleared, or the count checked for the hidden grid wouldn't start from
  // 0.
  g.grid->ResetUpdateLock();
  // A hidden grid takes no lock at all.
  g.grid->SetVisible(false);
  g.grid->BeginUpdate();
  EXPECT_EQ(g.grid->UpdateCount(), 0);
}
