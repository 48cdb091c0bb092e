// The grid's own window messages on a shown grid: the edit-done message it
// posts to itself when an edit ends (and what it does with a grid that
// edits on double clicks only), and the version number and its texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/GridComponent.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/Messages.h"

using namespace grid;

namespace {

struct TEditDoneGrid {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  std::vector<std::string> events;
  explicit TEditDoneGrid(bool dblClickOnly) {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 400, 300);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetColCount(4);
    grid->SetRowCount(6);
    for (Integer c = 1; c < 4; ++c)
      for (Integer r = 1; r < 6; ++r) grid->SetCells(c, r, "v" + std::to_string(c) + std::to_string(r));
    grid->MouseActions()->SetEditOnDblClickOnly(dblClickOnly);
    auto options = grid->Options();
    if (!dblClickOnly) options.Include(vcl::goEditing);
    grid->SetOptions(options);
    grid->OnEditingDone = [this](vcl::TObject*) { events.push_back("editing done"); };
    grid->OnEditCellDone = [this](vcl::TObject* sender, Integer col, Integer row) {
      EXPECT_EQ(sender, grid);
      events.push_back("cell done " + std::to_string(col) + "," + std::to_string(row) +
                       (grid->EditorMode() ? " editor shown" : " editor hidden"));
    };
    form->Show();
    grid->SetFocus();
    vcl::Application->ProcessMessages();
  }
  ~TEditDoneGrid() { vcl::Free(form); }
};

}  // namespace

TEST(GridEditDoneMessage, ArrivesAfterTheEditAndEndsADoubleClickOnlyEdit) {
  for (const bool dblClickOnly : {false, true}) {
    SCOPED_TRACE(dblClickOnly ? "double click only" : "plain editing");
    TEditDoneGrid g(dblClickOnly);
    g.grid->SetCol(2);
    g.grid->SetRow(3);
    // Typing opens the editor (and, for a double-click-only grid, turns
    // editing on for this edit).
    g.grid->Perform(vcl::WM_CHAR, 'x', 0);
    ASSERT_TRUE(g.grid->EditorMode());
    ASSERT_TRUE(g.grid->Options().Contains(vcl::goEditing));
    g.grid->Perform(vcl::WM_KEYDOWN, vcl::VK_RETURN, 0);
    // The end of the edit is told at once; the cell's end comes with the
    // posted message, once the grid's queue is run.
    ASSERT_EQ(g.events, std::vector<std::string>{"editing done"});
    vcl::Application->ProcessMessages();
    ASSERT_EQ(g.events.size(), 2u);
    EXPECT_EQ(g.events[1], "cell done 2,3 editor hidden");
    EXPECT_EQ(g.grid->Cells(2, 3), "x");
    EXPECT_FALSE(g.grid->EditorActive());
    // A double-click-only grid ends editing again; the other keeps it on.
    EXPECT_EQ(g.grid->Options().Contains(vcl::goEditing), !dblClickOnly);
    EXPECT_EQ(g.grid->EditorMode(), false);
  }
}

TEST(GridEditDoneMessage, CarriesColumnAndRowAndIsTheGridsOwn) {
  TEditDoneGrid g(false);
  // The message as another part of the program might send it: its column
  // and row are the event's, whatever the current cell is.
  g.grid->Perform(TVadOdizadEzev::GridEditDoneMessage, 3, 5);
  ASSERT_EQ(g.events.size(), 1u);
  EXPECT_EQ(g.events[0], "cell done 3,5 editor hidden");
  EXPECT_TRUE(g.grid->Options().Contains(vcl::goEditing));
  // The id is a private one, clear of the system's and the class
  // library's messages.
  EXPECT_GE(TVadOdizadEzev::GridEditDoneMessage, vcl::WM_APP);
  EXPECT_LE(TVadOdizadEzev::GridEditDoneMessage, 0xBFFFu);

  // In a double-click-only grid the message closes an editor still open
  // after the event has seen it, and turns editing off.
  TEditDoneGrid d(true);
  d.grid->SetCol(1);
  d.grid->SetRow(2);
  d.grid->Perform(vcl::WM_CHAR, 'y', 0);
  ASSERT_TRUE(d.grid->EditorMode());
  d.grid->Perform(TVadOdizadEzev::GridEditDoneMessage, 1, 2);
  // Closing the editor ends that edit with its text kept, which is told in
  // turn: at once, and by the message it posts.
  vcl::Application->ProcessMessages();
  EXPECT_EQ(d.events, (std::vector<std::string>{"cell done 1,2 editor shown", "editing done",
                                                 "cell done 1,2 editor hidden"}));
  EXPECT_EQ(d.grid->Cells(1, 2), "y");
  EXPECT_FALSE(d.grid->EditorMode());
  EXPECT_FALSE(d.grid->EditorActive());
  EXPECT_FALSE(d.grid->Options().Contains(vcl::goEditing));
}

TEST(GridVersion, NumberAndTextsAgree) {
  EXPECT_EQ(TVadOdizadEzev::GetVersionNumber(), 0x05000600u);
  EXPECT_EQ(TVadOdizadEzev::GetVersionString(), "5.0.6.0 Apr, 2010");
  TEditDoneGrid g(false);
  EXPECT_EQ(g.grid->Version(), "5.0.6.0");
}
