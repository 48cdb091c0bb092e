// Three steps of ending an edit, driven by real key events through Qt and
// clicks: a refused fixed-cell edit makes that fixed cell current and keeps
// its editor; Enter in the in-place editor validates once, after which
// nothing is pending; Alt+Backspace held keeps the edit while the focus
// goes elsewhere.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <string>
#include <vector>

#include "GridTestInput.h"
#include "grid/GridComponent.h"
#include "grid/GridInplaceEdit.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/StdCtrls.h"

using namespace grid;

namespace {

// A grid that notes whether an edit is pending when the in-place editor's
// key-down handler hands Enter on.
class TStepGrid : public TVadOdizadEzev {
 public:
  using TVadOdizadEzev::TVadOdizadEzev;
  std::vector<std::string>* log = nullptr;

 protected:
  void EditKeyDownHook(vcl::Word& key, vcl::TShiftState) override {
    if (key == vcl::VK_RETURN && log != nullptr)
      log->push_back(std::string("enter hook, pending ") + (Validation().Pending() ? "yes" : "no"));
  }
};

struct TStepForm {
  vcl::TForm* form = nullptr;
  TStepGrid* grid = nullptr;
  vcl::TEdit* other = nullptr;
  std::vector<std::string> events;
  std::string refuse;  // the value OnCellValidate refuses
  TStepForm() {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 500, 300);
    grid = new TStepGrid(form);
    grid->SetParent(form);
    grid->SetBorderStyle(vcl::TGridBorderStyle::bsNone);
    grid->SetScrollBars(vcl::ssNone);
    grid->SetBounds(0, 0, 400, 200);
    grid->SetColCount(4);
    grid->SetRowCount(5);
    grid->SetDefaultColWidth(80);
    grid->SetDefaultRowHeight(24);
    auto options = grid->Options();
    options.Include(vcl::goEditing);
    grid->SetOptions(options);
    grid->log = &events;
    grid->SetCells(2, 0, "Head");
    grid->SetCells(2, 2, "old");
    other = new vcl::TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 220, 100, 24);
    grid->OnCellValidate = [this](vcl::TObject*, Integer col, Integer row, AnsiString& value, bool& valid) {
      events.push_back("validate " + std::to_string(col) + "," + std::to_string(row) + " " + value);
      if (value == refuse) valid = false;
    };
    grid->OnEditingDone = [this](vcl::TObject*) { events.push_back("editing done"); };
    form->Show();
    grid->SetFocus();
    vcl::Application->ProcessMessages();
  }
  ~TStepForm() { vcl::Free(form); }
  void Key(int key, const QString& text = "", Qt::KeyboardModifiers mods = Qt::NoModifier) {
    grid_test::SendKey(grid, key, text, mods);
  }
  void Type(const QString& text) {
    for (QChar ch : text) Key(0, QString(ch));
  }
  // Only the key press of a key, or only its release, at a widget.
  void Half(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers mods) {
    QKeyEvent e(type, key, mods, key == Qt::Key_Backspace ? "\b" : "");
    QApplication::sendEvent(target, &e);
    vcl::Application->ProcessMessages();
  }
  // F2 on (2, 2) with the text selected away.
  void EditCell() {
    grid->SetCol(2);
    grid->SetRow(2);
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    grid->LumInplaceEditor()->SelectAll();
    events.clear();
  }
};

}  // namespace

