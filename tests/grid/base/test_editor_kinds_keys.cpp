// Every kind of cell editor that takes typed text, driven by keys through
// Qt to the focused widget as the keyboard drives it: the character that
// opens the editor is its first character, Escape leaves the cell as it
// was, Enter and Tab write what was typed, the arrows move the caret or
// step the value, Ctrl+A selects the editor's text, every change reaches
// the cell while typing, and the events fire as often as they should.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GridTestInput.h"
#include "dropdown/LumColorPickerDropDown.h"
#include "dropdown/LumImagePickerDropDown.h"
#include "dropdown/LumTrackBarDropDown.h"
#include "dropdown/VoeUni.h"
#include "grid/GridCombo.h"
#include "grid/GridComponent.h"
#include "grid/GridEditLink.h"
#include "grid/GridRichEdit.h"
#include "grid/GridSpin.h"
#include "grid/GridUniCombo.h"
#include "rtl/CodePages.h"
#include "rtl/Convert.h"
#include "rtl/DateTime.h"
#include "rtl/Locale.h"
#include "rtl/RichText.h"
#include "vcl/ComboEditSel.h"
#include "vcl/DateTimePicker.h"
#include "vcl/Forms.h"
#include "vcl/Graphics.h"
#include "vcl/ImgList.h"
#include "vcl/Messages.h"
#include "vcl/Pictures.h"
#include "vcl/StdCtrls.h"

using namespace grid;
using grid_test::SendKey;

namespace {

struct TKindGrid {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  TEditorType kind = edNormal;
  std::map<std::string, int> events;
  TKindGrid(TEditorType k, const AnsiString& start, bool tabs = false) : kind(k) {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 600, 300);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 580, 260);
    grid->SetColCount(4);
    grid->SetRowCount(4);
    grid->SetDefaultColWidth(120);
    auto options = grid->Options();
    options.Include(vcl::goEditing);
    if (tabs) options.Include(vcl::goTabs);
    grid->SetOptions(options);
    grid->SetCells(1, 1, start);
    grid->SetCells(2, 1, "next");
    grid->ValidChars = "abc";
    auto* combo = dynamic_cast<TGridCombo*>(grid->EditorControl(ecCombo));
    combo->Items()->Clear();
    for (const char* item : {"Apple", "High", "Low"}) combo->Items()->Add(item);
    auto* wide = dynamic_cast<TGridUniCombo*>(grid->EditorControl(ecUniCombo));
    wide->Items()->Clear();
    for (const char16_t* item : {u"Apple", u"High", u"Low"}) wide->Items()->Add(item);
    grid->OnGetEditorType = [this](vcl::TObject*, Integer col, Integer, TEditorType& e) {
      if (col != 1) return;
      e = kind;
      auto* spin = dynamic_cast<TGridSpin*>(grid->EditorControl(ecSpin));
      spin->SetMaxValue(1000000);
      spin->SetMaxFloatValue(1000000);
    };
    grid->OnEditChange = [this](vcl::TObject*, Integer, Integer, const AnsiString&) { ++events["EditChange"]; };
    grid->OnCellValidate = [this](vcl::TObject*, Integer, Integer, AnsiString&, bool&) { ++events["CellValidate"]; };
    grid->OnCellValidateWide = [this](vcl::TObject*, Integer, Integer, WideString&, bool&) {
      ++events["CellValidate"];
    };
    grid->OnEditingDone = [this](vcl::TObject*) { ++events["EditingDone"]; };
    grid->OnComboChange = [this](vcl::TObject*, Integer, Integer, Integer, const AnsiString&) {
      ++events["ComboChange"];
    };
    grid->OnComboObjectChange = [this](vcl::TObject*, Integer, Integer, Integer, const AnsiString&, void*) {
      ++events["ComboObjectChange"];
    };
    form->Show();
    // The keys go where the focus is, as the keyboard's do: the form is
    // the active window.
    form->Widget()->activateWindow();
    QApplication::processEvents();
    grid->SetFocus();
    grid->SetCol(1);
    grid->SetRow(1);
    vcl::Application->ProcessMessages();
  }
  ~TKindGrid() { vcl::Free(form); }
  void Type(const std::string& text) {
    for (char ch : text) SendKey(grid, ch >= 'a' && ch <= 'z' ? Qt::Key_A + (ch - 'a') : ch, QString(QChar(ch)));
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QString text = key == Qt::Key_Return ? "\r" : key == Qt::Key_Tab ? "\t" : key == Qt::Key_Escape ? "\x1b" : "";
    SendKey(grid, key, text, mods);
  }
  // The in-place editor or one of the grid's editor controls is open.
  bool Editing() const { return grid->EditorMode() || grid->ActiveEditorControl() != nullptr; }
  // The cell's text; a wide editor's value is read back from the wide
  // encoding it is stored in.
  AnsiString CellText() { return rtl::WideToUtf8(grid->GetWideCellText(1, 1)); }
  AnsiString EditorText() const {
    if (vcl::TWinControl* c = grid->ActiveEditorControl()) return c->Text();
    return grid->InplaceEditor() ? grid->InplaceEditor()->Text() : AnsiString();
  }
};

struct KindCase {
  TEditorType kind;
  const char* name;
  const char* start;  // the cell's text before the edit
  const char* typed;  // typed on the idle cell
  const char* shown;  // the editor's text after typing
  const char* stored; // the cell after Enter
  // OnCellValidate(Wide) on Enter or Tab: the wide combos store without
  // it (their value is validated when the current cell moves away).
  int validations = 1;
  const char* storedByEnter = nullptr;  // when Enter stores other than Tab
};

