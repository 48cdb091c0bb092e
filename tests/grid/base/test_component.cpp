// The grid component: what construction gives, the form's resizes reaching
// every grid and the form's own handler (grids freed in either order), the
// end of loading, integral height, the operations that ask the events,
// Assign, the editor table, and a grab of a small grid.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "controls/LumHintInfo.h"
#include "dropdown/VoeEdit.h"
#include "dropdown/VoeSpin.h"
#include "grid/GridComponent.h"
#include "grid/GridFooter.h"
#include "grid/GridOptions.h"
#include "grid/GridSearch.h"
#include "grid/model/GridUtils.h"
#include "rtl/Convert.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/WinApi.h"

using namespace grid;
using vcl::TForm;

namespace {

// The 600 x 400 set here is the size the resize tests count their differences from. The form is
// made with new and each caller frees it; the grids are made with the form as owner, so freeing
// the form frees them as well and most tests free nothing else.
TForm* MakeForm() {
  auto* form = new TForm(vcl::Application, 0);
  form->SetBounds(0, 0, 600, 400);
  return form;
}

}  // namespace

// No setter runs before the checks apart from SetParent, so what is read is the constructor's
// work. Later tests build on these numbers without setting them: 10 rows, 5 columns, rows of 22
// and a size of 400 x 250. A changed default therefore also moves the expected widths, heights and
// column order further down.
TEST(GridComponent, ConstructionGivesThePublishedStart) {
  TForm* form = MakeForm();
  auto* grid = new TVadOdizadEzev(form);
  grid->SetParent(form);
  EXPECT_EQ(grid->RowCount(), 10);
  EXPECT_EQ(grid->ColCount(), 5);
  EXPECT_EQ(grid->FixedRows(), 1);
  EXPECT_EQ(grid->FixedCols(), 1);
  EXPECT_EQ(grid->DefaultRowHeight(), 22);
  EXPECT_EQ(grid->FixedRowHeight(), 22);
  EXPECT_EQ(grid->Width(), 400);
  EXPECT_EQ(grid->Height(), 250);
  EXPECT_EQ(grid->Look(), glXP);
  EXPECT_EQ(grid->FilterDropDownClear, "(All)");
  EXPECT_EQ(grid->FloatFormat(), "%.2f");
  // TColor keeps blue in the high byte and red in the low one, so 0xEACAB6 is red B6, green CA,
  // blue EA. The test of the selection looks reads the same colour from the screen as qRgb(0xB6,
  // 0xCA, 0xEA).
  EXPECT_EQ(grid->SelectionColor(), TColor(0xEACAB6));
  EXPECT_EQ(grid->SelectionColorTo(), clNone);
  EXPECT_EQ(grid->SelectionTextColor(), clBlack);
  EXPECT_EQ(grid->ActiveCellColor(), clGray);
  EXPECT_EQ(grid->HintColor, clInfoBk);
  EXPECT_EQ(grid->InvalidEntryIcon, ieWarning);
  EXPECT_EQ(grid->PasswordChar, '*');
  EXPECT_EQ(grid->ScrollWidth(), vcl::GetSystemMetrics(vcl::SM_CXVSCROLL));
  EXPECT_EQ(grid->FixedGradientColor(fgFrom), TColor(0xFFFFFF));
  // clBtnFace is a system colour index and not an RGB value, so the gradient, which comes back
  // already resolved, has to be compared with the result of ColorToRGB.
  EXPECT_EQ(grid->FixedGradientColor(fgTo), vcl::ColorToRGB(clBtnFace));
  EXPECT_EQ(grid->FixedGradientColor(fgMirrorFrom), clNone);
  EXPECT_EQ(grid->FixedFont()->Name(), "Tahoma");
  EXPECT_TRUE(grid->FixedFont()->Style().Contains(vcl::fsBold));
  EXPECT_TRUE(grid->ActiveCellFont()->Style().Contains(vcl::fsBold));
  EXPECT_EQ(TVadOdizadEzev::LinkCursor(), vcl::crHandPoint);
  AnsiString yes, no;
  grid->GetCheckTrue(1, 1, yes);
  grid->GetCheckFalse(1, 1, no);
  EXPECT_EQ(yes, "Y");
  EXPECT_EQ(no, "N");
  // The desktop here is a current one.
  EXPECT_TRUE(grid->IsWin7());
  EXPECT_TRUE(grid->NewComCtrls());
  EXPECT_EQ(grid->WheelScrollLines(), 3);
  EXPECT_TRUE(grid->IsIgnoredColumn(0) == false);

  // One hidden, mostly disabled editor per kind the table has a factory for.
  auto* spin = dynamic_cast<dropdown::TVoeSpinEdit*>(grid->EditorControl(ecSpin));
  // The cast gives null both for a missing control and for one of another class, and the lines
  // below use the pointer, so the test has to stop here in either case.
  ASSERT_NE(spin, nullptr);
  EXPECT_FALSE(spin->Visible());
  EXPECT_FALSE(spin->Enabled());
  EXPECT_EQ(spin->Parent(), grid);
  // The grid is the editor's parent, which places it inside the grid's window, and its owner,
  // which ties its lifetime to the grid's: freeing the form takes the grid and its editors along.
  EXPECT_EQ(spin->Owner(), grid);
  auto* editBtn = dynamic_cast<dropdown::TVoeEditBtn*>(grid->EditorControl(ecEditBtn));
  ASSERT_NE(editBtn, nullptr);
  EXPECT_EQ(editBtn->ButtonCaption(), "...");
  EXPECT_NE(dynamic_cast<vcl::TCheckBox*>(grid->EditorControl(ecCheckBox)), nullptr);
  EXPECT_NE(dynamic_cast<vcl::TButton*>(grid->EditorControl(ecButton)), nullptr);
  // This kind is the exception among the editors checked here: it is enabled from the start.
  EXPECT_TRUE(grid->EditorControl(ecTransEdit)->Enabled());
  // The rule holds in both directions: a kind with a factory must have its control, and a kind
  // without one must give null, so callers of EditorControl have to expect null for such kinds.
  for (int k = 0; k < GridEditorControlCount; ++k) {
    const auto kind = static_cast<TGridEditorControl>(k);
    EXPECT_EQ(grid->EditorControl(kind) != nullptr, HasGridEditorFactory(kind)) << k;
  }
  vcl::Free(form);
}

