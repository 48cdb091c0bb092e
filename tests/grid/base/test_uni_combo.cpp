// The grid's wide combo editor on a shown grid, driven by real key events
// through Qt: completion as the user types, its leave keys for both kinds,
// Escape keeping the cell, the write-back, the item-change events, the
// wheel, the lookup history and the open list's picture.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include <string>
#include <vector>

#include "GridTestInput.h"
#include "grid/GridComponent.h"
#include "grid/GridUniCombo.h"
#include "rtl/CodePages.h"
#include "vcl/ComboEditSel.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/StdCtrls.h"

using namespace grid;

namespace {

const WideString kGreen = u"Gr\u00fcn";
const WideString kGreet = u"gr\u00fc\u00df";
const WideString kBlue = u"Blau \u2713";

struct TUniComboGrid {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  TGridUniCombo* combo = nullptr;
  vcl::TEdit* other = nullptr;
  std::vector<std::string> events;
  TEditorType type = edUniComboEdit;
  TUniComboGrid() {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 600, 400);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 500, 300);
    grid->SetColCount(4);
    grid->SetRowCount(6);
    grid->SetColWidths(1, 140);
    auto options = grid->Options();
    options.Include(vcl::goEditing);
    grid->SetOptions(options);
    for (Integer r = 1; r < 6; ++r) grid->SetWideCellText(1, r, kBlue);
    other = new vcl::TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 320, 100, 24);
    combo = dynamic_cast<TGridUniCombo*>(grid->EditorControl(ecUniCombo));
    if (combo != nullptr) {
      combo->Items()->Clear();
      for (const WideString& item : {kGreen, kGreet, kBlue}) combo->Items()->Add(item);
    }
    grid->OnGetEditorType = [this](vcl::TObject*, Integer, Integer, TEditorType& editor) { editor = type; };
    grid->OnCellValidateWide = [this](vcl::TObject*, Integer col, Integer row, WideString& value, bool&) {
      events.push_back("validate wide " + std::to_string(col) + "," + std::to_string(row) + " " +
                       rtl::WideToUtf8(value));
    };
    grid->OnSetEditWideText = [this](vcl::TObject*, Integer col, Integer row, WideString& value) {
      events.push_back("set wide " + std::to_string(col) + "," + std::to_string(row) + " " + rtl::WideToUtf8(value));
    };
    grid->OnComboChange = [this](vcl::TObject* sender, Integer col, Integer row, Integer index, const AnsiString& text) {
      EXPECT_EQ(sender, grid);
      events.push_back("combo " + std::to_string(col) + "," + std::to_string(row) + " " + std::to_string(index) + " " +
                       text);
    };
    grid->OnComboObjectChange = [this](vcl::TObject*, Integer, Integer, Integer index, const AnsiString& text,
                                       void*) {
      events.push_back("object " + std::to_string(index) + " " + text);
    };
    grid->OnEditingDone = [this](vcl::TObject*) { events.push_back("editing done"); };
    form->Show();
    grid->SetFocus();
  }
  ~TUniComboGrid() { vcl::Free(form); }
  // F2 on (1, row) with the editor kind; the events of the opening are
  // dropped.
  void Edit(Integer row, TEditorType editor = edUniComboEdit) {
    type = editor;
    grid->SetCol(1);
    grid->SetRow(row);
    grid_test::SendKey(grid, Qt::Key_F2, "");
    ASSERT_EQ(grid->ActiveEditorControl(), combo);
    events.clear();
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QString text = key == Qt::Key_Return ? "\r" : key == Qt::Key_Escape ? "\x1b" : key == Qt::Key_Tab ? "\t" : "";
    grid_test::SendKey(combo, key, text, mods);
  }
  void Type(const QString& text) {
    for (QChar ch : text) grid_test::SendKey(combo, ch == '\b' ? Qt::Key_Backspace : 0, QString(ch));
  }
  // An editable combo emptied with the caret at its start.
  void ClearText() {
    combo->SetText(WideString());
    vcl::SetComboEditSel(combo, 0, 0);
  }
  void Selection(Integer& start, Integer& length) {
    start = length = -1;
    vcl::GetComboEditSel(combo, start, length);
  }
};

QString ToQString(const WideString& w) { return QString::fromUtf16(w.data(), static_cast<qsizetype>(w.size())); }

}  // namespace

TEST(GridUniComboEditor, IsTheGridsWideComboAndWantsAGrid) {
  TUniComboGrid g;
  ASSERT_NE(g.combo, nullptr);
  EXPECT_EQ(g.combo->Grid(), g.grid);
  EXPECT_EQ(g.combo->ButtonWidth(), 16);
  vcl::TForm* notGrid = new vcl::TForm(vcl::Application, 0);
  try {
    TGridUniCombo stray(notGrid);
    ADD_FAILURE() << "a combo owned by a form was made";
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid class typecast");
  }
  vcl::Free(notGrid);
}

