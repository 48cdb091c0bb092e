// The grid's edit-with-button editor: the button and F4 through
// OnEllipsClick, the numeric kinds' typed characters, pasting, lookup
// completion and its leave keys, over synthetic keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <string>
#include <vector>

#include "grid/GridComponent.h"
#include "grid/GridEditBtn.h"
#include "grid/model/GridEnvironment.h"
#include "vcl/Clipbrd.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "../../testkit/KeyChord.h"

using namespace grid;

namespace {

// Builds a shown form with a 3 by 6 grid whose column 1 holds "start" in rows 1 to 5, and logs the
// grid's callbacks in events, so a test can compare both their arguments and their order with one
// vector. The handlers capture this, so the fixture has to stay where it was built for as long as
// the grid lives.
struct TEditBtnGrid {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  TGridEditBtn* edit = nullptr;
  // Read by the OnGetEditorType handler whenever the grid asks, so it has to be set before the key
  // that opens the editor.
  TEditorType type = edEditBtn;
  std::vector<std::string> events;
  // "refuse" makes OnCellValidate answer false; with other text the handler leaves valid as it
  // came.
  std::string verdict;
  TEditBtnGrid() {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 600, 400);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetColCount(3);
    grid->SetRowCount(6);
    grid->SetColWidths(1, 140);
    auto options = grid->Options();
    options.Include(vcl::goEditing);
    grid->SetOptions(options);
    for (Integer r = 1; r < 6; ++r) grid->SetCells(1, r, "start");
    edit = dynamic_cast<TGridEditBtn*>(grid->EditorControl(ecEditBtn));
    grid->OnGetEditorType = [this](vcl::TObject*, Integer, Integer, TEditorType& editor) { editor = type; };
    // The text is logged before it is replaced, so the event shows what the editor passed in,
    // while "chosen" travels back through the reference.
    grid->OnEllipsClick = [this](vcl::TObject* sender, Integer col, Integer row, AnsiString& s) {
      EXPECT_EQ(sender, grid);
      events.push_back("ellips " + std::to_string(col) + "," + std::to_string(row) + " " + s);
      s = "chosen";
    };
    // Logs first and judges afterwards, so a refused validation leaves its event too.
    grid->OnCellValidate = [this](vcl::TObject*, Integer col, Integer row, AnsiString& value, bool& valid) {
      events.push_back("validate " + std::to_string(col) + "," + std::to_string(row) + " " + value);
      if (verdict == "refuse") valid = false;
    };
    grid->OnEditingDone = [this](vcl::TObject*) { events.push_back("editing done"); };
    form->Show();
    grid->SetFocus();
  }
  ~TEditBtnGrid() { vcl::Free(form); }
  // Opens the editor on column 1 with F2. The kind and the cell's text are set first because
  // opening uses them; a null text leaves the cell alone, while "" empties it. The caret then goes
  // to the end with nothing selected, so typed characters append. The events are cleared last,
  // which keeps those of the setup out of a test's comparison.
  void Edit(Integer row, TEditorType editor = edEditBtn, const char* text = nullptr) {
    type = editor;
    if (text != nullptr) grid->SetCells(1, row, text);
    grid->SetCol(1);
    grid->SetRow(row);
    grid->Perform(vcl::WM_KEYDOWN, vcl::VK_F2, 0);
    ASSERT_EQ(grid->ActiveEditorControl(), edit);
    edit->SetSelStart(static_cast<Integer>(edit->Text().size()));
    edit->SetSelLength(0);
    events.clear();
  }
  // Hands the key straight to the control as a message, without a Qt event and without modifiers;
  // Type goes through the Qt widget instead.
  void Key(vcl::Word key) { edit->Perform(vcl::WM_KEYDOWN, key, 0); }
  void Type(const QString& text) {
    for (QChar ch : text) {
      // Backspace is recognised by its key code, so it needs a real one; the other characters
      // travel as the event's text with key 0.
      const int key = ch == '\b' ? Qt::Key_Backspace : 0;
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(edit->Widget(), &press);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(edit->Widget(), &release);
    }
    vcl::Application->ProcessMessages();
  }
};

}  // namespace

