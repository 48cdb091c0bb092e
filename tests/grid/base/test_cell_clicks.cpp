// Clicks on cells through the class library's mouse messages: check boxes
// and radio buttons with the owner refusing or allowing, radio groups,
// cell buttons pressed and released, ratings, the spin buttons of
// always-visible spin cells, double clicks on header borders and on fixed
// cells, and OnCanClickCell ending a press.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "GridTestInput.h"
#include "grid/GridComponent.h"
#include "grid/GridSpin.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/StdCtrls.h"

using namespace grid;

namespace {

// Builds a shown form holding a grid of 4 columns and 5 rows and turns its click events into text
// lines, so a test can send mouse input and compare what was reported and in which order. The
// usual path is Add or a CellControlState call for a control, Cell for its rectangle, Press,
// Release or Click at an offset into it, then a look at the log and the model. The handlers hold a
// pointer to this object, so it must stay at its address while the form lives.
struct ClickGrid {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  std::vector<std::string> log;
  // Without editing, goEditing is left as the grid has it by default, which lets a test see what
  // works when cells are not editable.
  explicit ClickGrid(bool editing = true) {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 500, 300);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetBorderStyle(vcl::TGridBorderStyle::bsNone);
    grid->SetScrollBars(vcl::ssNone);
    grid->SetColCount(4);
    grid->SetRowCount(5);
    grid->SetDefaultColWidth(80);
    grid->SetDefaultRowHeight(24);
    // Four columns of 80 make 320 and five rows of 24 make 120, so with 4 pixels to spare each way
    // every cell is in view without scrolling.
    grid->SetBounds(0, 0, 324, 124);
    if (editing) {
      auto options = grid->Options();
      options.Include(vcl::goEditing);
      grid->SetOptions(options);
    }
    grid->OnCheckBoxClick = [this](vcl::TObject*, Integer c, Integer r, bool s) {
      log.push_back("CheckBoxClick " + std::to_string(c) + "," + std::to_string(r) + (s ? " on" : " off"));
    };
    grid->OnCheckBoxMouseUp = [this](vcl::TObject*, Integer c, Integer r, bool s) {
      log.push_back("CheckBoxMouseUp " + std::to_string(c) + "," + std::to_string(r) + (s ? " on" : " off"));
    };
    // This event passes the row before the column, unlike the check box and button events. Cell
    // (2, 1) is therefore logged as "ClickCell 1,2" but "ButtonClick 2,1".
    grid->OnClickCell = [this](vcl::TObject*, Integer r, Integer c) {
      log.push_back("ClickCell " + std::to_string(r) + "," + std::to_string(c));
    };
    grid->OnButtonClick = [this](vcl::TObject*, Integer c, Integer r) {
      log.push_back("ButtonClick " + std::to_string(c) + "," + std::to_string(r));
    };
    // Showing the form and handling its pending messages comes last, so the grid is set up and on
    // screen before a test sends input.
    form->Show();
    vcl::Application->ProcessMessages();
  }
  // The form owns the grid, so freeing the form frees both; the grid pointer must not be freed
  // separately.
  ~ClickGrid() { vcl::Free(form); }
  // Gives the cell a control of the wanted type and returns a reference to the model's own
  // graphic, so a caller can set further fields in place.
  TCellGraphic& Add(Integer col, Integer row, TCellType type) {
    TCellGraphic& g = grid->CellControlState().CreateCellGraphic(col, row);
    g.CellType = type;
    return g;
  }
  void Press(Integer x, Integer y) { grid_test::Press(grid, x, y); }
  void Release(Integer x, Integer y) { grid_test::Release(grid, x, y); }
  void Click(Integer x, Integer y) { grid_test::Click(grid, x, y); }
  // Follows the platform's message order: a whole click, then the double-click message in place of
  // a second button-down, then its release. The first click has its full effect, so single-click
  // handlers have already run when the double click arrives.
  void DoubleClick(Integer x, Integer y) {
    Click(x, y);
    grid->Perform(vcl::WM_LBUTTONDBLCLK, vcl::MK_LBUTTON, vcl::MakeLParam(x, y));
    Release(x, y);
  }
  vcl::TRect Cell(Integer c, Integer r) { return grid->CellRect(c, r); }
  // Returns the area's pixels row by row, right and bottom edges excluded, so two looks of one
  // cell can be compared as vectors. The repaint beforehand makes the picture show the present
  // state.
  std::vector<QRgb> Pixels(const vcl::TRect& a) {
    grid->Invalidate();
    vcl::Application->ProcessMessages();
    const QImage img = grid->Widget()->grab().toImage();
    std::vector<QRgb> v;
    for (int y = a.Top; y < a.Bottom; ++y)
      for (int x = a.Left; x < a.Right; ++x) v.push_back(img.pixel(x, y));
    return v;
  }
};

}  // namespace

