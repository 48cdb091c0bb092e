// The grid's own in-place editor under real key events: the characters
// each editor type takes, the length limit, pasting, lookup completion and
// the password character.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QWidget>

#include "grid/GridComponent.h"
#include "grid/GridInplaceEdit.h"
#include "grid/model/GridEnvironment.h"
#include "vcl/Clipbrd.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/StdCtrls.h"
#include "../../testkit/KeyChord.h"

using namespace grid;

namespace {

struct TEditorGrid {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  TEditorType type = edNormal;
  TEditorGrid() {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 500, 300);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetColCount(3);
    grid->SetRowCount(4);
    auto options = grid->Options();
    options.Include(vcl::goEditing);
    grid->SetOptions(options);
    grid->OnGetEditorType = [this](vcl::TObject*, Integer, Integer, TEditorType& editor) { editor = type; };
    form->Show();
    grid->SetFocus();
  }
  ~TEditorGrid() { vcl::Free(form); }

  TLumInplaceEdit* Open(TEditorType editor, const char* start = "") {
    if (grid->EditorMode()) grid->Perform(vcl::WM_KEYDOWN, vcl::VK_ESCAPE, 0);
    type = editor;
    grid->SetCol(1);
    grid->SetRow(1);
    grid->SetCells(1, 1, start);
    grid->Perform(vcl::WM_KEYDOWN, vcl::VK_F2, 0);
    TLumInplaceEdit* edit = grid->LumInplaceEditor();
    EXPECT_NE(edit, nullptr);
    EXPECT_TRUE(grid->EditorMode());
    // The caret after the text, nothing selected.
    edit->SetSelStart(static_cast<Integer>(edit->Text().size()));
    edit->SetSelLength(0);
    return edit;
  }

  // Key presses and releases as the keyboard sends them.
  static void Type(TLumInplaceEdit* edit, const QString& text) {
    for (QChar ch : text) {
      const int key = ch == '\b' ? Qt::Key_Backspace : ch == ' ' ? Qt::Key_Space : 0;
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(edit->Widget(), &press);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(edit->Widget(), &release);
    }
    vcl::Application->ProcessMessages();
  }
};

}  // namespace

TEST(GridInplaceEdit, TypedCharactersFollowTheEditorType) {
  TEditorGrid g;
  struct Case {
    TEditorType editor;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {edNormal, "a-1.x", "a-1.x"},
      {edNumeric, "-5-a6", "-56"},
      {edNumeric, "5-", "5"},
      {edPositiveNumeric, "-12+3", "123"},
      {edUpperCase, "abC", "ABC"},
      {edCapital, "ab", "AB"},
      {edLowerCase, "AbC", "abc"},
      {edMixedCase, "hello wORLD", "Hello World"},
      {edFloat, "-1.5.2e", "-1.52"},
      {edFloat, "1,000.5", "1000.5"},
  };
  FixedLocaleSettings us;
  ScopedLocale scope(us);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    TLumInplaceEdit* edit = g.Open(k.editor);
    TEditorGrid::Type(edit, k.typed);
    EXPECT_EQ(edit->Text(), k.shown);
    // The cell follows the editor as it is typed.
    EXPECT_EQ(g.grid->Cells(1, 1), k.shown);
  }
}

TEST(GridInplaceEdit, FloatSeparatorsOfACommaLocale) {
  TEditorGrid g;
  FixedLocaleSettings eu;
  eu.Decimal = ',';
  eu.Thousand = '.';
  ScopedLocale scope(eu);
  TLumInplaceEdit* edit = g.Open(edFloat);
  TEditorGrid::Type(edit, "1.234,5,6");
  EXPECT_EQ(edit->Text(), "1234,56");
  // With the ',' selected a new one replaces it.
  edit->SetSelStart(4);
  edit->SetSelLength(1);
  TEditorGrid::Type(edit, ",");
  EXPECT_EQ(edit->Text(), "1234,56");
}