// The replacement must be registered before the grid is made, because the constructor calls the
// factories. The counter is declared ahead of the restoring object, so it outlives the factory
// that holds a reference to it.
TEST(GridComponent, ALaterFactoryTakesItsKindsPlace) {
  int made = 0;
  // The grid's own factory goes back however the test ends: the tests after
  // this one in the process make grids too.
  struct Restore {
    // Filled with the return value of RegisterGridEditorFactory, which is the factory that was in
    // force until that call; the destructor hands it back for the same kind.
    TEditorFactory earlier;
    ~Restore() { RegisterGridEditorFactory(ecButton, std::move(earlier)); }
  } restore{RegisterGridEditorFactory(ecButton, [&](TVadOdizadEzev* g) {
    ++made;
    auto* edit = new vcl::TEdit(g);
    edit->SetName("replacement");
    return edit;
  })};
  // Were this empty, the kind would have had no factory before, and the destructor would put an
  // empty one back.
  ASSERT_TRUE(restore.earlier);
  TForm* form = MakeForm();
  auto* grid = new TVadOdizadEzev(form);
  // One grid, one call, and it has already happened when the constructor returns.
  EXPECT_EQ(made, 1);
  EXPECT_EQ(grid->EditorControl(ecButton)->Name(), "replacement");
  // The factory above does not touch Enabled, so it is the grid that disables whatever control a
  // factory gives it.
  EXPECT_FALSE(grid->EditorControl(ecButton)->Enabled());
  vcl::Free(form);
}

// Two grids on one form that has its own OnResize: every resize reaches
// both grids and the form's handler once, whichever grid is freed first,
// and the form keeps its handler after both are gone.
TEST(GridComponent, FormResizesReachEveryGridFreedInEitherOrder) {
  // Each round makes its own form, counter and grids, so the second order of freeing starts from a
  // clean count.
  for (bool firstFreedFirst : {true, false}) {
    TForm* form = MakeForm();
    int formHandled = 0;
    // Set before the grids exist, so the counts below show that the grids leave a handler that was
    // there first in place. It holds the counter and the form pointer by reference, which is sound
    // because the form is freed before either goes out of scope.
    form->OnResize = [&](vcl::TObject* sender) {
      EXPECT_EQ(sender, form);
      ++formHandled;
    };
    auto* a = new TVadOdizadEzev(form);
    auto* b = new TVadOdizadEzev(form);
    for (auto* g : {a, b}) {
      g->SetParent(form);
      g->SizeWithForm = true;
    }
    // A size different from the first grid's shows that each grid adds the form's change to its
    // own size and does not take over a common one.
    b->SetBounds(0, 0, 300, 200);

    form->SetBounds(0, 0, 630, 420);
    EXPECT_EQ(formHandled, 1);
    // The form grows from 600 x 400 to 630 x 420, so each grid gains 30 and 20: 400 x 250 becomes
    // 430 x 270, and 300 x 200 becomes 330 x 220.
    EXPECT_EQ(a->Width(), 430);
    EXPECT_EQ(a->Height(), 270);
    EXPECT_EQ(b->Width(), 330);
    EXPECT_EQ(b->Height(), 220);

    TVadOdizadEzev* freed = firstFreedFirst ? a : b;
    TVadOdizadEzev* kept = firstFreedFirst ? b : a;
    // Read after the first resize, so it is 330 when the second grid is kept and 430 when the
    // first is. The form's step from 630 to 640 must then add exactly 10, whichever of the two is
    // left.
    const Integer keptWidth = kept->Width();
    vcl::Free(freed);
    form->SetBounds(0, 0, 640, 420);
    EXPECT_EQ(formHandled, 2);
    EXPECT_EQ(kept->Width(), keptWidth + 10);

    vcl::Free(kept);
    // With both grids gone this resize must reach only the form's own handler; anything still
    // pointing at a freed grid would be called here.
    form->SetBounds(0, 0, 650, 430);
    EXPECT_EQ(formHandled, 3);
    // The count alone would not show that the handler is still the form's to read and call after
    // the grids let go of it, so the property is looked at too.
    ASSERT_TRUE(static_cast<bool>(form->OnResize));
    vcl::Free(form);
  }
}

// A resize that would leave the grid without a positive size is passed over as a whole, and the
// form size it came with is not remembered either. Otherwise the grid would drift away from the
// form once the form grew back.
TEST(GridComponent, SizeWithFormSkipsASizeOfZeroOrLess) {
  TForm* form = MakeForm();
  auto* grid = new TVadOdizadEzev(form);
  grid->SetParent(form);
  grid->SizeWithForm = true;
  grid->SetBounds(0, 0, 100, 50);
  form->SetBounds(0, 0, 600, 340);  // 60 less: the grid would be -10 high
  EXPECT_EQ(grid->Width(), 100);
  EXPECT_EQ(grid->Height(), 50);
  // The form's size was not taken: the next change counts from 600 x 400.
  form->SetBounds(0, 0, 620, 420);
  // Counted from 600 x 400 the change is 20 by 20, which gives 120 x 70. Had the skipped 600 x 340
  // been remembered, the height would have grown by 80 to 130.
  EXPECT_EQ(grid->Width(), 120);
  EXPECT_EQ(grid->Height(), 70);
  // Off: the grid keeps its size.
  grid->SizeWithForm = false;
  form->SetBounds(0, 0, 700, 500);
  // With the setting still on, the form's step from 620 to 700 would have made the grid 200 wide.
  EXPECT_EQ(grid->Width(), 120);
  vcl::Free(form);
}

