/*
 * Implements a cell grid that lays out, paints, scrolls and edits its cells, and a string grid
 * that adds text and object storage. Column and row positions come from the stored sizes, the
 * fixed counts and topLeft_, the first scrolled-in cell, and painting, hit-testing and scrolling
 * share that geometry. Keys and clicks go through MoveCurrent, which asks SelectCell, moves the
 * current cell, scrolls it into view and reopens the editor when one was open. Scroll bar actions
 * become window messages that end in ScrollTo. Changes of count or size must update the stored
 * sizes first, then clamp the selection, then refresh the bars.
 */
#include "vcl/Grids.h"

#include <QScrollBar>
#include <algorithm>

#include "rtl/CodePages.h"
#include "vcl/FlatScrollBars.h"
#include "vcl/Forms.h"
#include "vcl/Gdi.h"
#include "vcl/QtHost.h"
#include "vcl/WinApi.h"

namespace vcl {

namespace {

// Scroll bars run over these positions whatever the number of cells.
constexpr Integer ScrollRange = 127;
// Thickness of the single border on one side. WM_NCCALCSIZE takes it off all four sides of the
// client area, and WidthForAllColumns adds it twice.
constexpr Integer BorderSize = 2;
// How near a column's or row's edge the mouse starts sizing it.
constexpr Integer SizingMargin = 3;

// A window's numbers on a Qt bar: its value runs over the positions, its
// page step sizes the thumb (a small fixed thumb without a page).
void ApplyScrollBarNumbers(QScrollBar* bar, const TCustomGrid::TScrollBarNumbers& n, Integer pos) {
  // A window's scroll range includes the page, so the furthest position is Max - (Page - 1): Max
  // 127 with Page 32 ends at 96, and with Page 0 at 127. The outer max keeps the Qt range from
  // turning negative.
  const Integer last = std::max(n.Max - std::max(n.Page - 1, 0), 0);
  // The range has to be set before the value, because Qt clamps a new value to the range the bar
  // has at that moment.
  bar->setRange(0, last);
  bar->setPageStep(n.Page > 0 ? n.Page : 8);
  bar->setValue(std::clamp(pos, 0, last));
}

}  // namespace

// ===== TInplaceEdit =====

TInplaceEdit::TInplaceEdit(TComponent* owner) : TCustomMaskEdit(owner) {
  // Null when the owner is not a grid; the methods below test for that, and ShowEditor sets grid_
  // again once the editor exists.
  grid_ = dynamic_cast<TCustomGrid*>(owner);
  SetVisible(false);
  SetTabStop(false);
}

// Placing the editor also shows it, so a caller with an empty cell rectangle calls Hide instead,
// as EditorFollowsCell does.
void TInplaceEdit::Move(const TRect& r) {
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  SetVisible(true);
}

void TInplaceEdit::Hide() { SetVisible(false); }

// Reloads the editor from the current cell. While updating_ is set, Change does not pass the text
// back, so loading a cell is not taken for the user's typing and raises no SetEditText. The length
// limit is set before the text it applies to.
void TInplaceEdit::UpdateContents() {
  if (!grid_) return;
  updating_ = true;
  SetMaxLength(grid_->GetEditLimit());
  SetText(grid_->GetEditText(grid_->Col(), grid_->Row()));
  SetModified(false);
  updating_ = false;
}

// Each change of the text goes to the grid at once, so the cell follows the typing and closing the
// editor has nothing left to store.
void TInplaceEdit::Change() {
  TCustomMaskEdit::Change();
  if (grid_ && !updating_) grid_->SetEditText(grid_->Col(), grid_->Row(), Text());
}

// The inherited handler runs first and may consume the key by setting it to 0. Forwarded keys are
// zeroed afterwards, so they are not acted on a second time. Left, Right, Home and End are not in
// the list and stay with the editor's caret.
void TInplaceEdit::KeyDown(Word& key, TShiftState shift) {
  TCustomMaskEdit::KeyDown(key, shift);
  if (!grid_ || key == 0) return;
  // Keys that move between cells or end the edit are the grid's.
  switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE:
    case VK_RETURN:
    case VK_F2:
      grid_->KeyDown(key, shift);
      key = 0;
      break;
    case VK_TAB:
      if (grid_->Options().Contains(goTabs)) {
        grid_->KeyDown(key, shift);
        key = 0;
      }
      break;
    default:
      break;
  }
}

// Clearing these characters keeps Enter, Escape and Tab from being typed into the text after
// KeyDown has dealt with them.
void TInplaceEdit::KeyPress(WideChar& key) {
  TCustomMaskEdit::KeyPress(key);
  // Enter, Escape and Tab were handled as keys.
  if (key == '\r' || key == 27 || key == '\t') key = 0;
}

void TInplaceEdit::Dispatch(TMessage& m) {
  if (m.Msg == WM_GETDLGCODE) {
    // Enter and Escape end the edit in the grid; Tab steps through the
    // cells only when the grid says so, and otherwise goes on to the
    // form's next control as from any field (WParam: the key asked about).
    const bool tabs = grid_ != nullptr && grid_->Options().Contains(goTabs);
    m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (tabs ? DLGC_WANTTAB : 0);
    if (m.WParam != VK_TAB || tabs) m.Result |= DLGC_WANTALLKEYS;
    return;
  }
  TCustomMaskEdit::Dispatch(m);
}

// ===== TCustomGrid: dimensions =====

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {
  // The size vectors must be filled before SetBounds: if sizing leads to Resize, that measures the
  // columns and rows through them.
  colWidths_.assign(colCount_, defaultColWidth_);
  rowHeights_.assign(rowCount_, defaultRowHeight_);
  SetColor(clWindow);
  SetTabStop(true);
  SetBounds(0, 0, 320, 120);
}

TCustomGrid::~TCustomGrid() = default;

// Sets the column count, at least 1, and keeps at least one column scrollable: with 3 fixed
// columns a new count of 2 leaves 1 fixed. The stored widths are resized before CheckSelection,
// because MaxLeftCol reads the width of the new last column. SizeChanged comes after both, so it
// finds valid indices.
void TCustomGrid::SetColCount(Integer value) {
  if (value <= 0) value = 1;
  if (value == colCount_) return;
  HideEditor();
  const Integer oldCols = colCount_;
  if (fixedCols_ >= value) fixedCols_ = value - 1;
  colCount_ = value;
  StoreSizeChanged(oldCols, rowCount_);
  CheckSelection();
  SizeChanged(oldCols, rowCount_);
  UpdateScrollBars();
  Invalidate();
}

// The row counterpart of SetColCount, with the same order: editor closed, counts set, store
// resized, selection clamped, then SizeChanged and the scroll bars.
void TCustomGrid::SetRowCount(Integer value) {
  if (value <= 0) value = 1;
  if (value == rowCount_) return;
  HideEditor();
  const Integer oldRows = rowCount_;
  if (fixedRows_ >= value) fixedRows_ = value - 1;
  rowCount_ = value;
  StoreSizeChanged(colCount_, oldRows);
  CheckSelection();
  SizeChanged(colCount_, oldRows);
  UpdateScrollBars();
  Invalidate();
}

// Takes all four counts in one step, so no intermediate mix of counts and fixed counts is checked
// or reported. Values out of range are clamped instead of raising. The width and height vectors
// are resized here directly and StoreSizeChanged is not called. SizeChanged follows only when a
// count really differs.
void TCustomGrid::CountsChanged(Integer colCount, Integer rowCount, Integer fixedCols, Integer fixedRows) {
  const Integer oldCols = colCount_, oldRows = rowCount_;
  if (EditorMode() && (colCount != oldCols || rowCount != oldRows)) HideEditor();
  colCount_ = std::max(colCount, 1);
  rowCount_ = std::max(rowCount, 1);
  fixedCols_ = std::clamp(fixedCols, 0, colCount_ - 1);
  fixedRows_ = std::clamp(fixedRows, 0, rowCount_ - 1);
  colWidths_.resize(colCount_, defaultColWidth_);
  rowHeights_.resize(rowCount_, defaultRowHeight_);
  CheckSelection();
  if (colCount_ != oldCols || rowCount_ != oldRows) SizeChanged(oldCols, oldRows);
  UpdateScrollBars();
  Invalidate();
}