TEST(GridInplaceEdit, ValidCharactersAndTheLengthLimit) {
  TEditorGrid g;
  g.grid->ValidChars = "ABC";
  TLumInplaceEdit* edit = g.Open(edValidChars);
  TEditorGrid::Type(edit, "ABDCa");
  EXPECT_EQ(edit->Text(), "ABC");
  TEditorGrid::Type(edit, "\b");
  EXPECT_EQ(edit->Text(), "AB");
  // The grid's set stands in for an empty ValidChars.
  g.grid->ValidChars.clear();
  g.grid->ValidCharSet.set('x');
  edit = g.Open(edValidChars);
  TEditorGrid::Type(edit, "xyx");
  EXPECT_EQ(edit->Text(), "xx");

  g.grid->SetMaxEditLength(5);
  edit = g.Open(edNormal);
  EXPECT_EQ(edit->LengthLimit, 5);
  TEditorGrid::Type(edit, "abcdefg");
  EXPECT_EQ(edit->Text(), "abcde");
  TEditorGrid::Type(edit, "\b");
  EXPECT_EQ(edit->Text(), "abcd");
  // A paste longer than the limit is refused.
  vcl::Clipboard()->SetAsText("123456");
  edit->Perform(vcl::WM_PASTE);
  EXPECT_EQ(edit->Text(), "abcd");
}

TEST(GridInplaceEdit, PastesAreMergedAndCheckedByType) {
  TEditorGrid g;
  FixedLocaleSettings us;
  ScopedLocale scope(us);
  std::vector<std::string> events;
  g.grid->OnClipboardBeforePasteCell = [&](vcl::TObject*, Integer col, Integer row, AnsiString& value, bool&) {
    events.push_back("before " + std::to_string(col) + "," + std::to_string(row) + " " + value);
  };
  g.grid->OnClipboardAfterPasteCell = [&](vcl::TObject*, Integer, Integer, const AnsiString& value) {
    events.push_back("after " + value);
  };
  struct Case {
    TEditorType editor;
    const char* start;
    const char* pasted;
    const char* result;
  };
  const Case cases[] = {
      {edNumeric, "", "-12", "-12"},
      // A positive numeric cell takes digits only, as its typing does.
      {edPositiveNumeric, "", "-12", ""},
      {edPositiveNumeric, "1", "23", "123"},
      {edFloat, "2", ".5", "2.5"},
      {edFloat, "2", "x", "2"},
      {edUpperCase, "a", "bc", "ABC"},
      {edNormal, "x", "line\r\n", "xline"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.pasted);
    TLumInplaceEdit* edit = g.Open(k.editor, k.start);
    vcl::Clipboard()->SetAsText(k.pasted);
    events.clear();
    edit->Perform(vcl::WM_PASTE);
    EXPECT_EQ(edit->Text(), k.result);
    EXPECT_EQ(g.grid->Cells(1, 1), k.result);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], std::string("before 1,1 ") + k.pasted);
  }
  // The owner may refuse the paste.
  g.grid->OnClipboardPaste = [](vcl::TObject*, bool& allow) { allow = false; };
  TLumInplaceEdit* edit = g.Open(edNormal, "kept");
  vcl::Clipboard()->SetAsText("other");
  edit->Perform(vcl::WM_PASTE);
  EXPECT_EQ(edit->Text(), "kept");
}

TEST(GridInplaceEdit, LookupCompletesTypedText) {
  TEditorGrid g;
  g.grid->Lookup = true;
  g.grid->LookupItems()->Add("Apple");
  g.grid->LookupItems()->Add("Apricot");
  TLumInplaceEdit* edit = g.Open(edNormal);
  TEditorGrid::Type(edit, "a");
  EXPECT_EQ(edit->Text(), "apple");
  EXPECT_EQ(edit->SelStart(), 1);
  EXPECT_EQ(edit->SelLength(), 4);
  // Backspace takes the completion away and completes nothing.
  TEditorGrid::Type(edit, "\b");
  EXPECT_EQ(edit->Text(), "a");
  EXPECT_FALSE(edit->AutoCompleteAllowed());
  TEditorGrid::Type(edit, "pr");
  EXPECT_EQ(edit->Text(), "apricot");
  EXPECT_EQ(edit->SelLength(), 4);
  // Case-sensitive lookup needs the items' case.
  g.grid->LookupCaseSensitive = true;
  edit = g.Open(edNormal);
  TEditorGrid::Type(edit, "a");
  EXPECT_EQ(edit->Text(), "a");
  TEditorGrid::Type(edit, "\bA");
  EXPECT_EQ(edit->Text(), "Apple");
}

TEST(GridInplaceEdit, PasswordCellsShowThePasswordCharacter) {
  TEditorGrid g;
  TLumInplaceEdit* edit = g.Open(edPassword, "secret");
  EXPECT_EQ(edit->PasswordChar(), '*');
  edit = g.Open(edNormal, "plain");
  EXPECT_EQ(edit->PasswordChar(), 0);
  g.grid->PasswordChar = '#';
  edit = g.Open(edPassword, "x");
  EXPECT_EQ(edit->PasswordChar(), '#');
}