// BeginLoad and EndLoad bracket the setters the way reading a stored form does. Some of what is
// set in between takes its final place only when EndLoad runs, so the checks of the results all
// come after it.
TEST(GridComponent, LoadingEndsWithTheRememberedCountsAndTheEditorOptionMoved) {
  TForm* form = MakeForm();
  auto* grid = new TVadOdizadEzev(form);
  grid->SetParent(form);
  grid->BeginLoad();
  // Options gives a copy here; including a flag changes nothing in the grid until SetOptions
  // writes the set back.
  auto options = grid->Options();
  options.Include(vcl::goAlwaysShowEditor);
  grid->SetOptions(options);
  grid->SetRowCount(6);
  grid->SetFixedRows(2);
  grid->ColumnHeaders()->SetCommaText("Name,Value,Unit");
  grid->SetCursor(vcl::crCross);
  EXPECT_FALSE(grid->GridLoaded());
  grid->EndLoad();
  EXPECT_TRUE(grid->GridLoaded());
  // The option does not survive loading as such: EndLoad takes it out of Options and turns it into
  // the AlwaysEdit setting of Navigation, so code asking about it after loading must look there.
  EXPECT_FALSE(grid->Options().Contains(vcl::goAlwaysShowEditor));
  EXPECT_TRUE(grid->Navigation()->AlwaysEdit);
  EXPECT_EQ(grid->Model().RememberedFixedRows(), 2);
  EXPECT_EQ(grid->Model().LargestRowCount(), 6);
  EXPECT_EQ(grid->Cells(0, 0), "Name");
  EXPECT_EQ(grid->Cells(2, 0), "Unit");
  // The cursor set during loading is kept as the one the grid returns to after showing a cursor of
  // its own.
  EXPECT_EQ(grid->RestoreCursor(), vcl::crCross);
  // The column count was not set during loading, so the order covers the default five columns,
  // each in its own place.
  ASSERT_EQ(grid->ColumnOrder()->Count(), 5);
  EXPECT_EQ(grid->ColumnOrder()->AsText(), "0,1,2,3,4");
  // Headers written later go straight into the fixed row and column.
  grid->RowHeaders()->SetCommaText("#,one,two");
  // The parts are counted from row 0, so the third one, "two", lands in row 2 of the fixed column.
  EXPECT_EQ(grid->Cells(0, 2), "two");
  vcl::Free(form);
}

TEST(GridComponent, IntegralHeightRoundsToWholeRows) {
  TForm* form = MakeForm();
  auto* grid = new TVadOdizadEzev(form);
  grid->SetParent(form);
  grid->IntegralHeight = true;
  // The 92 expected below holds only with this border, so a changed default must stop the test
  // here.
  ASSERT_EQ(grid->BorderStyle(), vcl::TGridBorderStyle::bsSingle);
  grid->SetBounds(0, 0, 400, 100);  // every column fits: no horizontal bar
  // Four rows of 22 are 88, and with the single border 4 more pixels stay outside the rows: (100 -
  // 4) mod 22 is 8, and 100 - 8 is 92.
  EXPECT_EQ(grid->Height(), 92);
  grid->SetBorderStyle(vcl::TGridBorderStyle::bsNone);
  // The height was already cut to 92, so 100 is asked for again to see the rounding without the
  // border start from the same number.
  grid->SetBounds(0, 0, 400, 100);
  EXPECT_EQ(grid->Height(), 88);  // 100 - (100 mod 22)
  // Columns that do not fit count the horizontal bar's height.
  grid->SetColCount(20);
  const Integer s = vcl::GetSystemMetrics(vcl::SM_CYHSCROLL);
  grid->SetBounds(0, 0, 400, 100);
  // The bar's height depends on the platform, so the expected value is computed. With a bar of 17,
  // for example, 83 mod 22 is 17 and the grid becomes 83 high: three rows of 22 and the bar.
  EXPECT_EQ(grid->Height(), 100 - ((100 - s) % 22));
  grid->IntegralHeight = false;
  grid->SetBounds(0, 0, 400, 100);
  EXPECT_EQ(grid->Height(), 100);
  vcl::Free(form);
}

// The grid answers some questions itself and puts others to an event. The counters matter as much
// as the answers here, since a handler that was asked needlessly could give the same result.
TEST(GridComponent, FixedCellsAndEditorQuestions) {
  TForm* form = MakeForm();
  auto* grid = new TVadOdizadEzev(form);
  int asked = 0;
  // It answers false every time, so a true result can only have come from the grid's own rule.
  grid->OnIsFixedCell = [&](vcl::TObject*, Integer, Integer, bool& fixed) {
    ++asked;
    fixed = false;
  };
  bool isFixed = false;
  grid->IsFixedCell(0, 3, isFixed);
  // Column 0 is fixed, which settles the question before the event is reached.
  EXPECT_TRUE(isFixed);
  EXPECT_EQ(asked, 0);
  isFixed = false;
  grid->IsFixedCell(2, 3, isFixed);
  EXPECT_FALSE(isFixed);
  EXPECT_EQ(asked, 1);

  // Every row fixed with FixedRowAlways: fixed without asking.
  grid->SetFixedRowAlways(true);
  grid->SetFixedRows(1);
  grid->SetRowCount(1);
  // The base grid needs at least one row that is not fixed, so with a single row it holds 0 fixed
  // rows while the grid's own FixedRows goes on reporting 1. Code that needs the real state of the
  // base class has to name the class, as here.
  EXPECT_EQ(grid->vcl::TCustomGrid::FixedRows(), 0);
  EXPECT_EQ(grid->FixedRows(), 1);
  isFixed = false;
  grid->IsFixedCell(3, 0, isFixed);
  EXPECT_TRUE(isFixed);
  EXPECT_EQ(asked, 1);
  grid->SetRowCount(5);
  // As soon as there are rows to scroll again, the base class gets its fixed row back without
  // another SetFixedRows.
  EXPECT_EQ(grid->vcl::TCustomGrid::FixedRows(), 1);

  // The spin question is never put for fixed cells; the combo one is.
  int spinAsked = 0, comboAsked = 0;
  // Both handlers say yes to every cell, so a false below means that the grid did not ask.
  grid->OnHasSpinEdit = [&](vcl::TObject*, Integer, Integer, bool& has) {
    ++spinAsked;
    has = true;
  };
  grid->OnHasComboBox = [&](vcl::TObject*, Integer, Integer, bool& has) {
    ++comboAsked;
    has = true;
  };
  EXPECT_FALSE(grid->HasSpinEdit(0, 2));
  EXPECT_FALSE(grid->HasSpinEdit(2, 0));
  EXPECT_EQ(spinAsked, 0);
  EXPECT_TRUE(grid->HasSpinEdit(2, 2));
  EXPECT_TRUE(grid->HasComboBox(0, 0));
  EXPECT_EQ(comboAsked, 1);

  // Without the events: the editor type decides while the buttons are
  // always shown.
  grid->OnHasSpinEdit = nullptr;
  grid->OnHasComboBox = nullptr;
  // The handler writes a type for columns 2 and 3 only and leaves the argument alone elsewhere, so
  // the other columns keep the type the grid passed in.
  grid->OnGetEditorType = [](vcl::TObject*, Integer col, Integer, TEditorType& editor) {
    if (col == 2) editor = edFloatSpinEdit;
    if (col == 3) editor = edUniComboList;
  };
  // The editor types alone are not enough: until the look settings below are switched on, neither
  // cell counts as having a button.
  EXPECT_FALSE(grid->HasSpinEdit(2, 2));
  EXPECT_FALSE(grid->HasComboBox(3, 2));
  grid->ControlLook()->SetSpinButtonsAlwaysVisible(true);
  grid->ControlLook()->SetDropDownAlwaysVisible(true);
  EXPECT_TRUE(grid->HasSpinEdit(2, 2));
  EXPECT_FALSE(grid->HasSpinEdit(3, 2));
  EXPECT_TRUE(grid->HasComboBox(3, 2));
  EXPECT_FALSE(grid->HasComboBox(2, 2));
  grid->DefaultEditor = edComboEdit;
  // Column 4 is left alone by the handler, so the grid's DefaultEditor decides for it.
  EXPECT_TRUE(grid->HasComboBox(4, 2));

  // No mask without a handler.
  struct MaskProbe : TVadOdizadEzev {
    using TVadOdizadEzev::GetEditMask;
    using TVadOdizadEzev::TVadOdizadEzev;
  };
  // The probe exists because its using line is what makes GetEditMask callable from the test. It
  // has the form as owner, like the other grid, and goes with it.
  auto* probe = new MaskProbe(form);
  EXPECT_EQ(probe->GetEditMask(1, 1), "");
  probe->OnGetEditMask = [](vcl::TObject*, Integer col, Integer row, AnsiString& value) {
    value = col == 1 && row == 2 ? "999" : "";
  };
  EXPECT_EQ(probe->GetEditMask(1, 2), "999");
  vcl::Free(form);
}