TEST(GridEditSteps, ARefusedFixedCellEditMakesTheFixedCellCurrent) {
  TStepForm f;
  f.grid->MouseActions()->FixedRowsEdit = fceDblClick;
  f.refuse = "bad";
  f.grid->SetCol(3);
  f.grid->SetRow(3);
  const vcl::TRect head = f.grid->CellRect(2, 0);
  grid_test::Click(f.grid, head.Left + 20, head.Top + 8);
  f.grid->Perform(vcl::WM_LBUTTONDBLCLK, vcl::MK_LBUTTON, vcl::MakeLParam(head.Left + 20, head.Top + 8));
  grid_test::Release(f.grid, head.Left + 20, head.Top + 8);
  auto* edit = dynamic_cast<vcl::TEdit*>(f.grid->EditorControl(ecTransEdit));
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->Visible());
  ASSERT_EQ(QApplication::focusWidget(), edit->Widget());
  // Opening the fixed-cell editor moves nothing.
  EXPECT_EQ(f.grid->Col(), 3);
  EXPECT_EQ(f.grid->Row(), 3);
  edit->SelectAll();
  f.events.clear();
  f.Type("bad");
  f.Key(Qt::Key_Return, "\r");
  EXPECT_EQ(f.events, (std::vector<std::string>{"validate 2,0 bad"}));
  // Refused: the fixed cell is current, its editor stays with the focus.
  EXPECT_EQ(f.grid->Col(), 2);
  EXPECT_EQ(f.grid->Row(), 0);
  EXPECT_TRUE(edit->Visible());
  EXPECT_EQ(QApplication::focusWidget(), edit->Widget());
  EXPECT_EQ(edit->Text(), "bad");
  EXPECT_EQ(f.grid->Cells(2, 0), "Head");
  EXPECT_FALSE(f.grid->EditorMode());
  const QImage shot = f.form->Widget()->grab().toImage();
  shot.save(QString::fromStdString(std::string(TOLVANE_BUILD_DIR "/") + "grid-fixed-cell-refused.png"));
  // Corrected and accepted: the cell takes it and the editor goes.
  edit->SelectAll();
  f.Type("Kopf");
  f.events.clear();
  f.Key(Qt::Key_Return, "\r");
  EXPECT_EQ(f.events, (std::vector<std::string>{"validate 2,0 Kopf", "editing done"}));
  EXPECT_EQ(f.grid->Cells(2, 0), "Kopf");
  EXPECT_FALSE(edit->Visible());
  // From the fixed cell the keys lead back into the data cells.
  f.grid->SetFocus();
  f.Key(Qt::Key_Down);
  EXPECT_EQ(f.grid->Col(), 2);
  EXPECT_EQ(f.grid->Row(), 1);
}