namespace {

// A key as the keyboard sends it to the focused editor, with modifiers.
void SendKey(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  testkit::SendKeyChord(target, key, mods);
  vcl::Application->ProcessMessages();
}

}  // namespace

TEST(GridInplaceEdit, LeaveKeysValidateFirst) {
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    bool tabs, walk, refuse;
    // The cell afterwards, where the current cell is, whether the editor
    // is still open (-1: the class library's choice when the current cell
    // moves) and how often OnCellValidate was asked.
    const char* cell;
    Integer col, row;
    int open;
    int validated;
  };
  const Case cases[] = {
      {"down", Qt::Key_Down, Qt::NoModifier, false, false, false, "ab", 1, 3, -1, 1},
      {"up", Qt::Key_Up, Qt::NoModifier, false, false, false, "ab", 1, 1, -1, 1},
      {"down refused", Qt::Key_Down, Qt::NoModifier, false, false, true, "a", 1, 2, 1, 1},
      {"tab", Qt::Key_Tab, Qt::NoModifier, true, false, false, "ab", 2, 2, 0, 1},
      {"tab refused", Qt::Key_Tab, Qt::NoModifier, true, false, true, "a", 1, 2, 1, 1},
      {"walk out right", Qt::Key_Right, Qt::ShiftModifier, false, true, false, "ab", 1, 2, 0, 1},
      {"walk refused", Qt::Key_Right, Qt::ShiftModifier, false, true, true, "a", 1, 2, 1, 1},
      // Without CursorWalkEditor Shift+Right only selects.
      {"no walk", Qt::Key_Right, Qt::ShiftModifier, false, false, false, "ab", 1, 2, 1, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TEditorGrid g;
    g.grid->SetRowCount(4);
    auto options = g.grid->Options();
    if (k.tabs) options.Include(vcl::goTabs);
    g.grid->SetOptions(options);
    g.grid->Navigation()->CursorWalkEditor = k.walk;
    int validated = 0;
    g.grid->OnCellValidate = [&](vcl::TObject*, Integer col, Integer row, AnsiString& value, bool& valid) {
      ++validated;
      EXPECT_EQ(col, 1);
      EXPECT_EQ(row, 2);
      EXPECT_EQ(value, "ab");
      valid = !k.refuse;
    };
    g.grid->SetCol(1);
    g.grid->SetRow(2);
    g.grid->SetCells(1, 2, "a");
    g.grid->Perform(vcl::WM_KEYDOWN, vcl::VK_F2, 0);
    TLumInplaceEdit* edit = g.grid->LumInplaceEditor();
    ASSERT_NE(edit, nullptr);
    edit->SetSelStart(1);
    edit->SetSelLength(0);
    TEditorGrid::Type(edit, "b");
    SendKey(edit->Widget(), k.key, k.mods);
    EXPECT_EQ(validated, k.validated);
    EXPECT_EQ(g.grid->Col(), k.col);
    EXPECT_EQ(g.grid->Row(), k.row);
    if (k.open >= 0) {
      EXPECT_EQ(g.grid->EditorMode() && edit->Visible(), k.open == 1);
    }
    if (k.refuse) {
      // The editor shows the refused value to be corrected; the cell and
      // the next comparison keep the text from before the edit.
      EXPECT_EQ(edit->Text(), "ab");
      EXPECT_EQ(g.grid->Validation().StartText(), "a");
      EXPECT_TRUE(g.grid->Validation().Pending());
      g.grid->Perform(vcl::WM_KEYDOWN, vcl::VK_ESCAPE, 0);
    }
    EXPECT_EQ(g.grid->Cells(1, 2), k.cell);
  }
}