TEST(GridComponent, CanEditFollowsReadOnlyOptionsAndTheEvent) {
  TForm* form = MakeForm();
  auto* grid = new TVadOdizadEzev(form);
  std::vector<std::pair<Integer, Integer>> asked;  // (row, col) as the event gets them
  // The handler records the question and leaves the flag alone, so the results in this part come
  // from the grid's own rules.
  grid->OnCanEditCell = [&](vcl::TObject*, Integer row, Integer col, bool&) { asked.push_back({row, col}); };
  auto options = grid->Options();
  options.Include(vcl::goEditing);
  grid->SetOptions(options);
  grid->MergeCells(1, 1, 2, 2);
  // The flag is set to true again before each call, so a false afterwards was written by that call
  // and is not left over from the one before.
  bool canEdit = true;
  grid->CheckCanEdit(2, 2, canEdit);  // a covered cell asks for its block's base
  EXPECT_TRUE(canEdit);
  ASSERT_EQ(asked.size(), 1u);
  // The block starts at (1, 1) and spans two columns and two rows, so the question about (2, 2)
  // reaches the handler as one about (1, 1), and only once.
  EXPECT_EQ(asked[0], (std::pair<Integer, Integer>{1, 1}));

  grid->Model().CellProperties(3, 3).ReadOnly = true;
  canEdit = true;
  grid->CheckCanEdit(3, 3, canEdit);
  EXPECT_FALSE(canEdit);
  // A cell with properties needs goEditing, the grid's own request or range
  // editing.
  options.Exclude(vcl::goEditing);
  grid->SetOptions(options);
  // Writing false still matters: reaching for the properties gives the cell some, and the stricter
  // rule for such cells applies from here on, while ReadOnly itself is not what refuses.
  grid->Model().CellProperties(3, 4).ReadOnly = false;
  canEdit = true;
  grid->CheckCanEdit(3, 4, canEdit);
  EXPECT_FALSE(canEdit);
  grid->EditorRequested = true;
  canEdit = true;
  grid->CheckCanEdit(3, 4, canEdit);
  EXPECT_TRUE(canEdit);
  // The three permissions are tried one at a time, so each is taken back before the next is given;
  // otherwise a true could not be put down to a single one.
  grid->EditorRequested = false;
  grid->MouseActions()->RangeSelectAndEdit = true;
  canEdit = true;
  grid->CheckCanEdit(3, 4, canEdit);
  EXPECT_TRUE(canEdit);
  grid->MouseActions()->RangeSelectAndEdit = false;
  options.Include(vcl::goEditing);
  grid->SetOptions(options);
  canEdit = true;
  grid->CheckCanEdit(3, 4, canEdit);
  EXPECT_TRUE(canEdit);
  // The handler has the last word.
  grid->OnCanEditCell = [](vcl::TObject*, Integer, Integer, bool& can) { can = false; };
  // goEditing is on and the cell is not read-only, so the grid itself would allow this edit; the
  // false below is the handler's.
  canEdit = true;
  grid->CheckCanEdit(3, 4, canEdit);
  EXPECT_FALSE(canEdit);
  vcl::Free(form);
}

TEST(GridComponent, CellColoursTakeTheActiveHeaderThePropertiesThenTheEvent) {
  TForm* form = MakeForm();
  auto* grid = new TVadOdizadEzev(form);
  grid->SetCol(2);
  grid->SetRow(3);
  grid->SetActiveCellShow(true);
  grid->SetActiveCellColor(0x00AA00);
  vcl::TBrush brush;
  vcl::TFont font;
  // The brush is made white before each header call, so a colour found afterwards was set by that
  // call, and white afterwards means the cell was left alone.
  brush.SetColor(clWhite);
  grid->GetCellColor(0, 3, {}, &brush, &font);  // heads the current row
  EXPECT_EQ(brush.Color(), TColor(0x00AA00));
  EXPECT_TRUE(font.Style().Contains(vcl::fsBold));
  brush.SetColor(clWhite);
  grid->GetCellColor(2, 0, {}, &brush, &font);  // heads the current column
  EXPECT_EQ(brush.Color(), TColor(0x00AA00));
  brush.SetColor(clWhite);
  // Column 1 is not the current one, so its header gets no active colour although the highlighting
  // is on.
  grid->GetCellColor(1, 0, {}, &brush, &font);
  EXPECT_EQ(brush.Color(), clWhite);

  auto& p = grid->Model().CellProperties(3, 4);
  p.SetBrushColor(0x0000CC);
  p.FontColor = 0x00CC00;
  p.FontSize = 14;
  p.FontName = "Serif";
  // A new font, because the first one already carries the bold of the active header and would blur
  // what the properties set.
  vcl::TFont cellFont;
  grid->GetCellColor(3, 4, {}, &brush, &cellFont);
  EXPECT_EQ(brush.Color(), TColor(0x0000CC));
  EXPECT_EQ(cellFont.Color(), TColor(0x00CC00));
  EXPECT_EQ(cellFont.Size(), 14);
  EXPECT_EQ(cellFont.Name(), "Serif");

  // The event gets the row before the column, while GetCellColor takes the column first. It runs
  // after the properties, so its 0x123456 replaces their 0x0000CC in the brush.
  grid->OnGetCellColor = [](vcl::TObject*, Integer row, Integer col, TGridDrawState, vcl::TBrush* b, vcl::TFont*) {
    if (row == 4 && col == 3) b->SetColor(0x123456);
  };
  grid->GetCellColor(3, 4, {}, &brush, &cellFont);
  EXPECT_EQ(brush.Color(), TColor(0x123456));
  vcl::Free(form);
}