TEST(CellClicks, CheckBoxesWithTheOwnerRefusingAndAllowing) {
  // A box toggles when it is always active, or when the grid is editing and the owner does not
  // refuse. With precise set, the press must also hit the box itself: offset 8 does, offset 40
  // does not.
  struct Case {
    const char* name;
    bool editing, refuse, alwaysActive, precise;
    Integer dx;  // the press's offset from the cell's left
    bool toggles;
  };
  const std::vector<Case> cases = {
      {"editing, allowed", true, false, false, false, 40, true},
      {"editing, refused", true, true, false, false, 40, false},
      {"refused but always active", true, true, true, false, 40, true},
      {"no editing", false, false, false, false, 40, false},
      {"no editing, always active", false, false, true, false, 40, true},
      {"precise, beside the box", true, false, false, true, 40, false},
      {"precise, on the box", true, false, false, true, 8, true},
  };
  // Each case gets its own grid, because the toggled state and the log have to start empty.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ClickGrid g(k.editing);
    // The incoming answer is combined with the case's, so the handler can take permission away but
    // never grant it.
    g.grid->OnCanEditCell = [&](vcl::TObject*, Integer, Integer, bool& can) { can = can && !k.refuse; };
    g.grid->ControlLook()->CheckAlwaysActive = k.alwaysActive;
    g.grid->MouseActions()->PreciseCheckBoxCheck = k.precise;
    g.Add(2, 2, ctCheckBox);
    const vcl::TRect c = g.Cell(2, 2);
    g.Click(c.Left + k.dx, c.Top + 8);
    // The box starts unchecked, so after one click its state says directly whether the click
    // toggled it.
    EXPECT_EQ(g.grid->Model().CellGraphic(2, 2)->CellBoolean, k.toggles);
    if (k.toggles) {
      // First in the log means the toggle is reported ahead of ClickCell for the same press.
      EXPECT_EQ(g.log.front(), "CheckBoxClick 2,2 on");
      EXPECT_EQ(g.grid->Col(), 2);
      EXPECT_EQ(g.grid->Row(), 2);
    } else {
      EXPECT_EQ(std::count(g.log.begin(), g.log.end(), "CheckBoxClick 2,2 on"), 0);
    }
    // The mouse-up event comes last even when the toggle was refused, and then carries the
    // unchanged state, "off".
    EXPECT_EQ(g.log.back(), std::string("CheckBoxMouseUp 2,2 ") + (k.toggles ? "on" : "off"));
  }
}