TEST(GridEditBtnEditor, ButtonAndF4AskTheOwner) {
  TEditBtnGrid g;
  g.Edit(2);
  g.Key(vcl::VK_F4);
  EXPECT_EQ(g.events, (std::vector<std::string>{"ellips 1,2 start"}));
  EXPECT_EQ(g.edit->Text(), "chosen");
  // All six letters of "chosen" are selected, and the editor is still open, since
  // StopEditAfterClick has not been set yet.
  EXPECT_EQ(g.edit->SelLength(), 6);
  EXPECT_EQ(g.grid->ActiveEditorControl(), g.edit);
  // Escape gives up the text from the handler: the cell has "start" again.
  g.Key(vcl::VK_ESCAPE);
  EXPECT_EQ(g.grid->Cells(1, 2), "start");

  // With StopEditAfterClick the click ends the edit with the new text.
  g.edit->StopEditAfterClick = true;
  g.Edit(3);
  g.edit->ButtonClick();
  EXPECT_EQ(g.grid->ActiveEditorControl(), nullptr);
  EXPECT_EQ(g.grid->Cells(1, 3), "chosen");
  // The validation already sees "chosen", so the handler's text has to reach the editor before the
  // edit is ended.
  EXPECT_EQ(g.events, (std::vector<std::string>{"ellips 1,3 start", "validate 1,3 chosen", "editing done"}));
}

