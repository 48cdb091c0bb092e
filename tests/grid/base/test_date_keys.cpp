// The date picker cell editor's own keys through real key events on a
// shown grid: Enter and Tab validate, Escape gives the cell's value back,
// PageUp, PageDown and End leave, Up and Down step the date, and with the
// calendar down the keys are the calendar's.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "grid/GridComponent.h"
#include "grid/GridPickers.h"
#include "rtl/DateTime.h"
#include "rtl/Locale.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "../../testkit/KeyChord.h"

using namespace grid;

namespace {

struct TDateKeyGrid {
  rtl::TFormatSettings us = [] {
    rtl::TFormatSettings s = rtl::FormatSettings();
    s.DateSeparator = '/';
    s.ShortDateFormat = "M/d/yyyy";
    return s;
  }();
  rtl::TFormatSettingsScope locale{us};
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  std::vector<std::string> validated;
  bool refuse = false;

  TDateKeyGrid() {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 520, 300);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetColCount(4);
    grid->SetRowCount(5);
    grid->SetDefaultColWidth(110);
    auto options = grid->Options();
    options.Include(vcl::goEditing);
    grid->SetOptions(options);
    grid->OnGetEditorType = [](vcl::TObject*, Integer, Integer, TEditorType& editor) { editor = edDateEdit; };
    grid->OnCellValidate = [this](vcl::TObject*, Integer col, Integer row, AnsiString& value, bool& valid) {
      validated.push_back(std::to_string(col) + "," + std::to_string(row) + " " + value);
      valid = !refuse;
    };
    form->Show();
    grid->SetFocus();
  }
  ~TDateKeyGrid() { vcl::Free(form); }

  TGridDatePicker* Open(const char* text) {
    grid->SetCells(1, 2, text);
    grid->SetCol(1);
    grid->SetRow(2);
    grid->Perform(vcl::WM_KEYDOWN, vcl::VK_F2, 0);
    auto* picker = dynamic_cast<TGridDatePicker*>(grid->ActiveEditorControl());
    EXPECT_NE(picker, nullptr);
    return picker;
  }

  // Keys go where the keyboard sends them: the picker's date field.
  static void Key(vcl::TWinControl* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* w = target->Widget();
    if (auto* field = w->findChild<QWidget*>("field")) w = field;
    testkit::SendKeyChord(w, key, mods);
    vcl::Application->ProcessMessages();
  }
};

}  // namespace

TEST(GridDateKeys, LeaveKeysValidateOrGiveTheValueBack) {
  struct Case {
    const char* name;
    int key;
    bool refuse, advanceOnEnter, tabs;
    // The cell afterwards, whether the picker still edits, where the
    // current cell is and what OnCellValidate saw.
    const char* cell;
    bool editing;
    Integer col, row;
    std::vector<std::string> validated;
  };
  const Case cases[] = {
      {"enter", Qt::Key_Return, false, false, false, "3/5/2024", false, 1, 2, {"1,2 3/5/2024"}},
      {"enter advances", Qt::Key_Return, false, true, false, "3/5/2024", false, 2, 2, {"1,2 3/5/2024"}},
      {"enter refused", Qt::Key_Return, true, true, false, "7/14/2023", true, 1, 2, {"1,2 3/5/2024"}},
      {"tab with goTabs", Qt::Key_Tab, false, false, true, "3/5/2024", false, 2, 2, {"1,2 3/5/2024"}},
      {"tab refused", Qt::Key_Tab, true, false, true, "7/14/2023", true, 1, 2, {"1,2 3/5/2024"}},
      {"escape", Qt::Key_Escape, false, false, false, "7/14/2023", false, 1, 2, {}},
      {"page up", Qt::Key_PageUp, false, false, false, "3/5/2024", false, 1, 2, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TDateKeyGrid g;
    g.refuse = k.refuse;
    g.grid->Navigation()->AdvanceOnEnter = k.advanceOnEnter;
    if (k.tabs) {
      auto options = g.grid->Options();
      options.Include(vcl::goTabs);
      g.grid->SetOptions(options);
    }
    TGridDatePicker* picker = g.Open("7/14/2023");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->Text(), "7/14/2023");
    // The user's choice.
    picker->SetDate(rtl::EncodeDate(2024, 3, 5));
    TDateKeyGrid::Key(picker, k.key);
    EXPECT_EQ(g.validated, k.validated);
    EXPECT_EQ(g.grid->EditorActive() && picker->Visible(), k.editing);
    EXPECT_EQ(g.grid->Col(), k.col);
    EXPECT_EQ(g.grid->Row(), k.row);
    if (k.editing) {
      // Refused: the picker keeps the value to correct, the cell its own.
      EXPECT_EQ(picker->Text(), "3/5/2024");
      EXPECT_EQ(g.grid->Validation().StartText(), "7/14/2023");
      TDateKeyGrid::Key(picker, Qt::Key_Escape);
      EXPECT_FALSE(g.grid->EditorActive());
    }
    EXPECT_EQ(g.grid->Cells(1, 2), k.cell);
  }
}

TEST(GridDateKeys, EscapeOnATextThatIsNoDateShowsTodayFirst) {
  TDateKeyGrid g;
  TGridDatePicker* picker = g.Open("soon");
  ASSERT_NE(picker, nullptr);
  picker->SetDate(rtl::EncodeDate(2001, 1, 1));
  const double today = std::floor(rtl::Now());
  TDateKeyGrid::Key(picker, Qt::Key_Escape);
  EXPECT_FALSE(g.grid->EditorActive());
  EXPECT_GE(picker->Date(), today);
  EXPECT_LE(picker->Date(), std::floor(rtl::Now()));
  EXPECT_TRUE(g.validated.empty());
}

TEST(GridDateKeys, ArrowsStepTheDateAndTheDroppedCalendarKeepsItsKeys) {
  TDateKeyGrid g;
  TGridDatePicker* picker = g.Open("7/14/2023");
  ASSERT_NE(picker, nullptr);
  const rtl::TDateTime start = picker->Date();
  TDateKeyGrid::Key(picker, Qt::Key_Up);
  EXPECT_TRUE(g.grid->EditorActive());
  EXPECT_NE(picker->Date(), start);
  TDateKeyGrid::Key(picker, Qt::Key_Down);
  EXPECT_EQ(picker->Date(), start);
  // With the calendar down Escape closes the calendar; the edit goes on.
  picker->DropDown();
  ASSERT_TRUE(picker->DroppedDown());
  TDateKeyGrid::Key(picker, Qt::Key_Escape);
  EXPECT_TRUE(g.grid->EditorActive());
  EXPECT_TRUE(picker->Visible());
  EXPECT_EQ(g.grid->Row(), 2);
}