TEST(GridUniComboEditor, TypingCompletesFromTheItems) {
  TUniComboGrid g;
  g.grid->Lookup = true;
  struct Case {
    bool caseSensitive;
    const char16_t* typed;
    WideString text;
    Integer itemIndex;
    Integer selStart, selLength;
  };
  const Case cases[] = {
      // The typed letters keep their case, and the item they completed
      // from is the chosen one.
      {false, u"gr", u"gr\u00fcn", 0, 2, 2},
      {false, u"Gr", kGreen, 0, 2, 2},
      {false, u"GR\u00dc", u"GR\u00dcn", 0, 3, 1},
      {true, u"gr", kGreet, 1, 2, 2},
      {false, u"bl", u"blau \u2713", 2, 2, 4},
      {false, u"x", u"x", -1, 1, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(rtl::WideToUtf8(k.typed));
    g.grid->LookupCaseSensitive = k.caseSensitive;
    g.Edit(1);
    g.ClearText();
    g.Type(ToQString(k.typed));
    EXPECT_EQ(g.combo->GetText(), k.text);
    EXPECT_EQ(g.combo->ItemIndex(), k.itemIndex);
    Integer start = 0, length = 0;
    g.Selection(start, length);
    EXPECT_EQ(start, k.selStart);
    EXPECT_EQ(length, k.selLength);
    g.Key(Qt::Key_Escape);
    EXPECT_EQ(g.grid->GetWideCellText(1, 1), kBlue) << "Escape keeps the cell";
  }
  // Backspace removes the completed part and completes nothing again.
  g.grid->LookupCaseSensitive = false;
  g.Edit(1);
  g.ClearText();
  g.Type("G");
  EXPECT_EQ(g.combo->GetText(), kGreen);
  EXPECT_TRUE(g.combo->AutoCompleteAllowed());
  g.Key(Qt::Key_Backspace);
  EXPECT_EQ(g.combo->GetText(), u"G");
  EXPECT_FALSE(g.combo->AutoCompleteAllowed());
  // Without Lookup nothing completes.
  g.grid->Lookup = false;
  g.Type("r");
  EXPECT_EQ(g.combo->GetText(), u"Gr");
  g.Key(Qt::Key_Escape);
}

TEST(GridUniComboEditor, LeaveKeysOfBothKinds) {
  struct Case {
    const char* name;
    TEditorType editor;
    int key;
    Qt::KeyboardModifiers mods;
    // Where the current cell is afterwards and what the cell holds.
    Integer col, row;
    WideString cell;
    bool editorOpen;
  };
  const WideString typed = u"neu \u0416";
  const Case cases[] = {
      {"enter", edUniComboEdit, Qt::Key_Return, Qt::NoModifier, 1, 2, typed, false},
      {"down", edUniComboEdit, Qt::Key_Down, Qt::NoModifier, 1, 3, typed, false},
      // Alt+Down is a leave key like Down here; it opens no list.
      {"alt down", edUniComboEdit, Qt::Key_Down, Qt::AltModifier, 1, 3, typed, false},
      {"up", edUniComboEdit, Qt::Key_Up, Qt::NoModifier, 1, 1, typed, false},
      // The keys that leave without moving.
      {"end", edUniComboEdit, Qt::Key_End, Qt::NoModifier, 1, 2, typed, false},
      {"page down", edUniComboEdit, Qt::Key_PageDown, Qt::NoModifier, 1, 2, typed, false},
      {"escape", edUniComboEdit, Qt::Key_Escape, Qt::NoModifier, 1, 2, kBlue, false},
      // Left and Right stay in an editable combo's text.
      {"left", edUniComboEdit, Qt::Key_Left, Qt::NoModifier, 1, 2, kBlue, true},
      // A list: Left and Right leave and move; Escape keeps the cell.
      {"list left", edUniComboList, Qt::Key_Left, Qt::NoModifier, 0, 2, kGreet, false},
      {"list right", edUniComboList, Qt::Key_Right, Qt::NoModifier, 2, 2, kGreet, false},
      {"list enter", edUniComboList, Qt::Key_Return, Qt::NoModifier, 1, 2, kGreet, false},
      {"list escape", edUniComboList, Qt::Key_Escape, Qt::NoModifier, 1, 2, kBlue, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TUniComboGrid g;
    // The first column may be current too.
    g.grid->SetFixedCols(0);
    g.Edit(2, k.editor);
    if (k.editor == edUniComboEdit) {
      g.ClearText();
      g.Type(ToQString(typed));
    } else {
      // The list shows the cell's item (Blau), the user picks another.
      EXPECT_EQ(g.combo->ItemIndex(), 2);
      g.combo->SetItemIndex(1);
    }
    g.events.clear();
    g.Key(k.key, k.mods);
    EXPECT_EQ(g.grid->Col(), k.col);
    EXPECT_EQ(g.grid->Row(), k.row);
    EXPECT_EQ(g.grid->ActiveEditorControl() == g.combo, k.editorOpen);
    if (k.editorOpen) g.Key(Qt::Key_Escape);
    EXPECT_EQ(g.grid->GetWideCellText(1, 2), k.cell);
    // The grid writes the wide text on its way out, without validating; an
    // abandoned edit writes nothing.
    for (const std::string& e : g.events) EXPECT_EQ(e.rfind("validate", 0), std::string::npos) << e;
    const bool wrote = k.cell != kBlue;
    bool setWide = false;
    for (const std::string& e : g.events) setWide = setWide || e.rfind("set wide", 0) == 0;
    EXPECT_EQ(setWide, wrote);
  }
}

TEST(GridUniComboEditor, EscapeKeepsACellThatNoItemMatches) {
  // A list whose items miss the cell's text, and one that matches it only
  // in another case: the cell keeps its own text exactly.
  for (const WideString& cell : {WideString(u"nichts \u2603"), WideString(u"GR\u00dcN")}) {
    SCOPED_TRACE(rtl::WideToUtf8(cell));
    TUniComboGrid g;
    g.grid->SetWideCellText(1, 3, cell);
    g.Edit(3, edUniComboList);
    g.Key(Qt::Key_Down);
    g.Key(Qt::Key_Escape);
    EXPECT_EQ(g.grid->GetWideCellText(1, 3), cell);
    EXPECT_NE(g.grid->ActiveEditorControl(), g.combo);
  }
}

TEST(GridUniComboEditor, EnterTypedFiresOnReturnKeyAndTheListReportsItsItem) {
  TUniComboGrid g;
  int returns = 0;
  g.combo->OnReturnKey = [&](vcl::TObject* sender) {
    EXPECT_EQ(sender, g.combo);
    ++returns;
  };
  g.Edit(1, edUniComboList);
  // Down moves through a list (it is no leave key there) and the list
  // reports the item chosen: the combo tells its events, then the grid
  // tells OnComboChange of the selection its editor reported.
  g.combo->SetItemIndex(0);
  g.events.clear();
  g.Key(Qt::Key_Down);
  EXPECT_EQ(g.grid->ActiveEditorControl(), g.combo);
  EXPECT_EQ(g.combo->ItemIndex(), 1);
  EXPECT_EQ(g.events, (std::vector<std::string>{"combo 1,1 1 " + rtl::WideToUtf8(kGreet),
                                                "object 1 " + rtl::WideToUtf8(kGreet),
                                                "combo 1,1 1 " + rtl::WideToUtf8(kGreet)}));
  // Enter typed as a character reaches the combo as Enter.
  vcl::WideChar enter = '\r';
  g.combo->Perform(vcl::WM_CHAR, enter, 0);
  EXPECT_EQ(returns, 1);
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid->GetWideCellText(1, 1), kGreet);
}

TEST(GridUniComboEditor, WheelStepsTheItems) {
  TUniComboGrid g;
  g.Edit(1, edUniComboList);
  std::vector<std::string> edits;
  g.grid->OnEditChange = [&](vcl::TObject*, Integer col, Integer row, const AnsiString& v) {
    edits.push_back(std::to_string(col) + "," + std::to_string(row) + " " + v);
  };
  ASSERT_EQ(g.combo->ItemIndex(), 2);
  const auto towards = static_cast<vcl::WPARAM>(static_cast<uint32_t>(-120) << 16);
  const auto away = static_cast<vcl::WPARAM>(120u << 16);
  // Towards the user on the last item: nothing moves.
  g.events.clear();
  g.combo->Perform(vcl::WM_MOUSEWHEEL, towards, 0);
  EXPECT_EQ(g.combo->ItemIndex(), 2);
  g.combo->Perform(vcl::WM_MOUSEWHEEL, away, 0);
  EXPECT_EQ(g.combo->ItemIndex(), 1);
  EXPECT_EQ(edits.back(), "1,1 " + rtl::WideToUtf8(kGreet));
  EXPECT_EQ(g.events.back(), "object 1 " + rtl::WideToUtf8(kGreet));
  g.combo->Perform(vcl::WM_MOUSEWHEEL, away, 0);
  g.combo->Perform(vcl::WM_MOUSEWHEEL, away, 0);
  EXPECT_EQ(g.combo->ItemIndex(), 0);
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid->GetWideCellText(1, 1), kGreen);
}