TEST(GridEditBtnEditor, NumericKindsFilterTypedCharacters) {
  TEditBtnGrid g;
  FixedLocaleSettings us;
  // Fixes the separators for the float case, whose result depends on them: the point is accepted
  // and the comma dropped, whatever the machine's own locale.
  ScopedLocale scope(us);
  struct Case {
    TEditorType editor;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {edEditBtn, "a-1.x", "a-1.x"},
      {edNumericEditBtn, "-5-a6", "-56"},
      {edFloatEditBtn, "-1.5.2e,", "-1.52"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    // Starts from an empty cell, so the text shown is just what the filter let through. For
    // "-5-a6" the second minus and the letter fall out, leaving "-56"; for "-1.5.2e," the second
    // point, the e and the comma do, leaving "-1.52".
    g.Edit(1, k.editor, "");
    g.Type(k.typed);
    EXPECT_EQ(g.edit->Text(), k.shown);
    g.Key(vcl::VK_ESCAPE);
  }
}

TEST(GridEditBtnEditor, PasteAndLookupCompletion) {
  TEditBtnGrid g;
  g.Edit(1, edEditBtn, "ab");
  // A single line loses its closing line break when pasted: "12" lands behind "ab" and the caret
  // ends at 4.
  vcl::Clipboard()->SetAsText("12\r\n");
  g.edit->Perform(vcl::WM_PASTE);
  EXPECT_EQ(g.edit->Text(), "ab12");
  EXPECT_EQ(g.edit->SelStart(), 4);
  // Two lines keep every line break.
  vcl::Clipboard()->SetAsText("x\r\ny\r\n");
  // Selects the "ab" of "ab12", so the paste replaces it and "12" stays behind the pasted lines.
  g.edit->SetSelStart(0);
  g.edit->SetSelLength(2);
  g.edit->Perform(vcl::WM_PASTE);
  EXPECT_EQ(g.edit->Text(), "x\r\ny\r\n12");
  g.Key(vcl::VK_ESCAPE);

  g.grid->Lookup = true;
  g.grid->LookupItems()->Add("Network");
  g.Edit(2, edEditBtn, "");
  // The two typed letters keep their lower case and "twork" is added from the item. Those five
  // letters are selected behind the caret at 2, so further typing replaces them.
  g.Type("ne");
  EXPECT_EQ(g.edit->Text(), "network");
  EXPECT_EQ(g.edit->SelStart(), 2);
  EXPECT_EQ(g.edit->SelLength(), 5);
  // Deletes the selected "twork" only. Completing again at this point would put it straight back,
  // so completion has to be off after a Backspace.
  g.Type("\b");
  EXPECT_EQ(g.edit->Text(), "ne");
  EXPECT_FALSE(g.edit->AutoCompleteAllowed());
  g.Key(vcl::VK_ESCAPE);
}

TEST(GridEditBtnEditor, LeaveKeys) {
  TEditBtnGrid g;
  g.grid->Navigation()->AdvanceOnEnter = true;
  g.grid->Navigation()->SetAdvanceDirection(adTopBottom);
  struct Case {
    const char* name;
    vcl::Word key;
    const char* verdict;
    // Expected text of cell (1, 2) right after the key, before the clean-up Escape of a refused
    // case.
    const char* cell;
    Integer row;
    bool open;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {"enter", vcl::VK_RETURN, "", "typed", 3, false, {"validate 1,2 typed", "editing done"}},
      // The editor stays open with the refused text, which the cell
      // follows while the editor is open; Escape brings back the start.
      {"enter refused", vcl::VK_RETURN, "refuse", "typed", 2, true, {"validate 1,2 typed"}},
      {"escape", vcl::VK_ESCAPE, "", "start", 2, false, {"editing done"}},
      {"down", vcl::VK_DOWN, "", "typed", 3, false, {"validate 1,2 typed", "editing done"}},
      {"up", vcl::VK_UP, "", "typed", 1, false, {"validate 1,2 typed", "editing done"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    g.verdict = k.verdict;
    // The cases share one grid and several leave "typed" in the cell, so each writes "start" anew.
    g.Edit(2, edEditBtn, "start");
    g.edit->SetText("typed");
    g.events.clear();
    g.Key(k.key);
    EXPECT_EQ(g.grid->Cells(1, 2), k.cell);
    EXPECT_EQ(g.grid->Row(), k.row);
    EXPECT_EQ(g.grid->ActiveEditorControl() == g.edit, k.open);
    EXPECT_EQ(g.events, k.events);
    if (k.open) {
      // The refused text stays, all of it selected.
      EXPECT_EQ(g.edit->Text(), "typed");
      EXPECT_EQ(g.edit->SelLength(), 5);
      // Lifts the refusal before closing, so the editor is shut when the next case presses F2.
      g.verdict.clear();
      g.Key(vcl::VK_ESCAPE);
      EXPECT_EQ(g.grid->Cells(1, 2), "start");
    }
  }
}

// Left and Right leave the cell only when walking is on, no modifier is held, nothing is selected
// and the caret already stood at that end before the key. Past the last column the walk goes on in
// the next row, (2, 2) to (1, 3); before the first it goes to the end of the row above, (1, 2) to
// (2, 1).
TEST(GridEditBtnEditor, PlainArrowsAtTheTextsEndsWalkToTheNeighbour) {
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    bool walk;
    Integer startCol, startRow;
    // The caret before the key, and how much text is selected from it.
    Integer caret, selected;
    // A check box in the cell right of the start, and the validation's
    // answer.
    bool boxBeside;
    const char* verdict;
    // Where the current cell is afterwards and whether an editor is open.
    Integer col, row;
    bool open;
  };
  const Case cases[] = {
      {"right at the end", Qt::Key_Right, Qt::NoModifier, true, 1, 2, 5, 0, false, "", 2, 2, true},
      {"right from the last column", Qt::Key_Right, Qt::NoModifier, true, 2, 2, 5, 0, false, "", 1, 3, true},
      {"left at the start", Qt::Key_Left, Qt::NoModifier, true, 1, 2, 0, 0, false, "", 2, 1, true},
      {"left to the column before", Qt::Key_Left, Qt::NoModifier, true, 2, 2, 0, 0, false, "", 1, 2, true},
      {"right that reaches the end", Qt::Key_Right, Qt::NoModifier, true, 1, 2, 4, 0, false, "", 1, 2, true},
      {"left inside the text", Qt::Key_Left, Qt::NoModifier, true, 1, 2, 2, 0, false, "", 1, 2, true},
      {"right with text selected", Qt::Key_Right, Qt::NoModifier, true, 1, 2, 0, 5, false, "", 1, 2, true},
      {"ctrl+right at the end", Qt::Key_Right, Qt::ControlModifier, true, 1, 2, 5, 0, false, "", 1, 2, true},
      {"no walk", Qt::Key_Right, Qt::NoModifier, false, 1, 2, 5, 0, false, "", 1, 2, true},
      {"a check box beside", Qt::Key_Right, Qt::NoModifier, true, 1, 2, 5, 0, true, "", 2, 2, false},
      {"a check box beside, refused", Qt::Key_Right, Qt::NoModifier, true, 1, 2, 5, 0, true, "refuse", 1, 2, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new grid for each case, so no check box, setting or written text carries over.
    TEditBtnGrid g;
    g.grid->Navigation()->CursorWalkEditor = k.walk;
    // Different texts in column 2 show which cell the reopened editor was loaded from.
    g.grid->SetCells(2, 1, "two-one");
    g.grid->SetCells(2, 2, "two-two");
    // A walk onto the check box still moves the current cell and writes the text, but no editor
    // opens there.
    if (k.boxBeside) g.grid->CellControlState().CreateCellGraphic(k.startCol + 1, k.startRow).CellType = ctCheckBox;
    g.verdict = k.verdict;
    g.grid->SetCol(k.startCol);
    g.grid->SetRow(k.startRow);
    // Presses F2 directly because Edit would force column 1, and some cases start in column 2.
    g.grid->Perform(vcl::WM_KEYDOWN, vcl::VK_F2, 0);
    ASSERT_EQ(g.grid->ActiveEditorControl(), g.edit);
    g.edit->SetText("typed");
    // Positions count within "typed", five characters long: caret 5 is its end, while from caret 4
    // Right merely reaches the end and stays in the cell.
    g.edit->SetSelStart(k.caret);
    g.edit->SetSelLength(k.selected);
    testkit::SendKeyChord(g.edit->Widget(), k.key, k.mods);
    vcl::Application->ProcessMessages();
    EXPECT_EQ(g.grid->Col(), k.col);
    EXPECT_EQ(g.grid->Row(), k.row);
    EXPECT_EQ(g.grid->ActiveEditorControl() == g.edit && g.edit->Visible(), k.open);
    // Taken from the expected cell, so it picks the checks that suit the case; the real position
    // has been compared above.
    const bool moved = k.col != k.startCol || k.row != k.startRow;
    if (moved) {
      // The text went into the cell it was typed in; the editor, open
      // again, holds the new cell's text.
      EXPECT_EQ(g.grid->Cells(k.startCol, k.startRow), "typed");
      if (k.open) {
        EXPECT_EQ(g.edit->Text(), g.grid->Cells(k.col, k.row));
      }
    } else {
      EXPECT_EQ(g.edit->Text(), "typed");
      g.verdict.clear();
      g.Key(vcl::VK_ESCAPE);
      EXPECT_EQ(g.grid->Cells(k.startCol, k.startRow), k.startCol == 1 ? "start" : "two-two");
    }
  }
}

TEST(GridEditBtnEditor, BelongsToAGrid) {
  vcl::TForm* form = new vcl::TForm(vcl::Application, 0);
  // The constructor throws for an owner that is not a grid. The editor never comes into being, so
  // only the form is left to free.
  EXPECT_THROW(TGridEditBtn edit(form), EInvalidCast);
  vcl::Free(form);
}
