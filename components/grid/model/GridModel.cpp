/*
 * Stores the grid's cells as rows of text with optional per-cell properties, and builds merged
 * blocks, display text, fixed rows and hidden rows on that store. Shown rows sit in rows_, hidden
 * ones in hidden_, sorted by real number; a display number counts shown rows, a real number counts
 * both. Hiding moves a row's handle from one list to the other, then updates the marks, the
 * removed rows and the row count in that order. Display text is read from the base cell of a
 * merged block and then passes through the display callbacks.
 */
#include "grid/model/GridModel.h"

#include <algorithm>
#include <functional>

#include "grid/model/GridUtils.h"

#include "rtl/Exceptions.h"

namespace grid {

namespace {

// Cell returns a reference, so the empty string it falls back on has to outlive the call.
const AnsiString& EmptyText() {
  static const AnsiString empty;
  return empty;
}

}  // namespace

// ===== TGridRow =====

TGridRow::TGridRow(Integer height) : Height(height) {}
TGridRow::~TGridRow() = default;

// Columns past the stored ones, and negative ones, read as empty. The reference points into the
// row, so it must not be kept across a SetCell that grows the row or across a column insert or
// removal.
const AnsiString& TGridRow::Cell(Integer col) const {
  return col >= 0 && col < StoredCount() ? cells_[col] : EmptyText();
}

// A row stores cells no further than it has needed, so an empty text past the end adds nothing.
// With two cells stored, a text for column 4 grows the row to five cells and leaves 2 and 3 empty.
// The column must not be negative.
void TGridRow::SetCell(Integer col, AnsiString text, Integer columns) {
  if (col >= StoredCount()) {
    if (text.empty()) return;
    // A row filled column by column would otherwise grow its cells several
    // times over; the first cell makes room for the whole row at once.
    if (cells_.capacity() == 0) cells_.reserve(static_cast<size_t>(std::max(col + 1, columns)));
    cells_.resize(col + 1);
  }
  cells_[col] = std::move(text);
}

TCellProperties* TGridRow::Props(Integer col) const {
  return col >= 0 && col < StoredPropsCount() ? props_[col].get() : nullptr;
}

// Takes ownership and frees the object that was in the slot, so passing null is how a slot is
// cleared.
void TGridRow::SetProps(Integer col, std::unique_ptr<TCellProperties> props) {
  if (col >= StoredPropsCount()) {
    if (!props) return;
    props_.resize(col + 1);
  }
  props_[col] = std::move(props);
}

// Leaves an empty slot behind instead of closing the gap, so the columns after it keep their
// places.
std::unique_ptr<TCellProperties> TGridRow::TakeProps(Integer col) {
  if (col >= StoredPropsCount()) return nullptr;
  return std::move(props_[col]);
}

void TGridRow::Truncate(Integer count) {
  // The comparison keeps resize from growing a short row: with three cells stored, a count of five
  // changes nothing.
  if (count < StoredCount()) cells_.resize(count);
  if (count < StoredPropsCount()) props_.resize(count);
}

void TGridRow::InsertColumns(Integer col, Integer count) {
  if (col < StoredCount()) cells_.insert(cells_.begin() + col, count, AnsiString());
  if (col < StoredPropsCount()) {
    // One null at a time, because the insert that takes a count copies its value and a unique_ptr
    // can't be copied.
    for (Integer i = 0; i < count; ++i) props_.insert(props_.begin() + col, nullptr);
  }
}

void TGridRow::RemoveColumns(Integer col, Integer count) {
  // Both lists may end before the grid does, each at its own length, so the cut is clamped per
  // list. With four entries, removing three from column 2 erases entries 2 and 3.
  auto cut = [&](auto& v) {
    const Integer n = static_cast<Integer>(v.size());
    if (col >= n) return;
    v.erase(v.begin() + col, v.begin() + std::min(n, col + count));
  };
  cut(cells_);
  cut(props_);
}

// The view is made on first use and kept with the row. It is handed the address of the count, and
// the address given on later calls is ignored, so the first one must stay valid as long as the
// view is used.
TRowStrings& TGridRow::Strings(const Integer* count) {
  if (!view_) view_ = std::make_unique<TRowStrings>(this, count);
  return *view_;
}

// ===== TRowStrings =====

AnsiString TRowStrings::Get(Integer index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return row_->Cell(index);
}

void TRowStrings::Put(Integer index, const AnsiString& s) {
  if (index < 0 || index >= Count()) IndexError(index);
  row_->SetCell(index, s, Count());
}

// Hands out the TCellProperties as an untyped pointer, null for a cell without any; the row keeps
// ownership.
void* TRowStrings::GetObject(Integer index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return row_->Props(index);
}

void TRowStrings::PutObject(Integer, void*) {
  throw rtl::EInvalidOperation("The properties of a grid row are set through the grid");
}

void TRowStrings::Insert(Integer, const AnsiString&) {
  throw rtl::EInvalidOperation("A grid row has one line per column");
}

void TRowStrings::Delete(Integer) { throw rtl::EInvalidOperation("A grid row has one line per column"); }

// The columns fix the number of lines, so clearing blanks the texts and leaves the cell properties
// alone.
void TRowStrings::Clear() {
  for (Integer i = 0; i < Count(); ++i) row_->SetCell(i, AnsiString());
}

// Fits the source to the row: lines past the last column are dropped, columns past the source's
// end are blanked. Two lines assigned to a four-column row blank columns 2 and 3.
void TRowStrings::Assign(const rtl::TStrings& source) {
  for (Integer i = 0; i < Count(); ++i) row_->SetCell(i, i < source.Count() ? source.Get(i) : AnsiString(), Count());
}

// ===== TGridModel: the string grid underneath =====

TGridModel::TGridModel() : columnVisible_(VisibilityEntries, true) {
  colWidths_.assign(colCount_, defaultColWidth_);
  for (Integer r = 0; r < 5; ++r) rows_.push_back(std::make_unique<TGridRow>(defaultRowHeight_));
  fixedRowHeight_ = defaultRowHeight_;
  // A change in the list of auto-merge columns rebuilds the merged blocks at once.
  autoMergeColumns_.OnChange = [this](TIntList*, Integer, Integer) { ApplyAutoMerge(); };
}

TGridModel::~TGridModel() = default;

void TGridModel::CheckCell(Integer col, Integer row) const {
  RTL_ASSERT(col >= 0 && col < colCount_);
  RTL_ASSERT(row >= 0 && row < RowCount());
}

void TGridModel::CheckRow(Integer row) const { RTL_ASSERT(row >= 0 && row < RowCount()); }

void TGridModel::CheckCol(Integer col) const { RTL_ASSERT(col >= 0 && col < colCount_); }

// A count below one becomes one. The fixed columns are lowered to leave at least one free: four
// fixed columns in a grid cut to three become two. Hidden rows are truncated along with the shown
// ones, or they would come back with cells past the grid's edge.
void TGridModel::SetGridColCount(Integer count) {
  if (count <= 0) count = 1;
  const Integer old = colCount_;
  if (count == old) return;
  if (fixedCols_ >= count) fixedCols_ = count - 1;
  colCount_ = count;
  colWidths_.resize(count, defaultColWidth_);
  if (count < old) {
    for (auto& row : rows_) row->Truncate(count);
    for (auto& item : hidden_) item.Row().Truncate(count);
  }
  GridSizeChanged(old, RowCount());
}

// Works on the shown rows. Dropped rows are destroyed with their texts and properties, and added
// ones start empty at the default height.
void TGridModel::SetGridRowCount(Integer count) {
  if (count <= 0) count = 1;
  const Integer old = RowCount();
  if (count == old) return;
  if (fixedRows_ >= count) fixedRows_ = count - 1;
  if (count < old) {
    rows_.resize(count);
  } else {
    rows_.reserve(count);
    while (RowCount() < count) rows_.push_back(std::make_unique<TGridRow>(defaultRowHeight_));
  }
  GridSizeChanged(colCount_, old);
}

// The strict form: a count that leaves no free column throws before anything changes. SetFixedCols
// may clamp the count before it gets here.
void TGridModel::SetGridFixedCols(Integer count) {
  if (count < 0) throw EInvalidGridOperation("Grid index out of range");
  if (count >= colCount_) throw EInvalidGridOperation("Fixed column count must be less than column count");
  fixedCols_ = count;
  GridSizeChanged(colCount_, RowCount());
}

void TGridModel::SetGridFixedRows(Integer count) {
  if (count < 0) throw EInvalidGridOperation("Grid index out of range");
  if (count >= RowCount()) throw EInvalidGridOperation("Fixed row count must be less than row count");
  fixedRows_ = count;
  GridSizeChanged(colCount_, RowCount());
}

// Widths set singly are overwritten, since the new default goes to every column.
void TGridModel::SetGridDefaultColWidth(Integer width) {
  defaultColWidth_ = width;
  std::fill(colWidths_.begin(), colWidths_.end(), width);
  InvalidateGrid();
}

void TGridModel::SetGridDefaultRowHeight(Integer height) {
  defaultRowHeight_ = height;
  for (auto& row : rows_) row->Height = height;
  InvalidateGrid();
}

Integer TGridModel::ColWidths(Integer col) const {
  CheckCol(col);
  return colWidths_[col];
}

void TGridModel::SetColWidths(Integer col, Integer width) {
  CheckCol(col);
  colWidths_[col] = width;
  InvalidateGrid();
}

Integer TGridModel::RowHeights(Integer row) const {
  CheckRow(row);
  return rows_[row]->Height;
}

void TGridModel::SetRowHeights(Integer row, Integer height) {
  CheckRow(row);
  rows_[row]->Height = height;
  InvalidateGrid();
}

// The range is half-open and clamped to the grid: from 1 to 3 adds up columns 1 and 2, and an
// empty or reversed range gives 0.
Integer TGridModel::ColumnsWidth(Integer from, Integer to) const {
  Integer sum = 0;
  for (Integer c = std::max(from, 0); c < std::min(to, colCount_); ++c) sum += colWidths_[c];
  return sum;
}

Integer TGridModel::RowsHeight(Integer from, Integer to) const {
  Integer sum = 0;
  for (Integer r = std::max(from, 0); r < std::min(to, RowCount()); ++r) sum += rows_[r]->Height;
  return sum;
}

const AnsiString& TGridModel::GetRawCell(Integer col, Integer row) const {
  CheckCell(col, row);
  return rows_[row]->Cell(col);
}

void TGridModel::SetRawCell(Integer col, Integer row, AnsiString text) {
  CheckCell(col, row);
  rows_[row]->SetCell(col, std::move(text), colCount_);
}

TCellProperties* TGridModel::GetRawObject(Integer col, Integer row) const {
  CheckCell(col, row);
  return rows_[row]->Props(col);
}

// The old object passes to the caller, who owns it from then on; ReplaceCellProperties destroys it
// instead. It has to be taken out first, because SetProps frees what the slot still holds.
std::unique_ptr<TCellProperties> TGridModel::SetRawObject(Integer col, Integer row,
                                                          std::unique_ptr<TCellProperties> object) {
  CheckCell(col, row);
  std::unique_ptr<TCellProperties> old = rows_[row]->TakeProps(col);
  if (object) cellPropertiesExist_ = true;
  rows_[row]->SetProps(col, std::move(object));
  return old;
}

rtl::TStrings& TGridModel::Rows(Integer row) {
  CheckRow(row);
  return rows_[row]->Strings(&colCount_);
}

TGridRow& TGridModel::RowAt(Integer row) {
  CheckRow(row);
  return *rows_[row];
}

const TGridRow& TGridModel::RowAt(Integer row) const {
  CheckRow(row);
  return *rows_[row];
}

void TGridModel::MoveRow(Integer from, Integer to) {
  CheckRow(from);
  CheckRow(to);
  if (from == to) return;
  // The side data rotate with the rows: display marks over the shown rows
  // between, real-numbered data (hidden records included) over the real
  // rows between.
  auto rotate = [](Integer a, Integer b) {
    // Maps a row's old number to its new one when row a moves to b. Moving 1 to 3 turns 1 into 3,
    // 2 into 1 and 3 into 2; numbers outside that stretch stay.
    return [a, b](Integer r) -> Integer {
      if (r == a) return b;
      if (a < b && r > a && r <= b) return r - 1;
      if (a > b && r >= b && r < a) return r + 1;
      return r;
    };
  };
  // Both real numbers are worked out before the remap, which renumbers the hidden records that
  // RealRowIndex reads.
  const Integer realFrom = RealRowIndex(from);
  const Integer realTo = RealRowIndex(to);
  RemapRealRows(rotate(realFrom, realTo));
  if (!MarksReal()) selectionMarks_.RemapRows(rotate(from, to));
  if (from < to)
    std::rotate(rows_.begin() + from, rows_.begin() + from + 1, rows_.begin() + to + 1);
  else
    std::rotate(rows_.begin() + to, rows_.begin() + from, rows_.begin() + from + 1);
  InvalidateGrid();
}

// Exchanges the row handles and nothing else: marks and other data kept by row number stay where
// they are, and repainting is left to the caller.
void TGridModel::SwapRows(Integer row1, Integer row2) {
  CheckRow(row1);
  CheckRow(row2);
  std::swap(rows_[row1], rows_[row2]);
}

// places[i] is the new position of row i, so 2, 0, 1 puts row 0 last. The list has to name each
// position once, as two rows sent to one slot would lose a row; the assertions check this.
void TGridModel::PermuteRows(const std::vector<Integer>& places) {
  RTL_ASSERT(static_cast<Integer>(places.size()) == RowCount());
  std::vector<std::unique_ptr<TGridRow>> moved(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) {
    const Integer to = places[i];
    RTL_ASSERT(to >= 0 && to < RowCount() && !moved[to]);
    moved[to] = std::move(rows_[i]);
  }
  rows_ = std::move(moved);
}

// The target counts after the column has been taken out: moving 1 to 3 turns A B C D into A C D B.
// Hidden rows are changed too, or their cells would stand in the wrong columns once shown again.
void TGridModel::MoveColumn(Integer from, Integer to) {
  CheckCol(from);
  CheckCol(to);
  if (from == to) return;
  auto moveIn = [&](TGridRow& row) {
    // Properties and text are taken out before RemoveColumns, which destroys what the column
    // holds.
    std::unique_ptr<TCellProperties> props = row.TakeProps(from);
    AnsiString text = row.Cell(from);
    row.RemoveColumns(from, 1);
    row.InsertColumns(to, 1);
    // InsertColumns adds nothing to a row that ends before the target. SetCell then grows the row,
    // and is skipped when there is no text to store.
    if (!text.empty()) row.SetCell(to, std::move(text));
    if (props) row.SetProps(to, std::move(props));
  };
  for (auto& row : rows_) moveIn(*row);
  for (auto& item : hidden_) moveIn(item.Row());
  const Integer width = colWidths_[from];
  colWidths_.erase(colWidths_.begin() + from);
  colWidths_.insert(colWidths_.begin() + to, width);
  InvalidateGrid();
}

// ===== Cell property store =====

std::unique_ptr<TCellProperties> TGridModel::NewProperties(Integer col, Integer row) {
  // The grid's own font, colour and word wrap come first, and GetCellDefaults may then change them
  // for this cell. The flag raised here tells ClearCellProperties that there may be something to
  // clear.
  TCellDefaults defaults;
  defaults.Font = Font;
  defaults.BrushColor = Color;
  defaults.WordWrap = wordWrap_;
  GetCellDefaults(col, row, defaults);
  cellPropertiesExist_ = true;
  return std::make_unique<TCellProperties>(this, col, row, defaults);
}

void TGridModel::GetCellDefaults(Integer, Integer, TCellDefaults&) {}

bool TGridModel::HasCellProperties(Integer col, Integer row) const {
  CheckCell(col, row);
  return rows_[row]->Props(col) != nullptr;
}

// Creates the properties on first access, so merely asking allocates an object; HasCellProperties
// and GetRawObject look without creating. The row owns the object, and the reference ends when the
// slot is cleared or replaced.
TCellProperties& TGridModel::CellProperties(Integer col, Integer row) {
  CheckCell(col, row);
  TCellProperties* p = rows_[row]->Props(col);
  if (p == nullptr) {
    std::unique_ptr<TCellProperties> made = NewProperties(col, row);
    p = made.get();
    rows_[row]->SetProps(col, std::move(made));
  }
  return *p;
}

void* TGridModel::GetCellObject(Integer col, Integer row) const {
  const TCellProperties* p = GetRawObject(col, row);
  return p ? p->CellObject : nullptr;
}

void TGridModel::SetCellObject(Integer col, Integer row, void* object) {
  const bool empty = GetDisplayCell(col, row).empty();
  if (empty) SetRawCell(col, row, " ");
  CellProperties(col, row).CellObject = object;
  if (empty) SetRawCell(col, row, AnsiString());
}

TCellGraphic* TGridModel::CellGraphic(Integer col, Integer row) const {
  const TCellProperties* p = GetRawObject(col, row);
  return p ? p->Graphic() : nullptr;
}

void TGridModel::SetCellGraphic(Integer col, Integer row, std::unique_ptr<TCellGraphic> graphic) {
  if (IsDestroying()) return;
  const bool empty = GetDisplayCell(col, row).empty();
  if (empty) SetRawCell(col, row, " ");
  CellProperties(col, row).SetGraphic(std::move(graphic));
  if (empty) SetRawCell(col, row, AnsiString());
}

void TGridModel::ReplaceCellProperties(Integer col, Integer row, std::unique_ptr<TCellProperties> props) {
  CheckCell(col, row);
  if (props) cellPropertiesExist_ = true;
  rows_[row]->SetProps(col, std::move(props));
}

void TGridModel::FreeCellProperties(Integer col, Integer row) {
  CheckCell(col, row);
  rows_[row]->SetProps(col, nullptr);
}

// The range is inclusive and clipped to the grid. Merge data lives in the properties and goes with
// them.
void TGridModel::ClearCellProperties(Integer fromCol, Integer fromRow, Integer toCol, Integer toRow) {
  if (!cellPropertiesExist_ || toCol < fromCol) return;
  fromCol = std::max(fromCol, 0);
  fromRow = std::max(fromRow, 0);
  toCol = std::min(toCol, colCount_ - 1);
  toRow = std::min(toRow, RowCount() - 1);
  for (Integer c = fromCol; c <= toCol; ++c)
    for (Integer r = fromRow; r <= toRow; ++r) rows_[r]->SetProps(c, nullptr);
}

// The store holds each properties object in one slot only, so a slot that
// still holds one after a move is its owner and frees it.
void TGridModel::ClearColumnSlots(Integer col) {
  CheckCol(col);
  for (Integer r = 0; r < RowCount(); ++r) ClearCellSlot(col, r);
}

void TGridModel::ClearRowSlots(Integer row) {
  CheckRow(row);
  for (Integer c = 0; c < colCount_; ++c) ClearCellSlot(c, row);
}

void TGridModel::ClearCellSlot(Integer col, Integer row) {
  CheckCell(col, row);
  // The properties go first. Without them SetDisplayCell writes to this very cell, while a cell
  // still covered by a merged block would pass the empty text on to the block's base.
  rows_[row]->SetProps(col, nullptr);
  SetDisplayCell(col, row, AnsiString());
}

// ===== Merged cells =====

void TGridModel::MergeCells(Integer col, Integer row, Integer numCols, Integer numRows) {
  ++mergeCount_;
  if (numCols <= 0 || numRows <= 0) return;
  CheckCell(col, row);
  CheckCell(col + numCols - 1, row + numRows - 1);
  for (Integer c = col; c < col + numCols; ++c) {
    for (Integer r = row; r < row + numRows; ++r) {
      // Texts are left alone: a covered cell keeps its own in the store, out of sight behind the
      // base's text until the block is split.
      TCellProperties& p = CellProperties(c, r);
      // The base stores how far the block reaches beyond it, the other cells their distance back
      // to the base. A block three wide and two high at column 2, row 1 stores 2 and 1 in its base
      // and 1 and 1 in the cell at column 3, row 2, from which BaseCell gets back to 2, 1.
      if (c == col && r == row) {
        p.IsBaseCell = true;
        p.CellSpanX = numCols - 1;
        p.CellSpanY = numRows - 1;
      } else {
        p.IsBaseCell = false;
        p.CellSpanX = c - col;
        p.CellSpanY = r - row;
      }
      InvalidateCellRect(c, r);
    }
  }
}

void TGridModel::SplitCells(Integer col, Integer row) {
  const TCellCoord base = BaseCell(col, row);
  // Read before the loop, which overwrites the base's spans in its first step.
  const TCellCoord span = CellSpan(base.X, base.Y);
  // Rows or columns may have gone since the merge, so the recorded reach is cut off at the grid's
  // edge.
  const Integer lastCol = std::min(base.X + span.X, colCount_ - 1);
  const Integer lastRow = std::min(base.Y + span.Y, RowCount() - 1);
  for (Integer c = base.X; c <= lastCol; ++c) {
    for (Integer r = base.Y; r <= lastRow; ++r) {
      TCellProperties& p = CellProperties(c, r);
      // Spans of -1 mark a cell as not merged. The properties object stays, and its colours and
      // font with it.
      p.IsBaseCell = true;
      p.CellSpanX = -1;
      p.CellSpanY = -1;
      InvalidateCellRect(c, r);
    }
  }
  --mergeCount_;
}

TCellCoord TGridModel::BaseCell(Integer col, Integer row) const {
  const TCellProperties* p = GetRawObject(col, row);
  // A cell without properties, a base and a split cell each stand for themselves.
  if (p == nullptr || p->IsBaseCell || p->CellSpanX == -1 || p->CellSpanY == -1) return {col, row};
  const TCellCoord base{col - p->CellSpanX, row - p->CellSpanY};
  // A block cut by a removed row or column has no base left inside the
  // grid: the cell stands for itself.
  if (base.X < 0 || base.Y < 0) return {col, row};
  return base;
}

bool TGridModel::IsBaseCellAt(Integer col, Integer row) const {
  const TCellProperties* p = GetRawObject(col, row);
  return p == nullptr || p->IsBaseCell;
}

// True for the base and for covered cells alike, as a covered cell is at least one column or row
// away from its base. A block of a single cell stores 0 and 0 and doesn't count as merged.
bool TGridModel::IsMergedCell(Integer col, Integer row) const {
  const TCellProperties* p = GetRawObject(col, row);
  return p != nullptr && (p->CellSpanX > 0 || p->CellSpanY > 0);
}

bool TGridModel::IsCoveredCell(Integer col, Integer row) const {
  return IsMergedCell(col, row) && !IsBaseCellAt(col, row);
}

// Asks about the whole block through its base. A covered cell in the first column of a wide block
// therefore gets true, although its own offset across is 0.
bool TGridModel::IsMergedHorz(Integer col, Integer row) const {
  if (!HasCellProperties(col, row)) return false;
  return CellSpan(col, row).X > 0;
}

bool TGridModel::IsMergedVert(Integer col, Integer row) const {
  if (!HasCellProperties(col, row)) return false;
  return CellSpan(col, row).Y > 0;
}

// Gives the columns and rows beyond the base, not the block's size: three columns wide gives X =
// 2. The -1 of a split cell is turned into 0, so callers can add the span as it is.
TCellCoord TGridModel::CellSpan(Integer col, Integer row) const {
  if (!HasCellProperties(col, row)) return {0, 0};
  const TCellCoord base = BaseCell(col, row);
  const TCellProperties* p = GetRawObject(base.X, base.Y);
  if (p == nullptr || p->CellSpanX == -1 || p->CellSpanY == -1) return {0, 0};
  return {p->CellSpanX, p->CellSpanY};
}

// Looks at the columns where both rows lie in a vertical block. One column with two different
// blocks is enough for false, and so is the lack of any common block. With rows 1 to 4 merged in
// one column and 1 to 2 and 3 to 4 in another, rows 2 and 3 give false.
bool TGridModel::RowsInSameMerge(Integer row1, Integer row2) const {
  bool same = false;
  for (Integer c = 0; c < colCount_; ++c) {
    if (!IsMergedVert(c, row1) || !IsMergedVert(c, row2)) continue;
    if (BaseCell(c, row1) == BaseCell(c, row2))
      same = true;
    else
      return false;
  }
  return same;
}

void TGridModel::SplitColumnCells(Integer col) {
  Integer r = 0;
  // The last row above the footers needs no look of its own, since a vertical block within these
  // rows starts higher up.
  while (r < RowCount() - fixedFooters_ - 1) {
    if (IsMergedVert(col, r)) {
      // Taken before the split wipes it. A block over rows 2 to 4 has a span of 2, so the walk
      // goes on at row 5.
      const Integer span = CellSpan(col, r).Y;
      SplitCells(col, r);
      r += span + 1;
    } else {
      ++r;
    }
  }
}

void TGridModel::SplitAllColumnCells() {
  for (Integer c = 0; c < colCount_; ++c) SplitColumnCells(c);
}

// Merges runs of equal neighbours between the fixed rows and the footers; equal empty texts count
// as well. Unless the column is the first, two rows join only where they already share a block, so
// its groups stay inside those of the columns before it.
void TGridModel::MergeColumnCells(Integer col, bool first) {
  const Integer fixed = FixedRows();
  Integer start = fixed;
  Integer run = 1;
  const Integer last = RowCount() - fixedFooters_ - 1;
  for (Integer r = fixed + 1; r <= last; ++r) {
    // The open run is not merged yet, so both rows still show their own texts here.
    if (GetDisplayCell(col, r) == GetDisplayCell(col, r - 1) && (first || RowsInSameMerge(r, r - 1))) {
      ++run;
    } else {
      if (run > 1) MergeCells(col, start, 1, run);
      start = r;
      run = 1;
    }
  }
  // The loop closes a run when the next row differs, so a run that reaches the last row is closed
  // here.
  if (run > 1) MergeCells(col, start, 1, run);
}

// The order of the list matters: the first column within the grid groups by text alone, the later
// ones divide those groups further. A number outside the grid is passed over and doesn't use up
// the role of the first.
void TGridModel::MergeAutoColumns() {
  bool first = true;
  for (Integer col : autoMergeColumns_.Values()) {
    if (col < 0 || col >= colCount_) continue;
    MergeColumnCells(col, first);
    first = false;
  }
}

// The split has to come first. A covered cell shows its base's text, so cells whose own texts have
// become different would still compare equal and stay joined. Vertical blocks made through
// MergeCells are undone as well.
void TGridModel::ApplyAutoMerge() {
  SplitAllColumnCells();
  MergeAutoColumns();
}

// ===== Display text =====

void TGridModel::GetDisplText(Integer col, Integer row, AnsiString& value) {
  if (OnGetDisplText) OnGetDisplText(col, row, value);
}

void TGridModel::GetDisplWideText(Integer col, Integer row, WideString& value) {
  if (OnGetDisplWideText) OnGetDisplWideText(col, row, value);
}

AnsiString TGridModel::GetDisplayCell(Integer col, Integer row) {
  AnsiString text;
  DisplayCellInto(col, row, text);
  return text;
}

// A covered cell shows its base's text, and the callbacks are given the base's column and row.
// Rows from displayRowLimit_ on return the stored text untouched.
void TGridModel::DisplayCellInto(Integer col, Integer row, AnsiString& text) {
  CheckCell(col, row);
  if (HasCellProperties(col, row)) {
    const TCellCoord base = BaseCell(col, row);
    col = base.X;
    row = base.Y;
  }
  text.assign(rows_[row]->Cell(col));
  if (row < displayRowLimit_) {
    GetDisplText(col, row, text);
    // The wide callback works on what the narrow one left. The check spares other grids the
    // decoding and encoding of each text.
    if (HasDisplWideText()) {
      WideString wide = DecodeWideText(text);
      GetDisplWideText(col, row, wide);
      text = EncodeWideText(wide);
    }
  }
}

// Stores the text as given; the display callbacks act on reading, so what is read back can differ.
// In a merged block the text goes to the base, because that is the cell DisplayCellInto reads.
void TGridModel::SetDisplayCell(Integer col, Integer row, const AnsiString& value) {
  CheckCell(col, row);
  if (HasCellProperties(col, row)) {
    const TCellCoord base = BaseCell(col, row);
    rows_[base.Y]->SetCell(base.X, value, colCount_);
    CellTextChanged(base.X, base.Y);
    if (HasParent()) InvalidateCellRect(col, row);
  } else {
    rows_[row]->SetCell(col, value, colCount_);
  }
  // Comes after the text is stored, so the footer update finds the new value.
  if (footerRowShown_ && row == RowCount() - 1) FooterChanged();
}

WideString TGridModel::GetCellWideText(Integer col, Integer row) { return DecodeWideText(GetDisplayCell(col, row)); }

// ===== Cell look accessors =====

TColor TGridModel::Colors(Integer col, Integer row) const {
  const TCellProperties* p = GetRawObject(col, row);
  return p ? p->BrushColor() : clNone;
}

void TGridModel::SetColors(Integer col, Integer row, TColor value) {
  CellProperties(col, row).SetBrushColor(value);
  if (!IsUpdating()) RepaintCell(DisplColIndex(col), row);
}

void TGridModel::SetColorsTo(Integer col, Integer row, TColor value) {
  CellProperties(col, row).SetBrushColorTo(value);
  RepaintCell(DisplColIndex(col), row);
}

void TGridModel::SetFontColors(Integer col, Integer row, TColor value) {
  CellProperties(col, row).FontColor = value;
  RepaintCell(DisplColIndex(col), row);
}

void TGridModel::SetRowColor(Integer row, TColor value) {
  CheckRow(row);
  for (Integer c = FixedCols(); c < colCount_; ++c) {
    // clNone drops the whole properties object, and with it the font, merge data and cell object,
    // not just the colour.
    if (value == clNone)
      FreeCellProperties(c, row);
    else
      CellProperties(c, row).SetBrushColor(value);
  }
  RepaintRow(row);
}

void TGridModel::SetRowColorTo(Integer row, TColor value) {
  CheckRow(row);
  for (Integer c = FixedCols(); c < colCount_; ++c) {
    if (value == clNone)
      FreeCellProperties(c, row);
    else
      CellProperties(c, row).SetBrushColorTo(value);
  }
  RepaintRow(row);
}

void TGridModel::SetRowFontColor(Integer row, TColor value) {
  CheckRow(row);
  for (Integer c = FixedCols(); c < colCount_; ++c) {
    if (value == clNone) {
      // A cell with a background colour keeps its properties, since freeing them would lose that
      // colour; its font colour then stays as it was.
      if (Colors(c, row) == clNone) FreeCellProperties(c, row);
    } else {
      CellProperties(c, row).FontColor = value;
    }
  }
  RepaintRow(row);
}

// Goes through CellProperties, so asking creates the object for a cell that had none.
bool TGridModel::ReadOnly(Integer col, Integer row) { return CellProperties(col, row).ReadOnly; }

void* TGridModel::CellControl(Integer col, Integer row) const {
  const TCellProperties* p = GetRawObject(col, row);
  return p ? p->Control : nullptr;
}

// ===== Dimensions and fixed cells =====

void TGridModel::SetRowCount(Integer count) {
  SetGridRowCount(count);
  // A smaller grid may have lowered the fixed rows, and the remembered count returns once there is
  // room. With 3 remembered, a cut to two rows leaves one fixed row, and a later count of ten
  // restores all three.
  if (rememberedFixedRows_ < RowCount() && fixedRowAlways_) SetFixedRows(rememberedFixedRows_);
  largestRowCount_ = std::max(largestRowCount_, RowCount());
  displayRowLimit_ = RowCount();
}

void TGridModel::SetColCount(Integer count) {
  SetGridColCount(count);
  if (rememberedFixedCols_ < colCount_ && fixedColAlways_) SetFixedCols(rememberedFixedCols_);
  largestColCount_ = std::max(largestColCount_, colCount_);
}

// A stored 0 is reported as 1 while fixedRowAlways_ is set, so this can differ from fixedRows_.
Integer TGridModel::FixedRows() const { return fixedRows_ == 0 && fixedRowAlways_ ? 1 : fixedRows_; }

Integer TGridModel::FixedCols() const { return fixedCols_ == 0 && fixedColAlways_ ? 1 : fixedCols_; }

void TGridModel::SetFixedRows(Integer count) {
  Integer v = count;
  // Without the flag a count that is too large goes on unchanged, and SetGridFixedRows throws.
  if (v >= RowCount() && fixedRowAlways_) v = RowCount() - 1;
  SetGridFixedRows(v);
  // The count asked for is remembered, not the clamped one, so that SetRowCount can bring it back
  // later.
  if (!IsLoading()) rememberedFixedRows_ = count;
}

void TGridModel::SetFixedCols(Integer count) {
  Integer v = count;
  if (v >= colCount_ && fixedColAlways_) v = colCount_ - 1;
  SetGridFixedCols(v);
  if (!IsLoading()) rememberedFixedCols_ = count;
}

void TGridModel::SetDefaultRowHeight(Integer height) {
  SetGridDefaultRowHeight(height);
  if (IsDesigning()) fixedRowHeight_ = height;
}

void TGridModel::SetFixedColWidth(Integer width) {
  if (IsLoading() || width == defaultColWidth_) return;
  for (Integer c = 0; c < std::min(FixedCols(), colCount_); ++c) colWidths_[c] = width;
  InvalidateGrid();
}

void TGridModel::SetFixedRowHeight(Integer height) {
  fixedRowHeight_ = height;
  if (IsLoading()) return;
  // The default height is applied through SetDefaultRowHeight, which resets the shown rows below
  // the fixed ones too.
  if (height == defaultRowHeight_) {
    SetDefaultRowHeight(height);
    return;
  }
  for (Integer r = 0; r < std::min(FixedRows(), RowCount()); ++r) rows_[r]->Height = height;
  InvalidateGrid();
}

void TGridModel::SetFixedFooters(Integer count) {
  fixedFooters_ = count;
  InvalidateGrid();
}

void TGridModel::SetFixedRightCols(Integer count) {
  fixedRightCols_ = count;
  InvalidateGrid();
}

void TGridModel::SetWordWrap(bool value) {
  wordWrap_ = value;
  if (!IsUpdating()) InvalidateGrid();
}

// SetFixedRows and SetFixedCols remember nothing while the grid is loading; this takes over the
// loaded counts afterwards.
void TGridModel::RememberLoadedDimensions() {
  rememberedFixedRows_ = fixedRows_;
  rememberedFixedCols_ = fixedCols_;
  largestRowCount_ = RowCount();
}

bool TGridModel::IsFixedByCount(Integer col, Integer row) const {
  return (fixedRowAlways_ && row <= rememberedFixedRows_ && RowCount() == rememberedFixedRows_) ||
         (fixedColAlways_ && col < rememberedFixedCols_ && colCount_ == rememberedFixedCols_) ||
         col < FixedCols() || row < FixedRows();
}

// ===== Hidden rows =====

Integer TGridModel::HiddenBefore(Integer realRow) const {
  // A binary search, so hidden_ must stay sorted by Idx. The result is both the number of hidden
  // rows before realRow and the place where its record belongs: with 2 and 5 hidden, row 5 gives 1
  // and row 6 gives 2.
  const auto it = std::lower_bound(hidden_.begin(), hidden_.end(), realRow,
                                   [](const TGridItem& item, Integer r) { return item.Idx < r; });
  return static_cast<Integer>(it - hidden_.begin());
}

Integer TGridModel::FindHidden(Integer realRow) const {
  const Integer i = HiddenBefore(realRow);
  return i < NumHiddenRows() && hidden_[i].Idx == realRow ? i : -1;
}

void TGridModel::AddHiddenRecord(TGridItem item) {
  const Integer at = HiddenBefore(item.Idx);
  RTL_ASSERT(at == NumHiddenRows() || hidden_[at].Idx != item.Idx);
  // Inserting shifts the records behind it and may move the whole list, so pointers into hidden_
  // don't survive this. HideRows collects its pointers after the last insert for that reason.
  hidden_.insert(hidden_.begin() + at, std::move(item));
}

std::vector<std::unique_ptr<TGridRow>> TGridModel::ExtractRows(const std::vector<Integer>& displayRows) {
  std::vector<std::unique_ptr<TGridRow>> taken;
  taken.reserve(displayRows.size());
  size_t next = 0;
  Integer kept = 0;
  // displayRows has to rise strictly, because the walk compares each row with the next wanted
  // number alone and would pass over one that comes too late. The kept rows close up in the same
  // pass.
  for (Integer r = 0; r < RowCount(); ++r) {
    if (next < displayRows.size() && displayRows[next] == r) {
      taken.push_back(std::move(rows_[r]));
      ++next;
    } else {
      if (kept != r) rows_[kept] = std::move(rows_[r]);
      ++kept;
    }
  }
  rows_.resize(static_cast<size_t>(kept));
  if (fixedRows_ >= RowCount()) fixedRows_ = std::max(RowCount() - 1, 0);
  return taken;
}

// Each pair names the row's position in the finished list, in rising order. Putting new rows at 1
// and 3 into a list of two fills slot 3, moves old row 1 to slot 2, fills slot 1 and leaves old
// row 0 in place.
void TGridModel::InsertRowHandles(std::vector<std::pair<Integer, std::unique_ptr<TGridRow>>> rows) {
  // Filled from the bottom up in place: an old row only ever moves down.
  size_t old = rows_.size();
  size_t top = old + rows.size();
  rows_.resize(top);
  for (size_t k = rows.size(); k-- > 0;) {
    const size_t position = static_cast<size_t>(rows[k].first);
    RTL_ASSERT(position < top);
    while (top - 1 > position) rows_[--top] = std::move(rows_[--old]);
    rows_[--top] = std::move(rows[k].second);
  }
  RTL_ASSERT(top == old);
}

void TGridModel::RowCountMoved(Integer oldCount) {
  // A limit that covered all rows follows the new count; a lower one stays as it is.
  if (displayRowLimit_ >= oldCount) displayRowLimit_ = RowCount();
  largestRowCount_ = std::max(largestRowCount_, RowCount());
  GridSizeChanged(colCount_, oldCount);
}

void TGridModel::HideRows(Integer fromRow, Integer toRow) {
  if (fromRow > toRow) return;
  RTL_ASSERT(fromRow >= 0 && toRow < AllRowCount());
  std::vector<Integer> shown;
  for (Integer v = fromRow; v <= toRow; ++v)
    if (FindHidden(v) < 0) shown.push_back(v);
  if (shown.empty()) return;
  // The last row that is shown stays: a grid keeps at least one row.
  if (static_cast<Integer>(shown.size()) >= RowCount()) shown.pop_back();
  if (shown.empty()) return;
  const Integer oldCount = RowCount();
  // The rows still shown in the range are neighbours on the display, so their numbers run on from
  // d. With row 3 hidden, hiding 2 to 5 collects rows 2, 4 and 5, which are display rows 2, 3 and
  // 4.
  const Integer d = fromRow - HiddenBefore(fromRow);
  std::vector<Integer> display;
  for (size_t i = 0; i < shown.size(); ++i) display.push_back(d + static_cast<Integer>(i));
  HideRowControls(d);
  std::vector<std::unique_ptr<TGridRow>> taken = ExtractRows(display);
  // Level 0 marks rows hidden singly, which UnHideRowsLevel leaves alone.
  for (size_t i = 0; i < shown.size(); ++i) AddHiddenRecord(TGridItem(shown[i], 0, std::move(taken[i]), &colCount_));
  std::vector<TGridItem*> items;
  for (Integer real : shown) items.push_back(&hidden_[FindHidden(real)]);
  MarksRowsHidden(display, items);
  RowsRemoved(display);
  RowCountMoved(oldCount);
  PlaceCellControls();
}

void TGridModel::UnHideRow(Integer row) {
  const Integer at = FindHidden(row);
  if (at < 0) return;
  const Integer oldCount = RowCount();
  // As many hidden rows stand before this one as its index in hidden_, which gives the display row
  // it comes back to.
  const Integer d = row - at;
  TGridItem item = std::move(hidden_[at]);
  hidden_.erase(hidden_.begin() + at);
  std::vector<std::pair<Integer, std::unique_ptr<TGridRow>>> rows;
  rows.emplace_back(d, item.TakeRow());
  InsertRowHandles(std::move(rows));
  MarksRowsShown({{d, item.Marked}});
  RowsInserted({d});
  RowCountMoved(oldCount);
  ShowRowControls(row);
  PlaceCellControls();
}

void TGridModel::UnHideRows(Integer fromRow, Integer toRow) {
  if (FindHidden(fromRow) < 0) return;
  const Integer oldCount = RowCount();
  const Integer before = HiddenBefore(fromRow);
  std::vector<std::pair<Integer, std::unique_ptr<TGridRow>>> rows;
  std::vector<Integer> positions;
  std::vector<std::pair<Integer, bool>> marks;
  Integer i = before;
  while (i < NumHiddenRows() && hidden_[i].Idx <= toRow) {
    // Subtracts only the records before the range, as those inside it all come back. With 1, 4 and
    // 5 hidden, showing 4 to 5 puts them at display rows 3 and 4.
    const Integer position = hidden_[i].Idx - before;
    rows.emplace_back(position, hidden_[i].TakeRow());
    positions.push_back(position);
    marks.emplace_back(position, hidden_[i].Marked);
    ++i;
  }
  hidden_.erase(hidden_.begin() + before, hidden_.begin() + i);
  InsertRowHandles(std::move(rows));
  MarksRowsShown(marks);
  RowsInserted(positions);
  RowCountMoved(oldCount);
  PlaceRowControl(fromRow);
  PlaceCellControls();
}

void TGridModel::HideRowList(const std::vector<Integer>& rows) {
  // A filter hands its rows in order, each once, and never all of them: the
  // list is used as it stands. Any other list is put in order in a list the
  // model keeps, so that hiding over and over takes no fresh memory.
  const std::vector<Integer>* list = &rows;
  // Searches for a number that is not smaller than the one after it, which tests order and
  // duplicates at once: 4, 1 fails and so does 4, 4.
  const bool ordered = std::adjacent_find(rows.begin(), rows.end(), std::greater_equal<Integer>()) == rows.end();
  if (!ordered || static_cast<Integer>(rows.size()) >= RowCount()) {
    hideOrder_.assign(rows.begin(), rows.end());
    if (!ordered) {
      std::sort(hideOrder_.begin(), hideOrder_.end());
      hideOrder_.erase(std::unique(hideOrder_.begin(), hideOrder_.end()), hideOrder_.end());
    }
    // The numbers are checked before any row moves, so a bad one is caught with the model
    // unchanged.
    for (Integer r : hideOrder_) CheckRow(r);
    if (static_cast<Integer>(hideOrder_.size()) >= RowCount()) hideOrder_.pop_back();
    list = &hideOrder_;
  } else {
    for (Integer r : rows) CheckRow(r);
  }
  const std::vector<Integer>& display = *list;
  const Integer oldCount = RowCount();
  // Each call opens a level of its own, even for an empty list, so UnHideRowsLevel can undo the
  // calls one by one, the latest first.
  const Integer level = ++hiddenLevel_;
  const bool displayMarks = !MarksReal();
  // The rows taken out become records at the end of the hidden list (its
  // room kept from the passes before), the rows kept close up in place.
  const size_t oldHidden = hidden_.size();
  // Room at once (no record may move while the walk reads the old ones),
  // doubling so that levels hidden one after another do not copy the list
  // each time.
  if (hidden_.capacity() < oldHidden + display.size())
    hidden_.reserve(std::max(oldHidden + display.size(), 2 * hidden_.capacity()));
  size_t next = 0;
  size_t before = 0;  // old records standing before the row's real place
  Integer kept = 0;
  for (Integer r = 0; r < oldCount; ++r) {
    if (next < display.size() && display[next] == r) {
      while (before < oldHidden && hidden_[before].Idx <= r + static_cast<Integer>(before)) ++before;
      // The records passed so far turn the display row into its real number: with 2 and 5 hidden,
      // display row 2 passes the record of 2 and becomes 3.
      TGridItem& item = hidden_.emplace_back(r + static_cast<Integer>(before), level, std::move(rows_[r]), &colCount_);
      // Read while the marks still stand at the old display numbers, before MarksRowsHidden is
      // told.
      if (displayMarks) item.Marked = selectionMarks_.RowMarked(r);
      ++next;
    } else {
      if (kept != r) rows_[kept] = std::move(rows_[r]);
      ++kept;
    }
  }
  rows_.resize(static_cast<size_t>(kept));
  if (fixedRows_ >= RowCount()) fixedRows_ = std::max(RowCount() - 1, 0);
  // Records hidden before and standing after the new ones (rows hidden
  // singly below the listed rows) are merged in; a filter over a grid
  // without hidden rows finds the list in order already.
  if (oldHidden > 0 && oldHidden < hidden_.size() && hidden_[oldHidden - 1].Idx > hidden_[oldHidden].Idx)
    std::inplace_merge(hidden_.begin(), hidden_.begin() + static_cast<std::ptrdiff_t>(oldHidden), hidden_.end(),
                       [](const TGridItem& a, const TGridItem& b) { return a.Idx < b.Idx; });
  MarksRowsHidden(display);
  RowsRemoved(display);
  RowCountMoved(oldCount);
  // The count is unchanged, so SetGridRowCount returns at once. The call is for the rest of
  // SetRowCount, which brings back the remembered fixed rows and resets displayRowLimit_.
  SetRowCount(RowCount());
  PlaceCellControls();
}

void TGridModel::UnHideRowsLevel() {
  // No listed rows are hidden; rows hidden singly have level 0 and stay hidden.
  if (hiddenLevel_ == 0) return;
  const Integer level = hiddenLevel_;
  const Integer oldCount = RowCount();
  size_t back = 0;
  bool markedBack = false;
  for (const auto& item : hidden_)
    if (item.Level == level) ++back, markedBack = markedBack || item.Marked;
  // The rows come back in place: the grid's list grows at its end and is
  // filled from the bottom up, each old row moving down past the records
  // put back above it. Marks move only when a row has one.
  const bool displayMarks = !MarksReal() && (markedBack || !selectionMarks_.MarkedRows().empty());
  levelPositions_.resize(back);
  std::vector<std::pair<Integer, bool>> marks;
  if (displayMarks) marks.resize(back);
  size_t top = rows_.size() + back;
  size_t old = rows_.size();
  rows_.resize(top);
  Integer others = static_cast<Integer>(hidden_.size() - back);  // records of other levels before the walk
  size_t placed = back;
  // From the last record up, so others is the number of records before this one that stay hidden.
  // With rows 1 and 4 on this level, 2 hidden singly and 0, 3 and 5 shown, row 4 goes to position
  // 3 after 5 has moved to 4. Then others drops to 0, 3 moves to 2 and row 1 goes to position 1.
  for (size_t k = hidden_.size(); k-- > 0;) {
    TGridItem& item = hidden_[k];
    if (item.Level != level) {
      --others;
      continue;
    }
    // Its place among the rows shown once this level is back.
    const Integer position = item.Idx - others;
    RTL_ASSERT(position >= 0 && static_cast<size_t>(position) < top);
    while (top - 1 > static_cast<size_t>(position)) rows_[--top] = std::move(rows_[--old]);
    rows_[--top] = item.TakeRow();
    --placed;
    levelPositions_[placed] = position;
    if (displayMarks) marks[placed] = {position, item.Marked};
  }
  RTL_ASSERT(top == old);
  // The records go after the walk, which depends on their indices and order.
  hidden_.erase(std::remove_if(hidden_.begin(), hidden_.end(), [level](const TGridItem& item) { return item.Level == level; }),
                hidden_.end());
  --hiddenLevel_;
  MarksRowsShown(marks);
  RowsInserted(levelPositions_);
  RowCountMoved(oldCount);
  SetRowCount(RowCount());
  PlaceCellControls();
}

bool TGridModel::IsHiddenRow(Integer row) const { return !hidden_.empty() && FindHidden(row) >= 0; }

rtl::TStrings* TGridModel::HiddenRowTexts(Integer row) {
  const Integer at = FindHidden(row);
  return at < 0 ? nullptr : &hidden_[at].Items();
}

AnsiString TGridModel::RealCells(Integer col, Integer row) {
  if (col < 0 || row < 0) return AnsiString();
  const Integer at = FindHidden(row);
  if (at >= 0) {
    CheckCol(col);
    AnsiString text = hidden_[at].Row().Cell(col);
    // The callback gets the real row number here, while for a shown row it gets the display
    // number.
    GetDisplText(col, row, text);
    return text;
  }
  return GetDisplayCell(col, DisplRowIndex(row));
}

TCellProperties* TGridModel::RealObjects(Integer col, Integer row) const {
  const Integer at = FindHidden(row);
  if (at >= 0) {
    CheckCol(col);
    return hidden_[at].Row().Props(col);
  }
  return GetRawObject(col, DisplRowIndex(row));
}

Integer TGridModel::RealRowIndex(Integer displayRow) const {
  Integer r = displayRow;
  // Each record at or before the running number pushes it on by one, which works because hidden_
  // is sorted. With 2 and 3 hidden, display row 2 becomes 3 and then 4.
  for (const auto& item : hidden_) {
    if (item.Idx > r) break;
    ++r;
  }
  return r;
}

// For a hidden row this gives the display row it would return to, which at present belongs to
// another row or lies past the end.
Integer TGridModel::DisplRowIndex(Integer realRow) const { return realRow - HiddenBefore(realRow); }

Integer TGridModel::RealColIndex(Integer displayCol) const {
  // Columns from VisibilityEntries - 1 on can't be hidden, and with no column hidden both
  // numberings agree.
  if (displayCol >= VisibilityEntries - 1 || hiddenColCount_ == 0) return displayCol;
  Integer visible = 0;
  for (Integer c = 0; c < VisibilityEntries; ++c) {
    if (!columnVisible_[c]) continue;
    // With column 1 hidden, display column 1 is reached at real column 2.
    if (visible == displayCol) return c;
    ++visible;
  }
  return 0;
}

Integer TGridModel::DisplColIndex(Integer realCol) const {
  if (realCol >= VisibilityEntries - 1 || hiddenColCount_ == 0) return realCol;
  Integer hiddenBefore = 0;
  // The way back from RealColIndex: with column 1 hidden, real column 2 becomes display column 1.
  for (Integer c = 0; c < realCol; ++c) hiddenBefore += columnVisible_[c] ? 0 : 1;
  return realCol - hiddenBefore;
}

bool TGridModel::IsHiddenColumn(Integer col) const {
  if (col > VisibilityEntries - 2 || col < 0) return false;
  return !columnVisible_[col];
}

// Asserts what the other methods build on: at least one row and column that isn't fixed, no stored
// row wider than the grid, and hidden records in strictly rising order, without which the binary
// search in HiddenBefore would fail.
void TGridModel::Check() const {
  RTL_ASSERT(RowCount() >= 1);
  RTL_ASSERT(colCount_ >= 1);
  RTL_ASSERT(fixedRows_ >= 0 && fixedRows_ < RowCount());
  RTL_ASSERT(fixedCols_ >= 0 && fixedCols_ < colCount_);
  RTL_ASSERT(static_cast<Integer>(colWidths_.size()) == colCount_);
  for (const auto& row : rows_) {
    RTL_ASSERT(row != nullptr);
    RTL_ASSERT(row->StoredCount() <= colCount_ && row->StoredPropsCount() <= colCount_);
  }
  for (size_t i = 0; i < hidden_.size(); ++i) {
    const TGridItem& item = hidden_[i];
    RTL_ASSERT(i == 0 || hidden_[i - 1].Idx < item.Idx);
    RTL_ASSERT(item.Idx >= 0 && item.Idx < AllRowCount());
    RTL_ASSERT(item.Level >= 0 && item.Level <= hiddenLevel_);
    RTL_ASSERT(item.Row().StoredCount() <= colCount_);
  }
  RTL_ASSERT(static_cast<Integer>(columnVisible_.size()) == VisibilityEntries);
}

}  // namespace grid