// Unlike SetColCount, which adjusts the fixed count quietly, this raises when the value would
// leave no scrolling column. CheckSelection then moves the current cell and the view out of the
// newly fixed columns.
void TCustomGrid::SetFixedCols(Integer value) {
  if (value < 0) throw EInvalidGridOperation("Grid index out of range");
  if (value >= colCount_) throw EInvalidGridOperation("Fixed column count must be less than column count");
  fixedCols_ = value;
  CheckSelection();
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetFixedRows(Integer value) {
  if (value < 0) throw EInvalidGridOperation("Grid index out of range");
  if (value >= rowCount_) throw EInvalidGridOperation("Fixed row count must be less than row count");
  fixedRows_ = value;
  CheckSelection();
  UpdateScrollBars();
  Invalidate();
}

// Overwrites the width of each existing column, including ones set singly with SetColWidths;
// columns added later start with the new default too. The editor is moved before the bars are
// refreshed, since its cell may have shifted.
void TCustomGrid::SetDefaultColWidth(Integer value) {
  defaultColWidth_ = value;
  for (Integer c = 0; c < colCount_; ++c) StoreColWidth(c, value);
  EditorFollowsCell();
  ColWidthsChanged();
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(Integer value) {
  defaultRowHeight_ = value;
  for (Integer r = 0; r < rowCount_; ++r) StoreRowHeight(r, value);
  EditorFollowsCell();
  RowHeightsChanged();
  UpdateScrollBars();
  Invalidate();
}

// An index outside the grid answers the default width instead of raising, while SetColWidths
// raises for the same index.
Integer TCustomGrid::ColWidths(Integer col) const {
  return col >= 0 && col < colCount_ ? StoredColWidth(col) : defaultColWidth_;
}

void TCustomGrid::SetColWidths(Integer col, Integer width) {
  if (col < 0 || col >= colCount_) throw EInvalidGridOperation("Grid index out of range");
  StoreColWidth(col, width);
  EditorFollowsCell();
  ColWidthsChanged();
  UpdateScrollBars();
  Invalidate();
}

Integer TCustomGrid::RowHeights(Integer row) const {
  return row >= 0 && row < rowCount_ ? StoredRowHeight(row) : defaultRowHeight_;
}

void TCustomGrid::SetRowHeights(Integer row, Integer height) {
  if (row < 0 || row >= rowCount_) throw EInvalidGridOperation("Grid index out of range");
  StoreRowHeight(row, height);
  EditorFollowsCell();
  RowHeightsChanged();
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::StoreColWidth(Integer col, Integer width) { colWidths_[col] = width; }
void TCustomGrid::StoreRowHeight(Integer row, Integer height) { rowHeights_[row] = height; }
Integer TCustomGrid::StoredColWidth(Integer col) const { return colWidths_[col]; }
Integer TCustomGrid::StoredRowHeight(Integer row) const { return rowHeights_[row]; }

// Resizes the stored sizes to the counts already in colCount_ and rowCount_; new entries get the
// default size. The old counts are of no use here, but an override receives them as well.
void TCustomGrid::StoreSizeChanged(Integer, Integer) {
  colWidths_.resize(colCount_, defaultColWidth_);
  rowHeights_.resize(rowCount_, defaultRowHeight_);
}

// toIndex is the column's place after the move. Widths 10, 20, 30 moved from 0 to 2 become 20, 30,
// 10: after the erase the vector has two entries, and inserting at 2 appends.
void TCustomGrid::StoreMoveColumn(Integer fromIndex, Integer toIndex) {
  const Integer w = colWidths_[fromIndex];
  colWidths_.erase(colWidths_.begin() + fromIndex);
  colWidths_.insert(colWidths_.begin() + toIndex, w);
}

void TCustomGrid::StoreMoveRow(Integer fromIndex, Integer toIndex) {
  const Integer h = rowHeights_[fromIndex];
  rowHeights_.erase(rowHeights_.begin() + fromIndex);
  rowHeights_.insert(rowHeights_.begin() + toIndex, h);
}

void TCustomGrid::SetGridLineWidth(Integer value) {
  gridLineWidth_ = std::max(value, 0);
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetDefaultDrawing(bool value) {
  defaultDrawing_ = value;
  Invalidate();
}

// Row selection and editing exclude each other, so switching goRowSelect on closes an open editor.
// ShowEditor checks CanEditShow itself, so goAlwaysShowEditor without goEditing opens nothing.
void TCustomGrid::SetOptions(const TGridOptions& value) {
  if (value == options_) return;
  options_ = value;
  if (options_.Contains(goRowSelect)) HideEditor();
  if (options_.Contains(goAlwaysShowEditor) && Focused()) ShowEditor();
  Invalidate();
}

void TCustomGrid::SetFixedColor(TColor value) {
  fixedColor_ = value;
  Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle value) {
  scrollBars_ = value;
  UpdateScrollBars();
}

// The border is cut out of the client area in WM_NCCALCSIZE, so an existing window has to
// recompute its frame. Without a window there is nothing to recompute yet.
void TCustomGrid::SetBorderStyle(TGridBorderStyle value) {
  borderStyle_ = value;
  if (HandleAllocated()) UpdateNonClientArea();
}

// ===== geometry =====

Integer TCustomGrid::ColumnLeft(Integer col) const {
  Integer x = 0;
  if (col < fixedCols_) {
    for (Integer c = 0; c < col; ++c) x += ColWidths(c) + gridLineWidth_;
    return x;
  }
  for (Integer c = 0; c < fixedCols_; ++c) x += ColWidths(c) + gridLineWidth_;
  if (col >= topLeft_.X) {
    for (Integer c = topLeft_.X; c < col; ++c) x += ColWidths(c) + gridLineWidth_;
  } else {
    for (Integer c = col; c < topLeft_.X; ++c) x -= ColWidths(c) + gridLineWidth_;
  }
  return x;
}

Integer TCustomGrid::RowTop(Integer row) const {
  Integer y = 0;
  if (row < fixedRows_) {
    for (Integer r = 0; r < row; ++r) y += RowHeights(r) + gridLineWidth_;
    return y;
  }
  for (Integer r = 0; r < fixedRows_; ++r) y += RowHeights(r) + gridLineWidth_;
  if (row >= topLeft_.Y) {
    for (Integer r = topLeft_.Y; r < row; ++r) y += RowHeights(r) + gridLineWidth_;
  } else {
    for (Integer r = row; r < topLeft_.Y; ++r) y -= RowHeights(r) + gridLineWidth_;
  }
  return y;
}

// The columns change sides, so an open editor has to move to the mirrored place of its cell.
void TCustomGrid::SetBiDiMode(TBiDiMode value) {
  if (value == biDiMode_) return;
  biDiMode_ = value;
  if (editor_ && editorMode_) editor_->Move(CellRect(current_.X, current_.Y));
  Invalidate();
}

// Turns a client x into the left-to-right coordinate ColumnLeft uses. With a client width of 320
// in right-to-left alignment, 0 becomes 319 and 319 becomes 0; applying it twice gives back the
// original x.
Integer TCustomGrid::LayoutX(Integer x) const {
  return UseRightToLeftAlignment() ? ClientRect().Width() - 1 - x : x;
}

// The cell's area without the grid lines after it, which may extend past the client area's far
// edges. An empty rectangle means the cell is outside the grid or out of view, and callers use
// that as their visibility test. Mirrored, a cell at x 65 with width 64 in a client of 320 runs
// from 191 to 255.
TRect TCustomGrid::CellRect(Integer col, Integer row) const {
  if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return {};
  // Scrolled away to the left or above: not shown.
  if ((col >= fixedCols_ && col < topLeft_.X) || (row >= fixedRows_ && row < topLeft_.Y)) return {};
  const Integer x = ColumnLeft(col);
  const Integer y = RowTop(row);
  const TRect client = ClientRect();
  if (x >= client.Width() || y >= client.Height()) return {};
  if (UseRightToLeftAlignment()) return {client.Width() - x - ColWidths(col), y, client.Width() - x, y + RowHeights(row)};
  return {x, y, x + ColWidths(col), y + RowHeights(row)};
}

// Finds the cell under a client point, or {-1, -1} when either direction misses. The line after a
// cell counts as part of it: with widths of 64 and a line of 1, x = 64 is still column 0 and 65 is
// column 1. The scrolling part starts at topLeft_, skipping cells scrolled away. y is not compared
// with the client height, so a drag below the view still finds the rows there.
TGridCoord TCustomGrid::MouseCoord(Integer x, Integer y) const {
  TGridCoord cell{-1, -1};
  if (x < 0 || y < 0 || x >= ClientRect().Width()) return cell;
  x = LayoutX(x);
  auto find = [&](Integer pos, Integer fixed, Integer first, Integer count, bool columns) {
    Integer edge = 0;
    for (Integer i = 0; i < fixed; ++i) {
      edge += (columns ? ColWidths(i) : RowHeights(i)) + gridLineWidth_;
      if (pos < edge) return i;
    }
    for (Integer i = first; i < count; ++i) {
      edge += (columns ? ColWidths(i) : RowHeights(i)) + gridLineWidth_;
      if (pos < edge) return i;
    }
    return -1;
  };
  cell.X = find(x, fixedCols_, topLeft_.X, colCount_, true);
  cell.Y = find(y, fixedRows_, topLeft_.Y, rowCount_, false);
  if (cell.X < 0 || cell.Y < 0) return {-1, -1};
  return cell;
}

void TCustomGrid::MouseToCell(Integer x, Integer y, Integer& col, Integer& row) const {
  const TGridCoord c = MouseCoord(x, y);
  col = c.X;
  row = c.Y;
}

// Counts the scrolling columns shown whole, starting at topLeft_.X. A column counts when its own
// width fits, even if the line after it does not. With a client of 320, one fixed column, widths
// of 64 and a line of 1, the right edges are 129, 194, 259 and 324, so the answer is 3. A single
// column wider than the view still counts as 1, which gives paging a step.
Integer TCustomGrid::VisibleColCount() const {
  if (fixedCols_ >= colCount_) return 0;
  const Integer width = ClientRect().Width();
  Integer x = 0;
  for (Integer c = 0; c < fixedCols_; ++c) x += ColWidths(c) + gridLineWidth_;
  Integer n = 0;
  for (Integer c = topLeft_.X; c < colCount_; ++c) {
    x += ColWidths(c);
    if (x > width) break;
    x += gridLineWidth_;
    ++n;
  }
  return std::max(n, 1);
}

Integer TCustomGrid::VisibleRowCount() const {
  if (fixedRows_ >= rowCount_) return 0;
  const Integer height = ClientRect().Height();
  Integer y = 0;
  for (Integer r = 0; r < fixedRows_; ++r) y += RowHeights(r) + gridLineWidth_;
  Integer n = 0;
  for (Integer r = topLeft_.Y; r < rowCount_; ++r) {
    y += RowHeights(r);
    if (y > height) break;
    y += gridLineWidth_;
    ++n;
  }
  return std::max(n, 1);
}

// The furthest column the view may start with: walking back from the last column, it takes in
// columns while they fit whole. For 10 columns of 64, a line of 1, one fixed and a client of 320,
// the room goes 255, 191, 126, 61, and the next would need 65, so the answer is 7. If even the
// last column does not fit, it is still the answer.
Integer TCustomGrid::MaxLeftCol() const {
  if (fixedCols_ >= colCount_) return fixedCols_;
  Integer room = ClientRect().Width();
  for (Integer c = 0; c < fixedCols_; ++c) room -= ColWidths(c) + gridLineWidth_;
  Integer c = colCount_ - 1;
  room -= ColWidths(c);
  while (c > fixedCols_ && room - gridLineWidth_ - ColWidths(c - 1) >= 0) {
    room -= gridLineWidth_ + ColWidths(c - 1);
    --c;
  }
  return c;
}

Integer TCustomGrid::MaxTopRow() const {
  if (fixedRows_ >= rowCount_) return fixedRows_;
  // The strip CoveredBottom reports does not count as room, so the last row can be scrolled up
  // above it; a negative answer is ignored.
  Integer room = ClientRect().Height() - std::max(CoveredBottom(), 0);
  for (Integer r = 0; r < fixedRows_; ++r) room -= RowHeights(r) + gridLineWidth_;
  Integer r = rowCount_ - 1;
  room -= RowHeights(r);
  while (r > fixedRows_ && room - gridLineWidth_ - RowHeights(r - 1) >= 0) {
    room -= gridLineWidth_ + RowHeights(r - 1);
    --r;
  }
  return r;
}

// The whole grid is repainted whichever cell, row or column is named, so callers need not work out
// what their change touches.
void TCustomGrid::InvalidateCell(Integer, Integer) { Invalidate(); }
void TCustomGrid::InvalidateRow(Integer) { Invalidate(); }
void TCustomGrid::InvalidateCol(Integer) { Invalidate(); }

// ===== current cell, selection, scrolling =====

void TCustomGrid::CheckSelection() {
  auto clampCell = [&](TGridCoord& c) {
    c.X = std::clamp(c.X, fixedCols_, std::max(colCount_ - 1, fixedCols_));
    c.Y = std::clamp(c.Y, fixedRows_, std::max(rowCount_ - 1, fixedRows_));
  };
  clampCell(current_);
  clampCell(anchor_);
  topLeft_.X = std::clamp(topLeft_.X, fixedCols_, std::max(MaxLeftCol(), fixedCols_));
  topLeft_.Y = std::clamp(topLeft_.Y, fixedRows_, std::max(MaxTopRow(), fixedRows_));
}

// Anchor and current cell may lie in any order, so the corners are sorted here. With goRowSelect
// the rectangle spans all scrolling columns of the selected rows, whatever columns the two cells
// are in.
TGridRect TCustomGrid::Selection() const {
  TGridRect r{std::min(current_.X, anchor_.X), std::min(current_.Y, anchor_.Y), std::max(current_.X, anchor_.X),
              std::max(current_.Y, anchor_.Y)};
  if (options_.Contains(goRowSelect)) {
    r.Left = fixedCols_;
    r.Right = colCount_ - 1;
  }
  return r;
}

// The view stays where it is: a whole column selected from its header
// must not throw the view to the last row. Moving the current cell
// (FocusCell, Col, Row) is what brings a cell into view.
void TCustomGrid::SetSelection(const TGridRect& value) {
  // The rectangle's left top becomes the anchor and its right bottom the current cell. SelectCell
  // is not asked, so a handler cannot refuse a selection set this way.
  anchor_ = {value.Left, value.Top};
  current_ = {value.Right, value.Bottom};
  CheckSelection();
  Invalidate();
}

// Without goRangeSelect the anchor follows the current cell even if the caller wants to extend, so
// the selection stays a single cell.
void TCustomGrid::SetCurrent(TGridCoord cell, bool moveAnchor) {
  current_ = cell;
  if (moveAnchor || !options_.Contains(goRangeSelect)) anchor_ = cell;
  Invalidate();
}

void TCustomGrid::FocusCell(Integer col, Integer row, bool moveAnchor) { MoveCurrent(col, row, moveAnchor, true); }

// The common path for moves by key, mouse and wheel. Fixed or missing cells are ignored, and
// SelectCell is asked only when the cell really changes. An open editor is closed while current_
// still names its cell and reopened after the move, because ShowEditor loads the text of the
// current cell.
void TCustomGrid::MoveCurrent(Integer col, Integer row, bool moveAnchor, bool show) {
  if (col < fixedCols_ || row < fixedRows_ || col >= colCount_ || row >= rowCount_) return;
  if ((col != current_.X || row != current_.Y) && !SelectCell(col, row)) return;
  const bool wasEditing = EditorMode();
  if (wasEditing) HideEditor();
  SetCurrent({col, row}, moveAnchor);
  if (show) ClampInView(col, row);
  if (wasEditing || options_.Contains(goAlwaysShowEditor)) ShowEditor();
}

// Like FocusCell, but fixed cells are accepted too. For a scrolling cell the result is read back
// from current_, because MoveCurrent does not report a refusal. On a fixed cell the editor stays
// closed, as CanEditShow refuses it there. The next CheckSelection clamps such a cell back into
// the scrolling part.
bool TCustomGrid::FocusAnyCell(Integer col, Integer row) {
  if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return false;
  if (col >= fixedCols_ && row >= fixedRows_) {
    MoveCurrent(col, row, true, true);
    return current_.X == col && current_.Y == row;
  }
  if ((col != current_.X || row != current_.Y) && !SelectCell(col, row)) return false;
  if (EditorMode()) HideEditor();
  SetCurrent({col, row}, true);
  ClampInView(col, row);
  return true;
}

void TCustomGrid::SetCol(Integer value) { MoveCurrent(value, current_.Y, true, true); }
void TCustomGrid::SetRow(Integer value) { MoveCurrent(current_.X, value, true, true); }

// Scrolls as little as needed to show the cell whole. A cell before the view becomes the first
// one; otherwise the start advances until the cell's far edge fits. With a client of 320, one
// fixed column, widths of 64, a line of 1 and the view at 1, column 5 ends at 389, 324 and then
// 259, so the view stops at 3. A column wider than the view ends up as the first one. Fixed cells
// need no scrolling in their direction.
void TCustomGrid::ClampInView(Integer col, Integer row) {
  TGridCoord tl = topLeft_;
  if (col >= fixedCols_) {
    if (col < tl.X) tl.X = col;
    while (tl.X < col && tl.X < MaxLeftCol()) {
      // Shown whole when its right edge fits.
      Integer x = 0;
      for (Integer c = 0; c < fixedCols_; ++c) x += ColWidths(c) + gridLineWidth_;
      for (Integer c = tl.X; c <= col; ++c) x += ColWidths(c) + (c < col ? gridLineWidth_ : 0);
      if (x <= ClientRect().Width()) break;
      ++tl.X;
    }
  }
  if (row >= fixedRows_) {
    if (row < tl.Y) tl.Y = row;
    while (tl.Y < row && tl.Y < MaxTopRow()) {
      Integer y = 0;
      for (Integer r = 0; r < fixedRows_; ++r) y += RowHeights(r) + gridLineWidth_;
      for (Integer r = tl.Y; r <= row; ++r) y += RowHeights(r) + (r < row ? gridLineWidth_ : 0);
      if (y <= ClientRect().Height()) break;
      ++tl.Y;
    }
  }
  ScrollTo(tl.X, tl.Y);
}

// Keeps the editor on its cell after scrolling or sizing. When the cell leaves the view the
// control is hidden but editorMode_ stays set, so the edit goes on and the control returns when
// the cell does.
void TCustomGrid::EditorFollowsCell() {
  if (!EditorMode() || !editor_) return;
  const TRect r = CellRect(current_.X, current_.Y);
  if (r.IsEmpty())
    editor_->Hide();
  else
    editor_->Move(r);
}

// Moves the view to the nearest allowed start. It returns early when nothing changes, so
// TopLeftChanged reports real scrolling only. topLeft_ must be set before the editor and the bars
// are updated, since both are placed from it.
void TCustomGrid::ScrollTo(Integer leftCol, Integer topRow) {
  leftCol = std::clamp(leftCol, fixedCols_, std::max(MaxLeftCol(), fixedCols_));
  topRow = std::clamp(topRow, fixedRows_, std::max(MaxTopRow(), fixedRows_));
  if (leftCol == topLeft_.X && topRow == topLeft_.Y) return;
  topLeft_ = {leftCol, topRow};
  EditorFollowsCell();
  UpdateScrollBars();
  Invalidate();
  TopLeftChanged();
}

void TCustomGrid::SetLeftCol(Integer value) { ScrollTo(value, topLeft_.Y); }
void TCustomGrid::SetTopRow(Integer value) { ScrollTo(topLeft_.X, value); }

bool TCustomGrid::SelectCell(Integer col, Integer row) {
  bool can = true;
  if (OnSelectCell) OnSelectCell(this, col, row, can);
  return can;
}

void TCustomGrid::TopLeftChanged() {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TCustomGrid::ColumnMoved(Integer fromIndex, Integer toIndex) {
  if (OnColumnMoved) OnColumnMoved(this, fromIndex, toIndex);
}

void TCustomGrid::RowMoved(Integer fromIndex, Integer toIndex) {
  if (OnRowMoved) OnRowMoved(this, fromIndex, toIndex);
}

// The editor is closed first, because it stores text under the current column index, which would
// mean another column after the move. The store is rearranged before ColumnMoved, so a handler
// sees the new order. The current cell and the anchor keep their indices.
void TCustomGrid::MoveColumn(Integer fromIndex, Integer toIndex) {
  if (fromIndex < 0 || toIndex < 0 || fromIndex >= colCount_ || toIndex >= colCount_)
    throw EInvalidGridOperation("Grid index out of range");
  if (fromIndex == toIndex) return;
  HideEditor();
  StoreMoveColumn(fromIndex, toIndex);
  ColumnMoved(fromIndex, toIndex);
  Invalidate();
}

void TCustomGrid::MoveRow(Integer fromIndex, Integer toIndex) {
  if (fromIndex < 0 || toIndex < 0 || fromIndex >= rowCount_ || toIndex >= rowCount_)
    throw EInvalidGridOperation("Grid index out of range");
  if (fromIndex == toIndex) return;
  HideEditor();
  StoreMoveRow(fromIndex, toIndex);
  RowMoved(fromIndex, toIndex);
  Invalidate();
}

// Maps the first visible cell onto 0..ScrollRange, rounded to the nearest position. With starts
// from 1 to 7 and the view at 4 it is (3 * 127 + 3) / 6 = 64. The 64-bit product keeps a large row
// count from overflowing. With nothing to scroll the answer is 0, which also avoids dividing by
// zero.
Integer TCustomGrid::ScrollPosition(bool vertical) const {
  const Integer first = vertical ? fixedRows_ : fixedCols_;
  const Integer last = vertical ? MaxTopRow() : MaxLeftCol();
  const Integer at = vertical ? topLeft_.Y : topLeft_.X;
  if (last <= first) return 0;
  return static_cast<Integer>((static_cast<int64_t>(at - first) * ScrollRange + (last - first) / 2) / (last - first));
}

// Applies a scroll code to one direction; ScrollTo clamps the result, so the steps need no checks
// of their own. A thumb position is mapped back onto the cells: with starts from 1 to 7, position
// 64 gives 1 + 64 * 6 / 127 = 4, and 127 gives 7.
void TCustomGrid::ModifyScrollBar(bool vertical, Integer code, Integer position) {
  const Integer first = vertical ? fixedRows_ : fixedCols_;
  const Integer last = std::max(vertical ? MaxTopRow() : MaxLeftCol(), first);
  Integer at = vertical ? topLeft_.Y : topLeft_.X;
  const Integer page = std::max(vertical ? VisibleRowCount() : VisibleColCount(), 1);
  switch (code) {
    case SB_LINEUP: --at; break;
    case SB_LINEDOWN: ++at; break;
    case SB_PAGEUP: at -= page; break;
    case SB_PAGEDOWN: at += page; break;
    case SB_TOP: at = first; break;
    case SB_BOTTOM: at = last; break;
    case SB_THUMBTRACK:
      // Without goThumbTracking the view waits for the release, which arrives as SB_THUMBPOSITION.
      // The bar is left alone, so the thumb stays under the mouse.
      if (!options_.Contains(goThumbTracking)) return;
      [[fallthrough]];
    case SB_THUMBPOSITION:
      at = first + static_cast<Integer>(static_cast<int64_t>(std::clamp(position, 0, ScrollRange)) * (last - first) /
                                         ScrollRange);
      break;
    default:
      return;
  }
  if (vertical)
    ScrollTo(topLeft_.X, at);
  else
    ScrollTo(at, topLeft_.Y);
  // ScrollTo does nothing when the view already stands there, yet the thumb may have been left
  // between two cells' positions; this puts it back on the grid's own position.
  UpdateScrollBars();
}

// ===== scroll bars =====

bool TCustomGrid::VertBarShown() const { return vertShown_; }

bool TCustomGrid::HorzBarShown() const { return horzShown_; }

// The control width at which all columns fit: border, columns with the line after each, and the
// vertical bar when the rows exceed the control's height or the bar is kept. Three columns of 64
// with a line of 1 and a single border need 4 + 195 = 199, plus the bar if there is one.
Integer TCustomGrid::WidthForAllColumns() const {
  const Integer border = borderStyle_ == TGridBorderStyle::bsSingle ? 2 * BorderSize : 0;
  Integer columns = 0;
  for (Integer c = 0; c < ColCount(); ++c) columns += ColWidths(c) + gridLineWidth_;
  Integer rows = 0;
  for (Integer r = 0; r < RowCount(); ++r) rows += RowHeights(r) + gridLineWidth_;
  const bool vertical = (scrollBars_ == ssVertical || scrollBars_ == ssBoth) && rows > Height() - border;
  return border + columns + (vertical || vertKept_ ? vertBarSize_ : 0);
}

// A bar kept by KeepScrollBar while there is nothing to scroll is therefore shown disabled.
bool TCustomGrid::ScrollBarEnabled(bool vertical) const {
  if (!ScrollBarShown(vertical)) return false;
  return vertical ? MaxTopRow() > fixedRows_ : MaxLeftCol() > fixedCols_;
}

TCustomGrid::TScrollBarNumbers TCustomGrid::ScrollBarNumbers(bool vertical) const {
  TScrollBarNumbers n = vertical ? vertNumbers_ : horzNumbers_;
  n.Pos = ScrollPosition(vertical);
  // Once a bar exists its own value wins over the computed position, because SetScrollBarNumbers
  // may have put it elsewhere.
  if (QScrollBar* bar = vertical ? vertBar_ : horzBar_) n.Pos = bar->value();
  return n;
}

// Replaces the range, page and position of one bar without scrolling the grid. The page is limited
// to the whole range, Max + 1 positions. Without a bar the numbers are kept, and EnsureScrollBars
// applies the range and page when it makes one.
void TCustomGrid::SetScrollBarNumbers(bool vertical, Integer max, Integer page, Integer pos) {
  TScrollBarNumbers& n = vertical ? vertNumbers_ : horzNumbers_;
  n.Max = std::max(max, 0);
  n.Page = std::clamp(page, 0, n.Max + 1);
  n.Pos = pos;
  QScrollBar* bar = vertical ? vertBar_ : horzBar_;
  if (!bar) return;
  // The previous flag is restored instead of cleared, so a call made during UpdateScrollBars does
  // not end that update's guard early.
  const bool updating = scrollBarsUpdating_;
  scrollBarsUpdating_ = true;
  ApplyScrollBarNumbers(bar, n, pos);
  scrollBarsUpdating_ = updating;
}

void TCustomGrid::KeepScrollBar(bool vertical, bool keep) {
  bool& kept = vertical ? vertKept_ : horzKept_;
  if (kept == keep) return;
  kept = keep;
  UpdateScrollBars();
}

// Makes both bars once the window exists; later calls return at once. Their actions do not scroll
// the grid directly but are sent as WM_VSCROLL or WM_HSCROLL through Perform, so Dispatch and its
// overrides see them like a window's own scrolling.
void TCustomGrid::EnsureScrollBars() {
  if (vertBar_ || !HandleAllocated()) return;
  QWidget* w = Widget();
  vertBar_ = NewFlatCapableScrollBar(true, w);
  horzBar_ = NewFlatCapableScrollBar(false, w);
  const TFlatScrollBarLook flat = FlatScrollBarLook(Handle());
  SetFlatLook(vertBar_, flat);
  SetFlatLook(horzBar_, flat);
  for (QScrollBar* bar : {vertBar_, horzBar_}) {
    ApplyScrollBarNumbers(bar, bar == vertBar_ ? vertNumbers_ : horzNumbers_, 0);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->hide();
    const bool vertical = bar == vertBar_;
    const Cardinal msg = vertical ? WM_VSCROLL : WM_HSCROLL;
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this, bar, msg](int action) {
      // Changes the grid makes to its own bars must not come back as scroll requests.
      if (scrollBarsUpdating_) return;
      Guarded(this, [&] {
        Integer code = -1;
        switch (action) {
          case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
          case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
          case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
          case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
          case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
          case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
          // The wheel over a bar moves its thumb without a drag: a position
          // to go to, not one to track.
          case QAbstractSlider::SliderMove: code = bar->isSliderDown() ? SB_THUMBTRACK : SB_THUMBPOSITION; break;
          default: break;
        }
        if (code >= 0)
          Perform(msg, MakeWParam(static_cast<Word>(code), static_cast<Word>(bar->sliderPosition())), 0);
      });
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [this, bar, msg] {
      Guarded(this, [&] {
        Perform(msg, MakeWParam(static_cast<Word>(SB_THUMBPOSITION), static_cast<Word>(bar->sliderPosition())), 0);
        // The drag is over: what the thumb showed meanwhile may go.
        Perform(msg, MakeWParam(static_cast<Word>(SB_ENDSCROLL), 0), 0);
      });
    });
  }
}

// Showing one bar shrinks the client area, which can make the other one necessary or trigger a
// further update through Resize. Such a nested request only sets scrollBarsAgain_ and the outer
// loop repeats. Three rounds at most, so bars whose need depends on each other cannot keep it
// going for ever.
void TCustomGrid::UpdateScrollBars() {
  if (scrollBarsUpdating_) {
    // Asked again from within (a kept bar changed as the client area did):
    // the running update goes round once more.
    scrollBarsAgain_ = true;
    return;
  }
  for (int round = 0; round < 3; ++round) {
    scrollBarsAgain_ = false;
    UpdateScrollBarsOnce();
    if (!scrollBarsAgain_) break;
  }
}

void TCustomGrid::UpdateScrollBarsOnce() {
  scrollBarsUpdating_ = true;
  const bool vertWanted =
      ((scrollBars_ == ssVertical || scrollBars_ == ssBoth) && MaxTopRow() > fixedRows_) || vertKept_;
  const bool horzWanted =
      ((scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) && MaxLeftCol() > fixedCols_) || horzKept_;
  const bool changed = vertWanted != vertShown_ || horzWanted != horzShown_;
  // The flags have to change before UpdateNonClientArea, because WM_NCCALCSIZE reads them to
  // decide how much room the bars take.
  vertShown_ = vertWanted;
  horzShown_ = horzWanted;
  if (changed && HandleAllocated()) UpdateNonClientArea();
  EnsureScrollBars();
  if (vertBar_) {
    ApplyScrollBarNumbers(vertBar_, vertNumbers_, ScrollPosition(true));
    ApplyScrollBarNumbers(horzBar_, horzNumbers_, ScrollPosition(false));
    vertBar_->setEnabled(ScrollBarEnabled(true));
    horzBar_->setEnabled(ScrollBarEnabled(false));
    PlaceScrollBars();
  }
  scrollBarsUpdating_ = false;
}

// Puts the bars in the strip between client area and border. The insets already contain the shown
// bars, so their sizes are added back to find the border's inner edge: width 320, right inset 19
// and a bar of 17 give 318, and the bar starts at 301. With both bars shown, each stops short of
// the corner where they would meet.
void TCustomGrid::PlaceScrollBars() {
  if (!vertBar_) return;
  const TRect& in = NonClientInsets();
  const Integer vw = vertBarSize_, hh = horzBarSize_;
  const Integer right = Width() - in.Right + (VertBarShown() ? vw : 0);
  const Integer bottom = Height() - in.Bottom + (HorzBarShown() ? hh : 0);
  vertBar_->setGeometry(right - vw, in.Top, vw, bottom - in.Top - (HorzBarShown() ? hh : 0));
  horzBar_->setGeometry(in.Left, bottom - hh, right - in.Left - (VertBarShown() ? vw : 0), hh);
  vertBar_->setVisible(VertBarShown());
  horzBar_->setVisible(HorzBarShown());
}

// A new size changes how many cells fit, so the furthest allowed start may have moved; the view is
// clamped before the bars are computed from it.
void TCustomGrid::Resize() {
  TCustomControl::Resize();
  CheckSelection();
  UpdateScrollBars();
}

void TCustomGrid::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_GETDLGCODE:
      m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (options_.Contains(goTabs) ? DLGC_WANTTAB : 0);
      return;
    case WM_NCCALCSIZE: {
      // The inherited handler goes first, since the border and the bars are taken off the
      // rectangle it leaves in LParam.
      TCustomControl::Dispatch(m);
      auto* r = reinterpret_cast<TRect*>(m.LParam);
      if (borderStyle_ == TGridBorderStyle::bsSingle) InflateRect(*r, -BorderSize, -BorderSize);
      if (VertBarShown()) r->Right -= vertBarSize_;
      if (HorzBarShown()) r->Bottom -= horzBarSize_;
      return;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
      // The low word carries the scroll code, the high word the thumb position. That is one reason
      // positions run over the fixed ScrollRange and not over row numbers, which could exceed 16
      // bits.
      ModifyScrollBar(m.Msg == WM_VSCROLL, static_cast<Integer>(LoWord(m.WParam)),
                      static_cast<Integer>(HiWord(m.WParam)));
      return;
    case WM_SIZE:
      TCustomControl::Dispatch(m);
      PlaceScrollBars();
      return;
    case WM_DESTROY:
      // Qt deletes the bars with the window; flat bars end with it.
      vertBar_ = horzBar_ = nullptr;
      if (FlatScrollBarLook(Handle()).Active) UninitializeFlatSB(Handle());
      TCustomControl::Dispatch(m);
      return;
    case CM_FLATSCROLLBARCHANGED: {
      // Flat bars keep their own sizes while they are on.
      const TFlatScrollBarLook flat = FlatScrollBarLook(Handle());
      vertBarSize_ = flat.Active ? flat.VertWidth : GetSystemMetrics(SM_CXVSCROLL);
      horzBarSize_ = flat.Active ? flat.HorzHeight : GetSystemMetrics(SM_CYHSCROLL);
      // Without bars the new sizes are simply kept, and PlaceScrollBars uses them once the bars
      // are made.
      if (!vertBar_) return;
      SetFlatLook(vertBar_, flat);
      SetFlatLook(horzBar_, flat);
      UpdateNonClientArea();
      PlaceScrollBars();
      return;
    }
    case WM_CREATE:
      TCustomControl::Dispatch(m);
      // The bars are children of the window: made with it.
      vertBar_ = horzBar_ = nullptr;
      // A new window starts with no room set aside for bars. Clearing the flags makes
      // UpdateScrollBars see a change for each bar that is wanted and recompute the frame of this
      // window.
      vertShown_ = horzShown_ = false;
      UpdateScrollBars();
      return;
    default:
      TCustomControl::Dispatch(m);
  }
}

// ===== painting =====

void TCustomGrid::DrawCell(Integer col, Integer row, const TRect& r, TGridDrawState state) {
  if (OnDrawCell) OnDrawCell(this, col, row, r, state);
}

// Draws the lines after a cell, in the gap that the layout leaves beside its rectangle. Both lines
// include the corner where they cross, so it is covered even if only one direction is switched on.
// The brush is left in the line colour; Paint sets it anew for the next cell when default drawing
// is on.
void TCustomGrid::DrawGridLines(const TRect& r, bool fixed) {
  if (gridLineWidth_ <= 0) return;
  TCanvas* c = Canvas();
  c->Brush()->SetColor(fixed ? clBlack : clSilver);
  const bool vert = options_.Contains(fixed ? goFixedVertLine : goVertLine);
  const bool horz = options_.Contains(fixed ? goFixedHorzLine : goHorzLine);
  if (UseRightToLeftAlignment()) {
    // The line after a column lies on its left.
    if (vert) c->FillRect({r.Left - gridLineWidth_, r.Top, r.Left, r.Bottom + gridLineWidth_});
    if (horz) c->FillRect({r.Left - gridLineWidth_, r.Bottom, r.Right, r.Bottom + gridLineWidth_});
    return;
  }
  if (vert) c->FillRect({r.Right, r.Top, r.Right + gridLineWidth_, r.Bottom + gridLineWidth_});
  if (horz) c->FillRect({r.Left, r.Bottom, r.Right + gridLineWidth_, r.Bottom + gridLineWidth_});
}

// Clears the client area, then draws the cells in view row by row: background, DrawCell, raised
// edge or focus frame, grid lines. The order matters, because DrawCell may cover the background
// while the frame and the lines must stay on top.
void TCustomGrid::Paint() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect({0, 0, client.Width(), client.Height()});
  const TGridRect sel = Selection();
  const bool focused = Focused();
  auto paintCell = [&](Integer col, Integer row) {
    const TRect r = CellRect(col, row);
    if (r.IsEmpty()) return;
    TGridDrawState state;
    const bool fixed = col < fixedCols_ || row < fixedRows_;
    if (fixed) {
      state.Include(gdFixed);
    } else {
      const bool isCurrent = col == current_.X && row == current_.Y;
      const bool inSelection = col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom;
      if (isCurrent && focused) state.Include(gdFocused);
      // A lone current cell is not marked as selected unless goRowSelect or goDrawFocusSelected is
      // set; the focus frame is its mark. In a larger selection it is marked like the others.
      // Without either option the marks also disappear while the grid has no focus.
      const bool showSelected =
          inSelection && (!isCurrent || options_.Contains(goRowSelect) || options_.Contains(goDrawFocusSelected) ||
                          sel.Left != sel.Right || sel.Top != sel.Bottom);
      if (showSelected && (focused || options_.Contains(goDrawFocusSelected) || options_.Contains(goRowSelect)))
        state.Include(gdSelected);
    }
    // As on the desktop, a cell's drawing is not clipped to its rectangle:
    // a grid may paint a block of cells when asked for one of them.
    c->Font()->Assign(Font());
    if (defaultDrawing_) {
      c->Brush()->SetColor(fixed ? fixedColor_ : state.Contains(gdSelected) ? clHighlight : Color());
      if (state.Contains(gdSelected)) c->Font()->SetColor(clHighlightText);
      c->FillRect(r);
    }
    DrawCell(col, row, r, state);
    // A DrawCell handler may have changed the canvas font, so it is set back to the grid's font.
    c->Font()->Assign(Font());
    if (defaultDrawing_ && fixed && gridLineWidth_ > 0) {
      // The raised look of the class library's fixed cells.
      TRect e = r;
      c->DrawEdge(e, BDR_RAISEDINNER, BF_BOTTOMRIGHT);
      e = r;
      c->DrawEdge(e, BDR_RAISEDINNER, BF_TOPLEFT);
    }
    if (defaultDrawing_ && state.Contains(gdFocused) && !options_.Contains(goRowSelect) && !EditorMode())
      c->DrawFocusRect(r);
    DrawGridLines(r, fixed);
  };
  for (Integer row = 0; row < rowCount_; ++row) {
    // Cells scrolled away are skipped, but the first one past the far edge ends the loop, since
    // positions grow with the index. A large grid thus does not draw the cells beyond its view.
    if (row >= fixedRows_ && row < topLeft_.Y) continue;
    if (RowTop(row) >= client.Height()) break;
    for (Integer col = 0; col < colCount_; ++col) {
      if (col >= fixedCols_ && col < topLeft_.X) continue;
      if (ColumnLeft(col) >= client.Width()) break;
      paintCell(col, row);
    }
  }
}

// ===== editing =====

bool TCustomGrid::CanEditShow() const {
  return options_.Contains(goEditing) && !options_.Contains(goRowSelect) && current_.X >= fixedCols_ &&
         current_.Y >= fixedRows_;
}

AnsiString TCustomGrid::GetEditText(Integer col, Integer row) {
  AnsiString value;
  if (OnGetEditText) OnGetEditText(this, col, row, value);
  return value;
}

void TCustomGrid::SetEditText(Integer col, Integer row, const AnsiString& value) {
  if (OnSetEditText) OnSetEditText(this, col, row, value);
}

AnsiString TCustomGrid::GetEditMask(Integer col, Integer row) {
  AnsiString value;
  if (OnGetEditMask) OnGetEditMask(this, col, row, value);
  return value;
}

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

bool TCustomGrid::EditorMode() const { return editorMode_; }

void TCustomGrid::SetEditorMode(bool value) {
  if (value)
    ShowEditor();
  else
    HideEditor();
}

// Opens the editor on the current cell, or does nothing when editing is not possible; a caller
// that depends on it checks EditorMode afterwards. The cell is scrolled into view first, because
// an editor needs a rectangle to stand in. The editor is made on first use and reused, so its
// contents are reloaded each time.
void TCustomGrid::ShowEditor() {
  if (editorMode_ || !CanEditShow()) return;
  if (CellRect(current_.X, current_.Y).IsEmpty()) ClampInView(current_.X, current_.Y);
  if (!editor_) {
    editor_ = CreateEditor();
    // Set here so that the editor knows its grid whatever owner CreateEditor gave it.
    editor_->grid_ = this;
    editor_->SetParent(this);
  }
  editorMode_ = true;
  editor_->UpdateContents();
  editor_->Move(CellRect(current_.X, current_.Y));
  editor_->SelectAll();
  // The editor takes the focus only if the grid has it, so opening it from code does not pull the
  // focus away from another control.
  if (Focused()) editor_->SetFocus();
  Invalidate();
}

void TCustomGrid::HideEditor() {
  if (!editorMode_) return;
  // Cleared first, so a nested call caused by hiding the control or moving the focus returns at
  // once.
  editorMode_ = false;
  // Asked before Hide, because a hidden control loses the focus. The grid takes it back only if
  // the editor had it.
  const bool hadFocus = editor_ && editor_->Focused();
  if (editor_) editor_->Hide();
  if (hadFocus && CanFocus()) SetFocus();
  Invalidate();
}

void TCustomGrid::DoExit() {
  TCustomControl::DoExit();
  Invalidate();
}

// ===== keyboard =====

void TCustomGrid::KeyDown(Word& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (key == 0) return;
  const bool extend = shift.Contains(ssShift) && options_.Contains(goRangeSelect) && !options_.Contains(goRowSelect);
  const bool ctrl = shift.Contains(ssCtrl);
  Integer col = current_.X, row = current_.Y;
  const Integer page = std::max(VisibleRowCount(), 1);
  bool move = true;
  switch (ColumnStepKey(key)) {
    case VK_UP: --row; break;
    case VK_DOWN: ++row; break;
    case VK_LEFT:
      if (EditorMode()) return;
      --col;
      break;
    case VK_RIGHT:
      if (EditorMode()) return;
      ++col;
      break;
    case VK_PRIOR:
      row -= page;
      // View and current row move by the same page, so the cell keeps its place on screen: with a
      // page of 5, top row 10 and row 12 become 5 and 7. Near the ends clamping lets the two
      // differ.
      SetTopRow(TopRow() - page);
      break;
    case VK_NEXT:
      row += page;
      SetTopRow(TopRow() + page);
      break;
    case VK_HOME:
      if (EditorMode()) return;
      if (ctrl) row = fixedRows_;
      col = fixedCols_;
      break;
    case VK_END:
      if (EditorMode()) return;
      if (ctrl) row = rowCount_ - 1;
      col = colCount_ - 1;
      break;
    // Steps through the scrolling cells in reading order and wraps at row ends: with 5 columns, 1
    // of them fixed, Tab from column 4 of row 2 goes to column 1 of row 3. At the first or last
    // cell it stays put, but the key is still consumed.
    case VK_TAB:
      if (!options_.Contains(goTabs)) return;
      if (shift.Contains(ssShift)) {
        if (col > fixedCols_) {
          --col;
        } else if (row > fixedRows_) {
          --row;
          col = colCount_ - 1;
        }
      } else if (col < colCount_ - 1) {
        ++col;
      } else if (row < rowCount_ - 1) {
        ++row;
        col = fixedCols_;
      }
      MoveCurrent(std::clamp(col, fixedCols_, colCount_ - 1), std::clamp(row, fixedRows_, rowCount_ - 1), true, true);
      key = 0;
      return;
    case VK_F2:
      if (options_.Contains(goEditing)) ShowEditor();
      move = false;
      break;
    case VK_RETURN:
      if (options_.Contains(goEditing)) {
        if (EditorMode())
          HideEditor();
        else
          ShowEditor();
      }
      move = false;
      break;
    case VK_ESCAPE:
      if (EditorMode()) {
        if (editor_) editor_->UpdateContents();  // back to the cell's text
        HideEditor();
      }
      move = false;
      break;
    default:
      move = false;
      break;
  }
  if (!move) return;
  col = std::clamp(col, fixedCols_, std::max(colCount_ - 1, fixedCols_));
  row = std::clamp(row, fixedRows_, std::max(rowCount_ - 1, fixedRows_));
  MoveCurrent(col, row, !extend, true);
}

void TCustomGrid::KeyPress(WideChar& key) {
  TCustomControl::KeyPress(key);
  // Backspace starts an edit as a typed character does.
  if (key == 0 || !options_.Contains(goEditing) || EditorMode() || (key < 32 && key != 8)) return;
  ShowEditor();
  // ShowEditor may have refused, and then the key must stay as it is. Once the character is handed
  // on it is cleared here, so it is not handled twice.
  if (EditorMode() && editor_ && editor_->HandleAllocated()) {
    // The typed character goes to the editor as a typed key goes, through
    // its own character handling (a case or number rule sees it too), into
    // the text as the editor left it on entry: all selected, or the caret
    // at the end.
    PostMessage(editor_->Handle(), WM_CHAR, static_cast<WPARAM>(key), 0);
    key = 0;
  }
}

// ===== mouse =====

void TCustomGrid::CalcSizingState(Integer x, Integer y, TGridState& state, Integer& index, Integer& sizingPos,
                                  Integer& sizingOfs) {
  x = LayoutX(x);
  state = gsNormal;
  index = -1;
  Integer fixedWidth = 0, fixedHeight = 0;
  for (Integer c = 0; c < fixedCols_; ++c) fixedWidth += ColWidths(c) + gridLineWidth_;
  for (Integer r = 0; r < fixedRows_; ++r) fixedHeight += RowHeights(r) + gridLineWidth_;
  if (options_.Contains(goColSizing) && y < fixedHeight) {
    for (Integer c = 0; c < colCount_; ++c) {
      if (c >= fixedCols_ && c < topLeft_.X) continue;
      const Integer edge = ColumnLeft(c) + ColWidths(c);
      if (edge > ClientRect().Width() + SizingMargin) break;
      if (std::abs(x - edge) <= SizingMargin) {
        state = gsColSizing;
        index = c;
        sizingPos = edge;
        sizingOfs = edge - x;
        return;
      }
    }
  }
  if (options_.Contains(goRowSizing) && x < fixedWidth) {
    for (Integer r = 0; r < rowCount_; ++r) {
      if (r >= fixedRows_ && r < topLeft_.Y) continue;
      const Integer edge = RowTop(r) + RowHeights(r);
      if (edge > ClientRect().Height() + SizingMargin) break;
      if (std::abs(y - edge) <= SizingMargin) {
        state = gsRowSizing;
        index = r;
        sizingPos = edge;
        sizingOfs = edge - y;
        return;
      }
    }
  }
}

// Decides what a left press starts. Edges are tested before cells, because the sizing margin
// overlaps the cells beside it. A press on a fixed row or column may start moving a column or row,
// and one on a scrolling cell moves the current cell. The inherited call comes last, so whatever
// it triggers already sees the new cell and state.
void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  if (CanFocus() && !Focused() && !(editor_ && editor_->Focused())) SetFocus();
  if (button == mbLeft) {
    TGridState sizing = gsNormal;
    Integer index = -1;
    CalcSizingState(x, y, sizing, index, sizingPos_, sizingOfs_);
    if (sizing != gsNormal) {
      state_ = sizing;
      sizingIndex_ = index;
    } else {
      const TGridCoord cell = MouseCoord(x, y);
      if (cell.X >= 0) {
        const bool fixedCol = cell.X < fixedCols_, fixedRow = cell.Y < fixedRows_;
        if (fixedRow && !fixedCol && options_.Contains(goColMoving)) {
          state_ = gsColMoving;
          moveIndex_ = movePos_ = cell.X;
        } else if (fixedCol && !fixedRow && options_.Contains(goRowMoving)) {
          state_ = gsRowMoving;
          moveIndex_ = movePos_ = cell.Y;
        } else if (!fixedCol && !fixedRow) {
          const bool extend = shift.Contains(ssShift) && options_.Contains(goRangeSelect);
          if (shift.Contains(ssDouble)) {
            if (options_.Contains(goEditing)) ShowEditor();
          } else {
            MoveCurrent(cell.X, cell.Y, !extend, true);
            if (options_.Contains(goRangeSelect)) state_ = gsSelecting;
            if (options_.Contains(goEditing) && options_.Contains(goAlwaysShowEditor)) ShowEditor();
          }
        }
      }
    }
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

// Carries on what MouseDown started. A selection grows as the mouse reaches new cells, with the
// anchor kept. Sizing and moving just record the latest position, and MouseUp applies it.
// Otherwise the cursor shows whether a press here would size something.
void TCustomGrid::MouseMove(TShiftState shift, Integer x, Integer y) {
  switch (state_) {
    case gsSelecting: {
      const TGridCoord cell = MouseCoord(x, y);
      if (cell.X >= fixedCols_ && cell.Y >= fixedRows_ && (cell.X != current_.X || cell.Y != current_.Y))
        MoveCurrent(cell.X, cell.Y, false, true);
      break;
    }
    case gsColSizing:
    case gsRowSizing:
      sizingPos_ = (state_ == gsColSizing ? LayoutX(x) : y) + sizingOfs_;
      break;
    case gsColMoving:
    case gsRowMoving: {
      const TGridCoord cell = MouseCoord(x, y);
      const Integer at = state_ == gsColMoving ? cell.X : cell.Y;
      const Integer first = state_ == gsColMoving ? fixedCols_ : fixedRows_;
      // Fixed cells, and -1 for a point outside the cells, are not valid targets, so the last
      // valid one is kept.
      if (at >= first) movePos_ = at;
      break;
    }
    default: {
      TGridState sizing = gsNormal;
      Integer index = -1, pos = 0, ofs = 0;
      CalcSizingState(x, y, sizing, index, pos, ofs);
      SetCursor(sizing == gsColSizing ? crHSplit : sizing == gsRowSizing ? crVSplit : crDefault);
      break;
    }
  }
  TCustomControl::MouseMove(shift, x, y);
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  switch (state_) {
    case gsColSizing:
      // The new width is the distance from the column's left edge to the dragged edge: an edge
      // dropped at 102 for a column starting at 65 gives 37. Dragging past the left edge gives 0,
      // not a negative width.
      SetColWidths(sizingIndex_, std::max(sizingPos_ - ColumnLeft(sizingIndex_), 0));
      break;
    case gsRowSizing:
      SetRowHeights(sizingIndex_, std::max(sizingPos_ - RowTop(sizingIndex_), 0));
      break;
    case gsColMoving:
      if (movePos_ >= 0 && movePos_ != moveIndex_) MoveColumn(moveIndex_, movePos_);
      break;
    case gsRowMoving:
      if (movePos_ >= 0 && movePos_ != moveIndex_) MoveRow(moveIndex_, movePos_);
      break;
    default:
      break;
  }
  state_ = gsNormal;
  sizingIndex_ = moveIndex_ = movePos_ = -1;
  TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomGrid::DblClick() {
  TCustomControl::DblClick();
  if (options_.Contains(goEditing) && !EditorMode()) ShowEditor();
}

// A wheel notch moves the current cell by one row, and the view follows through MoveCurrent. A
// delta of 240 is two notches, so row 10 becomes 8. Less than one notch is reported as not
// handled.
bool TCustomGrid::DoMouseWheel(TShiftState shift, Integer wheelDelta, TPoint mousePos) {
  if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  const Integer steps = wheelDelta / WHEEL_DELTA;
  if (steps == 0) return false;
  const Integer row = std::clamp(current_.Y - steps, fixedRows_, std::max(rowCount_ - 1, fixedRows_));
  MoveCurrent(current_.X, row, true, true);
  return true;
}

// ===== TStringGrid =====

// The grid's own store: rows of texts and objects.
class TStringGrid::OwnStore final : public TStringGridStore {
 public:
  // Lines are only as long as their last stored column needs, so a column past the end reads as
  // empty. The row is not checked here; TStringGrid checks it before calling.
  AnsiString GetCell(Integer col, Integer row) const override {
    const Line& l = rows_[row];
    return col < static_cast<Integer>(l.texts.size()) ? l.texts[col] : AnsiString();
  }
  void SetCell(Integer col, Integer row, const AnsiString& value) override {
    Line& l = rows_[row];
    if (col >= static_cast<Integer>(l.texts.size())) {
      // Clearing a cell that was not stored needs no room, so wide and mostly empty rows stay
      // short.
      if (value.empty()) return;
      l.texts.resize(col + 1);
    }
    l.texts[col] = value;
  }
  void* GetObject(Integer col, Integer row) const override {
    const Line& l = rows_[row];
    return col < static_cast<Integer>(l.objects.size()) ? l.objects[col] : nullptr;
  }
  void SetObject(Integer col, Integer row, void* object) override {
    Line& l = rows_[row];
    if (col >= static_cast<Integer>(l.objects.size())) {
      if (object == nullptr) return;
      l.objects.resize(col + 1, nullptr);
    }
    l.objects[col] = object;
  }
  // Cuts off what lies outside the new size, so text in removed columns does not reappear when the
  // grid grows again. Short lines are not padded on growth.
  void SizeChanged(Integer colCount, Integer rowCount) override {
    rows_.resize(rowCount);
    for (Line& l : rows_) {
      if (static_cast<Integer>(l.texts.size()) > colCount) l.texts.resize(colCount);
      if (static_cast<Integer>(l.objects.size()) > colCount) l.objects.resize(colCount);
    }
  }
  void MoveColumn(Integer fromIndex, Integer toIndex) override {
    for (Line& l : rows_) {
      // Lines may be shorter than either index, so they are padded first; std::rotate needs both
      // places to exist.
      const Integer need = std::max(fromIndex, toIndex) + 1;
      if (static_cast<Integer>(l.texts.size()) < need) l.texts.resize(need);
      if (static_cast<Integer>(l.objects.size()) < need) l.objects.resize(need, nullptr);
      Rotate(l.texts, fromIndex, toIndex);
      Rotate(l.objects, fromIndex, toIndex);
    }
  }
  void MoveRow(Integer fromIndex, Integer toIndex) override { Rotate(rows_, fromIndex, toIndex); }

 private:
  struct Line {
    std::vector<AnsiString> texts;
    std::vector<void*> objects;
  };
  // Takes the item at from out and puts it at to, shifting those between by one. For a, b, c, d,
  // moving 0 to 2 gives b, c, a, d, and moving 2 to 0 gives c, a, b, d. Equal indices leave the
  // order as it is.
  template <typename V>
  static void Rotate(V& v, Integer from, Integer to) {
    if (from < to)
      std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
    else
      std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
  }
  std::vector<Line> rows_;
};

// A row or a column of the grid as a string list.
class TStringGrid::LineView : public rtl::TStrings {
 public:
  LineView(TStringGrid* grid, Integer index, bool isRow) : grid_(grid), index_(index), isRow_(isRow) {}
  // A row has one entry per column and a column one per row. The count is read from the grid on
  // each call, so a view follows later changes of size.
  Integer Count() const override { return isRow_ ? grid_->ColCount() : grid_->RowCount(); }
  AnsiString Get(Integer i) const override {
    Check(i);
    return isRow_ ? grid_->Cells(i, index_) : grid_->Cells(index_, i);
  }
  void Put(Integer i, const AnsiString& s) override {
    Check(i);
    if (isRow_)
      grid_->SetCells(i, index_, s);
    else
      grid_->SetCells(index_, i, s);
  }
  void* GetObject(Integer i) const override {
    Check(i);
    return isRow_ ? grid_->Objects(i, index_) : grid_->Objects(index_, i);
  }
  void PutObject(Integer i, void* object) override {
    Check(i);
    if (isRow_)
      grid_->SetObjects(i, index_, object);
    else
      grid_->SetObjects(index_, i, object);
  }
  // The list's length is that of the grid, so adding or removing lines is refused; the texts can
  // still be replaced.
  void Insert(Integer, const AnsiString&) override {
    throw EInvalidGridOperation("A grid's row or column has one line per cell");
  }
  void Delete(Integer) override { throw EInvalidGridOperation("A grid's row or column has one line per cell"); }
  void Clear() override {
    for (Integer i = 0; i < Count(); ++i) {
      Put(i, AnsiString());
      PutObject(i, nullptr);
    }
  }
  // The number of cells stays fixed: a longer source is cut off, and cells beyond a shorter one
  // are cleared along with their objects.
  void Assign(const rtl::TStrings& source) override {
    for (Integer i = 0; i < Count(); ++i) {
      Put(i, i < source.Count() ? source.Get(i) : AnsiString());
      PutObject(i, i < source.Count() ? source.GetObject(i) : nullptr);
    }
  }

 private:
  void Check(Integer i) const {
    if (i < 0 || i >= Count()) IndexError(i);
  }
  TStringGrid* grid_;  // owns this view
  Integer index_;
  bool isRow_;
};

TStringGrid::TStringGrid(TComponent* owner)
    : TDrawGrid(owner), ownStore_(std::make_unique<OwnStore>()), store_(ownStore_.get()) {
  // The store does not exist yet while the base constructors run, so it is given the grid's
  // initial size here.
  store_->SizeChanged(ColCount(), RowCount());
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::CheckCell(Integer col, Integer row) const {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) throw EInvalidGridOperation("Grid index out of range");
}

AnsiString TStringGrid::Cells(Integer col, Integer row) const {
  CheckCell(col, row);
  return store_->GetCell(col, row);
}

void TStringGrid::SetCells(Integer col, Integer row, const AnsiString& value) {
  CheckCell(col, row);
  store_->SetCell(col, row, value);
  // An open editor on this cell would go on showing the old text, so it is reloaded.
  // UpdateContents keeps that from being written back.
  if (EditorMode() && col == Col() && row == Row() && InplaceEditor()) InplaceEditor()->UpdateContents();
  InvalidateCell(col, row);
}

void* TStringGrid::Objects(Integer col, Integer row) const {
  CheckCell(col, row);
  return store_->GetObject(col, row);
}

void TStringGrid::SetObjects(Integer col, Integer row, void* object) {
  CheckCell(col, row);
  store_->SetObject(col, row, object);
}

// The view is made on first request and kept in rowViews_, so repeated calls return the same
// object. The reference holds until the row count drops to this index or below, when
// StoreSizeChanged deletes the view. Checking column 0 is enough, as a grid has at least one
// column.
rtl::TStrings& TStringGrid::Rows(Integer row) {
  CheckCell(0, row);
  auto& view = rowViews_[row];
  if (!view) view = std::make_unique<LineView>(this, row, true);
  return *view;
}

rtl::TStrings& TStringGrid::Cols(Integer col) {
  CheckCell(col, 0);
  auto& view = colViews_[col];
  if (!view) view = std::make_unique<LineView>(this, col, false);
  return *view;
}

// Switches to another cell store, or back to the grid's own for null. An outside store is held by
// plain pointer and must live as long as the grid uses it. The own store keeps its contents
// meanwhile but misses size changes, so the chosen store is brought to the current size here.
void TStringGrid::SetCellStore(TStringGridStore* store) {
  store_ = store ? store : ownStore_.get();
  store_->SizeChanged(ColCount(), RowCount());
  Invalidate();
}

void TStringGrid::DrawCell(Integer col, Integer row, const TRect& r, TGridDrawState state) {
  if (DefaultDrawing()) {
    TCanvas* c = Canvas();
    // With a clear brush TextRect does not fill the rectangle, so the background or highlight that
    // Paint has drawn stays visible behind the text. It is set back to solid because the fills
    // after this use the same brush.
    c->Brush()->SetStyle(bsClear);
    c->TextRect(r, r.Left + 2, r.Top + 2, Cells(col, row));
    c->Brush()->SetStyle(bsSolid);
  }
  // Called after the text is drawn, so an OnDrawCell handler paints on top of it.
  TDrawGrid::DrawCell(col, row, r, state);
}

AnsiString TStringGrid::GetEditText(Integer col, Integer row) {
  AnsiString value = Cells(col, row);
  if (OnGetEditText) OnGetEditText(this, col, row, value);
  return value;
}

void TStringGrid::SetEditText(Integer col, Integer row, const AnsiString& value) {
  // Written straight to the store and not through SetCells, which would reload the open editor on
  // each typed character and disturb the typing.
  store_->SetCell(col, row, value);
  TDrawGrid::SetEditText(col, row, value);
  InvalidateCell(col, row);
}

// Runs after the counts have changed, so ColCount and RowCount already give the new size for the
// store.
void TStringGrid::StoreSizeChanged(Integer oldColCount, Integer oldRowCount) {
  TDrawGrid::StoreSizeChanged(oldColCount, oldRowCount);
  store_->SizeChanged(ColCount(), RowCount());
  // Views of rows and columns that are gone would read past the grid.
  rowViews_.erase(rowViews_.lower_bound(RowCount()), rowViews_.end());
  colViews_.erase(colViews_.lower_bound(ColCount()), colViews_.end());
}

void TStringGrid::StoreMoveColumn(Integer fromIndex, Integer toIndex) {
  // The widths and the cell contents are kept apart, so both have to make the same move for a
  // column to keep its width.
  TDrawGrid::StoreMoveColumn(fromIndex, toIndex);
  store_->MoveColumn(fromIndex, toIndex);
}

void TStringGrid::StoreMoveRow(Integer fromIndex, Integer toIndex) {
  TDrawGrid::StoreMoveRow(fromIndex, toIndex);
  store_->MoveRow(fromIndex, toIndex);
}

}  // namespace vcl
