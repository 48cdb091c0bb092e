// The wide-text editors and the unit editor on a shown grid: what they
// load, their leave keys through real key events (commit with wide
// validation, refusal, abandon), what goes back into the cell and the
// events on the way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <string>
#include <vector>

#include "GridTestInput.h"
#include "grid/GridComponent.h"
#include "grid/GridUni.h"
#include "grid/model/GridEnvironment.h"
#include "rtl/CodePages.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"

using namespace grid;

namespace {

const WideString kStart = u"Gr\u00fc\u00dfe \u2713 \u0416";

struct TWideGrid {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  std::vector<std::string> events;
  std::string verdict;
  TEditorType type = edUniEdit;
  TWideGrid() {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 600, 400);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetColCount(3);
    grid->SetRowCount(6);
    grid->SetColWidths(1, 160);
    auto options = grid->Options();
    options.Include(vcl::goEditing);
    grid->SetOptions(options);
    grid->OnGetEditorType = [this](vcl::TObject*, Integer, Integer, TEditorType& editor) { editor = type; };
    grid->OnCellValidateWide = [this](vcl::TObject* sender, Integer col, Integer row, WideString& value, bool& valid) {
      EXPECT_EQ(sender, grid);
      events.push_back("validate wide " + std::to_string(col) + "," + std::to_string(row) + " " +
                       rtl::WideToUtf8(value));
      if (verdict == "refuse") valid = false;
      if (verdict == "replace") {
        valid = false;
        value = u"0";
      }
    };
    grid->OnCellValidate = [this](vcl::TObject*, Integer col, Integer row, AnsiString& value, bool& valid) {
      events.push_back("validate " + std::to_string(col) + "," + std::to_string(row) + " " + value);
      if (verdict == "refuse") valid = false;
    };
    grid->OnGetEditWideText = [this](vcl::TObject*, Integer col, Integer row, WideString& value) {
      events.push_back("get wide " + std::to_string(col) + "," + std::to_string(row) + " " + rtl::WideToUtf8(value));
    };
    grid->OnSetEditWideText = [this](vcl::TObject*, Integer col, Integer row, WideString& value) {
      events.push_back("set wide " + std::to_string(col) + "," + std::to_string(row) + " " + rtl::WideToUtf8(value));
    };
    grid->OnEditingDone = [this](vcl::TObject*) { events.push_back("editing done"); };
    form->Show();
    grid->SetFocus();
  }
  ~TWideGrid() { vcl::Free(form); }
  vcl::TWinControl* Editor() const { return grid->ActiveEditorControl(); }
  // F2 on (1, row) with the editor type; the events of the opening are
  // kept apart from those of the keys.
  std::vector<std::string> Edit(Integer row, TEditorType editor) {
    type = editor;
    grid->SetCol(1);
    grid->SetRow(row);
    events.clear();
    grid->Perform(vcl::WM_KEYDOWN, vcl::VK_F2, 0);
    std::vector<std::string> opened = events;
    events.clear();
    return opened;
  }
  void Send(int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    grid_test::SendKey(Editor(), key, text, mods);
  }
  void Type(const QString& text) {
    for (QChar ch : text) Send(0, QString(ch));
  }
  void Key(int key) {
    const QString text = key == Qt::Key_Return ? "\r" : key == Qt::Key_Escape ? "\x1b" : key == Qt::Key_Tab ? "\t" : "";
    Send(key, text);
  }
};

}  // namespace

TEST(GridWideEditors, OpenWithTheWideTextAndWriteItBack) {
  struct Case {
    TEditorType editor;
    TGridEditorControl control;
    // The key that commits (the memo takes Enter as a new line).
    int commitKey;
  };
  const Case cases[] = {
      {edUniEdit, ecUniEdit, Qt::Key_Return},
      {edUniEditBtn, ecUniEditBtn, Qt::Key_Return},
      {edUniMemo, ecUniMemo, Qt::Key_Tab},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.editor));
    TWideGrid g;
    // The tab key ends the memo's edit only where the grid takes Tab.
    auto options = g.grid->Options();
    options.Include(vcl::goTabs);
    g.grid->SetOptions(options);
    g.grid->Navigation()->EditSelectAll = false;
    g.grid->SetWideCellText(1, 2, kStart);
    const std::string start8 = rtl::WideToUtf8(kStart);
    EXPECT_EQ(g.Edit(2, k.editor), (std::vector<std::string>{"get wide 1,2 " + start8}));
    ASSERT_EQ(g.Editor(), g.grid->EditorControl(k.control));
    EXPECT_EQ(dropdown::GetWideText(g.Editor()), kStart);
    auto* edit = dynamic_cast<vcl::TCustomEdit*>(g.Editor());
    ASSERT_NE(edit, nullptr);
    if (k.editor == edUniMemo) {
      // The memo selects all of its text.
      EXPECT_EQ(edit->SelLength(), static_cast<Integer>(kStart.size()));
      edit->SetSelStart(static_cast<Integer>(kStart.size()));
      edit->SetSelLength(0);
    } else {
      EXPECT_EQ(edit->SelStart(), static_cast<Integer>(kStart.size()));
      EXPECT_EQ(edit->SelLength(), 0);
    }
    g.Type(QString::fromUtf16(u"\u00e9"));
    const WideString typed = kStart + u"\u00e9";
    const std::string typed8 = rtl::WideToUtf8(typed);
    g.Key(k.commitKey);
    // Validated as wide text once (never as narrow text), stored in the
    // wide encoding after the owner saw it, the edit reported done.
    EXPECT_EQ(g.events, (std::vector<std::string>{"validate wide 1,2 " + typed8, "set wide 1,2 " + typed8,
                                                  "editing done"}));
    EXPECT_EQ(g.grid->GetWideCellText(1, 2), typed);
    EXPECT_EQ(g.grid->Cells(1, 2), EncodeWideText(typed));
    EXPECT_EQ(g.grid->ActiveEditorControl(), nullptr);
    EXPECT_TRUE(g.grid->Modified);
    // Until the next cell loads, the editor holds a blank.
    EXPECT_EQ(dropdown::GetWideText(g.grid->EditorControl(k.control)), u" ");
  }
}