TEST(GridInplaceEdit, UpAndDownInsideAMultiLineTextStayInTheEditor) {
  TEditorGrid g;
  g.grid->Multilinecells = true;
  g.grid->SetRowCount(4);
  int validated = 0;
  g.grid->OnCellValidate = [&](vcl::TObject*, Integer, Integer, AnsiString&, bool&) { ++validated; };
  g.grid->SetCol(1);
  g.grid->SetRow(2);
  g.grid->SetCells(1, 2, "one\ntwo");
  g.grid->Perform(vcl::WM_KEYDOWN, vcl::VK_F2, 0);
  TLumInplaceEdit* edit = g.grid->LumInplaceEditor();
  ASSERT_NE(edit, nullptr);
  // On the second line Up moves within the text.
  ASSERT_EQ(edit->CellText(), "one\ntwo");
  edit->SetSelStart(5);
  edit->SetSelLength(0);
  SendKey(edit->Widget(), Qt::Key_Up);
  EXPECT_EQ(validated, 0);
  EXPECT_EQ(g.grid->Row(), 2);
  EXPECT_TRUE(g.grid->EditorMode());
  // On the first line it leaves with the text validated.
  edit->SetSelStart(1);
  edit->SetSelLength(0);
  SendKey(edit->Widget(), Qt::Key_Up);
  EXPECT_EQ(g.grid->Row(), 1);
}

// The focus going to another control of the form ends the edit validated.
// Fault: a refused value was dropped and the editor closed without a word
// to the owner, which kept the refused text the cell no longer showed, and
// the keys typed next went to the control the pointer had reached. A
// refusal keeps the editor open on the cell, which holds its text from
// before the edit, that text chosen; the owner hears of it, the editor
// takes the focus back, and leaving it again with that text ends the edit.
TEST(GridInplaceEdit, FocusLeavingTheGridEndsTheEditValidated) {
  struct Case {
    bool refuse;
    const char* cell;                   // afterwards
    std::vector<std::string> changes;   // told to the owner as the focus left
    bool editorKeepsFocus;
  };
  const Case cases[] = {
      {false, "ab", {}, false},
      {true, "a", {"a"}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.refuse);
    TEditorGrid g;
    auto* other = new vcl::TEdit(g.form);
    other->SetParent(g.form);
    other->SetBounds(10, 250, 100, 24);
    g.grid->LookupHistory = true;
    std::vector<std::string> events;
    std::vector<std::string> changes;
    g.grid->OnCellValidate = [&](vcl::TObject*, Integer col, Integer row, AnsiString& value, bool& valid) {
      events.push_back("validate " + std::to_string(col) + "," + std::to_string(row) + " " + value);
      valid = !k.refuse;
    };
    g.grid->OnEditingDone = [&](vcl::TObject*) { events.push_back("editing done"); };
    g.grid->OnEditChange = [&](vcl::TObject*, Integer, Integer, const AnsiString& value) { changes.push_back(value); };
    TLumInplaceEdit* edit = g.Open(edNormal, "a");
    TEditorGrid::Type(edit, "b");
    events.clear();
    changes.clear();
    other->SetFocus();
    vcl::Application->ProcessMessages();
    EXPECT_EQ(g.grid->Cells(1, 1), k.cell);
    EXPECT_EQ(changes, k.changes);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "validate 1,1 ab");
    // The typed text is remembered for completion.
    EXPECT_GE(g.grid->LookupItems()->IndexOf("ab"), 0);
    if (!k.editorKeepsFocus) {
      EXPECT_FALSE(g.grid->EditorMode() && edit->Visible());
      EXPECT_TRUE(other->Focused());
      EXPECT_EQ(events.back(), "editing done");
      continue;
    }
    ASSERT_TRUE(g.grid->EditorMode() && edit->Visible());
    EXPECT_EQ(QApplication::focusWidget(), edit->Widget());
    EXPECT_EQ(edit->Text(), "a");
    EXPECT_EQ(edit->SelLength(), 1);
    EXPECT_TRUE(g.grid->Validation().Pending());
    // Typed over, the owner hears of it as of any change.
    TEditorGrid::Type(edit, "c");
    EXPECT_EQ(changes.back(), "c");
    // The text from before the edit leaves as the user leaves.
    TEditorGrid::Type(edit, "\ba");
    events.clear();
    other->SetFocus();
    vcl::Application->ProcessMessages();
    EXPECT_FALSE(g.grid->EditorMode() && edit->Visible());
    EXPECT_TRUE(other->Focused());
    EXPECT_EQ(g.grid->Cells(1, 1), "a");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "editing done");
  }
}

