#pragma once
// A click on a grid's cell as a user makes it: on the cell once it shows
// and has stopped moving. A panel's grids are laid out again after each
// value typed into them (their columns fit their texts), and on a loaded
// machine that lay-out can come after the next step has measured the cell;
// a click then lands beside it and the keys after it go elsewhere.
#include <gtest/gtest.h>

#include <QPoint>
#include <QWidget>
#include <algorithm>
#include <string>

#include "RealWindowRig.h"
#include "core/forms/CustTagEditU.h"
#include "grid/GridComponent.h"
#include "grid/GridOptions.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"

namespace idetest {

inline void ClickGridCell(RealWindow& w, grid::TVadOdizadEzev* grid, rtl::Integer col, rtl::Integer row) {
  auto where = [&] {
    vcl::TRect r = grid->CellRect(col, row);
    r.Right = std::min(r.Right, grid->ClientWidth());
    r.Bottom = std::min(r.Bottom, grid->ClientHeight());
    const QPoint origin = grid->Widget()->mapToGlobal(QPoint(0, 0));
    return vcl::TRect{r.Left + origin.x(), r.Top + origin.y(), r.Right + origin.x(), r.Bottom + origin.y()};
  };
  vcl::TRect last{};
  const bool still = w.Input().WaitFor(
      [&] {
        const vcl::TRect now = where();
        const bool same = !now.IsEmpty() && now.Left == last.Left && now.Top == last.Top && now.Right == last.Right &&
                          now.Bottom == last.Bottom;
        last = now;
        if (!same) w.Input().Wait(50);
        return same;
      });
  ASSERT_TRUE(still) << "cell " << col << "," << row << " did not show or kept moving: at " << last.Left << ","
                     << last.Top << "-" << last.Right << "," << last.Bottom << " in a grid of " << grid->ClientWidth()
                     << "x" << grid->ClientHeight() << ", top row " << grid->TopRow() << ", rows "
                     << grid->RowCount() << "; its parent " << grid->Parent()->Width() << "x"
                     << grid->Parent()->Height() << ", grid at " << grid->Top() << " high " << grid->Height();
  w.Input().ClickAt(QPoint((last.Left + last.Right) / 2, (last.Top + last.Bottom) / 2));
  EXPECT_TRUE(w.Input().WaitFor([&] { return grid->Col() == col && grid->Row() == row; }))
      << "the click did not make " << col << "," << row << " the current cell";
}

// The text the open editor of the grid shows.
inline rtl::AnsiString GridEditorText(grid::TVadOdizadEzev* grid) {
  if (vcl::TWinControl* c = grid->ActiveEditorControl()) return c->Text();
  if (grid->EditorMode() && grid->InplaceEditor()) return grid->InplaceEditor()->Text();
  return "(no editor)";
}

// Tab from the control before it into the grid, then Ctrl+Home to its first
// cell: how a user reaches a grid whose first row stands behind a scroll bar
// on a short screen, where no click reaches it.
inline void TabIntoGridsFirstCell(RealWindow& w, grid::TVadOdizadEzev* grid) {
  w.Input().Key(Qt::Key_Tab);
  ASSERT_TRUE(w.Input().WaitFor([&] { return grid->Focused(); })) << grid->Name() << " did not take the focus";
  w.Input().Key(Qt::Key_Home, Qt::ControlModifier);
  ASSERT_EQ(grid->Col(), grid->FixedCols());
  ASSERT_EQ(grid->Row(), grid->FixedRows());
}

// A grid alone on a form of its own, editing on: what the grid's own window
// tests drive. The caller shows the form and frees it (the grid's parent).
inline grid::TVadOdizadEzev* GridOnAFormOfItsOwn(const std::string& caption, vcl::TRect formBounds,
                                                 vcl::TRect gridBounds, rtl::Integer cols, rtl::Integer rows,
                                                 rtl::Integer colWidth) {
  auto* form = new vcl::TForm(vcl::Application, 0);
  form->SetCaption(caption);
  form->SetBounds(formBounds.Left, formBounds.Top, formBounds.Right - formBounds.Left,
                  formBounds.Bottom - formBounds.Top);
  auto* grid = new grid::TVadOdizadEzev(form);
  grid->SetParent(form);
  grid->SetBounds(gridBounds.Left, gridBounds.Top, gridBounds.Right - gridBounds.Left,
                  gridBounds.Bottom - gridBounds.Top);
  grid->SetColCount(cols);
  grid->SetRowCount(rows);
  grid->SetDefaultColWidth(colWidth);
  auto options = grid->Options();
  options.Include(vcl::goEditing);
  grid->SetOptions(options);
  return grid;
}

// The values a tag dialog leaves empty, each typed into its grid as a user
// gives it: 2 for an analog level "a" and for any number cell (the number
// cells refuse, with a message, what is not a number the module reads), 1
// for a count "n", an input's name for anything else.
inline void TypeTheTagValuesLeftEmpty(RealWindow& w, core::TfrmCustTagEdit* d) {
  grid::TVadOdizadEzev* table = d->ParamsTable;
  const auto isNumber = [d](const std::string& name) {
    for (const core::TcustomTagParam& p : d->Params().Params)
      if (p.Name == name) return p.Kind == core::tpkNumber;
    return false;
  };
  for (rtl::Integer r = 1; r < table->RowCount(); ++r) {
    if (!table->Cells(2, r).empty()) continue;
    const std::string name = table->Cells(0, r);
    ClickGridCell(w, table, 2, r);
    w.Input().Type(name == "a" || isNumber(name) ? "2" : name == "n" ? "1" : "PIN_INPUT1");
    w.Input().Key(Qt::Key_Return);
  }
}

}  // namespace idetest