TEST(CellClicks, RadioButtonsAndGroups) {
  ClickGrid g;
  for (Integer r = 1; r < 5; ++r) g.Add(1, r, ctRadioButton);
  // Row 4 starts as the chosen button, so clicking row 2 has to clear another cell as well as set
  // its own.
  g.grid->Model().CellGraphic(1, 4)->CellBoolean = true;
  std::vector<std::string> radio;
  g.grid->OnRadioButtonClick = [&](vcl::TObject*, Integer c, Integer r) {
    radio.push_back(std::to_string(c) + "," + std::to_string(r));
  };
  const vcl::TRect c = g.Cell(1, 2);
  g.Click(c.Left + 6, c.Top + 6);
  // The radio buttons of the column exclude one another: of rows 1 to 4 only the clicked row 2 may
  // remain set.
  for (Integer r = 1; r < 5; ++r) EXPECT_EQ(g.grid->Model().CellGraphic(1, r)->CellBoolean, r == 2) << r;
  // One event for the clicked cell; clearing row 4 reports nothing.
  EXPECT_EQ(radio, (std::vector<std::string>{"1,2"}));
  // A radio group side by side: the second option's span.
  g.grid->SetColWidths(2, 200);
  // Column 2 is now 200 wide, which brings the columns to 440, so the grid is widened to keep them
  // all in view.
  g.grid->SetBounds(0, 0, 480, 124);
  rtl::TStringList options;
  options.Add("One");
  options.Add("Two");
  TCellGraphic& group = g.grid->CellControlState().AddRadioGroup(2, 3, options, true, 0);
  std::vector<Integer> chosen;
  g.grid->OnRadioClick = [&](vcl::TObject*, Integer, Integer, Integer i) { chosen.push_back(i); };
  g.grid->ControlLook()->SetControlStyle(csClassic);
  // In the classic style the first option takes its text's width plus 10 pixels. A press 5 pixels
  // further on therefore falls in the second option.
  const Integer first = g.grid->Canvas()->TextWidth("One") + 10;
  // Read after the column was widened, since an earlier rectangle would be out of date.
  const vcl::TRect gc = g.Cell(2, 3);
  g.Click(gc.Left + first + 5, gc.Top + 10);
  EXPECT_EQ(group.CellIndex, 1);
  EXPECT_EQ(chosen, (std::vector<Integer>{1}));
  // Read-only: only with RadioAlwaysActive.
  g.grid->OnCanEditCell = [](vcl::TObject*, Integer, Integer, bool& can) { can = false; };
  g.Click(gc.Left + 3, gc.Top + 10);
  // The press was on the first option, so a group that ignored the refusal would show 0 here.
  EXPECT_EQ(group.CellIndex, 1);
  g.grid->ControlLook()->RadioAlwaysActive = true;
  g.Click(gc.Left + 3, gc.Top + 10);
  // The owner still refuses; the flag alone lets the same press through.
  EXPECT_EQ(group.CellIndex, 0);
}

TEST(CellClicks, CellButtonPressAndRelease) {
  ClickGrid g;
  g.grid->CellControlState().AddButton(2, 1, 60, 18, "Go", haLeft, vaTop);
  const vcl::TRect c = g.Cell(2, 1);
  // The button's cell is made current beforehand, so the pictures differ by the button's look and
  // not by the current cell moving onto it.
  g.grid->SetCol(2);
  g.grid->SetRow(1);
  const auto released = g.Pixels(c);  // painting records the button's offset
  g.Press(c.Left + 20, c.Top + 8);
  // For a button, CellBoolean means held down: set by the press and cleared by the release,
  // wherever that happens.
  EXPECT_TRUE(g.grid->Model().CellGraphic(2, 1)->CellBoolean);
  EXPECT_EQ(g.grid->PressedCellButton(), (TCellCoord{2, 1}));
  const auto pressed = g.Pixels(c);
  EXPECT_NE(pressed, released);
  g.Release(c.Left + 20, c.Top + 8);
  EXPECT_FALSE(g.grid->Model().CellGraphic(2, 1)->CellBoolean);
  EXPECT_EQ(g.Pixels(c), released);
  // ClickCell belongs to the press and ButtonClick to the release over the button. Both entries
  // name the same cell, with row and column swapped.
  EXPECT_EQ(g.log, (std::vector<std::string>{"ClickCell 1,2", "ButtonClick 2,1"}));
  // Released outside the button: no click, the look back.
  g.log.clear();
  g.Press(c.Left + 20, c.Top + 8);
  // The button is 60 by 18, so an offset of 75, 22 is outside it yet still within the 80 by 24
  // cell.
  g.Release(c.Left + 75, c.Top + 22);
  EXPECT_FALSE(g.grid->Model().CellGraphic(2, 1)->CellBoolean);
  EXPECT_EQ(g.log, (std::vector<std::string>{"ClickCell 1,2"}));
  // Beside the button nothing is pressed.
  g.Press(c.Left + 75, c.Top + 22);
  EXPECT_FALSE(g.grid->Model().CellGraphic(2, 1)->CellBoolean);
  g.Release(c.Left + 75, c.Top + 22);
}