namespace {

// Activates the window of a form and waits (with a generous deadline) until
// the desktop has made it the active one.
bool ActivateForm(vcl::TCustomForm* form) {
  QWidget* window = form->Widget()->window();
  window->activateWindow();
  QDeadlineTimer deadline(10000);
  while (QApplication::activeWindow() != window && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return QApplication::activeWindow() == window;
}

}  // namespace

// Fault: after a value refused as the focus left for another control of
// the form, the editor took the focus back only if the form was active
// again by then. After the refusal's message a busy desktop hands the
// activation back late, and the keys typed next went to the control the
// pointer had reached. Focus gone to another control of the form comes
// back to the editor once the form is active again, however late that is;
// focus gone to another window stays there.
TEST(GridInplaceEdit, ARefusalAnsweredBeforeTheFormIsActiveAgainKeepsTheEditorsFocus) {
  struct Case {
    const char* leaveTo;  // "control" of the form, or another "window"
    bool sameForm;
  };
  const Case cases[] = {{"control", true}, {"window", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.leaveTo);
    TEditorGrid g;
    auto* other = new vcl::TEdit(g.form);
    other->SetParent(g.form);
    other->SetBounds(10, 250, 100, 24);
    auto* elsewhere = new vcl::TForm(vcl::Application, 0);
    struct FreeForm {
      vcl::TForm* f;
      ~FreeForm() { vcl::Free(f); }
    } guard{elsewhere};
    elsewhere->SetBounds(600, 0, 200, 100);
    auto* field = new vcl::TEdit(elsewhere);
    field->SetParent(elsewhere);
    field->SetBounds(10, 10, 100, 24);
    elsewhere->Show();
    ASSERT_TRUE(ActivateForm(g.form));
    g.grid->SetFocus();
    bool inactiveAfterAnswer = false;
    g.grid->OnCellValidate = [&](vcl::TObject*, Integer, Integer, AnsiString&, bool& valid) {
      valid = false;
      // The refusal's message: a window of its own in front, gone once
      // answered, the desktop not having handed the activation back yet.
      auto* box = new vcl::TForm(vcl::Application, 0);
      box->SetBounds(100, 100, 200, 100);
      box->Show();
      const bool boxActive = ActivateForm(box);
      vcl::Free(box);
      QCoreApplication::processEvents();
      inactiveAfterAnswer = boxActive && QApplication::activeWindow() == nullptr;
    };
    TLumInplaceEdit* edit = g.Open(edNormal, "a");
    TEditorGrid::Type(edit, "b");
    if (k.sameForm) {
      other->SetFocus();
    } else {
      field->SetFocus();
    }
    vcl::Application->ProcessMessages();
    ASSERT_TRUE(inactiveAfterAnswer) << "the form was active again at once";
    // The editor is open on the cell's own text.
    ASSERT_TRUE(g.grid->EditorMode() && edit->Visible());
    EXPECT_EQ(edit->Text(), "a");
    ASSERT_TRUE(ActivateForm(k.sameForm ? static_cast<vcl::TCustomForm*>(g.form) : elsewhere));
    vcl::Application->ProcessMessages();
    if (k.sameForm) {
      EXPECT_EQ(QApplication::focusWidget(), edit->Widget());
      EXPECT_FALSE(other->Focused());
    } else {
      EXPECT_EQ(QApplication::focusWidget(), field->Widget());
      EXPECT_TRUE(field->Focused());
    }
  }
}

TEST(GridInplaceEdit, AdvanceAutoMovesOnWhenTheFieldIsFull) {
  struct Case {
    bool advanceAuto;
    const char* typed;
    // The cell and the current cell afterwards.
    const char* cell;
    Integer col;
  };
  const Case cases[] = {
      {true, "12", "12", 1},
      {true, "123", "123", 2},
      {false, "123", "123", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.typed) + (k.advanceAuto ? " auto" : ""));
    TEditorGrid g;
    g.grid->SetMaxEditLength(3);
    g.grid->Navigation()->AdvanceAuto = k.advanceAuto;
    g.grid->Navigation()->AdvanceOnEnter = true;
    g.grid->Navigation()->SetAdvanceDirection(adLeftRight);
    std::vector<std::string> validated;
    g.grid->OnCellValidate = [&](vcl::TObject*, Integer, Integer, AnsiString& value, bool&) { validated.push_back(value); };
    TLumInplaceEdit* edit = g.Open(edNormal, "");
    TEditorGrid::Type(edit, k.typed);
    EXPECT_EQ(g.grid->Cells(1, 1), k.cell);
    EXPECT_EQ(g.grid->Col(), k.col);
    EXPECT_EQ(g.grid->Row(), 1);
    EXPECT_EQ(validated, k.col == 2 ? std::vector<std::string>{k.cell} : std::vector<std::string>{});
  }
}