const KindCase kKinds[] = {
    {edNormal, "edNormal", "old", "55", "55", "55"},
    {edNumeric, "edNumeric", "10", "42", "42", "42"},
    {edSpinEdit, "edSpinEdit", "10", "7", "7", "7"},
    {edSpinEdit, "edSpinEdit two digits", "10", "55", "55", "55"},
    {edFloatSpinEdit, "edFloatSpinEdit", "1.50", "2.25", "2.25", "2.25"},
    {edComboEdit, "edComboEdit", "old", "abc", "abc", "abc"},
    {edComboList, "edComboList", "Apple", "l", "Low", "Low"},
    {edEditBtn, "edEditBtn", "old", "xy", "xy", "xy"},
    {edNumericEditBtn, "edNumericEditBtn", "1", "42", "42", "42"},
    {edFloatEditBtn, "edFloatEditBtn", "1", "4.5", "4.5", "4.5"},
    // The wide editors select their text on entry (EditSelectAll, through
    // the edit's AutoSelect): what is typed replaces it.
    {edUniEdit, "edUniEdit", "old", "ab", "ab", "ab"},
    {edUniEditBtn, "edUniEditBtn", "old", "ab", "ab", "ab"},
    {edPositiveNumeric, "edPositiveNumeric", "10", "42", "42", "42"},
    {edFloat, "edFloat", "1", "4.5", "4.5", "4.5"},
    {edCapital, "edCapital", "old", "ab", "AB", "AB"},
    {edMixedCase, "edMixedCase", "old", "ab cd", "Ab Cd", "Ab Cd"},
    {edPassword, "edPassword", "old", "ab", "ab", "ab"},
    {edLowerCase, "edLowerCase", "old", "ab", "ab", "ab"},
    {edUpperCase, "edUpperCase", "old", "ab", "AB", "AB"},
    {edTimeSpinEdit, "edTimeSpinEdit", "10:00:00", "11:30:00", "11:30:00", "11:30:00"},
    {edDateSpinEdit, "edDateSpinEdit", "1/1/2020", "2/3/2021", "2/3/2021", "2/3/2021"},
    {edUnitEditBtn, "edUnitEditBtn", "1", "42", "42", "42"},
    {edUniComboEdit, "edUniComboEdit", "old", "ab", "ab", "ab", 0},
    {edUniComboList, "edUniComboList", "Apple", "l", "Low", "Low", 0},
    {edValidChars, "edValidChars", "old", "a1b", "ab", "ab"},
    {edMemoDropDown, "edMemoDropDown", "old", "ab", "ab", "ab"},
    // Enter completes the calculation first: the result in the
    // calculator's own format.
    {edCalculatorDropDown, "edCalculatorDropDown", "1", "42", "42", "42", 1, "42.00"},
    {edDetailDropDown, "edDetailDropDown", "old", "ab", "ab", "ab"},
    {edGridDropDown, "edGridDropDown", "old", "ab", "ab", "ab"},
    {edTrackbarDropDown, "edTrackbarDropDown", "3", "7", "7", "7"},
    {edTimePickerDropDown, "edTimePickerDropDown", "10:00:00", "11:30", "11:30:00", "11:30:00"},
};

}  // namespace

TEST(GridEditorKinds, TypedTextOpensTheEditorAndEnterStoresIt) {
  for (const KindCase& c : kKinds) {
    TKindGrid g(c.kind, c.start);
    g.Type(c.typed);
    ASSERT_TRUE(g.Editing()) << c.name;
    EXPECT_EQ(g.EditorText(), c.shown) << c.name;
    g.Key(Qt::Key_Return);
    EXPECT_FALSE(g.Editing()) << c.name;
    EXPECT_EQ(g.CellText(), c.storedByEnter != nullptr ? c.storedByEnter : c.stored) << c.name;
    EXPECT_EQ(g.events["CellValidate"], c.validations) << c.name;
    EXPECT_EQ(g.events["EditingDone"], 1) << c.name;
  }
}

TEST(GridEditorKinds, EscapeLeavesTheCellAsItWas) {
  for (const KindCase& c : kKinds) {
    TKindGrid g(c.kind, c.start);
    g.Type(c.typed);
    ASSERT_TRUE(g.Editing()) << c.name;
    g.Key(Qt::Key_Escape);
    EXPECT_FALSE(g.Editing()) << c.name;
    EXPECT_EQ(g.CellText(), c.start) << c.name;
    EXPECT_EQ(g.events["CellValidate"], 0) << c.name;
  }
}

TEST(GridEditorKinds, TabStoresAndMovesToTheNextCell) {
  for (const KindCase& c : kKinds) {
    TKindGrid g(c.kind, c.start, true);
    g.Type(c.typed);
    ASSERT_TRUE(g.Editing()) << c.name;
    g.Key(Qt::Key_Tab);
    EXPECT_EQ(g.CellText(), c.stored) << c.name;
    EXPECT_EQ(g.grid->Col(), 2) << c.name;
    EXPECT_EQ(g.grid->Row(), 1) << c.name;
    EXPECT_EQ(g.grid->Cells(2, 1), "next") << c.name;
    EXPECT_EQ(g.events["CellValidate"], c.validations) << c.name;
  }
}

namespace {

struct ArrowCase {
  TEditorType kind;
  const char* name;
  const char* start;
  const char* typed;
  // "x" (a digit, 9, in the numeric editors) typed after Left: the caret
  // moved back one character.
  const char* afterLeft;
  const char* stored;  // the cell after Up or Down
  // The in-place editor goes along to the next row (the class library's
  // editor mode stays on); the editor controls close.
  bool followsTheRow;
};

const ArrowCase kArrows[] = {
    {edNormal, "edNormal", "old", "55", "5x5", "5x5", true},
    {edNumeric, "edNumeric", "10", "42", "4x2", "4x2", true},
    {edSpinEdit, "edSpinEdit", "10", "77", "7x7", "7x7", false},
    {edFloatSpinEdit, "edFloatSpinEdit", "1.50", "2.5", "2.x5", "2.x5", false},
    {edComboEdit, "edComboEdit", "old", "abc", "abxc", "abxc", false},
    {edEditBtn, "edEditBtn", "old", "xy", "xxy", "xxy", false},
    {edNumericEditBtn, "edNumericEditBtn", "1", "42", "4x2", "4x2", false},
    {edFloatEditBtn, "edFloatEditBtn", "1", "4.5", "4.x5", "4.x5", false},
    {edUniEdit, "edUniEdit", "old", "ab", "axb", "axb", false},
    {edUniEditBtn, "edUniEditBtn", "old", "ab", "axb", "axb", false},
};

}  // namespace