TEST(CellClicks, RatingsAndTheirVeto) {
  ClickGrid g;
  g.grid->CellControlState().AddRating(1, 1, 5, 0x00D7FF, 0xC0C0C0);
  const vcl::TRect c = g.Cell(1, 1);
  bool allow = true;
  std::vector<double> asked;
  // The proposed rating is recorded before the answer is given, so refused ratings appear in the
  // list too.
  g.grid->OnRatingChange = [&](vcl::TObject*, Integer, Integer, double& rate, bool& a) {
    asked.push_back(rate);
    a = allow;
  };
  // 31 pixels in: 31 / 9 rounds to 3, halved 1.5 stars.
  g.Click(c.Left + 31, c.Top + 8);
  EXPECT_EQ(g.grid->Cells(1, 1), "1.5");
  // 72 / 9 is 8 half stars, which is 4 and is written without a decimal part.
  g.Click(c.Left + 72, c.Top + 8);
  EXPECT_EQ(g.grid->Cells(1, 1), "4");
  allow = false;
  // 18 / 9 is 2 half stars, so 1 is proposed; the refusal leaves the cell at 4.
  g.Click(c.Left + 18, c.Top + 8);
  EXPECT_EQ(g.grid->Cells(1, 1), "4");
  EXPECT_EQ(asked, (std::vector<double>{1.5, 4, 1}));
}

TEST(CellClicks, SpinButtonsOfAlwaysVisibleSpinCells) {
  ClickGrid g;
  g.grid->ControlLook()->SetSpinButtonsAlwaysVisible(true);
  // Only column 2 gets the spin editor; other columns keep the type they were passed.
  g.grid->OnGetEditorType = [](vcl::TObject*, Integer c, Integer, TEditorType& e) {
    if (c == 2) e = edSpinEdit;
  };
  g.grid->Model().SetRawCell(2, 2, "5");
  const vcl::TRect c = g.Cell(2, 2);
  // Near the right edge and the top lies the up button. One click there both opens the editor and
  // takes the first step, 5 to 6.
  g.Click(c.Right - 6, c.Top + 4);
  auto* spin = dynamic_cast<TGridSpin*>(g.grid->ActiveEditorControl());
  ASSERT_NE(spin, nullptr);
  EXPECT_TRUE(g.grid->SpinUpPressed());
  EXPECT_EQ(spin->Value(), 6);
  // Hiding the editor is what puts its value into the cell, so it has to come before the cell is
  // read.
  g.grid->HideCellEditor();
  EXPECT_EQ(g.grid->Cells(2, 2), "6");
  g.Click(c.Right - 6, c.Bottom - 4);
  // The editor was hidden in between, so it is fetched anew instead of relying on the earlier
  // pointer.
  spin = dynamic_cast<TGridSpin*>(g.grid->ActiveEditorControl());
  ASSERT_NE(spin, nullptr);
  EXPECT_TRUE(g.grid->SpinDownPressed());
  // The new edit starts from the stored 6, so one step down gives 5.
  EXPECT_EQ(spin->Value(), 5);
  g.grid->HideCellEditor();
}

