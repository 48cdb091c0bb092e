// The grid's owner hooks around painting, importing and the editors: a
// cell's gradient asked before its colour, every imported value seen
// before it is stored, the date editor's text read by the owner, the
// drop-down pickers' choices told to descendants, and the size a printout
// gives each kind of cell graphic.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grid/GridComponent.h"
#include "grid/GridDropDowns.h"
#include "grid/GridOptions.h"
#include "rtl/DateTime.h"
#include "rtl/Strings.h"
#include "vcl/DateTimePicker.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"

using namespace grid;

namespace {

// Every test builds its own form and grid through this fixture, assigns event handlers that log
// their calls, drives the grid directly and compares the log with the resulting state. The
// constructor leaves the form hidden, so a test that needs focus shows it itself. The grid has
// columns 0 to 3 and rows 0 to 4.
struct THookGrid {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  THookGrid() {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 500, 300);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 480, 260);
    grid->SetColCount(4);
    grid->SetRowCount(5);
    grid->SetDefaultColWidth(100);
    grid->SetDefaultRowHeight(24);
    // The options are copied, changed and written back; changing the copy alone would leave the
    // grid as it was.
    auto options = grid->Options();
    options.Include(vcl::goEditing);
    grid->SetOptions(options);
  }
  // The form owns the grid, so freeing the form frees both.
  ~THookGrid() { vcl::Free(form); }
};

}  // namespace

TEST(GridHooks, TheOwnersGradientComesBeforeItsCellColour) {
  THookGrid g;
  std::vector<std::string> asked;
  // Both painting events pass row before column, while ResolveCellStyle takes the column first.
  // The log writes the column first, so the call for column 2, row 3 reads "2,3".
  g.grid->OnGetCellGradient = [&](vcl::TObject* sender, Integer row, Integer col, TColor& color, TColor& to,
                                  TColor& mirror, TColor& mirrorTo, TCellGradientDirection& direction) {
    EXPECT_EQ(sender, g.grid);
    asked.push_back(std::to_string(col) + "," + std::to_string(row));
    // Returning without writing leaves the references at the values the grid passed in, which the
    // second resolve below relies on.
    if (col != 2 || row != 3) return;
    color = 0x0000FF;
    to = 0x00FF00;
    mirror = 0x111111;
    mirrorTo = 0x222222;
    direction = GradientHorizontal;
  };
  // Starting from clNone, the check fails if the colour event never runs or runs before the
  // gradient's colour has reached the brush.
  TColor seenByColourEvent = clNone;
  g.grid->OnGetCellColor = [&](vcl::TObject*, Integer row, Integer col, TGridDrawState, vcl::TBrush* brush,
                               vcl::TFont*) {
    if (col == 2 && row == 3) seenByColourEvent = brush->Color();
  };
  vcl::TBrush brush;
  vcl::TFont font;
  TGridDrawState state;
  TCellStyle style;
  g.grid->ResolveCellStyle(2, 3, state, false, false, true, &brush, &font, style);
  EXPECT_EQ(asked, (std::vector<std::string>{"2,3"}));
  EXPECT_EQ(seenByColourEvent, 0x0000FF);
  EXPECT_EQ(brush.Color(), 0x0000FF);
  EXPECT_EQ(style.ColorTo, 0x00FF00);
  EXPECT_EQ(style.MirrorColor, 0x111111);
  EXPECT_EQ(style.MirrorColorTo, 0x222222);
  EXPECT_EQ(style.GradientDirection, GradientHorizontal);
  // Another cell keeps what the grid gave it.
  TGridDrawState other;
  // The brush and style still hold the results for cell (2, 3), so these checks also show that
  // resolving a plain cell overwrites them.
  g.grid->ResolveCellStyle(1, 1, other, false, false, true, &brush, &font, style);
  EXPECT_EQ(brush.Color(), g.grid->Color());
  EXPECT_EQ(style.ColorTo, clNone);
}

