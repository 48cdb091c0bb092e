// The grid's picker and check-box editors driven by the X server's own
// keys: a digit typed on an idle date cell goes into the date and the
// arrows step it, a colour cell steps through the named colours and Tab
// leaves it for the next cell, and Space turns a check box once, not when
// it opens it. The check box covers its cell: the cell's text does not
// show through its caption.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "GridCellClick.h"
#include "RealWindowRig.h"
#include "dropdown/LumColorPickerDropDown.h"
#include "grid/GridCombo.h"
#include "grid/GridComponent.h"
#include "grid/GridOptions.h"
#include "rtl/Convert.h"
#include "rtl/Locale.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/StdCtrls.h"

TEST(RealGrid, DateColourAndCheckBoxCellsTakeTheirKeys) {
  rtl::TFormatSettings dates = rtl::FormatSettings();
  dates.DateSeparator = '/';
  dates.ShortDateFormat = "M/d/yyyy";
  rtl::TFormatSettingsScope locale(dates);
  testkit::RealInput input(idetest::ProgramPump);
  ASSERT_EQ(input.Problem(), "");
  testkit::Screens screens(std::string(TOLVANE_BUILD_DIR) + "/screens", {}, idetest::ProgramPump);
  grid::TVadOdizadEzev* grid = idetest::GridOnAFormOfItsOwn("Editor kinds", {80, 80, 560, 400}, {8, 8, 458, 128}, 4, 3, 140);
  auto* form = dynamic_cast<vcl::TForm*>(grid->Parent());
  auto options = grid->Options();
  options.Include(vcl::goTabs);
  grid->SetOptions(options);
  // Column 1 holds dates, column 2 colours, column 3 a check box.
  grid->OnGetEditorType = [](vcl::TObject*, rtl::Integer col, rtl::Integer, grid::TEditorType& editor) {
    editor = col == 1 ? grid::edDateEdit : col == 2 ? grid::edColorPickerDropDown : grid::edCheckBox;
  };
  grid->SetCells(1, 1, "1/2/2020");
  grid->SetCells(2, 1, "Green");
  grid->Model().SetColors(2, 1, 0x008000);
  grid->SetCells(3, 1, "Armed");
  form->Show();
  QWidget* window = form->Widget()->window();
  ASSERT_TRUE(input.WaitShown(window)) << input.WindowState(window);
  input.Click(form->Widget(), QPoint(form->ClientWidth() - 6, form->ClientHeight() - 6));
  ASSERT_TRUE(input.WaitActive(window)) << input.WindowState(window);
  grid->SetFocus();
  grid->SetCol(1);
  grid->SetRow(1);
  input.Settle();
  screens.Shot("shown");

  // The digit opens the date editor and becomes the month; Up steps it.
  input.Type("3");
  vcl::TWinControl* picker = grid->ActiveEditorControl();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->Text(), "3/2/2020");
  input.Key(Qt::Key_Up);
  EXPECT_EQ(picker->Text(), "4/2/2020");
  screens.Shot("date-typed-and-stepped");
  input.Key(Qt::Key_Return);
  EXPECT_EQ(grid->ActiveEditorControl(), nullptr);
  EXPECT_EQ(grid->Cells(1, 1), "4/2/2020");

  // The colour cell opens on its colour, among the sixteen named ones;
  // Down steps to the next, Tab stores it and moves on.
  grid->SetCol(2);
  input.Key(Qt::Key_F2);
  auto* colours = dynamic_cast<dropdown::TLumColorPickerDropDown*>(grid->ActiveEditorControl());
  ASSERT_NE(colours, nullptr);
  EXPECT_EQ(colours->Colors()->Count(), 16);
  EXPECT_EQ(colours->GetText(), "Green");
  input.Key(Qt::Key_Down);
  EXPECT_EQ(colours->GetText(), "Olive");
  screens.Shot("colour-stepped");
  input.Key(Qt::Key_Tab);
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->Cells(2, 1), "Olive");
  EXPECT_EQ(rtl::IntToHex(grid->Model().Colors(2, 1), 6), "008080");
  screens.Shot("colour-stored");

  // Space on the idle check-box cell opens the box and leaves it as it
  // was; the next Space turns it, once.
  input.Key(Qt::Key_Space);
  auto* box = dynamic_cast<vcl::TCheckBox*>(grid->ActiveEditorControl());
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->Checked());
  input.Settle();
  screens.Shot("check-box-opened");
  // The box covers its cell: the screen shows it as it draws itself, and
  // the cell's own text beneath (drawn left of the box's caption) does not
  // show through.
  {
    QWidget* drawn = box->Widget();
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    EXPECT_EQ(idetest::ShownAsDrawn(screen, drawn->grab().toImage(),
                                    QRect(input.OnScreen(drawn, QPoint(0, 0)), drawn->size()), QPoint(0, 0)),
              1.0)
        << "the check box is not drawn as it draws itself: the cell shows through";
  }
  input.Key(Qt::Key_Space);
  EXPECT_TRUE(box->Checked());
  screens.Shot("check-box-turned");
  input.Key(Qt::Key_Return);
  EXPECT_EQ(grid->ActiveEditorControl(), nullptr);
  EXPECT_EQ(grid->Cells(3, 1), "Armed");
  vcl::Free(form);
}