TEST(GridComponent, HintsAlignmentAndRowUpdates) {
  TForm* form = MakeForm();
  auto* grid = new TVadOdizadEzev(form);
  grid->OnGridHint = [](vcl::TObject*, Integer row, Integer col, AnsiString& hint) {
    hint = "cell " + rtl::IntToStr(col) + "," + rtl::IntToStr(row);
  };
  AnsiString hint;
  WideString wide;
  grid->GridHint(2, 5, hint, wide);
  EXPECT_EQ(hint, "cell 2,5");
  // The hint is also put into the notes of the office hint, a list of lines whose text ends every
  // line with a line break, hence the characters after the hint.
  EXPECT_EQ(grid->OfficeHint()->Notes()->Text(), "cell 2,5\r\n");
  controls::TLumHintInfo* seen = nullptr;
  grid->OnOfficeHint = [&](vcl::TObject*, Integer, Integer, controls::TLumHintInfo* info) { seen = info; };
  grid->OnGridWideHint = [](vcl::TObject*, Integer, Integer, WideString& w) { w = u"\u00e9t\u00e9"; };
  grid->GridHint(1, 1, hint, wide);
  // Both hint events are set now, and the wide one wins: its text comes back encoded in the
  // ordinary hint, where the plain handler's "cell 1,1" would otherwise stand.
  EXPECT_EQ(hint, EncodeWideText(u"\u00e9t\u00e9"));
  // The handler gets the grid's own hint object and no copy, so what it changes there is changed
  // in the grid.
  EXPECT_EQ(seen, grid->OfficeHint());

  // GetAlignment takes these as starting values and leaves them alone when it has nothing to say,
  // so they must be set before the call.
  TAlignment h = taLeftJustify;
  TVAlignment v = vtaTop;
  grid->GetAlignment(0, 1, h, v);
  EXPECT_EQ(h, taLeftJustify);
  grid->MouseActions()->SetHotmailRowSelect(true);
  grid->GetAlignment(0, 1, h, v);
  EXPECT_EQ(h, taCenter);
  // Put back after the centring above; otherwise the check that column 1 is left alone would read
  // the old taCenter.
  h = taLeftJustify;
  grid->GetAlignment(1, 1, h, v);
  EXPECT_EQ(h, taLeftJustify);

  std::vector<std::pair<Integer, Integer>> updates;
  grid->OnRowUpdate = [&](vcl::TObject*, Integer oldRow, Integer newRow) { updates.push_back({oldRow, newRow}); };
  grid->SetCurrentRow(4);
  grid->SetCurrentRow(4);
  grid->SetCurrentRow(6);
  // Three calls give two reports: the first comes from -1, meaning no row was current yet, and the
  // second call with 4 changes nothing and stays silent.
  EXPECT_EQ(updates, (std::vector<std::pair<Integer, Integer>>{{-1, 4}, {4, 6}}));
  EXPECT_EQ(grid->CurrentRow(), 6);

  EXPECT_EQ(grid->GetUsedCellsRect(), vcl::Rect(0, 0, 0, 0));
  grid->SetCells(3, 2, "x");
  grid->SetCells(1, 7, "y");
  // The filled cells are (3, 2) and (1, 7), so the rectangle runs over columns 1 to 3 and rows 2
  // to 7. Right and bottom are the last used column and row themselves, not one past them.
  EXPECT_EQ(grid->GetUsedCellsRect(), vcl::Rect(1, 2, 3, 7));

  grid->SetVAlignment(vtaBottom);
  EXPECT_EQ(grid->VAlignmentFlag(), 8u);
  grid->SetVAlignment(vtaCenter);
  EXPECT_EQ(grid->VAlignmentFlag(), 4u);
  vcl::Free(form);
}

// Making a row current carries the disjunct row marks along with the
// selection, and a last row made current is not left under the search
// footer's panel.
TEST(GridComponent, ACurrentRowIsMarkedAndTheLastRowStaysClearOfTheSearchFooter) {
  TForm* form = MakeForm();
  auto* grid = new TVadOdizadEzev(form);
  grid->SetParent(form);
  grid->SetBounds(0, 0, 400, 200);
  grid->SetRowCount(30);
  form->Show();
  grid->MouseActions()->SetDisjunctRowSelect(true);
  grid->SetRowMarked(3, true);
  grid->SetCurrentRow(5);
  EXPECT_TRUE(grid->IsRowMarked(5));
  // The mark moves and does not add up: making row 5 current drops the mark set on row 3.
  EXPECT_FALSE(grid->IsRowMarked(3));
  grid->SetCurrentRow(7);
  EXPECT_EQ(grid->MarkedRows(), (std::vector<Integer>{7}));
  grid->MouseActions()->SetDisjunctRowSelect(false);

  grid->SearchFooter()->Visible = true;
  // Visible is written as a plain field, so the panel appears only when UpdateSearchPanel is
  // called.
  grid->UpdateSearchPanel();
  vcl::Application->ProcessMessages();
  ASSERT_NE(grid->SearchPanel(), nullptr);
  ASSERT_GT(grid->SearchPanel()->Height(), 0);
  grid->SetCurrentRow(29);
  const vcl::TRect last = grid->CellRect(1, 29);
  // CellRect gives an empty rectangle for a cell that is out of view, which would pass the
  // comparison below without the row being shown at all.
  EXPECT_FALSE(last.IsEmpty());
  // The client height less the panel's height is where the panel begins; the row may reach at most
  // 2 pixels past that.
  EXPECT_LE(last.Bottom, grid->ClientHeight() - grid->SearchPanel()->Height() + 2);
  vcl::Free(form);
}