TEST(GridWideEditors, RefusalReplacementAndEscape) {
  struct Case {
    TEditorType editor;
    const char* verdict;
    int key;
    // The cell afterwards and whether the editor stayed on it.
    WideString cell;
    bool stays;
  };
  const WideString typed = kStart + u"x";
  const Case cases[] = {
      {edUniEdit, "refuse", Qt::Key_Return, kStart, true},
      {edUniEditBtn, "refuse", Qt::Key_Return, kStart, true},
      {edUniMemo, "refuse", Qt::Key_Tab, kStart, true},
      {edUniEdit, "replace", Qt::Key_Return, u"0", true},
      {edUniEdit, "", Qt::Key_Escape, kStart, false},
      {edUniEditBtn, "", Qt::Key_Escape, kStart, false},
      {edUniMemo, "", Qt::Key_Escape, kStart, false},
      // Up and Down leave the single-line editors after validation.
      {edUniEdit, "", Qt::Key_Down, typed, false},
      {edUniEditBtn, "", Qt::Key_Up, typed, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(k.editor)) + " " + k.verdict + " " + std::to_string(k.key));
    TWideGrid g;
    auto options = g.grid->Options();
    options.Include(vcl::goTabs);
    g.grid->SetOptions(options);
    g.grid->Navigation()->EditSelectAll = false;
    g.grid->SetWideCellText(1, 3, kStart);
    g.verdict = k.verdict;
    g.Edit(3, k.editor);
    auto* edit = dynamic_cast<vcl::TCustomEdit*>(g.Editor());
    ASSERT_NE(edit, nullptr);
    edit->SetSelStart(static_cast<Integer>(kStart.size()));
    edit->SetSelLength(0);
    g.Type("x");
    g.Key(k.key);
    EXPECT_EQ(g.grid->GetWideCellText(1, 3), k.cell);
    if (k.stays) {
      // The editor stays on the cell showing what the cell holds, the
      // caret after it; the edit still awaits validation.
      EXPECT_EQ(g.grid->ActiveEditorControl(), g.grid->EditorControl(EditorRoute(k.editor).Control.value()));
      EXPECT_EQ(dropdown::GetWideText(g.Editor()), k.cell);
      EXPECT_EQ(edit->SelStart(), static_cast<Integer>(k.cell.size()));
      EXPECT_TRUE(g.grid->Validation().Pending());
      EXPECT_EQ(g.grid->Row(), 3);
    } else {
      EXPECT_EQ(g.grid->ActiveEditorControl(), nullptr);
      EXPECT_EQ(g.grid->Row(), k.key == Qt::Key_Down ? 4 : k.key == Qt::Key_Up ? 2 : 3);
    }
    // Escape asks nobody.
    if (k.key == Qt::Key_Escape) {
      for (const std::string& e : g.events) EXPECT_EQ(e.rfind("validate", 0), std::string::npos) << e;
    }
  }
}

TEST(GridWideEditors, WideEllipsisButtonAsksTheOwner) {
  TWideGrid g;
  g.grid->SetWideCellText(1, 1, kStart);
  g.grid->OnWideEllipsClick = [&](vcl::TObject* sender, Integer col, Integer row, WideString& s) {
    EXPECT_EQ(sender, g.grid);
    g.events.push_back("ellips " + std::to_string(col) + "," + std::to_string(row) + " " + rtl::WideToUtf8(s));
    s = u"\u2603";
  };
  g.Edit(1, edUniEditBtn);
  auto* editor = dynamic_cast<TGridUniEditBtn*>(g.Editor());
  ASSERT_NE(editor, nullptr);
  // F4 clicks the button.
  editor->Perform(vcl::WM_KEYDOWN, vcl::VK_F4, 0);
  EXPECT_EQ(g.events, (std::vector<std::string>{"ellips 1,1 " + rtl::WideToUtf8(kStart)}));
  EXPECT_EQ(editor->Text(), u"\u2603");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid->GetWideCellText(1, 1), u"\u2603");
}