// Fault: Escape in an editable combo or a list cell showed the old text
// again but the grid's owner, told of every item picked, was never told of
// the text put back, so it kept the abandoned one. Escape abandons the
// edit in every kind of editor the program's grids use (text, editable
// combo, list, edit with a button, button): one Escape closes the editor,
// the cell holds its old text, the owner's last word of the cell is that
// text, the grid has the keys again, and the form's Cancel is not pressed.
TEST(RealGrid, EscapeAbandonsTheEditInEveryEditorKind) {
  testkit::RealInput input(idetest::ProgramPump);
  ASSERT_EQ(input.Problem(), "");
  testkit::Screens screens(std::string(TOLVANE_BUILD_DIR) + "/screens", {}, idetest::ProgramPump);
  grid::TVadOdizadEzev* grid =
      idetest::GridOnAFormOfItsOwn("Escape", {80, 80, 720, 360}, {8, 8, 618, 128}, 6, 3, 100);
  auto* form = dynamic_cast<vcl::TForm*>(grid->Parent());
  auto* cancel = new vcl::TButton(form);
  cancel->SetParent(form);
  cancel->SetBounds(8, 140, 75, 25);
  cancel->SetCaption("Cancel");
  cancel->SetCancel(true);
  int cancelled = 0;
  cancel->OnClick = [&](vcl::TObject*) { ++cancelled; };
  const grid::TEditorType kinds[] = {grid::edNormal, grid::edNormal,   grid::edComboEdit,
                                     grid::edComboList, grid::edEditBtn, grid::edButton};
  grid->OnGetEditorType = [&](vcl::TObject*, rtl::Integer col, rtl::Integer, grid::TEditorType& editor) {
    editor = kinds[col];
    if (editor == grid::edComboEdit || editor == grid::edComboList) {
      rtl::TStrings* items = grid->ComboEditor()->Items();
      items->Clear();
      for (const char* item : {"one", "two", "three"}) items->Add(item);
    }
  };
  // The owner's last word of each cell, as a dialog keeps its values.
  std::map<rtl::Integer, std::string> told;
  grid->OnEditChange = [&](vcl::TObject*, rtl::Integer col, rtl::Integer, const rtl::AnsiString& value) {
    told[col] = value;
  };
  const char* const old[] = {"", "text", "two", "two", "path", "Press"};
  for (rtl::Integer col = 1; col < 6; ++col) grid->SetCells(col, 1, old[col]);
  form->Show();
  QWidget* window = form->Widget()->window();
  ASSERT_TRUE(input.WaitShown(window)) << input.WindowState(window);
  input.Click(form->Widget(), QPoint(form->ClientWidth() - 6, form->ClientHeight() - 6));
  ASSERT_TRUE(input.WaitActive(window)) << input.WindowState(window);

  struct Case {
    rtl::Integer col;
    const char* name;
    std::function<void()> change;  // what the user does in the open editor
    const char* changed;           // what the editor then shows
  };
  const Case cases[] = {
      {1, "text", [&] { input.Type("typed"); }, "typed"},
      {2, "editable combo, typed", [&] { input.Type("four"); }, "four"},
      {2, "editable combo, its list dropped",
       [&] {
         input.Key(Qt::Key_Down, Qt::AltModifier);
         input.Key(Qt::Key_Down);
       },
       "two"},
      {3, "list, stepped", [&] { input.Key(Qt::Key_Down); }, "three"},
      {3, "list, dropped and stepped",
       [&] {
         input.Key(Qt::Key_Down, Qt::AltModifier);
         input.Key(Qt::Key_Down);
       },
       "two"},
      {3, "list, looked up", [&] { input.Type("o"); }, "one"},
      {4, "edit with a button", [&] { input.Type("other"); }, "other"},
      {5, "button", [] {}, "Press"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    told.clear();
    cancelled = 0;
    grid->SetFocus();
    grid->SetCol(c.col);
    grid->SetRow(1);
    input.Settle();
    input.Key(Qt::Key_F2);
    ASSERT_TRUE(input.WaitFor([&] { return grid->EditorMode() || grid->ActiveEditorControl() != nullptr; }))
        << "F2 opened no editor";
    // An edit box opened by F2 holds its text selected: what is typed
    // replaces it.
    c.change();
    EXPECT_EQ(idetest::GridEditorText(grid), c.changed);
    screens.Shot(std::string("changed-") + std::to_string(c.col));
    input.Key(Qt::Key_Escape);
    screens.Shot(std::string("escaped-") + std::to_string(c.col));
    EXPECT_EQ(grid->ActiveEditorControl(), nullptr) << "one Escape left the editor open";
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(c.col, 1), old[c.col]);
    if (told.count(c.col)) {
      EXPECT_EQ(told[c.col], old[c.col]) << "the owner keeps the abandoned value";
    }
    EXPECT_TRUE(input.WaitFor([&] { return grid->Focused(); })) << "the grid did not get the keys back";
    EXPECT_EQ(grid->Col(), c.col);
    EXPECT_EQ(cancelled, 0) << "the editor's Escape went on to the form";
  }
  vcl::Free(form);
}