TEST(GridHooks, EveryLoadedValuePassesTheOwnerFirst) {
  THookGrid g;
  std::vector<std::string> seen;
  g.grid->OnLoadCell = [&](vcl::TObject* sender, Integer col, Integer row, AnsiString& value) {
    EXPECT_EQ(sender, g.grid);
    // Logged before the value is changed, so the list holds the incoming texts and the cells hold
    // the altered ones.
    seen.push_back(std::to_string(col) + "," + std::to_string(row) + " " + value);
    if (value == "drop") value.clear();
    value = rtl::UpperCase(value);
  };
  // A cell stream and a value loaded by the program alike.
  g.grid->SetFixedCols(0);
  g.grid->SetFixedRows(0);
  // Loaded and checked before the stream, whose two by two size has no place for cell (3, 4).
  g.grid->LoadCell(3, 4, "last");
  EXPECT_EQ(g.grid->Cells(3, 4), "LAST");
  // The stream's own size (two by two) comes first.
  g.grid->LoadCellsFromTextStream("2,2\r\n0,0,one\r\n0,1,drop\r\n1,1,x\r\n");
  EXPECT_EQ(g.grid->Cells(0, 0), "ONE");
  EXPECT_EQ(g.grid->Cells(0, 1), "");
  EXPECT_EQ(g.grid->Cells(1, 1), "X");
  // The stream has no line for cell (1, 0), and no call is logged for it.
  EXPECT_EQ(seen, (std::vector<std::string>{"3,4 last", "0,0 one", "0,1 drop", "1,1 x"}));
}

