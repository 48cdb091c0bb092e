// Moving the current cell: the owner's changing events with their shared
// flag, cells the owner calls fixed, the row report, the edit-start text,
// and an edit an editor control left pending, validated before the move.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <string>
#include <vector>

#include "grid/GridComponent.h"
#include "grid/GridSpin.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"

using namespace grid;

namespace {

struct TMoveGrid {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  std::vector<std::string> events;
  // Which handler refuses: "row", "col", "cell" or none.
  std::string refuse;
  TMoveGrid() {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 600, 400);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetColCount(5);
    grid->SetRowCount(6);
    for (Integer c = 1; c < 5; ++c)
      for (Integer r = 1; r < 6; ++r) grid->SetCells(c, r, std::to_string(10 * c + r));
    form->Show();
    grid->SetFocus();
    grid->OnRowChanging = [this](vcl::TObject*, Integer from, Integer to, bool& allow) {
      events.push_back("row " + std::to_string(from) + ">" + std::to_string(to) + (allow ? "" : " refused"));
      if (refuse == "row") allow = false;
    };
    grid->OnColChanging = [this](vcl::TObject*, Integer from, Integer to, bool& allow) {
      events.push_back("col " + std::to_string(from) + ">" + std::to_string(to) + (allow ? "" : " refused"));
      if (refuse == "col") allow = false;
    };
    grid->OnCellChanging = [this](vcl::TObject*, Integer r0, Integer c0, Integer r1, Integer c1, bool& allow) {
      events.push_back("cell " + std::to_string(c0) + "," + std::to_string(r0) + ">" + std::to_string(c1) + "," +
                       std::to_string(r1) + (allow ? "" : " refused"));
      if (refuse == "cell") allow = false;
    };
    grid->OnRowUpdate = [this](vcl::TObject*, Integer from, Integer to) {
      events.push_back("row update " + std::to_string(from) + ">" + std::to_string(to));
    };
  }
  ~TMoveGrid() { vcl::Free(form); }
  // A key as the window system delivers it to the grid.
  void Key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(grid->Widget(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(grid->Widget(), &release);
    vcl::Application->ProcessMessages();
  }
};

}  // namespace

TEST(GridCellMoves, ChangingEventsDecideEveryMove) {
  struct Case {
    int key;
    const char* refuse;
    Integer col, row;
    std::vector<std::string> events;
  };
  // From (2, 2); the row reported last is row 2.
  const Case cases[] = {
      {Qt::Key_Down, "", 2, 3, {"row 2>3", "cell 2,2>2,3", "row update 2>3"}},
      {Qt::Key_Right, "", 3, 2, {"col 2>3", "cell 2,2>3,2"}},
      {Qt::Key_Up, "row", 2, 2, {"row 2>1", "cell 2,2>2,1 refused"}},
      {Qt::Key_Left, "col", 2, 2, {"col 2>1", "cell 2,2>1,2 refused"}},
      {Qt::Key_Down, "cell", 2, 2, {"row 2>3", "cell 2,2>2,3"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.key) + " " + k.refuse);
    TMoveGrid g;
    g.grid->SetCol(2);
    g.grid->SetRow(2);
    g.events.clear();
    g.refuse = k.refuse;
    g.Key(k.key);
    EXPECT_EQ(g.grid->Col(), k.col);
    EXPECT_EQ(g.grid->Row(), k.row);
    EXPECT_EQ(g.events, k.events);
    // The cell reached (or kept) is the one Escape would restore.
    EXPECT_EQ(g.grid->EditStartText(), g.grid->Cells(k.col, k.row));
  }
}

TEST(GridCellMoves, CellsTheOwnerCallsFixedCannotBecomeCurrent) {
  TMoveGrid g;
  g.grid->OnIsFixedCell = [](vcl::TObject*, Integer row, Integer col, bool& fixed) { fixed = col == 3 && row == 2; };
  g.grid->SetCol(2);
  g.grid->SetRow(2);
  // Jumping over such cells is SkipFixedCells' work; without it the step
  // is refused.
  g.grid->Navigation()->SkipFixedCells = false;
  g.Key(Qt::Key_Right);
  EXPECT_EQ(g.grid->Col(), 2);
  g.grid->Navigation()->SkipFixedCells = true;
  g.Key(Qt::Key_Right);
  EXPECT_EQ(g.grid->Col(), 4);
  g.grid->SetCol(2);
  // The program cannot put it there either; the row beside it is free.
  g.grid->SetCol(3);
  EXPECT_EQ(g.grid->Col(), 2);
  g.grid->SetRow(3);
  g.grid->SetCol(3);
  EXPECT_EQ(g.grid->Col(), 3);
}

TEST(GridCellMoves, AnEditLeftPendingIsValidatedBeforeTheMove) {
  // A spin editor holds the edit of (1, 2); its value reached the cell as
  // typed. Moving the current cell while the editor still has the focus
  // validates that value first; a refusal keeps the current cell and puts
  // the old value back.
  for (bool refuse : {false, true}) {
    SCOPED_TRACE(refuse);
    TMoveGrid g;
    auto options = g.grid->Options();
    options.Include(vcl::goEditing);
    g.grid->SetOptions(options);
    g.grid->OnGetEditorType = [](vcl::TObject*, Integer, Integer, TEditorType& editor) { editor = edSpinEdit; };
    std::vector<std::string> validated;
    g.grid->OnCellValidate = [&](vcl::TObject*, Integer col, Integer row, AnsiString& value, bool& valid) {
      validated.push_back(std::to_string(col) + "," + std::to_string(row) + " " + value);
      valid = !refuse;
    };
    g.grid->SetCol(1);
    g.grid->SetRow(2);
    g.grid->Perform(vcl::WM_KEYDOWN, vcl::VK_F2, 0);
    ASSERT_EQ(g.grid->ActiveEditorControl(), g.grid->EditorControl(ecSpin));
    ASSERT_TRUE(g.grid->Validation().Pending());
    g.grid->Model().SetDisplayCell(1, 2, "77");
    g.events.clear();
    g.grid->SetRow(4);
    EXPECT_EQ(validated, std::vector<std::string>{"1,2 77"});
    EXPECT_EQ(g.grid->Row(), refuse ? 2 : 4);
    EXPECT_EQ(g.grid->Cells(1, 2), refuse ? "12" : "77");
    std::vector<std::string> expected{"row 2>4", "cell 1,2>1,4"};
    if (!refuse) expected.push_back("row update 2>4");
    EXPECT_EQ(g.events, expected);
  }
}