// The floating footer's panel is one row high, also after the rows change
// height while it shows.
TEST(GridComponent, AShownFloatingFooterFollowsTheDefaultRowHeight) {
  TForm* form = MakeForm();
  auto* grid = new TVadOdizadEzev(form);
  grid->SetParent(form);
  form->Show();
  grid->FloatingFooter()->SetVisible(true);
  ASSERT_NE(grid->FooterPanel(), nullptr);
  // One pixel less than the row: 22 gives 21 here, and 30 gives 29 below.
  EXPECT_EQ(grid->FooterPanel()->Height(), 21);
  grid->SetDefaultRowHeight(30);
  EXPECT_EQ(grid->FooterPanel()->Height(), 29);
  grid->FloatingFooter()->SetVisible(false);
  grid->SetDefaultRowHeight(26);
  // A hidden footer keeps a height of 0; the new row height of 26 must not open it to 25.
  EXPECT_EQ(grid->FooterPanel()->Height(), 0);
  vcl::Free(form);
}

// The row marks of ShowModified read and written by the program.
TEST(GridComponent, RowIsModifiedReadsAndWritesTheRowsMark) {
  TForm* form = MakeForm();
  auto* grid = new TVadOdizadEzev(form);
  grid->SetParent(form);
  grid->SetRowCount(8);
  EXPECT_FALSE(grid->RowIsModified(3));
  // A row far beyond the eight that exist simply counts as unmodified.
  EXPECT_FALSE(grid->RowIsModified(100));
  grid->SetRowIsModified(3, true);
  grid->SetRowIsModified(3, true);
  EXPECT_TRUE(grid->RowIsModified(3));
  // Marking the same row twice leaves one entry, so a single clear is enough to remove it.
  EXPECT_EQ(grid->RowModified()->Count(), 1);
  // The mark stays with its row while a row above is hidden.
  grid->Model().HideRow(1);
  // With row 1 hidden, the marked row 3 is displayed as row 2, and the question counts displayed
  // rows.
  EXPECT_TRUE(grid->RowIsModified(2));
  grid->Model().UnHideRow(1);
  grid->SetRowIsModified(3, false);
  EXPECT_FALSE(grid->RowIsModified(3));
  EXPECT_EQ(grid->RowModified()->Count(), 0);
  vcl::Free(form);
}

// The source gets counts that differ from the defaults the target starts with, so matching values
// can only come from the copy. The corner cell and the last cell show that the texts are copied
// over the whole range, fixed cells included.
TEST(GridComponent, AssignCopiesSettingsCountsWidthsAndCells) {
  TForm* form = MakeForm();
  auto* a = new TVadOdizadEzev(form);
  auto* b = new TVadOdizadEzev(form);
  a->SetColCount(4);
  a->SetRowCount(6);
  a->SetFixedRows(2);
  a->SetColWidths(2, 90);
  a->SetRowHeights(3, 40);
  a->SetCells(3, 5, "last");
  a->SetCells(0, 0, "corner");
  a->Navigation()->AdvanceOnEnter = true;
  a->MouseActions()->ColSelect = true;
  a->InvalidEntryTitle = "Bad";
  a->SetScrollBarAlways(saVert);
  a->SetActiveCellShow(true);
  b->Assign(a);
  EXPECT_EQ(b->ColCount(), 4);
  EXPECT_EQ(b->RowCount(), 6);
  EXPECT_EQ(b->FixedRows(), 2);
  EXPECT_EQ(b->ColWidths(2), 90);
  EXPECT_EQ(b->RowHeights(3), 40);
  EXPECT_EQ(b->Cells(3, 5), "last");
  EXPECT_EQ(b->Cells(0, 0), "corner");
  EXPECT_TRUE(b->Navigation()->AdvanceOnEnter);
  EXPECT_TRUE(b->MouseActions()->ColSelect);
  EXPECT_EQ(b->InvalidEntryTitle, "Bad");
  EXPECT_EQ(b->ScrollBarAlways(), saVert);
  EXPECT_TRUE(b->ActiveCellShow());
  // From anything else: nothing.
  vcl::TFont font;
  b->Assign(&font);
  b->AssignCells(&font);
  EXPECT_EQ(b->Cells(3, 5), "last");
  vcl::Free(form);
}

TEST(GridComponent, ControlLookOverridesFixedColoursOnlyWithAColour) {
  TForm* form = MakeForm();
  auto* grid = new TVadOdizadEzev(form);
  // Kept for comparison, because clNone in the control look means no override and must leave the
  // grid's own colour showing.
  const TColor before = grid->FixedGradientColor(fgFrom);
  grid->ControlLook()->SetFixedGradient(fgFrom, clNone);
  EXPECT_EQ(grid->FixedGradientColor(fgFrom), before);
  grid->ControlLook()->SetFixedGradient(fgFrom, clRed);
  EXPECT_EQ(grid->FixedGradientColor(fgFrom), clRed);
  grid->ControlLook()->SetFixedGradient(fgDownBorder, clBtnFace);
  // An override given as a system colour also comes back resolved to RGB, as the grid's own
  // gradient colours do.
  EXPECT_EQ(grid->FixedGradientColor(fgDownBorder), vcl::ColorToRGB(clBtnFace));

  TControlLook copy(nullptr);
  grid->ControlLook()->SetCheckSize(20);
  grid->ControlLook()->SetFlatButton(true);
  grid->ControlLook()->SetControlStyle(csFlat);
  copy.Assign(grid->ControlLook());
  EXPECT_EQ(copy.CheckSize(), 20);
  EXPECT_EQ(copy.ControlStyle(), csFlat);
  EXPECT_EQ(copy.FixedGradient(fgFrom), clRed);
  EXPECT_FALSE(copy.FlatButton());  // not copied
  vcl::Free(form);
}

TEST(GridComponent, ScalingScalesTheRowsAndTheTwoFonts) {
  TForm* form = MakeForm();
  auto* grid = new TVadOdizadEzev(form);
  grid->FixedFont()->SetSize(8);
  grid->ActiveCellFont()->SetSize(10);
  grid->ChangeScale(3, 2);
  // The factor is the first argument over the second, 3/2 here: 22 becomes 33, 8 becomes 12 and 10
  // becomes 15.
  EXPECT_EQ(grid->DefaultRowHeight(), 33);
  EXPECT_EQ(grid->FixedFont()->Size(), 12);
  EXPECT_EQ(grid->ActiveCellFont()->Size(), 15);
  vcl::Free(form);
}