TEST(CellClicks, DoubleClickOnAHeaderBorderSizesTheColumn) {
  ClickGrid g;
  auto options = g.grid->Options();
  options.Include(vcl::goColSizing);
  g.grid->SetOptions(options);
  g.grid->Model().SetRawCell(2, 2, "a text wider than the eighty pixels of a column");
  g.grid->Model().SetRawCell(1, 3, "ab");
  vcl::TSize wide{}, narrow{};
  // The expected widths come from the grid's own measuring, so the test does not depend on the
  // font in use.
  g.grid->MeasureCell(2, 2, wide, false, false);
  g.grid->MeasureCell(1, 3, narrow, false, false);
  std::vector<std::string> sized;
  bool allow = true;
  g.grid->OnColumnSize = [&](vcl::TObject*, Integer c, bool& a) {
    sized.push_back("size " + std::to_string(c));
    a = allow;
  };
  g.grid->OnEndColumnSize = [&](vcl::TObject*, Integer c) { sized.push_back("end " + std::to_string(c)); };
  // The right border of column 2's header: column 2.
  const vcl::TRect h2 = g.Cell(2, 0);
  g.DoubleClick(h2.Right - 2, h2.Top + 10);
  // The column is fitted to its widest text with 4 pixels on each side.
  EXPECT_EQ(g.grid->ColWidths(2), 4 + wide.cx + 4);
  // The left border of column 2's header: column 1.
  const vcl::TRect h2b = g.Cell(2, 0);
  g.DoubleClick(h2b.Left + 1, h2b.Top + 10);
  // A press just inside column 2 still belongs to the border on its left, so column 1 shrinks to
  // "ab".
  EXPECT_EQ(g.grid->ColWidths(1), 4 + narrow.cx + 4);
  // OnColumnSize is also asked by the sizing decision wherever the mouse
  // is in the header row; each double click asked it for the column it
  // sized just before ending that column's sizing.
  std::vector<std::string> ends;
  // For a list such as "size 2", "size 2", "end 2", the entry before "end 2" has to be "size 2";
  // substr(4) cuts off "end " and leaves the column number.
  for (size_t i = 0; i < sized.size(); ++i) {
    if (sized[i].rfind("end ", 0) != 0) continue;
    ends.push_back(sized[i]);
    ASSERT_GT(i, 0u);
    EXPECT_EQ(sized[i - 1], "size " + sized[i].substr(4));
  }
  EXPECT_EQ(ends, (std::vector<std::string>{"end 2", "end 1"}));
  // Refused: no change.
  allow = false;
  // 50 is far from the text's width, so a sizing that went ahead despite the refusal would show.
  g.grid->SetColWidths(2, 50);
  const vcl::TRect h3 = g.Cell(2, 0);
  g.DoubleClick(h3.Right - 2, h3.Top + 10);
  EXPECT_EQ(g.grid->ColWidths(2), 50);
}

TEST(CellClicks, DoubleClickEditsAFixedCell) {
  ClickGrid g;
  g.grid->MouseActions()->FixedRowsEdit = fceDblClick;
  g.grid->Model().SetRawCell(2, 0, "Head");
  const vcl::TRect h = g.Cell(2, 0);
  std::vector<std::string> dbl;
  g.grid->OnDblClickCell = [&](vcl::TObject*, Integer r, Integer c) {
    dbl.push_back(std::to_string(r) + "," + std::to_string(c));
  };
  g.DoubleClick(h.Left + 30, h.Top + 10);
  auto* edit = dynamic_cast<vcl::TEdit*>(g.grid->EditorControl(ecTransEdit));
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->Visible());
  EXPECT_EQ(edit->Text(), "Head");
  // The editor sits one pixel inside the cell on either side, hence the left edge plus 1 and the
  // width less 2.
  EXPECT_EQ(edit->Left(), h.Left + 1);
  EXPECT_EQ(edit->Width(), h.Width() - 2);
  EXPECT_EQ(dbl, (std::vector<std::string>{"0,2"}));
  edit->SetText("New head");
  // Return stores the text in the header cell and closes the editor.
  edit->Perform(vcl::WM_KEYDOWN, vcl::VK_RETURN, 0);
  EXPECT_FALSE(edit->Visible());
  EXPECT_EQ(g.grid->Cells(2, 0), "New head");
  // Escape drops the text.
  g.DoubleClick(h.Left + 30, h.Top + 10);
  // The same edit control serves each fixed-cell edit, so the pointer from the first one is still
  // good.
  ASSERT_TRUE(edit->Visible());
  edit->SetText("dropped");
  edit->Perform(vcl::WM_KEYDOWN, vcl::VK_ESCAPE, 0);
  EXPECT_EQ(g.grid->Cells(2, 0), "New head");
  // The owner making CanEdit True keeps the editor away.
  g.grid->OnCanEditCell = [](vcl::TObject*, Integer, Integer, bool& can) { can = true; };
  g.DoubleClick(h.Left + 30, h.Top + 10);
  EXPECT_FALSE(edit->Visible());
}

