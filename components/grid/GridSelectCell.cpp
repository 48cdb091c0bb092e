// The parts of a move of the current cell that look past the cell itself:
// the rows under the footers, the cells inside a merged block, editing
// switched on and off for the cell the move goes to, and what has to be
// painted again once the move is made.
#include <algorithm>

#include "grid/GridComponent.h"
#include "grid/GridFooter.h"
#include "grid/GridSearch.h"
#include "grid/GridOptions.h"
#include "vcl/Pictures.h"

namespace grid {

bool TVadOdizadEzev::SelectCellClearOfFooters(Integer row) {
  const bool floating = floatingFooter_ != nullptr && floatingFooter_->Visible;
  // The footer shows the last row; it is no row to work in.
  if (floating && floatingFooter_->FooterStyle == fsFixedLastRow && row == RowCount() - 1) return false;
  const bool search = searchFooter_ != nullptr && searchFooter_->Visible && searchPanel_ != nullptr;
  if ((!floating && !search) || row < FixedRows() || row >= RowCount()) return true;
  // The top of whatever covers the bottom of the grid.
  Integer cover = ClientHeight();
  if (floating && footerPanel_ != nullptr && footerPanel_->Visible()) cover = std::min(cover, footerPanel_->Top());
  if (search && searchPanel_->Visible()) cover = std::min(cover, searchPanel_->Top());
  if (row < TopRow() || cover >= ClientHeight()) return true;
  // A row reaching under the footer scrolls up clear of it, as far as it
  // can.
  Integer top = TopRow();
  auto bottomOf = [&](Integer first) {
    Integer y = 0;
    for (Integer r = 0; r < FixedRows(); ++r) y += RowHeights(r) + GridLineWidth();
    for (Integer r = first; r <= row; ++r)
      if (!Model().IsHiddenRow(r)) y += RowHeights(r) + GridLineWidth();
    return y;
  };
  while (top < row && bottomOf(top) > cover) ++top;
  if (top != TopRow()) SetTopRow(top);
  return true;
}

bool TVadOdizadEzev::SelectCellInMergedBlock(Integer col, Integer row) {
  if (Options().Contains(vcl::goRangeSelect) || col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
    return false;
  // The block is worked on through its base cell: the focus goes there.
  const TCellCoord base = Model().BaseCell(col, row);
  if (base.X == col && base.Y == row) return false;
  FocusCell(base.X, base.Y, true);
  InvalidateCellRect(base.X, base.Y);
  const bool combo = controlLook_->DropDownAlwaysVisible() && HasComboBox(RealColIndex(col), row);
  if ((mouseActions_->DirectEdit || combo) && Col() == base.X && Row() == base.Y) ShowEditor();
  return true;
}

void TVadOdizadEzev::SetOptions(const vcl::TGridOptions& value) {
  if (!switchingEditing_ && value.Contains(vcl::goEditing) != Options().Contains(vcl::goEditing))
    editingSwitchedOff_ = false;
  TBaseGrid::SetOptions(value);
}

void TVadOdizadEzev::SwitchEditing(bool on) {
  auto options = Options();
  if (on)
    options.Include(vcl::goEditing);
  else
    options.Exclude(vcl::goEditing);
  const bool was = switchingEditing_;
  switchingEditing_ = true;
  SetOptions(options);
  switchingEditing_ = was;
}

bool TVadOdizadEzev::SelectCellTargetEditable(Integer col, Integer row, bool control) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return false;
  const bool editing = Options().Contains(vcl::goEditing);
  const Integer real = RealColIndex(col);
  // While the grid itself has editing off, a cell with properties is
  // asked as if editing were on: otherwise it could never come back.
  const bool wasAsking = askingSwitchedOff_;
  askingSwitchedOff_ = editingSwitchedOff_;
  // A program that switched editing off keeps it off: the owner's
  // OnCanEditCell may refuse a cell here but never grant one.
  bool canEdit = control || editing || editingSwitchedOff_;
  if (!canEdit) return false;
  CheckCanEdit(real, row, canEdit);
  askingSwitchedOff_ = wasAsking;
  if (control) return canEdit;
  if (canEdit && mouseActions_->DirectEdit) {
    TEditorType type = DefaultEditor;
    const TCellCoord base = Model().BaseCell(real, row);
    GetCellEditorType(base.X, base.Y, type);
    if (type == edNone) canEdit = false;
  }
  if (mouseActions_->EditOnDblClickOnly()) canEdit = false;
  return canEdit;
}

void TVadOdizadEzev::SelectCellSwitchEditing(Integer col, Integer row, bool control, bool canEdit) {
  const bool editing = Options().Contains(vcl::goEditing);
  if (control) {
    // The cell's own control answers clicks only with editing on; a
    // program that switched editing off keeps it off, since CheckCanEdit
    // refuses controls then.
    if (!editingSwitchedOff_)
      editingSwitchedOff_ = !canEdit && (editing || mouseActions_->RangeSelectAndEdit);
    if (!editing && !Options().Contains(vcl::goRowSelect) && canEdit) SwitchEditing(true);
    return;
  }
  // An edit still open on the cell being left is ended before editing
  // switches: it was validated when the move was decided, and this
  // writes it back to its own cell.
  const bool pending = validation_->Pending();
  if (pending) HideCellEditor();
  if (canEdit) {
    editingSwitchedOff_ = false;
    if (!editing) {
      if (!pending) StartEditCell(col, row);
      if (mouseActions_->RangeSelectAndEdit && Options().Contains(vcl::goRowSelect)) {
        auto options = Options();
        options.Exclude(vcl::goRowSelect);
        SetOptions(options);
      }
      SwitchEditing(true);
    }
  } else if (editing) {
    editingSwitchedOff_ = true;
    SwitchEditing(false);
  }
}

void TVadOdizadEzev::RepaintAfterSelectCell(Integer oldCol, Integer oldRow, const vcl::TGridRect& oldSelection,
                                            Integer col, Integer row) {
  if (rowIndicator_ != nullptr && !rowIndicator_->Empty() && FixedCols() > 0) {
    InvalidateCellRect(0, oldRow);
    InvalidateCellRect(0, row);
  }
  if (activeCellShow_) {
    InvalidateCellRect(oldCol, oldRow);
    InvalidateCellRect(col, row);
    InvalidateCellRect(oldSelection.Right, oldSelection.Bottom);
    // The headers that show the current row and column.
    if (FixedCols() > 0) {
      InvalidateCellRect(FixedCols() - 1, oldRow);
      InvalidateCellRect(FixedCols() - 1, row);
    }
    if (FixedRows() > 0) {
      InvalidateCellRect(oldCol, FixedRows() - 1);
      InvalidateCellRect(col, FixedRows() - 1);
    }
  }
  if (ActiveRowShow()) {
    if (oldRow >= 0 && oldRow < RowCount()) InvalidateRow(oldRow);
    if (row >= 0 && row < RowCount()) InvalidateRow(row);
  }
  if (selectionRectangle_) RepaintGridRect(oldSelection);
}

}  // namespace grid