// A 5 x 4 grid with a merged block and its lines inside the cells, once in
// each of the four selection looks, side by side in one grab.
TEST(GridComponent, GrabOfASmallGridInTheFourSelectionLooks) {
  TForm* form = MakeForm();
  // Each look gets a strip of 320 pixels for a grid 310 wide, which leaves a gap of 10 between
  // neighbours in the picture.
  form->SetClientWidth(4 * 320);
  form->SetClientHeight(120);
  QImage all(4 * 320, 110, QImage::Format_RGB32);
  all.fill(Qt::white);
  QPainter painter(&all);
  for (Byte look = 0; look < 4; ++look) {
    auto* grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetBorderStyle(vcl::TGridBorderStyle::bsNone);
    grid->SetScrollBars(vcl::ssNone);
    grid->SetColCount(5);
    grid->SetRowCount(4);
    grid->SetDefaultColWidth(60);
    grid->SetDefaultRowHeight(24);
    grid->SetBounds(look * 320, 0, 310, 106);
    grid->SetColor(clWhite);
    grid->SetFixedColor(0xE0E0E0);
    grid->SetSelectionLook(look);
    grid->ColumnHeaders()->SetCommaText(",Name,Value,Unit,Note");
    grid->SetCells(1, 1, "block");
    grid->MergeCells(1, 1, 2, 2);
    grid->SetCells(3, 1, "3.5");
    grid->SetCells(4, 3, "end");
    auto options = grid->Options();
    options.Include(vcl::goDrawFocusSelected);
    grid->SetOptions(options);
    // The order is left, top, right, bottom: columns 3 and 4, rows 2 and 3. That keeps the
    // selection clear of the merged block in columns 1 and 2, so the two pixel checks do not
    // disturb each other.
    grid->SetSelection({3, 2, 4, 3});
  }
  form->Show();
  vcl::Application->ProcessMessages();
  for (Integer i = 0; i < form->ControlCount(); ++i) {
    auto* grid = dynamic_cast<TVadOdizadEzev*>(form->Controls(i));
    // The grids were not kept when they were made, so they are found again among the form's
    // controls, and anything that is not a grid is passed over.
    if (grid == nullptr) continue;
    grid->Invalidate();
    const QImage img = grid->Widget()->grab().toImage();
    painter.drawImage(grid->Left(), 0, img);
    // Lines inside the cells: the merged block has none across it.
    const QRgb inside = img.pixel(120, 24);
    // Columns are 60 wide, so x = 120 is where column 2 begins and a dividing line would show. The
    // second point lies within column 1 of the same block.
    EXPECT_EQ(qRed(inside), qRed(img.pixel(100, 30))) << "no line across the merged block";
    // The boxed looks frame the selection; the plain one fills it with
    // SelectionColor.
    const QRgb side = img.pixel(181, 60);
    // Column 3 begins at 180 and row 2 covers 48 to 71, so the point (181, 60) is at the left edge
    // of the selection's first cell: a frame is hit there, and a plain fill is hit as well.
    if (grid->SelectionLook() == 0)
      EXPECT_EQ(side, qRgb(0xB6, 0xCA, 0xEA));
    else
      EXPECT_NE(side, qRgb(255, 255, 255)) << int(grid->SelectionLook());
  }
  // The painter has to let go of the image before the image is saved.
  painter.end();
  ASSERT_TRUE(all.save(TOLVANE_BUILD_DIR "/grid-component-looks.png"));
  vcl::Free(form);
}

// Enter on a grid set up like a settings dialog: column 2 is refused by
// OnCanEditCell, so the advance passes over it; the events come in order
// and may change or refuse the target.
TEST(GridComponent, EnterAdvancePassesOverRefusedCellsWithItsEvents) {
  TForm* form = MakeForm();
  auto* grid = new TVadOdizadEzev(form);
  grid->SetParent(form);
  grid->SetColCount(4);
  grid->SetRowCount(3);
  std::vector<std::string> events;
  // Joining with the value passed in keeps a refusal the grid has already made; the handler only
  // adds its own for column 2.
  grid->OnCanEditCell = [](vcl::TObject*, Integer, Integer col, bool& can) { can = can && col != 2; };
  grid->OnAutoAdvance = [&](vcl::TObject*, Integer oldRow, Integer oldCol, Integer& newRow, Integer& newCol, bool&) {
    events.push_back("advance " + std::to_string(oldCol) + "," + std::to_string(oldRow) + " -> " +
                     std::to_string(newCol) + "," + std::to_string(newRow));
  };
  grid->OnCellChanging = [&](vcl::TObject*, Integer, Integer, Integer newRow, Integer newCol, bool&) {
    events.push_back("changing " + std::to_string(newCol) + "," + std::to_string(newRow));
  };
  grid->SetCol(1);
  grid->SetRow(1);
  // Off without force.
  grid->AdvanceAfterEnter(1, 1, false, true, false, false);
  EXPECT_EQ(grid->Col(), 1);
  // With AdvanceOnEnter off, the call ends before any event is raised, not merely before the cell
  // changes.
  EXPECT_TRUE(events.empty());

  grid->Navigation()->AdvanceOnEnter = true;
  grid->AdvanceAfterEnter(1, 1, false, true, false, false);
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->Row(), 1);
  // The advance event already gets the target after the refused column was passed over, 3 and not
  // 2, and the permission to change the cell is asked only afterwards.
  EXPECT_EQ(events, (std::vector<std::string>{"advance 1,1 -> 3,1", "changing 3,1"}));

  // At the last cell with AdvanceInsert: a row is added and reported.
  grid->Navigation()->SetAdvanceInsert(true);
  std::vector<Integer> added;
  grid->OnAutoAddRow = [&](vcl::TObject*, Integer row) { added.push_back(row); };
  grid->SetRow(2);
  grid->AdvanceAfterEnter(3, 2, false, true, false, false);
  // From column 3 of row 2, the last cell of a 4 x 3 grid, there is nowhere left to go, so a
  // fourth row is added with index 3 and the cell moves to its first column that is not fixed.
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(added, (std::vector<Integer>{3}));
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(grid->Col(), 1);

  // The handler refuses: the current cell stays.
  grid->OnCellChanging = [](vcl::TObject*, Integer, Integer, Integer, Integer, bool& allow) { allow = false; };
  grid->AdvanceAfterEnter(1, 3, false, true, false, false);
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 3);

  // Nothing can be edited: the current cell stays and no event fires.
  events.clear();
  // Without the refusing handler, staying in place can only come from the lack of an editable
  // cell. The recording handler of OnAutoAdvance is still set, so an empty list shows that it was
  // not called.
  grid->OnCellChanging = nullptr;
  grid->OnCanEditCell = [](vcl::TObject*, Integer, Integer, bool& can) { can = false; };
  // Turned off, so that no row is added in search of an editable cell.
  grid->Navigation()->SetAdvanceInsert(false);
  grid->AdvanceAfterEnter(1, 3, false, true, false, false);
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_TRUE(events.empty());

  // Top to bottom, the handler moving the target.
  grid->OnCanEditCell = nullptr;
  grid->Navigation()->SetAdvanceDirection(adTopBottom);
  grid->OnAutoAdvance = [](vcl::TObject*, Integer, Integer, Integer& newRow, Integer& newCol, bool&) {
    newRow = 1;
    newCol = 2;
  };
  grid->SetRow(1);
  grid->AdvanceAfterEnter(1, 1, false, true, false, false);
  // Going down from (1, 1) would lead to row 2 of the same column; the result is column 2 of row 1
  // because the handler's target is used in place of the computed one.
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 1);
  vcl::Free(form);
}