TEST(GridHooks, TheDateEditorReadsTheTextThroughTheOwner) {
  // The year, month and day are read only when today is false, so the cases that expect today's
  // date leave them at zero.
  struct Case {
    const char* name;
    std::string cell;
    bool custom;
    bool today;  // the editor shows today's date
    rtl::Word year, month, day;
  };
  // The standard case writes its text with DateToStr, so it follows the date format in force
  // instead of a fixed spelling.
  const Case cases[] = {
      {"the owner's reading", "next monday", true, false, 2024, 2, 29},
      {"the standard reading", rtl::DateToStr(rtl::EncodeDate(2023, 5, 6)), false, false, 2023, 5, 6},
      {"empty: today, the owner not asked", "", true, true, 0, 0, 0},
      {"no date: today", "not a date", false, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    THookGrid g;
    g.grid->SetCells(1, 1, c.cell);
    g.grid->OnGetEditorType = [](vcl::TObject*, Integer, Integer, TEditorType& e) { e = edDateEdit; };
    std::vector<std::string> asked;
    if (c.custom)
      g.grid->OnCustomStrToDate = [&](vcl::TObject* sender, const AnsiString& value, TDateTime& date) {
        EXPECT_EQ(sender, g.grid);
        // Preset to now.
        EXPECT_NEAR(date, rtl::Now(), 1.0);
        asked.push_back(value);
        date = rtl::EncodeDate(2024, 2, 29);
      };
    g.form->Show();
    g.grid->SetFocus();
    g.grid->SetCol(1);
    g.grid->SetRow(1);
    g.grid->Perform(vcl::WM_KEYDOWN, vcl::VK_F2, 0);
    auto* picker = dynamic_cast<vcl::TDateTimePicker*>(g.grid->ActiveEditorControl());
    ASSERT_NE(picker, nullptr);
    // The whole part of a TDateTime is the day, so the casts drop any time of day before
    // comparing.
    if (c.today)
      EXPECT_EQ(static_cast<int>(picker->Date()), static_cast<int>(rtl::Date()));
    else
      EXPECT_EQ(static_cast<int>(picker->Date()), static_cast<int>(rtl::EncodeDate(c.year, c.month, c.day)));
    // "next monday" must be asked exactly once; the empty cell has a handler too, yet its list
    // must stay empty.
    EXPECT_EQ(asked, c.custom && !c.cell.empty() ? std::vector<std::string>{c.cell} : std::vector<std::string>{});
    g.grid->Perform(vcl::WM_KEYDOWN, vcl::VK_ESCAPE, 0);
  }
}

TEST(GridHooks, ColorAndImageSelectTellThePickersChoice) {
  THookGrid g;
  g.grid->SetCol(2);
  g.grid->SetRow(3);
  std::vector<std::string> told;
  g.grid->OnColorSelect = [&](vcl::TObject* sender, Integer col, Integer row, TColor color, const AnsiString&) {
    EXPECT_EQ(sender, g.grid);
    told.push_back("colour " + std::to_string(col) + "," + std::to_string(row) + " " + std::to_string(color));
  };
  g.grid->OnImageSelect = [&](vcl::TObject*, Integer col, Integer row, Integer index) {
    told.push_back("image " + std::to_string(col) + "," + std::to_string(row) + " " + std::to_string(index));
  };
  auto* colours = dynamic_cast<dropdown::TLumColorPickerDropDown*>(g.grid->EditorControl(ecColorDropDown));
  ASSERT_NE(colours, nullptr);
  // The picker's own choice leaves the hooks alone; a descendant calls them.
  colours->SetSelectedColor(0x00FF00);
  EXPECT_TRUE(told.empty());
  // Neither call takes arguments: the cell reported is the current one, set above to column 2, row
  // 3, and the colour is the picker's, 0x00FF00, logged as 65280.
  g.grid->ColorSelect();
  g.grid->ImageSelect();
  EXPECT_EQ(told, (std::vector<std::string>{"colour 2,3 " + std::to_string(0x00FF00), "image 2,3 -1"}));
  // Unassigned, nothing happens.
  g.grid->OnColorSelect = nullptr;
  g.grid->ColorSelect();
  EXPECT_EQ(told.size(), 2u);
}

TEST(GridHooks, ScaledGraphicSizesForPrinting) {
  THookGrid g;
  g.grid->ControlLook()->SetCheckSize(15);
  // Width and height differ, so a swapped pair would show in the progress bar cases.
  g.grid->SetColWidths(1, 90);
  g.grid->SetRowHeights(2, 30);
  struct Case {
    const char* name;
    TCellType type;
    TCellHAlign h;
    Integer width, height;
  };
  // Read from the grid so the shape's expected size follows it: a margin of 2 would give 30 - 4 =
  // 26 both ways, taken from the row height and not the column width.
  const Integer margin = g.grid->XYOffsetY;
  const Case cases[] = {
      {"check box", ctCheckBox, haLeft, 15, 15},
      {"node", ctNode, haLeft, 20, 20},
      {"pie", ctProgressPie, haLeft, 20, 20},
      // The cell's whole size, whatever the alignment.
      {"progress bar", ctProgress, haFull, 90, 30},
      {"XP progress bar", ctXPProgress, haLeft, 90, 30},
      {"shape", ctShape, haLeft, 30 - 2 * margin, 30 - 2 * margin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCellGraphic& graphic = g.grid->CellControlState().CreateCellGraphic(1, 2);
    graphic.CellType = c.type;
    graphic.CellHAlign = c.h;
    // No case expects -1, so an output left unwritten fails.
    Integer w = -1, h = -1;
    // The factor is 2.0, yet the expected sizes are undoubled: a check size of 15 comes back as
    // 15.
    g.grid->GetCellGraphicSizeScaled(1, 2, w, h, 2.0);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
  }
  // A button's size is its stored one; no graphic, nothing.
  TCellGraphic& button = g.grid->CellControlState().CreateCellGraphic(1, 2);
  button.CellType = ctButton;
  button.CellHAlign = haFull;
  // The height sits in the upper 16 bits and the width in the lower, so this value reads back as
  // 60 wide and 20 high.
  button.CellIndex = (20 << 16) | 60;
  g.grid->SetCells(1, 2, "caption");
  Integer w = 0, h = 0;
  g.grid->GetCellGraphicSizeScaled(1, 2, w, h, 1.0);
  EXPECT_EQ(w, 60);
  EXPECT_EQ(h, 20);
  // Both variables still hold 60 and 20 from the button, so the zeros show that the call writes
  // them even for a cell without a graphic.
  g.grid->GetCellGraphicSizeScaled(3, 3, w, h, 1.0);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}