// A double click right of the last column is one on the last column's
// header; below the last row, under the columns, it is on no cell.
TEST(CellClicks, ADoubleClickBesideTheCellsCountsOnlyRightOfTheLastColumn) {
  ClickGrid g;
  // Three columns and three rows leave free room to the right and below, where the double clicks
  // of this test land.
  g.grid->SetColCount(3);
  g.grid->SetRowCount(3);
  g.grid->MouseActions()->FixedRowsEdit = fceDblClick;
  g.grid->Model().SetRawCell(2, 0, "Last");
  std::vector<std::string> dbl;
  g.grid->OnDblClickCell = [&](vcl::TObject*, Integer r, Integer c) {
    dbl.push_back(std::to_string(r) + "," + std::to_string(c));
  };
  // Fetched before any double click, so that its staying hidden can be checked after the first
  // one.
  auto* edit = dynamic_cast<vcl::TEdit*>(g.grid->EditorControl(ecTransEdit));
  ASSERT_NE(edit, nullptr);
  const vcl::TRect lastCell = g.Cell(1, 2);
  const vcl::TRect lastHead = g.Cell(2, 0);
  // Both presses must land inside the grid's client area, or the test would say nothing about the
  // space beside the cells.
  ASSERT_LT(lastCell.Bottom + 10, g.grid->ClientHeight());
  ASSERT_LT(lastHead.Right + 10, g.grid->ClientWidth());
  // Under the cells: nothing.
  g.DoubleClick(lastCell.Left + 20, lastCell.Bottom + 8);
  EXPECT_EQ(dbl, std::vector<std::string>{});
  EXPECT_FALSE(edit->Visible());
  // Right of the last column, at the height of a data row: the header.
  g.DoubleClick(lastHead.Right + 8, lastCell.Top + 5);
  EXPECT_EQ(dbl, std::vector<std::string>{"0,2"});
  EXPECT_TRUE(edit->Visible());
  EXPECT_EQ(edit->Text(), "Last");
}

TEST(CellClicks, OnCanClickCellFalseEndsThePress) {
  ClickGrid g;
  g.Add(2, 2, ctCheckBox);
  // The current cell starts away from the clicked one, so that a move would be noticed.
  g.grid->SetRow(1);
  g.grid->SetCol(1);
  std::vector<std::string> asked;
  g.grid->OnCanClickCell = [&](vcl::TObject*, Integer r, Integer c, bool& allow) {
    asked.push_back(std::to_string(r) + "," + std::to_string(c));
    allow = false;
  };
  const vcl::TRect c = g.Cell(2, 2);
  g.Press(c.Left + 8, c.Top + 8);
  // Checked while the button is still down: the refusal has to stop both the toggle and the move
  // of the current cell at the press.
  EXPECT_FALSE(g.grid->Model().CellGraphic(2, 2)->CellBoolean);
  EXPECT_EQ(g.grid->Row(), 1);
  EXPECT_EQ(g.grid->Col(), 1);
  EXPECT_EQ(asked, (std::vector<std::string>{"2,2"}));
  g.Release(c.Left + 8, c.Top + 8);
  // A plain cell's press ends too: the current cell stays.
  g.Click(g.Cell(3, 3).Left + 5, g.Cell(3, 3).Top + 5);
  EXPECT_EQ(g.grid->Row(), 1);
}