TEST(GridEditSteps, EnterValidatesOnceAndLeavesNothingPending) {
  struct Case {
    const char* name;
    bool allowCtrlEnter;
    bool wordWrap;
    bool lineFeedOnEnter;
    const char* typed;
    std::vector<std::string> events;
    const char* cell;
    bool editorOpen;
  };
  const Case cases[] = {
      // Where Enter cannot break lines in a multi-line cell it validates on
      // its way in; nothing is pending when it is handed on.
      {"multi-line, no ctrl+enter", false, true, false, "neu",
       {"validate 2,2 neu", "enter hook, pending no", "editing done"}, "neu", false},
      {"single line", true, false, false, "neu",
       {"validate 2,2 neu", "enter hook, pending no", "editing done"}, "neu", false},
      // A refusal keeps the editor; the key goes no further.
      {"refused", false, true, false, "bad", {"validate 2,2 bad"}, "old", true},
      // Enter that is to break lines validates nothing on its way in, and so
      // the edit stays pending until it is validated.
      {"line feed on enter", false, true, true, "neu",
       {"enter hook, pending yes", "validate 2,2 neu", "editing done"}, "neu", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TStepForm f;
    f.refuse = "bad";
    f.grid->Navigation()->AllowCtrlEnter = k.allowCtrlEnter;
    f.grid->Navigation()->LineFeedOnEnter = k.lineFeedOnEnter;
    f.grid->SetWordWrap(k.wordWrap);
    f.EditCell();
    f.Type(k.typed);
    f.Key(Qt::Key_Return, "\r");
    EXPECT_EQ(f.events, k.events);
    EXPECT_EQ(f.grid->EditorMode(), k.editorOpen);
    if (k.editorOpen) {
      // The refused text waits, all of it selected, and the cell still has
      // its old text.
      EXPECT_EQ(f.grid->LumInplaceEditor()->Text(), k.typed);
      EXPECT_EQ(f.grid->LumInplaceEditor()->SelLength(), 3);
      EXPECT_TRUE(f.grid->Validation().Pending());
      f.Key(Qt::Key_Escape, "\x1b");
    }
    EXPECT_EQ(f.grid->Cells(2, 2), k.cell);
  }
}

TEST(GridEditSteps, AltBackspaceHeldKeepsTheEditWhileTheFocusGoes) {
  // Held: the focus goes elsewhere and the edit neither ends nor validates.
  {
    TStepForm f;
    f.EditCell();
    f.Type("neu");
    TLumInplaceEdit* editor = f.grid->LumInplaceEditor();
    EXPECT_FALSE(editor->UndoKeyHeld());
    ASSERT_EQ(QApplication::focusWidget(), editor->Widget());
    f.Half(editor->Widget(), QEvent::KeyPress, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_TRUE(editor->UndoKeyHeld());
    f.events.clear();
    f.other->SetFocus();
    vcl::Application->ProcessMessages();
    EXPECT_NE(QApplication::focusWidget(), editor->Widget());
    EXPECT_TRUE(f.grid->EditorMode());
    EXPECT_TRUE(editor->Visible());
    EXPECT_TRUE(f.events.empty());
    EXPECT_EQ(f.grid->Cells(2, 2), "old");
    // The keys were let go elsewhere, where the editor never saw them;
    // coming back to it, nothing is held any more.
    editor->SetFocus();
    vcl::Application->ProcessMessages();
    EXPECT_FALSE(editor->UndoKeyHeld());
  }
  struct Case {
    const char* name;
    // How the keys are let go: Backspace with Alt still down (the system
    // key-up), or Alt first (a plain key-up of Backspace).
    Qt::KeyboardModifiers releaseMods;
  };
  const Case cases[] = {{"backspace first", Qt::AltModifier}, {"alt first", Qt::NoModifier}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TStepForm f;
    f.EditCell();
    TLumInplaceEdit* editor = f.grid->LumInplaceEditor();
    ASSERT_EQ(QApplication::focusWidget(), editor->Widget());
    f.Half(editor->Widget(), QEvent::KeyPress, Qt::Key_Backspace, Qt::AltModifier);
    f.Half(editor->Widget(), QEvent::KeyRelease, Qt::Key_Backspace, k.releaseMods);
    EXPECT_FALSE(editor->UndoKeyHeld());
    // Let go, the focus going elsewhere ends the edit validated.
    editor->SelectAll();
    f.Type("neu");
    f.events.clear();
    f.other->SetFocus();
    vcl::Application->ProcessMessages();
    EXPECT_FALSE(f.grid->EditorMode());
    ASSERT_FALSE(f.events.empty());
    EXPECT_EQ(f.events.front(), "validate 2,2 neu");
    EXPECT_EQ(f.grid->Cells(2, 2), "neu");
  }
  // Backspace alone sets nothing.
  TStepForm f;
  f.EditCell();
  f.Type("ab");
  f.Key(Qt::Key_Backspace, "\b");
  EXPECT_FALSE(f.grid->LumInplaceEditor()->UndoKeyHeld());
  EXPECT_EQ(f.grid->LumInplaceEditor()->Text(), "a");
}

// Fault: Escape put back the cell's text from before the edit without a
// word to the owner, while every key typed had been reported, so an owner
// that keeps the value as it changes kept the abandoned one. Escape
// reports the text it puts back, as the cell holds it (line feeds alone
// where the cell has them, the words of an HTML cell as the editor shows
// them), and only when it is not what the editor held.
TEST(GridEditSteps, EscapeReportsTheTextItPutsBack) {
  struct Case {
    const char* name;
    const char* cell;
    const char* typed;     // over the whole text; nullptr: nothing typed
    bool enterRefused;     // Enter first, refused
    bool multiLine;
    std::vector<std::string> reported;  // by Escape
  };
  const Case cases[] = {
      {"typed over", "old", "neu", false, false, {"old"}},
      {"nothing typed", "old", nullptr, false, false, {}},
      {"typed back to the same text", "old", "old", false, false, {}},
      {"refused by Enter", "old", "bad", true, false, {"old"}},
      {"lines ending in line feeds", "one\ntwo", "x", false, true, {"one\ntwo"}},
      {"lines untouched", "one\ntwo", nullptr, false, true, {}},
      {"an HTML cell", "<b>old</b>", "neu", false, false, {"old"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TStepForm f;
    f.refuse = "bad";
    f.grid->Multilinecells = k.multiLine;
    if (k.multiLine) f.grid->SetRowHeights(2, 48);
    f.grid->SetCells(2, 2, k.cell);
    std::vector<std::string> reported;
    f.grid->OnEditChange = [&](vcl::TObject*, Integer col, Integer row, const AnsiString& value) {
      EXPECT_EQ(col, 2);
      EXPECT_EQ(row, 2);
      reported.push_back(value);
    };
    f.EditCell();
    if (k.typed != nullptr) f.Type(k.typed);
    if (k.enterRefused) {
      f.Key(Qt::Key_Return, "\r");
      ASSERT_TRUE(f.grid->EditorMode());
    }
    reported.clear();
    f.events.clear();
    f.Key(Qt::Key_Escape, "\x1b");
    EXPECT_EQ(reported, k.reported);
    EXPECT_FALSE(f.grid->EditorMode());
    EXPECT_EQ(f.grid->Cells(2, 2), k.cell);
    EXPECT_EQ(f.events, std::vector<std::string>{"editing done"});
  }
}