TEST(GridUniComboEditor, LeavingForAnotherControlValidatesAndKeepsHistory) {
  TUniComboGrid g;
  g.grid->LookupHistory = true;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    g.Edit(2);
    g.ClearText();
    g.Type(u8"Rot");
    g.other->SetFocus();
    vcl::Application->ProcessMessages();
    EXPECT_NE(g.grid->ActiveEditorControl(), g.combo);
    EXPECT_EQ(g.grid->GetWideCellText(1, 2), u"Rot");
    // Each typed character reaches OnComboChange as no item; leaving by
    // the focus validates the changed value once.
    if (round == 0) {
      EXPECT_EQ(g.events, (std::vector<std::string>{"combo 1,2 -1 ", "combo 1,2 -1 ", "combo 1,2 -1 ", "set wide 1,2 Rot",
                                                    "validate wide 1,2 Rot", "editing done"}));
    }
    // Until the next cell loads, the combo holds a blank.
    EXPECT_EQ(g.combo->GetText(), u" ");
  }
  // The new text joined the items once.
  EXPECT_EQ(g.combo->Items()->GetCount(), 4);
  EXPECT_EQ(g.combo->Items()->Get(3), u"Rot");
}

TEST(GridUniComboEditor, PlacedOnTheCellWithItsLookAndTheListOpen) {
  TUniComboGrid g;
  g.grid->SetLook(glOffice2007);
  g.grid->Navigation()->AutoComboDropSize = true;
  g.grid->MouseActions()->DirectComboDrop = true;
  g.combo->Items()->Add(u"ein sehr langer Eintrag, breiter als die Zelle \u2713");
  g.grid->SetWideCellText(1, 2, kGreet);
  g.Edit(2, edUniComboList);
  const vcl::TRect cell = g.grid->CellRect(1, 2);
  EXPECT_EQ(g.combo->Left(), cell.Left);
  EXPECT_EQ(g.combo->Top(), cell.Top);
  EXPECT_EQ(g.combo->Width(), cell.Width() - 1);
  EXPECT_TRUE(g.combo->Flat());
  EXPECT_TRUE(g.combo->Etched());
  EXPECT_EQ(g.combo->ItemIndex(), 1);
  EXPECT_TRUE(g.combo->DroppedDown());
  // The list is wider than the combo for its long item.
  const auto dropped = static_cast<Integer>(g.combo->Perform(vcl::CB_GETDROPPEDWIDTH, 0, 0));
  const Integer longest = g.grid->Canvas()->TextWidth(rtl::ToAnsi(g.combo->Items()->Get(3)));
  EXPECT_EQ(dropped, longest + 8);
  auto* box = static_cast<QComboBox*>(g.combo->Widget());
  vcl::Application->ProcessMessages();
  QWidget* popup = box->view()->window();
  ASSERT_TRUE(popup->isVisible());
  const QImage list = popup->grab().toImage();
  list.save(QString::fromStdString(std::string(TOLVANE_BUILD_DIR "/") + "grid-uni-combo-list.png"));
  EXPECT_GE(list.width(), longest);
  const QImage shown = g.form->Widget()->grab().toImage();
  shown.save(QString::fromStdString(std::string(TOLVANE_BUILD_DIR "/") + "grid-uni-combo-cell.png"));
  // Escape with the list open abandons the edit at once, as in a closed
  // list: the list closes with the editor, and the cell keeps its text.
  g.combo->SetItemIndex(0);
  g.Key(Qt::Key_Escape);
  vcl::Application->ProcessMessages();
  EXPECT_FALSE(g.combo->DroppedDown());
  EXPECT_NE(g.grid->ActiveEditorControl(), g.combo);
  EXPECT_EQ(g.grid->GetWideCellText(1, 2), kGreet);
  // The standard look keeps the raised combo; a positive DropWidth sets the
  // list's width whatever else does.
  g.grid->SetLook(glStandard);
  g.grid->MouseActions()->DirectComboDrop = false;
  g.combo->SetDropWidth(333);
  g.Edit(2, edUniComboEdit);
  EXPECT_FALSE(g.combo->Flat());
  EXPECT_FALSE(g.combo->DroppedDown());
  EXPECT_EQ(g.combo->Perform(vcl::CB_GETDROPPEDWIDTH, 0, 0), 333);
  EXPECT_EQ(g.combo->GetText(), kGreet);
}