TEST(GridWideEditors, WideComboShowsAndStoresTheWideText) {
  TWideGrid g;
  g.grid->SetWideCellText(1, 1, kStart);
  auto* combo = dynamic_cast<dropdown::TVOEUniComboBox*>(g.grid->EditorControl(ecUniCombo));
  ASSERT_NE(combo, nullptr);
  combo->Items()->Add(u"\u03b1");
  combo->Items()->Add(u"GR\u00dc\u00dfE \u2713 \u0416");
  // An editable combo shows the cell's text.
  g.Edit(1, edUniComboEdit);
  ASSERT_EQ(g.Editor(), combo);
  EXPECT_EQ(combo->Text(), kStart);
  g.grid->HideCellEditor();
  EXPECT_EQ(g.grid->GetWideCellText(1, 1), kStart);
  // A list selects the item equal to the text in any case, else the first.
  g.Edit(1, edUniComboList);
  EXPECT_EQ(combo->ItemIndex(), 1);
  g.grid->HideCellEditor();
  EXPECT_EQ(g.grid->GetWideCellText(1, 1), u"GR\u00dc\u00dfE \u2713 \u0416");
  g.grid->SetWideCellText(1, 2, u"none");
  g.Edit(2, edUniComboList);
  EXPECT_EQ(combo->ItemIndex(), 0);
  g.grid->HideCellEditor();
  EXPECT_EQ(g.grid->GetWideCellText(1, 2), u"\u03b1");
}

TEST(GridUnitEditor, NumberAndUnitThroughTheEdit) {
  FixedLocaleSettings us;
  ScopedLocale scope(us);
  struct Case {
    const char* cell;
    const char* typed;
    int key;
    const char* verdict;
    // What the editor showed on opening, the cell afterwards and the
    // value OnCellValidate saw ("" when it was not asked).
    const char* number;
    const char* unit;
    const char* after;
    const char* validated;
  };
  const Case cases[] = {
      {"1.5 m/s", "0", Qt::Key_Return, "", "1.5", " m/s", "1.50 m/s", "1.50 m/s"},
      {"-3", "1", Qt::Key_Return, "", "-3", "", "-31", "-31"},
      {"1.5 m/s", "0", Qt::Key_Escape, "", "1.5", " m/s", "1.5 m/s", ""},
      // Refused: the cell keeps its text and the editor shows it again.
      {"20 kg", "5", Qt::Key_Return, "refuse", "20", " kg", "20 kg", "205 kg"},
      {"7 s", "", Qt::Key_Down, "", "7", " s", "7 s", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.cell) + " " + k.typed + " " + std::to_string(k.key));
    TWideGrid g;
    g.grid->SetCells(1, 1, k.cell);
    g.verdict = k.verdict;
    g.Edit(1, edUnitEditBtn);
    auto* unit = dynamic_cast<TGridUnitEditBtn*>(g.Editor());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Text(), k.number);
    EXPECT_EQ(unit->UnitID(), k.unit);
    unit->SetSelStart(static_cast<Integer>(unit->Text().size()));
    unit->SetSelLength(0);
    g.Type(k.typed);
    g.Key(k.key);
    EXPECT_EQ(g.grid->Cells(1, 1), k.after);
    std::vector<std::string> validated;
    for (const std::string& e : g.events)
      if (e.rfind("validate ", 0) == 0) validated.push_back(e);
    EXPECT_EQ(validated, *k.validated ? std::vector<std::string>{std::string("validate 1,1 ") + k.validated}
                                      : std::vector<std::string>{});
    if (std::string(k.verdict) == "refuse") {
      EXPECT_EQ(g.grid->ActiveEditorControl(), unit);
      EXPECT_EQ(unit->Text(), k.number);
      EXPECT_EQ(unit->UnitID(), k.unit);
    } else {
      EXPECT_EQ(g.grid->ActiveEditorControl(), nullptr);
    }
  }
}

TEST(GridWideEditors, AnOwnerOtherThanAGridIsRefused) {
  vcl::TForm* form = new vcl::TForm(vcl::Application, 0);
  EXPECT_THROW(TGridUniEdit{form}, EInvalidCast);
  EXPECT_THROW(TGridUniMemo{form}, EInvalidCast);
  EXPECT_THROW(TGridUniEditBtn{form}, EInvalidCast);
  EXPECT_THROW(TGridUnitEditBtn{form}, EInvalidCast);
  vcl::Free(form);
}
