// The grid's filter: the conditions of Filter over the model's filter, the
// FilterActive switch, the value lists the filter glyphs of
// FilterDropDownRow open, and the choice of an entry.
#include "grid/GridFilter.h"

#include <algorithm>

#include "grid/GridComponent.h"
#include "griddraw/GridDraw.h"
#include "vcl/Pictures.h"
#include "vcl/WinApi.h"

namespace grid {

// ===== the drop list =====

TDropList::TDropList(vcl::TComponent* owner) : vcl::TListBox(owner) {
  SetName("droplist");
  SetVisible(false);
  SetBounds(0, 0, 0, 0);
}

// Hides before reporting, so OnSelect runs with the list already closed and its handler is free to
// move the focus or change the grid.
void TDropList::Choose() {
  Hide();
  if (OnSelect) OnSelect(this, ItemIndex());
}

void TDropList::KeyDown(vcl::Word& key, vcl::TShiftState shift) {
  if (key == vcl::VK_RETURN) {
    key = 0;
    Choose();
    return;
  }
  vcl::TListBox::KeyDown(key, shift);
}

void TDropList::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, Integer x, Integer y) {
  vcl::TListBox::MouseUp(button, shift, x, y);
  // With the mouse captured, a button can be released outside the list; the coordinates are then
  // out of range and nothing is chosen.
  if (x >= 0 && y >= 0 && x < Width() && y < Height()) Choose();
}

// A cancel while the cursor is over the list leaves it open. Right and Bottom are exclusive: in a
// client area 100 wide, x = 99 is inside and x = 100 outside.
void TDropList::Dispatch(vcl::TMessage& message) {
  if (message.Msg == vcl::CM_CANCELMODE && Visible()) {
    const vcl::TPoint p = ScreenToClient(vcl::GetCursorPos());
    const vcl::TRect client = ClientRect();
    if (p.X < client.Left || p.Y < client.Top || p.X >= client.Right || p.Y >= client.Bottom) {
      if (OnCancel) OnCancel();
      Hide();
    }
  }
  vcl::TListBox::Dispatch(message);
}

void PaintFilterGlyph(vcl::TCanvas* canvas, vcl::TBitmap* glyph, TColor background, const vcl::TRect& cell,
                      bool atLeft) {
  const Integer left = atLeft ? cell.Left : cell.Right - 16;
  if (glyph == nullptr || glyph->Width() == 0 || glyph->Height() == 0) {
    DrawResourceBitmap(canvas, background, {left, cell.Top, left + 16, cell.Bottom}, "VOEFILT");
    return;
  }
  DrawTransparentBitmap(canvas, glyph, background, {left, cell.Top, left + glyph->Width(), cell.Top + glyph->Height()});
}

// ===== the grid's side =====

TRowFilter& TVadOdizadEzev::RowFilter() {
  if (!rowFilter_) {
    rowFilter_ = std::make_unique<TRowFilter>(Model());
    rowFilter_->FilterCellText = [this](Integer col, Integer row, AnsiString& text) {
      GetFilterCellText(col, row, text);
    };
    rowFilter_->OnProgress = [this](Integer percent) {
      if (OnFilterProgress) OnFilterProgress(this, static_cast<int16_t>(percent));
    };
  }
  return *rowFilter_;
}

TDropList* TVadOdizadEzev::FilterList() {
  if (dropList_ == nullptr) {
    // The grid is both owner and parent: as the component's owner it frees the list, so dropList_
    // is a plain pointer.
    dropList_ = new TDropList(this);
    dropList_->SetParent(this);
    dropList_->OnSelect = [this](vcl::TObject*, Integer index) { FilterSelect(index); };
    dropList_->OnCancel = [this] { FilterListCancelled(); };
  }
  return dropList_;
}

// One list is shared by all columns, so its entries are those of the last GetColumnFilter call.
rtl::TStringList* TVadOdizadEzev::FilterValues() {
  if (!filterValues_) filterValues_ = std::make_unique<rtl::TStringList>();
  return filterValues_.get();
}