TEST(GridEditorKinds, LeftAndRightMoveTheCaretUpAndDownStoreAndMoveTheRow) {
  for (const ArrowCase& c : kArrows) {
    SCOPED_TRACE(c.name);
    // The numeric editors refuse a letter: a digit shows where the caret is.
    const bool digits = c.kind == edNumeric || c.kind == edNumericEditBtn || c.kind == edFloatEditBtn ||
                        c.kind == edSpinEdit || c.kind == edFloatSpinEdit;
    std::string expected = c.afterLeft, stored = c.stored;
    if (digits) {
      std::replace(expected.begin(), expected.end(), 'x', '9');
      std::replace(stored.begin(), stored.end(), 'x', '9');
    }
    for (int key : {Qt::Key_Down, Qt::Key_Up}) {
      SCOPED_TRACE(key == Qt::Key_Down ? "down" : "up");
      TKindGrid g(c.kind, c.start);
      g.grid->SetCells(1, 2, c.start);
      if (key == Qt::Key_Up) g.grid->SetRow(2);
      const Integer row = g.grid->Row();
      g.Type(c.typed);
      g.Key(Qt::Key_Left);
      g.Type(digits ? "9" : "x");
      ASSERT_TRUE(g.Editing());
      EXPECT_EQ(g.EditorText(), expected);
      g.Key(Qt::Key_Right);
      EXPECT_TRUE(g.Editing());
      g.Key(key);
      EXPECT_EQ(g.Editing(), c.followsTheRow);
      EXPECT_EQ(g.grid->Row(), key == Qt::Key_Down ? row + 1 : row - 1);
      EXPECT_EQ(g.grid->Col(), 1);
      EXPECT_EQ(rtl::WideToUtf8(g.grid->GetWideCellText(1, row)), stored);
      EXPECT_EQ(g.events["CellValidate"], 1);
      // An editor control's edit is over; the in-place editor's lasts
      // until it loses the focus.
      if (!c.followsTheRow) {
        EXPECT_EQ(g.events["EditingDone"], 1);
      }
    }
  }
}

TEST(GridEditorKinds, InAListComboUpAndDownChooseAndLeftAndRightLeave) {
  TKindGrid g(edComboList, "Apple");
  g.Type("l");
  ASSERT_EQ(g.EditorText(), "Low");
  g.Key(Qt::Key_Up);
  EXPECT_TRUE(g.Editing());
  EXPECT_EQ(g.EditorText(), "High");
  EXPECT_EQ(g.grid->Row(), 1);
  g.Key(Qt::Key_Right);
  EXPECT_FALSE(g.Editing());
  EXPECT_EQ(g.grid->Col(), 2);
  EXPECT_EQ(g.CellText(), "High");
  EXPECT_EQ(g.events["CellValidate"], 1);
  EXPECT_EQ(g.events["EditingDone"], 1);
}

TEST(GridEditorKinds, FloatSpinReadsTheNumberTheCellShows) {
  // Thousand separators and the locale's decimal separator: the number is
  // what the cell holds, and Enter writes it back in the float format.
  TKindGrid g(edFloatSpinEdit, "1,234.5");
  g.Key(Qt::Key_F2);
  ASSERT_TRUE(g.Editing());
  auto* spin = dynamic_cast<TGridSpin*>(g.grid->ActiveEditorControl());
  ASSERT_NE(spin, nullptr);
  EXPECT_DOUBLE_EQ(spin->FloatValue(), 1234.5);
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.CellText(), "1234.50");
}

namespace {

struct LiveCase {
  TEditorType kind;
  const char* name;
  const char* start;
  const char* typed;  // typed after F2 and Ctrl+A
  // The cell while the editor is still open: the editors that store every
  // change hold the typed text, the combos and wide editors the start.
  const char* cellWhileOpen;
  const char* stored;  // the cell after Enter
  int editChanges;  // OnEditChange while typing
  int comboChanges;  // OnComboChange while typing
};

const LiveCase kLive[] = {
    {edNormal, "edNormal", "old", "47", "47", "47", 2, 0},
    {edNumeric, "edNumeric", "10", "47", "47", "47", 2, 0},
    {edSpinEdit, "edSpinEdit", "10", "47", "47", "47", 2, 0},
    {edFloatSpinEdit, "edFloatSpinEdit", "1.50", "4.7", "4.7", "4.70", 3, 0},
    {edEditBtn, "edEditBtn", "old", "47", "47", "47", 2, 0},
    {edNumericEditBtn, "edNumericEditBtn", "1", "47", "47", "47", 2, 0},
    {edFloatEditBtn, "edFloatEditBtn", "1", "4.7", "4.7", "4.7", 3, 0},
    // Each typed character of the editable combo is reported twice (the
    // field's change with its item, and the typed text alone).
    {edComboEdit, "edComboEdit", "old", "ab", "old", "ab", 2, 4},
    {edUniEdit, "edUniEdit", "old", "ab", "old", "ab", 0, 0},
    {edUniEditBtn, "edUniEditBtn", "old", "ab", "old", "ab", 0, 0},
};

}  // namespace

TEST(GridEditorKinds, CtrlASelectsTheTextAndEveryChangeReachesTheCell) {
  for (const LiveCase& c : kLive) {
    TKindGrid g(c.kind, c.start);
    g.Key(Qt::Key_F2);
    ASSERT_TRUE(g.Editing()) << c.name;
    g.events.clear();
    g.Key(Qt::Key_A, Qt::ControlModifier);
    g.Type(c.typed);
    EXPECT_EQ(g.EditorText(), c.typed) << c.name;
    EXPECT_EQ(g.CellText(), c.cellWhileOpen) << c.name;
    EXPECT_EQ(g.events["EditChange"], c.editChanges) << c.name;
    EXPECT_EQ(g.events["ComboChange"], c.comboChanges) << c.name;
    g.Key(Qt::Key_Return);
    EXPECT_FALSE(g.Editing()) << c.name;
    EXPECT_EQ(g.CellText(), c.stored) << c.name;
    EXPECT_EQ(g.events["CellValidate"], 1) << c.name;
  }
}

namespace {

// Just right of where the fourth character of the cell's text starts, in
// grid coordinates, measured in a text editor opened by key and closed again.
vcl::TPoint JustRightOfTheFourthCharacter(TKindGrid& g) {
  g.Key(Qt::Key_F2);
  EXPECT_TRUE(g.grid->EditorMode());
  vcl::TInplaceEdit* edit = g.grid->InplaceEditor();
  if (!edit) return {};
  const auto at3 = static_cast<uint32_t>(edit->Perform(vcl::EM_POSFROMCHAR, 3, 0));
  const auto at4 = static_cast<uint32_t>(edit->Perform(vcl::EM_POSFROMCHAR, 4, 0));
  const vcl::TPoint point = g.grid->ScreenToClient(edit->ClientToScreen(
      {static_cast<Integer>((3 * vcl::LoWord(at3) + vcl::LoWord(at4)) / 4), edit->ClientHeight() / 2}));
  g.Key(Qt::Key_Escape);
  return point;
}

}  // namespace