TEST(CellClicks, AFixedCellEditEndsThroughValidation) {
  // An accepted text reaches the cell and closes the editor. A refused one leaves "Head" in the
  // cell and the editor open, and "editing done" is not reported.
  struct Case {
    const char* verdict;  // "", "refuse" or a replacement refused with it
    const char* cell;
    bool stays;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"", "Typed", false, {"validate 2,0 Typed", "editing done"}},
      {"refuse", "Head", true, {"validate 2,0 Typed"}},
      {"Fixed", "Head", true, {"validate 2,0 Typed"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.verdict);
    ClickGrid g;
    g.grid->MouseActions()->FixedRowsEdit = fceDblClick;
    g.grid->Model().SetRawCell(2, 0, "Head");
    std::vector<std::string> events;
    const std::string verdict = k.verdict;
    // An empty verdict leaves the text valid, "refuse" only marks it invalid, and any other
    // verdict also replaces the text: "Typed" becomes "Fixed" and is still refused.
    g.grid->OnCellValidate = [&](vcl::TObject*, Integer col, Integer row, AnsiString& value, bool& valid) {
      events.push_back("validate " + std::to_string(col) + "," + std::to_string(row) + " " + value);
      if (verdict.empty()) return;
      valid = false;
      if (verdict != "refuse") value = verdict;
    };
    g.grid->OnEditingDone = [&](vcl::TObject*) { events.push_back("editing done"); };
    const vcl::TRect h = g.Cell(2, 0);
    g.DoubleClick(h.Left + 30, h.Top + 10);
    auto* edit = dynamic_cast<vcl::TEdit*>(g.grid->EditorControl(ecTransEdit));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->Visible());
    // Only what finishing the fixed-cell edit reports counts here.
    events.clear();
    edit->SetText("Typed");
    edit->Perform(vcl::WM_KEYDOWN, vcl::VK_RETURN, 0);
    EXPECT_EQ(events, k.events);
    EXPECT_EQ(g.grid->Cells(2, 0), k.cell);
    EXPECT_EQ(edit->Visible(), k.stays);
    if (k.stays) {
      // The replacement (or the refused text) waits to be corrected; a new
      // fixed-cell edit elsewhere first tries to finish this one, and the
      // refusal keeps it.
      EXPECT_EQ(edit->Text(), verdict == "refuse" ? "Typed" : k.verdict);
      const vcl::TRect other = g.Cell(3, 0);
      g.DoubleClick(other.Left + 10, other.Top + 10);
      // The editor has not moved to column 3, so the refused edit is still the one in progress.
      EXPECT_EQ(edit->Left(), h.Left + 1);
    }
  }
}

// A double click on a data cell tells OnDblClickCell and opens the editor
// where editing is taken on by demand: with EditOnDblClickOnly, and with
// RangeSelectAndEdit on a cell that may be edited.
TEST(CellClicks, ADoubleClickEditsWhereEditingIsOnDemand) {
  // The editor opens when either of the two settings is on and the owner allows it; the owner's
  // consent alone, as in the last case, is not enough.
  struct Case {
    const char* name;
    bool dblClickOnly, rangeEdit, ownerAllows;
    bool opens;
  };
  const Case cases[] = {
      {"double click only", true, false, true, true},
      {"double click only, refused", true, false, false, false},
      {"range select and edit", false, true, true, true},
      {"range select and edit, refused", false, true, false, false},
      {"neither", false, false, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Started without goEditing, so an editor that opens does so through the double click.
    ClickGrid g(false);
    g.grid->SetCells(2, 2, "pump");
    g.grid->MouseActions()->SetEditOnDblClickOnly(k.dblClickOnly);
    g.grid->MouseActions()->RangeSelectAndEdit = k.rangeEdit;
    // The answer is set outright here, whatever came in, so a grid without goEditing can still be
    // allowed to edit.
    g.grid->OnCanEditCell = [&](vcl::TObject*, Integer, Integer, bool& canEdit) { canEdit = k.ownerAllows; };
    std::vector<std::string> dbl;
    g.grid->OnDblClickCell = [&](vcl::TObject*, Integer r, Integer c) {
      dbl.push_back(std::to_string(r) + "," + std::to_string(c));
    };
    g.grid->SetFocus();
    const vcl::TRect cell = g.Cell(2, 2);
    g.DoubleClick(cell.Left + 20, cell.Top + 10);
    vcl::Application->ProcessMessages();
    // The double click is reported and the cell becomes current in each case, including those
    // where no editor opens.
    EXPECT_EQ(dbl, std::vector<std::string>{"2,2"});
    EXPECT_EQ(g.grid->Col(), 2);
    EXPECT_EQ(g.grid->Row(), 2);
    EXPECT_EQ(g.grid->EditorMode(), k.opens);
    // Opening on demand switches goEditing on in the grid's options; where nothing opens it stays
    // off.
    EXPECT_EQ(g.grid->Options().Contains(vcl::goEditing), k.opens);
    if (k.opens) {
      ASSERT_NE(g.grid->InplaceEditor(), nullptr);
      EXPECT_EQ(g.grid->InplaceEditor()->Text(), "pump");
    }
  }
}