TEST(GridComponent, FormattedTextAndAlignment) {
  TForm* form = MakeForm();
  auto* grid = new TVadOdizadEzev(form);
  grid->SetCells(1, 1, "3.14159");
  grid->SetCells(2, 1, "=A1+B1");
  grid->SetCells(3, 1, "12 kg");
  AnsiString text;
  // Without the event the float format is not applied.
  grid->GetFormattedCell(1, 1, text);
  EXPECT_EQ(text, "3.14159");

  AnsiString given = "%.2f";
  bool keep = true;
  // The handler reads both variables by reference, so the steps below change the format and the
  // answer without setting the event again.
  grid->OnGetFloatFormat = [&](vcl::TObject*, Integer, Integer, bool& isFloat, AnsiString& format) {
    format = given;
    isFloat = keep;
  };
  grid->GetFormattedCell(1, 1, text);
  EXPECT_EQ(text, "3.14");
  grid->SetCells(1, 2, "42");
  given = "%d";
  grid->GetFormattedCell(1, 2, text);
  EXPECT_EQ(text, "42");
  given = "%d";
  grid->GetFormattedCell(1, 1, text);  // not an integer: the conversion fails
  EXPECT_EQ(text, "3.14159");
  given = "%s%s";  // a format that fails
  grid->GetFormattedCell(1, 1, text);
  EXPECT_EQ(text, "3.14159");
  keep = false;
  given = "%.2f";
  grid->GetFormattedCell(1, 1, text);
  // The format is a good one this time, but the handler says the cell is not a float, and that
  // alone leaves the text as stored.
  EXPECT_EQ(text, "3.14159");
  // Formulas and texts are never formatted.
  keep = true;
  grid->GetFormattedCell(2, 1, text);
  EXPECT_EQ(text, "=A1+B1");
  grid->GetFormattedCell(3, 1, text);
  EXPECT_EQ(text, "12 kg");

  TAlignment h;
  TVAlignment v;
  grid->SetVAlignment(vtaCenter);
  grid->AutoNumAlign = true;
  // The two variables have no value yet: ResolveCellAlignment has to write both, unlike
  // GetAlignment, which starts from what it is given.
  grid->ResolveCellAlignment(1, 1, h, v);
  EXPECT_EQ(h, taRightJustify);
  EXPECT_EQ(v, vtaCenter);
  grid->ResolveCellAlignment(3, 1, h, v);
  EXPECT_EQ(h, taLeftJustify);
  grid->Model().CellProperties(3, 1).Alignment = taCenter;
  grid->ResolveCellAlignment(3, 1, h, v);
  EXPECT_EQ(h, taLeftJustify);  // with AutoNumAlign the cell's own is not read
  grid->AutoNumAlign = false;
  grid->ResolveCellAlignment(3, 1, h, v);
  EXPECT_EQ(h, taCenter);
  grid->OnGetAlignment = [](vcl::TObject*, Integer, Integer, TAlignment& ha, TVAlignment& va) {
    ha = taRightJustify;
    va = vtaBottom;
  };
  grid->ResolveCellAlignment(3, 1, h, v);
  // The event comes last and overrides both the cell's own taCenter and the grid's vertical
  // setting.
  EXPECT_EQ(h, taRightJustify);
  EXPECT_EQ(v, vtaBottom);
  vcl::Free(form);
}

TEST(GridComponent, EditableAndNavigableCells) {
  TForm* form = MakeForm();
  auto* grid = new TVadOdizadEzev(form);
  grid->SetColCount(6);
  grid->SetRowCount(6);
  // Editing off: nothing is editable.
  EXPECT_FALSE(grid->IsCellEditable(2, 2));
  auto options = grid->Options();
  options.Include(vcl::goEditing);
  grid->SetOptions(options);
  EXPECT_TRUE(grid->IsCellEditable(2, 2));
  EXPECT_FALSE(grid->IsCellEditable(0, 2));  // fixed
  EXPECT_FALSE(grid->IsCellEditable(2, 0));
  // A covered cell answers for its block's base.
  grid->MergeCells(2, 2, 2, 2);
  grid->OnCanEditCell = [](vcl::TObject*, Integer row, Integer col, bool& can) { can = !(col == 2 && row == 2); };
  // The handler refuses (2, 2) alone, and (3, 3) is covered by the block that starts there, so it
  // shares the refusal; (4, 3) lies just outside the block.
  EXPECT_FALSE(grid->IsCellEditable(3, 3));
  EXPECT_TRUE(grid->IsCellEditable(4, 3));
  // Range editing alone is enough.
  options.Exclude(vcl::goEditing);
  grid->SetOptions(options);
  grid->MouseActions()->RangeSelectAndEdit = true;
  EXPECT_TRUE(grid->IsCellEditable(4, 3));

  grid->SetFixedFooters(1);
  grid->SetFixedRightCols(1);
  // With six rows and six columns the footer is row 5 and the fixed right column is column 5.
  // Navigation treats both like the fixed cells at the top and left.
  EXPECT_TRUE(grid->IsFixedForNavigation(2, 5));  // footer row
  EXPECT_TRUE(grid->IsFixedForNavigation(5, 2));  // fixed right column
  EXPECT_TRUE(grid->IsFixedForNavigation(0, 2));
  EXPECT_FALSE(grid->IsFixedForNavigation(3, 3));
  grid->SetRow(4);
  // The last data row is counted without the footer, so of rows 0 to 5 it is row 4.
  EXPECT_TRUE(grid->IsLastDataRow());
  grid->SetRow(3);
  EXPECT_FALSE(grid->IsLastDataRow());
  EXPECT_EQ(grid->FirstNavigableColumn(), 1);
  vcl::Free(form);
}