TEST(GridEditorKinds, CaretPositioningPutsTheCaretAtTheClickedCharacter) {
  TKindGrid g(edNormal, "abcdefgh");
  const vcl::TPoint onD = JustRightOfTheFourthCharacter(g);
  ASSERT_FALSE(g.grid->EditorMode());
  struct Case {
    const char* name;
    bool positioning;
    bool byKey;  // a key after the click opens the next editor
    Integer selStart, selLength;
  };
  const Case cases[] = {
      // Before the character clicked on (the fourth, d, in its left quarter).
      {"on", true, false, 3, 0},
      // The editor selects all of its text, as without a click.
      {"off", false, false, 0, 8},
      // A click that opened nothing leaves no request for the editor a key
      // opens next.
      {"key after click", true, true, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.grid->MouseActions()->CaretPositioning = c.positioning;
    // A double click opens the editor, as a user does; a single click
    // only makes the cell current.
    g.grid->SetCol(2);
    grid_test::Click(g.grid, onD.X, onD.Y);
    vcl::Application->ProcessMessages();
    ASSERT_FALSE(g.grid->EditorMode());
    if (c.byKey) {
      g.Key(Qt::Key_F2);
    } else {
      g.grid->Perform(vcl::WM_LBUTTONDBLCLK, vcl::MK_LBUTTON, vcl::MakeLParam(onD.X, onD.Y));
      grid_test::Release(g.grid, onD.X, onD.Y);
      vcl::Application->ProcessMessages();
    }
    ASSERT_TRUE(g.grid->EditorMode());
    EXPECT_EQ(g.grid->InplaceEditor()->SelStart(), c.selStart);
    EXPECT_EQ(g.grid->InplaceEditor()->SelLength(), c.selLength);
    g.Key(Qt::Key_Escape);
  }
}

TEST(GridEditorKinds, ASingleClickWithDirectEditOpensTheCellsEditor) {
  struct Case {
    const char* name;
    TEditorType kind;
    bool directEdit, dropDownAlwaysVisible, refuse, refuseMove, onDemand;
    Integer dx;  // the press's offset from the cell's left edge (-dx: from the right)
    bool fromEdit;  // the cell the click leaves has an edit open
    bool opens;
    const char* shown;  // the editor's text when one opens
  };
  const Case cases[] = {
      {"text editor", edNormal, true, false, false, false, false, 30, false, true, "old"},
      {"without DirectEdit only the current cell moves", edNormal, false, false, false, false, false, 30, false,
       false, ""},
      {"spin editor", edSpinEdit, true, false, false, false, false, 30, false, true, "10"},
      {"float spin editor", edFloatSpinEdit, true, false, false, false, false, 30, false, true, "1.5"},
      {"list combo", edComboList, true, false, false, false, false, 30, false, true, "Apple"},
      {"editable combo", edComboEdit, true, false, false, false, false, 30, false, true, "old"},
      {"edit with button", edEditBtn, true, false, false, false, false, 30, false, true, "old"},
      {"wide editor", edUniEdit, true, false, false, false, false, 30, false, true, "old"},
      // The combo that always shows its button opens on a click anyway,
      // also where only a double click edits.
      {"always-visible drop-down", edComboList, false, true, false, false, false, 30, false, true, "Apple"},
      {"always-visible drop-down, double click only", edComboList, false, true, false, false, true, 30, false, true,
       "Apple"},
      {"double click only", edNormal, true, false, false, false, true, 30, false, false, ""},
      {"edNone opens nothing", edNone, true, false, false, false, false, 30, false, false, ""},
      {"OnCanEditCell refuses", edNormal, true, false, true, false, false, 30, false, false, ""},
      {"OnCellChanging refuses the move", edNormal, true, false, false, true, false, 30, false, false, ""},
      // Within 3 pixels of a side edge the press belongs to the border.
      {"at the left border", edNormal, true, false, false, false, false, 2, false, false, ""},
      {"at the right border", edNormal, true, false, false, false, false, -2, false, false, ""},
      // The edit open in the cell left ends and keeps its text.
      {"from an open edit", edNormal, true, false, false, false, false, 30, true, true, "old"},
      {"from an open edit into a spin", edSpinEdit, true, false, false, false, false, 30, true, true, "10"},
  };
  const std::map<TEditorType, const char*> starts = {{edSpinEdit, "10"}, {edFloatSpinEdit, "1.50"},
                                                      {edComboList, "Apple"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = starts.find(c.kind);
    TKindGrid g(c.kind, start != starts.end() ? start->second : "old");
    g.grid->MouseActions()->DirectEdit = c.directEdit;
    g.grid->ControlLook()->SetDropDownAlwaysVisible(c.dropDownAlwaysVisible);
    g.grid->MouseActions()->SetEditOnDblClickOnly(c.onDemand);
    g.grid->OnCanEditCell = [&](vcl::TObject*, Integer, Integer col, bool& can) { can = can && !(c.refuse && col == 1); };
    int changing = 0;
    g.grid->OnCellChanging = [&](vcl::TObject*, Integer, Integer, Integer, Integer newCol, bool& allow) {
      ++changing;
      if (c.refuseMove && newCol == 1) allow = false;
    };
    g.grid->SetCol(2);
    if (c.fromEdit) {
      g.Key(Qt::Key_F2);
      ASSERT_TRUE(g.Editing());
      g.Key(Qt::Key_A, Qt::ControlModifier);
      g.Type("typed");
    }
    changing = 0;
    const vcl::TRect cell = g.grid->CellRect(1, 1);
    const Integer x = c.dx >= 0 ? cell.Left + c.dx : cell.Right + c.dx;
    grid_test::Click(g.grid, x, (cell.Top + cell.Bottom) / 2);
    vcl::Application->ProcessMessages();
    if (c.fromEdit) {
      EXPECT_EQ(g.grid->Cells(2, 1), "typed");
    }
    EXPECT_EQ(g.Editing(), c.opens);
    if (c.opens) {
      EXPECT_EQ(g.grid->Col(), 1);
      EXPECT_EQ(g.EditorText(), c.shown);
      // The move is asked once, by the class library's press.
      EXPECT_EQ(changing, 1);
      // What is typed goes into the editor the click opened.
      if (c.kind == edNormal) {
        g.Type("x");
        g.Key(Qt::Key_Return);
        EXPECT_EQ(g.CellText(), "x");
        // The cell left keeps what was typed there.
        if (c.fromEdit) {
          EXPECT_EQ(g.grid->Cells(2, 1), "typed");
        }
      }
    } else {
      EXPECT_EQ(g.CellText(), start != starts.end() ? start->second : "old");
    }
    if (c.refuseMove) {
      EXPECT_EQ(g.grid->Col(), 2);
    }
  }
}

namespace {

// A single click with DirectEdit at `at` (just right of where the fourth
// character of "abcdefgh" starts), "X" typed and Enter: with
// CaretPositioning the X lands at the click; without, the editor selects its
// text on entry and the X replaces it. `opened` tells the right editor came.
void ExpectDirectEditClickTypesWhereTheCaretIs(TKindGrid& g, vcl::TPoint at, const std::function<bool()>& opened) {
  g.grid->MouseActions()->DirectEdit = true;
  struct Case {
    const char* name;
    bool positioning;
    const char* stored;  // after "X" typed and Enter
  };
  const Case cases[] = {
      {"caret at the click", true, "abcXdefgh"},
      {"text selected", false, "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.grid->SetCells(1, 1, "abcdefgh");
    g.grid->MouseActions()->CaretPositioning = c.positioning;
    g.grid->SetCol(2);
    grid_test::Click(g.grid, at.X, at.Y);
    vcl::Application->ProcessMessages();
    ASSERT_TRUE(opened());
    g.Type("X");
    g.Key(Qt::Key_Return);
    EXPECT_FALSE(g.Editing());
    EXPECT_EQ(g.CellText(), c.stored);
  }
}

}  // namespace

TEST(GridEditorKinds, DirectEditWithCaretPositioningTypesAtTheClickedCharacter) {
  TKindGrid g(edNormal, "abcdefgh");
  const vcl::TPoint onD = JustRightOfTheFourthCharacter(g);
  ASSERT_FALSE(g.grid->EditorMode());
  ExpectDirectEditClickTypesWhereTheCaretIs(g, onD, [&] { return g.grid->EditorMode(); });
}

TEST(GridEditorKinds, TheStartCharacterGoesWhereTheEditorPutsTheCaretOnEntry) {
  struct Case {
    const char* name;
    bool selectAll;
    const char* shown;
  };
  const Case cases[] = {
      // All selected on entry: the character replaces the text.
      {"text selected", true, "5"},
      // Otherwise the caret is at the end and the character follows the text.
      {"caret at the end", false, "old5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKindGrid g(edNormal, "old");
    g.grid->Navigation()->EditSelectAll = c.selectAll;
    g.Type("5");
    ASSERT_TRUE(g.grid->EditorMode());
    EXPECT_EQ(g.EditorText(), c.shown);
    g.Key(Qt::Key_Return);
    EXPECT_EQ(g.CellText(), c.shown);
  }
}

// The editable combo opened by key: its text all selected, or its caret at
// the end when the grid does not select on entry; what is typed then goes
// there.
TEST(GridEditorKinds, TheEditableComboSelectsItsTextOrPutsTheCaretAtTheEndOnEntry) {
  struct Case {
    const char* name;
    bool selectAll;
    Integer start, length;
    const char* afterTyping;
  };
  const Case cases[] = {
      {"text selected", true, 0, 3, "b"},
      {"caret at the end", false, 3, 0, "oldb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKindGrid g(edComboEdit, "old");
    g.grid->Navigation()->EditSelectAll = c.selectAll;
    g.Key(Qt::Key_F2);
    auto* combo = dynamic_cast<TGridCombo*>(g.grid->ActiveEditorControl());
    ASSERT_NE(combo, nullptr);
    Integer start = -1, length = -1;
    ASSERT_TRUE(vcl::GetComboEditSel(combo, start, length));
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(length, c.length);
    g.Type("b");
    EXPECT_EQ(g.EditorText(), c.afterTyping);
  }
}

TEST(GridEditorKinds, AClickThatOpensAnEditableComboPutsItsCaretAtTheClickedCharacter) {
  TKindGrid g(edComboEdit, "abcdefgh");
  // Just right of where the fourth character starts in the combo's field,
  // measured in a combo opened by key.
  g.Key(Qt::Key_F2);
  auto* combo = dynamic_cast<TGridCombo*>(g.grid->ActiveEditorControl());
  ASSERT_NE(combo, nullptr);
  QLineEdit* field = qobject_cast<QComboBox*>(combo->Widget())->lineEdit();
  ASSERT_NE(field, nullptr);
  field->setCursorPosition(3);
  const QPoint screen = field->mapToGlobal(QPoint(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() + 1, field->height() / 2));
  const vcl::TPoint onD = g.grid->ScreenToClient({screen.x(), screen.y()});
  g.Key(Qt::Key_Escape);
  ASSERT_FALSE(g.Editing());
  ExpectDirectEditClickTypesWhereTheCaretIs(g, onD, [&] { return g.grid->ActiveEditorControl() == combo; });
}

namespace {

// Dates and times in one form, whatever the machine's own locale says.
rtl::TFormatSettings FixedDateFormats() {
  rtl::TFormatSettings s = rtl::FormatSettings();
  s.DateSeparator = '/';
  s.TimeSeparator = ':';
  s.ShortDateFormat = "M/d/yyyy";
  s.ShortTimeFormat = "hh:nn";
  s.LongTimeFormat = "hh:nn:ss";
  return s;
}

// A text link: the program's own one-line edit in the cell.
class TTypedLink : public TEditLink {
 public:
  TTypedLink() : TEditLink(nullptr) {}
  vcl::TEdit* edit = nullptr;
  vcl::TWinControl* EditorControl() override { return edit; }
  void BuildEditor(vcl::TWinControl* parent) override {
    if (edit == nullptr) {
      edit = new vcl::TEdit(this);
      edit->OnKeyDown = [this](vcl::TObject* sender, vcl::Word& key, vcl::TShiftState shift) {
        HandleEditorKey(sender, key, shift);
      };
    }
    edit->SetParent(parent);
  }
  void WriteEditorValue(const AnsiString& value) override { edit->SetText(value); }
  AnsiString ReadEditorValue() override { return edit != nullptr ? edit->Text() : AnsiString(); }
};

// The grid of the kinds whose editor is no plain text field: a picker,
// a check box, a button, a memo, rich text, a link of the program's own.
// Cell (1, 1) holds green as its colour and image 1 of four.
struct TValueKindGrid : TKindGrid {
  rtl::TFormatSettingsScope locale{FixedDateFormats()};
  TTypedLink link;
  vcl::TImageList* images = nullptr;
  TValueKindGrid(TEditorType k, const AnsiString& start, bool tabs = false) : TKindGrid(k, start, tabs) {
    grid->SetCellEditLink(&link);
    grid->Model().SetColors(1, 1, 0x008000);
    images = new vcl::TImageList(form);
    for (vcl::TColor c : {0x0000FFu, 0x00FF00u, 0xFF0000u, 0x00FFFFu}) {
      vcl::TBitmap b(16, 16);
      b.Canvas()->Brush()->SetColor(c);
      b.Canvas()->FillRect(vcl::TRect{0, 0, 16, 16});
      images->Add(&b, nullptr);
    }
    grid->SetGridImages(images);
    if (k == edImagePickerDropDown) {
      auto graphic = std::make_unique<TCellGraphic>();
      graphic->CellType = ctImageList;
      graphic->CellIndex = 1;
      grid->Model().SetCellGraphic(1, 1, std::move(graphic));
    }
    grid->OnEllipsClick = [this](vcl::TObject*, Integer, Integer, AnsiString& s) {
      ++events["EllipsClick"];
      s = "Pressed";
    };
    grid->OnColorSelected = [this](vcl::TObject*, Integer, Integer, vcl::TColor&, AnsiString&) {
      ++events["ColorSelected"];
    };
    grid->OnColorSelect = [this](vcl::TObject*, Integer, Integer, vcl::TColor, const AnsiString&) {
      ++events["ColorSelect"];
    };
    grid->OnImageSelected = [this](vcl::TObject*, Integer, Integer, Integer&) { ++events["ImageSelected"]; };
    grid->OnImageSelect = [this](vcl::TObject*, Integer, Integer, Integer) { ++events["ImageSelect"]; };
    auto* box = dynamic_cast<vcl::TCheckBox*>(grid->EditorControl(ecCheckBox));
    box->OnClick = [this](vcl::TObject*) { ++events["CheckBoxClick"]; };
    auto* button = dynamic_cast<vcl::TButton*>(grid->EditorControl(ecButton));
    button->OnClick = [this](vcl::TObject*) { ++events["ButtonClick"]; };
  }
  ~TValueKindGrid() { grid->SetCellEditLink(nullptr); }
  // What the open editor holds, read as its kind holds it.
  AnsiString Shown() const {
    vcl::TWinControl* c = grid->ActiveEditorControl();
    if (kind == edRichEdit) return grid->RichEditor()->PlainText();
    if (auto* box = dynamic_cast<vcl::TCheckBox*>(c)) return box->Checked() ? "checked" : "unchecked";
    if (auto* colours = dynamic_cast<dropdown::TLumColorPickerDropDown*>(c)) return colours->GetText();
    if (auto* pictures = dynamic_cast<dropdown::TLumImagePickerDropDown*>(c))
      return "image " + rtl::IntToStr(pictures->GetSelectedImageIndex());
    if (kind == edUniMemo) return rtl::WideToUtf8(dropdown::GetWideText(c));
    return c != nullptr ? c->Text() : AnsiString();
  }
  // The cell's value: the text of a rich-text cell without its styles, a
  // colour cell's colour with its text, an image cell's image.
  AnsiString Stored() {
    if (kind == edRichEdit) return rtl::RichTextToPlainText(grid->Cells(1, 1));
    if (kind == edColorPickerDropDown) return grid->Cells(1, 1) + " " + rtl::IntToHex(grid->Model().Colors(1, 1), 6);
    if (kind == edImagePickerDropDown) {
      Integer index = -1;
      grid->CellControlState().GetCellImageIndex(1, 1, index);
      return "image " + rtl::IntToStr(index);
    }
    return CellText();
  }
  // The events that fired, those that did not left out.
  std::map<std::string, int> Fired() const {
    std::map<std::string, int> out;
    for (const auto& [name, count] : events)
      if (count != 0) out[name] = count;
    return out;
  }
};

using Counts = std::map<std::string, int>;

struct ValueCase {
  TEditorType kind;
  const char* name;
  const char* start;  // the cell's text before the edit
  const char* typed;  // typed on the idle cell: it opens the editor
  const char* shown;  // the editor's value then
  int key;            // a key of the editor's own, 0 for none
  const char* keyed;  // the editor's value after it
  // Enter: whether it ends the edit, the cell's value afterwards (the
  // edit still open: what the cell holds meanwhile) and the events of the
  // whole edit.
  bool enterEnds;
  const char* enterStored;
  Counts enterEvents;
  // Escape: whether it ends the edit (the cell always keeps its value).
  bool escapeEnds;
  // Tab with goTabs: the column it reaches and the cell's value.
  Integer tabCol;
  const char* tabStored;
};

const ValueCase kValueKinds[] = {
    // The character goes into the date part under the caret, the month,
    // and Up steps it.
    {edDateEdit, "edDateEdit", "1/2/2020", "3", "3/2/2020", Qt::Key_Up, "4/2/2020", true, "4/2/2020",
     {{"EditChange", 2}, {"CellValidate", 1}, {"EditingDone", 1}}, true, 2, "4/2/2020"},
    {edDateEditUpDown, "edDateEditUpDown", "1/2/2020", "3", "3/2/2020", Qt::Key_Up, "4/2/2020", true, "4/2/2020",
     {{"EditChange", 2}, {"CellValidate", 1}, {"EditingDone", 1}}, true, 2, "4/2/2020"},
    // The time picker drops the character; Up steps the hour.
    {edTimeEdit, "edTimeEdit", "10:00:00", "3", "10:00:00", Qt::Key_Up, "11:00:00", true, "11:00:00",
     {{"EditChange", 1}, {"CellValidate", 1}, {"EditingDone", 1}}, true, 2, "11:00:00"},
    // So does the date-and-time picker; its value goes back with its time.
    {edDateTimeEdit, "edDateTimeEdit", "1/2/2020 10:30", "3", "1/2/2020", 0, "1/2/2020", true, "1/2/2020 10:30",
     {{"EditingDone", 1}}, true, 2, "1/2/2020 10:30"},
    // The memo selects its text: the character replaces it; Enter is a new
    // line and Tab stores.
    {edUniMemo, "edUniMemo", "old", "ab", "ab", 0, "ab", false, "old", {}, true, 2, "ab"},
    // Rich text keeps Enter and Escape; Tab moves the focus on, which ends
    // the edit, and the current cell stays.
    {edRichEdit, "edRichEdit", "old", "ab", "ab", 0, "ab", false, "old", {}, false, 1, "ab"},
    // A check box takes no character: Space turns it once; it writes
    // nothing into the cell.
    {edCheckBox, "edCheckBox", "old", "3", "unchecked", Qt::Key_Space, "checked", true, "old",
     {{"CheckBoxClick", 1}, {"EditingDone", 1}}, false, 1, "old"},
    // A button takes no character either: Space presses it, and the
    // caption the owner gives is stored; Enter is the button's own click.
    {edButton, "edButton", "old", "3", "old", Qt::Key_Space, "Pressed", false, "Pressed",
     {{"EllipsClick", 1}, {"ButtonClick", 2}}, true, 1, "Pressed"},
    // The program's own edit selects its text as the focus comes
    // (AutoSelect): the characters replace it.
    {edCustom, "edCustom", "old", "ab", "ab", 0, "ab", true, "ab", {{"CellValidate", 1}, {"EditingDone", 1}},
     true, 2, "ab"},
    // The pickers take no typed text: a letter opens them on the cell's
    // value, Down steps to the next colour (green, then olive) or image.
    {edColorPickerDropDown, "edColorPickerDropDown", "Green", "r", "Green", Qt::Key_Down, "Olive", true,
     "Olive 008080",
     {{"ColorSelected", 1}, {"CellValidate", 1}, {"EditingDone", 1}, {"EditChange", 1}}, true, 2,
     "Olive 008080"},
    {edImagePickerDropDown, "edImagePickerDropDown", "", "x", "image 1", Qt::Key_Down, "image 2", true, "image 2",
     {{"ImageSelected", 1}, {"EditingDone", 1}}, true, 2, "image 2"},
};

void TypeAndKey(TValueKindGrid& g, const ValueCase& c) {
  g.Type(c.typed);
  ASSERT_TRUE(g.Editing());
  EXPECT_EQ(g.Shown(), c.shown);
  if (c.key != 0) {
    g.Key(c.key, Qt::NoModifier);
    EXPECT_EQ(g.Shown(), c.keyed);
  }
}

}  // namespace

TEST(GridEditorKinds, ValueEditorsTakeTheStartCharacterTheirKeysAndEnter) {
  for (const ValueCase& c : kValueKinds) {
    SCOPED_TRACE(c.name);
    TValueKindGrid g(c.kind, c.start);
    TypeAndKey(g, c);
    g.Key(Qt::Key_Return);
    EXPECT_EQ(g.Editing(), !c.enterEnds);
    EXPECT_EQ(g.Stored(), c.enterStored);
    EXPECT_EQ(g.Fired(), c.enterEvents);
  }
}

TEST(GridEditorKinds, ValueEditorsLeaveTheCellAsItWasOnEscape) {
  for (const ValueCase& c : kValueKinds) {
    SCOPED_TRACE(c.name);
    TValueKindGrid g(c.kind, c.start);
    const AnsiString before = g.Stored();
    TypeAndKey(g, c);
    g.Key(Qt::Key_Escape);
    EXPECT_EQ(g.Editing(), !c.escapeEnds);
    EXPECT_EQ(g.Stored(), before);
    EXPECT_EQ(g.events["CellValidate"], 0);
  }
}

TEST(GridEditorKinds, ValueEditorsStoreOnTab) {
  for (const ValueCase& c : kValueKinds) {
    SCOPED_TRACE(c.name);
    TValueKindGrid g(c.kind, c.start, true);
    TypeAndKey(g, c);
    g.Key(Qt::Key_Tab);
    EXPECT_EQ(g.grid->Col(), c.tabCol);
    EXPECT_EQ(g.grid->Row(), 1);
    EXPECT_EQ(g.Stored(), c.tabStored);
    EXPECT_EQ(g.grid->Cells(2, 1), "next");
  }
}

TEST(GridEditorKinds, BackspaceOnAnIdleCellStartsTheEditAsATypedCharacterDoes) {
  struct Case {
    TEditorType kind;
    const char* name;
    const char* start;
  };
  const Case cases[] = {
      {edNormal, "edNormal", "old"},         {edNumeric, "edNumeric", "10"},   {edSpinEdit, "edSpinEdit", "10"},
      {edFloatSpinEdit, "edFloatSpinEdit", "1.50"}, {edComboEdit, "edComboEdit", "old"},
      {edEditBtn, "edEditBtn", "old"},       {edUniEdit, "edUniEdit", "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKindGrid g(c.kind, c.start);
    ASSERT_FALSE(g.Editing());
    // The editor opens with its text selected, and Backspace takes it away.
    SendKey(g.grid, Qt::Key_Backspace, "\b");
    ASSERT_TRUE(g.Editing());
    EXPECT_EQ(g.EditorText(), "");
    g.Type("7");
    EXPECT_EQ(g.EditorText(), "7");
    // Escape leaves the cell as it was.
    g.Key(Qt::Key_Escape);
    EXPECT_FALSE(g.Editing());
    EXPECT_EQ(g.CellText(), c.start);
  }
  // A cell that may not be edited opens nothing.
  TKindGrid g(edNormal, "old");
  g.grid->OnCanEditCell = [](vcl::TObject*, Integer, Integer, bool& can) { can = false; };
  g.grid->SetCol(2);
  g.grid->SetCol(1);
  SendKey(g.grid, Qt::Key_Backspace, "\b");
  EXPECT_FALSE(g.Editing());
  EXPECT_EQ(g.CellText(), "old");
}

TEST(GridEditorKinds, TheComboAndSpinEditorsAreTheOnesTheirCellsOpen) {
  TKindGrid g(edComboList, "Low");
  ASSERT_NE(g.grid->ComboEditor(), nullptr);
  ASSERT_NE(g.grid->SpinEditor(), nullptr);
  g.Key(Qt::Key_F2);
  EXPECT_EQ(g.grid->ActiveEditorControl(), g.grid->ComboEditor());
  g.Key(Qt::Key_Escape);
  g.kind = edSpinEdit;
  g.grid->SetCells(1, 1, "7");
  g.Key(Qt::Key_F2);
  EXPECT_EQ(g.grid->ActiveEditorControl(), g.grid->SpinEditor());
  EXPECT_EQ(g.grid->SpinEditor()->Value(), 7);
  g.Key(Qt::Key_Escape);
}

TEST(GridEditorKinds, EveryEditorWearsTheCellsColourAndTheTextEditorItsFont) {
  constexpr vcl::TColor kCellColour = 0x00C0E0FF;
  struct Case {
    TEditorType kind;
    const char* name;
    bool takesColour;
    // OnGetEditorProp is asked about the text, spin, combo, date, time and
    // drop-down editors only.
    bool asksOwner;
  };
  const Case cases[] = {
      {edNormal, "edNormal", true, true},
      {edSpinEdit, "edSpinEdit", true, true},
      {edComboEdit, "edComboEdit", true, true},
      {edEditBtn, "edEditBtn", true, false},
      {edUnitEditBtn, "edUnitEditBtn", true, false},
      {edUniEdit, "edUniEdit", true, false},
      {edUniEditBtn, "edUniEditBtn", true, false},
      {edUniComboEdit, "edUniComboEdit", true, true},
      {edTrackbarDropDown, "edTrackbarDropDown", true, true},
      {edMemoDropDown, "edMemoDropDown", true, true},
      {edCalculatorDropDown, "edCalculatorDropDown", true, true},
      {edDateEdit, "edDateEdit", true, true},
      {edRichEdit, "edRichEdit", true, false},
      {edTimeEdit, "edTimeEdit", true, true},
      {edCheckBox, "edCheckBox", false, false},
      {edButton, "edButton", false, false},
      // The colour picker shows the colour it picks, not the cell's.
      {edColorPickerDropDown, "edColorPickerDropDown", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKindGrid g(c.kind, "5");
    g.grid->Model().SetColors(1, 1, kCellColour);
    g.grid->Model().SetFontColors(1, 1, 0x000080);
    std::vector<std::string> props;
    g.grid->OnGetEditorProp = [&](vcl::TObject*, Integer col, Integer row, TEditLink*) {
      props.push_back(std::to_string(col) + "," + std::to_string(row));
    };
    g.Key(Qt::Key_F2);
    ASSERT_TRUE(g.Editing());
    vcl::TWinControl* editor = g.grid->ActiveEditorControl();
    if (editor == nullptr) editor = g.grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Color() == kCellColour, c.takesColour);
    // The text editor takes the cell's font as well, and the owner hears
    // of it as of the other editors.
    if (c.kind == edNormal) {
      EXPECT_EQ(editor->Font()->Color(), 0x000080);
    }
    EXPECT_EQ(props, c.asksOwner ? std::vector<std::string>{"1,1"} : std::vector<std::string>{});
    g.Key(Qt::Key_Escape);
  }
}

// A date picker is offered to the owner once it holds the cell's date, so
// what the owner sets there is what the user starts from.
TEST(GridEditorKinds, TheOwnerOfADatePickerSeesAndKeepsItsSettings) {
  TKindGrid g(edDateEdit, "");
  g.grid->SetCells(1, 1, rtl::DateToStr(rtl::EncodeDate(2020, 5, 17)));
  rtl::TDateTime seen = 0;
  g.grid->OnGetEditorProp = [&](vcl::TObject*, Integer, Integer, TEditLink*) {
    auto* picker = dynamic_cast<vcl::TDateTimePicker*>(g.grid->EditorControl(ecDatePicker));
    ASSERT_NE(picker, nullptr);
    seen = picker->Date();
    picker->SetDate(rtl::EncodeDate(2021, 1, 2));
  };
  g.Key(Qt::Key_F2);
  auto* picker = dynamic_cast<vcl::TDateTimePicker*>(g.grid->ActiveEditorControl());
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(static_cast<int>(seen), static_cast<int>(rtl::EncodeDate(2020, 5, 17)));
  EXPECT_EQ(static_cast<int>(picker->Date()), static_cast<int>(rtl::EncodeDate(2021, 1, 2)));
  g.Key(Qt::Key_Escape);
}

TEST(GridEditorKinds, AClickThatOpensTheWideComboOrATextDropDownPutsTheCaretAtTheClickedCharacter) {
  struct Case {
    TEditorType kind;
    const char* name;
  };
  const Case cases[] = {
      {edUniComboEdit, "edUniComboEdit"},
      {edTrackbarDropDown, "edTrackbarDropDown"},
      {edMemoDropDown, "edMemoDropDown"},
      {edCalculatorDropDown, "edCalculatorDropDown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKindGrid g(c.kind, "12345678");
    if (auto* track = dynamic_cast<dropdown::TLumTrackBarDropDown*>(g.grid->EditorControl(ecTrackbarDropDown)))
      track->SetMax(100000000);
    g.grid->Navigation()->EditSelectAll = false;
    // Where the fourth character starts in the editor's field, measured in
    // an editor opened by key.
    g.Key(Qt::Key_F2);
    vcl::TWinControl* editor = g.grid->ActiveEditorControl();
    ASSERT_NE(editor, nullptr);
    QLineEdit* field = qobject_cast<QLineEdit*>(editor->Widget());
    if (field == nullptr) field = editor->Widget()->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    // (The calculator shows its decimals.)
    ASSERT_TRUE(field->text().startsWith("12345678"));
    field->setCursorPosition(3);
    const QPoint screen =
        field->mapToGlobal(QPoint(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() + 1, field->height() / 2));
    const vcl::TPoint onFour = g.grid->ScreenToClient({screen.x(), screen.y()});
    g.Key(Qt::Key_Escape);
    ASSERT_FALSE(g.Editing());
    // A click there with DirectEdit opens the editor with its caret before
    // the fourth character; without CaretPositioning the editor places it
    // as on any entry.
    g.grid->MouseActions()->DirectEdit = true;
    for (bool positioning : {true, false}) {
      SCOPED_TRACE(positioning ? "caret positioning" : "no caret positioning");
      g.grid->MouseActions()->CaretPositioning = positioning;
      g.grid->SetCol(2);
      grid_test::Click(g.grid, onFour.X, onFour.Y);
      vcl::Application->ProcessMessages();
      ASSERT_EQ(g.grid->ActiveEditorControl(), editor);
      EXPECT_EQ(field->cursorPosition() == 3 && !field->hasSelectedText(), positioning);
      g.Key(Qt::Key_Escape);
    }
  }
}
