// A grid that edits on a single click, driven by the X server's own pointer
// and keys: the click opens the cell's editor with the caret where the
// pointer was, the typed text goes in there, and the next click stores it
// and opens the next cell.
#include <gtest/gtest.h>

#include <QWidget>
#include <cstdint>
#include <string>

#include "GridCellClick.h"
#include "RealWindowRig.h"
#include "grid/GridComponent.h"
#include "grid/GridOptions.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/Messages.h"

namespace {

// Where the pointer lands on the character at index in the cell's text:
// a quarter into it, measured in the editor an F2 opens, then closed.
QPoint OnCharacter(testkit::RealInput& input, grid::TVadOdizadEzev* grid, rtl::Integer index) {
  input.Key(Qt::Key_F2);
  vcl::TInplaceEdit* edit = grid->InplaceEditor();
  if (!grid->EditorMode() || edit == nullptr) return {-1, -1};
  const auto from = static_cast<uint32_t>(edit->Perform(vcl::EM_POSFROMCHAR, index, 0));
  const auto to = static_cast<uint32_t>(edit->Perform(vcl::EM_POSFROMCHAR, index + 1, 0));
  const vcl::TPoint at = grid->ScreenToClient(edit->ClientToScreen(
      {static_cast<rtl::Integer>((3 * vcl::LoWord(from) + vcl::LoWord(to)) / 4), edit->ClientHeight() / 2}));
  input.Key(Qt::Key_Escape);
  return {at.X, at.Y};
}

}  // namespace

TEST(RealGrid, ASingleClickWithDirectEditTypesAtTheClickedCharacter) {
  testkit::RealInput input(idetest::ProgramPump);
  ASSERT_EQ(input.Problem(), "");
  testkit::Screens screens(std::string(TOLVANE_BUILD_DIR) + "/screens", {}, idetest::ProgramPump);
  grid::TVadOdizadEzev* grid = idetest::GridOnAFormOfItsOwn("Direct edit", {80, 80, 500, 260}, {8, 8, 398, 138}, 3, 4, 120);
  auto* form = dynamic_cast<vcl::TForm*>(grid->Parent());
  grid->MouseActions()->DirectEdit = true;
  grid->MouseActions()->CaretPositioning = true;
  grid->SetCells(1, 1, "abcdefgh");
  grid->SetCells(1, 2, "12345");
  form->Show();
  // The window manager gives a window the test opened the focus on a
  // click, as it does a user's: once it has mapped and placed it, so that
  // the click lands on it.
  QWidget* window = form->Widget()->window();
  ASSERT_TRUE(input.WaitShown(window)) << input.WindowState(window);
  input.Click(form->Widget(), QPoint(form->ClientWidth() - 6, form->ClientHeight() - 6));
  ASSERT_TRUE(input.WaitActive(window)) << input.WindowState(window);
  grid->SetFocus();
  grid->SetCol(1);
  grid->SetRow(1);
  input.Settle();
  const QPoint onD = OnCharacter(input, grid, 3);
  ASSERT_GE(onD.x(), 0);
  ASSERT_FALSE(grid->EditorMode());
  screens.Shot("shown");

  // Right of the text in the next row: the caret goes after it.
  const vcl::TRect below = grid->CellRect(1, 2);
  input.Click(grid->Widget(), QPoint(below.Right - 20, (below.Top + below.Bottom) / 2));
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->Row(), 2);
  input.Type("6");
  screens.Shot("typed-after-the-text");
  EXPECT_EQ(grid->InplaceEditor()->Text(), "123456");

  // On the "d" of the first row: the edit below is stored, this one opens
  // with the caret before the "d".
  input.Click(grid->Widget(), onD);
  EXPECT_EQ(grid->Cells(1, 2), "123456");
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->Row(), 1);
  input.Type("X");
  screens.Shot("typed-at-the-click");
  input.Key(Qt::Key_Return);
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(grid->Cells(1, 1), "abcXdefgh");
  EXPECT_EQ(grid->Cells(1, 2), "123456");
  screens.Shot("stored");
  vcl::Free(form);
}