bool TVadOdizadEzev::MatchFilter(Integer row) {
  TRowFilter& rows = RowFilter();
  bool result = rows.MatchFilter(*filter_, row);
  // The event runs after the conditions and gets their verdict, so it has the last word on the
  // row.
  if (OnCustomFilter) OnCustomFilter(this, row, result);
  return result;
}

void TVadOdizadEzev::ApplyFilter() {
  if (EditorMode() || editorActive_) HideCellEditor();
  const Integer savedRow = Row(), savedTop = TopRow();
  RowFilter().Apply(*filter_, [this](Integer row) { return MatchFilter(row); });
  RowsRemovedFromView(savedRow, savedTop);
}

void TVadOdizadEzev::SetFilterActive(bool value) {
  // Setting true again does not reapply the filter; a changed condition needs false first and then
  // true.
  if (value != filterActive_) {
    if (value) {
      BeginUpdate();
      try {
        ApplyFilter();
      } catch (...) {
        EndUpdate();
        throw;
      }
      // Set only once ApplyFilter has succeeded: if it throws, the filter stays reported as
      // inactive and the update count is still balanced.
      filterActive_ = true;
      EndUpdate();
    } else {
      if (EditorMode() || editorActive_) HideCellEditor();
      filterActive_ = false;
      RowFilter().Remove();
      if (SelectionParked()) RestoreParkedSelection();
      Invalidate();
    }
  }
  // The totals follow the rows shown; recalculated also when the state
  // stays, so setting it again refreshes footers after a program's changes.
  UpdateFooter(-1);
}

void TVadOdizadEzev::SetFilterDropDownRow(Integer value) {
  if (value < 0 || value >= FixedRows()) return;
  filterDropDownRow_ = value;
  Invalidate();
}

// The built entries come first and the event may then edit them; false means there are no entries,
// and FilterMouseUp opens nothing.
bool TVadOdizadEzev::GetColumnFilter(Integer column) {
  rtl::TStringList& list = *FilterValues();
  RowFilter().ColumnValues(column, FilterDropDownAuto, FilterDropDownClear, list);
  if (OnGetColumnFilter) OnGetColumnFilter(this, column, &list);
  return list.Count() > 0;
}

void TVadOdizadEzev::FilterDone() {
  if (OnFilterDone) OnFilterDone(this);
}

void TVadOdizadEzev::FilterSelect(Integer itemIndex) {
  if (CanFocus()) SetFocus();
  const Integer col = filterColumn_;
  // Forgotten before any early return, so the next click on the same glyph opens the list rather
  // than closing it.
  filterColumn_ = -1;
  if (col < 0 || col >= ColCount() || itemIndex < 0 || itemIndex >= FilterList()->Count()) return;
  // The drop list holds only the friendly texts, so the entries are built again to get the
  // condition at the same index. This comes before the filter is switched off, while the rows are
  // still those the list was opened on; the event may return fewer entries this time, hence the
  // second range check.
  GetColumnFilter(col);
  if (itemIndex >= FilterValues()->Count()) return;
  AnsiString friendly, condition;
  TRowFilter::SplitEntry(FilterValues()->Get(itemIndex), friendly, condition);
  if (AutoFilterUpdate) SetFilterActive(false);
  if (condition == FilterDropDownClear) condition.clear();
  if (OnFilterSelect) OnFilterSelect(this, col, itemIndex, friendly, condition);
  // Without AutoFilterUpdate the condition is only stored, and the rows stay as they are until the
  // program applies the filter.
  filter_->ColumnFilter(col)->Condition = condition;
  if (AutoFilterUpdate) {
    SetFixedRowAlways(true);
    SetFilterActive(true);
    // Goes to the first data row if there is one: with one fixed row, 5 rows give row 1, while a
    // filter that leaves only the header moves nothing.
    if (RowCount() != FixedRows() && RowCount() != 1 && FixedRows() < RowCount()) SetRow(FixedRows());
    FilterDone();
  }
}

void TVadOdizadEzev::FilterListCancelled() { filterColumn_ = -1; }

void TVadOdizadEzev::FilterMouseUp(Integer x, Integer y) {
  const vcl::TGridCoord at = MouseCoord(x, y);
  const auto hide = [&] {
    // Forgetting the column lets the next click on its glyph open it again.
    if (dropList_ != nullptr && dropList_->Visible()) dropList_->Hide();
    filterColumn_ = -1;
  };
  // A second click in the header cell whose list is open also lands here and closes it.
  if (at.X < 0 || at.Y != filterDropDownRow_ || at.Y >= FixedRows() || at.X == filterColumn_) {
    hide();
    return;
  }
  const vcl::TRect cell = CellRect(at.X, at.Y);
  // The glyph is at the cell's left right to left.
  const bool mirrored = UseRightToLeftAlignment();
  // For a cell from 0 to 100 the glyph takes x = 85 to 96, or 3 to 14 right to left.
  const bool onGlyph = (mirrored ? x > cell.Left + 2 && x < cell.Left + 15 : x > cell.Right - 16 && x < cell.Right - 3) &&
                       y < cell.Top + 19;
  if (!onGlyph || !GetColumnFilter(at.X)) {
    hide();
    return;
  }
  TDropList* list = FilterList();
  filterColumn_ = at.X;
  list->SetColor(filterDropDown_->Color);
  list->Font()->Assign(filterDropDown_->Font());
  rtl::TStrings* items = list->Items();
  items->BeginUpdate();
  items->Clear();
  const rtl::TStringList& entries = *FilterValues();
  for (Integer i = 0; i < entries.Count(); ++i) {
    AnsiString friendly, condition;
    TRowFilter::SplitEntry(entries[i], friendly, condition);
    // Items keep the order of FilterValues, because FilterSelect uses the item index to find the
    // condition there.
    items->Add(friendly);
  }
  items->EndUpdate();
  list->SetItemIndex(0);
  vcl::TCanvas* canvas = Canvas();
  canvas->Font()->Assign(list->Font());
  Integer contentWidth = 0;
  for (Integer i = 0; i < items->Count(); ++i) contentWidth = std::max(contentWidth, canvas->TextWidth(items->Get(i)));
  contentWidth += 8;
  Integer width = filterDropDown_->Width, height = filterDropDown_->Height;
  if (filterDropDown_->AutoSize) {
    // Five entries of 16 pixels with edges of 2 give 5 * 16 + 2 * 2 = 84.
    height = items->Count() * list->ItemHeight() + 2 * vcl::GetSystemMetrics(vcl::SM_CYEDGE);
    width = 2 * vcl::GetSystemMetrics(vcl::SM_CXEDGE) + contentWidth;
  }
  // Under the glyph: from its left edge, or right to left ending at its
  // right edge; a list that would leave the grid keeps to the cell's
  // other edge.
  Integer left = mirrored ? cell.Left + 16 - width : cell.Right - 16;
  const Integer top = cell.Top + 16;
  if (filterDropDown_->ColumnWidth) {
    left = cell.Left;
    width = cell.Right - cell.Left;
  }
  if (mirrored && left < 0) left = cell.Left;
  // In a grid 300 wide, a cell from 220 to 290 with a list 120 wide starts at 274, would end at
  // 394, and so moves to 290 - 120 = 170. A list wider than that space gets a negative left, which
  // becomes 0.
  if (left + width > Width()) left = mirrored ? Width() - width : cell.Right - width;
  if (left < 0) left = 0;
  list->SetParent(this);
  list->SetBounds(left, top, width, height);
  list->Show();
  if (list->CanFocus()) list->SetFocus();
}

}  // namespace grid
