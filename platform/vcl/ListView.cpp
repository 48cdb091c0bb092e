/*
 * Manages a list of rows with a caption and sub-items, drawn as a table with optional headers and
 * check boxes, with one selected row and in-place caption editing. Rows are owned by TListItems,
 * while the view keeps plain pointers to the selected, focused and hot ones, which ItemRemoving
 * clears before a row is destroyed. Changes to the rows reach the view through ItemsChanged and
 * SortIfNeeded, both silent while an update is open. Event handlers may delete rows, so several
 * methods look a row up again with IndexOf after calling one. Painting, hit testing and the editor
 * share ItemRect, CheckRect and CaptionLeft.
 */
#include "vcl/ListView.h"

#include <algorithm>
#include <utility>

#include "rtl/Strings.h"
#include "vcl/Forms.h"
#include "vcl/Gdi.h"
#include "vcl/RowScroll.h"
#include "vcl/StdCtrls.h"
#include "vcl/WinApi.h"

namespace vcl {

namespace {
// In pixels. RowHeight, CheckRect and CaptionLeft build on these two, so the drawn box, its click
// area and the caption's start move together.
constexpr Integer kCheckSize = 13;
constexpr Integer kCheckLeft = 3;
}  // namespace

// ------------------------------------------------------------- TListItem

TListItem::TListItem(TListItems* owner) : owner_(owner) {}

TCustomListView* TListItem::ListView() const { return owner_->Owner(); }
// Searches the list from the start, so the cost grows with the number of rows.
Integer TListItem::Index() const { return owner_->IndexOf(this); }

void TListItem::SetCaption(const AnsiString& s) {
  if (s == caption_) return;
  caption_ = s;
  TCustomListView* v = ListView();
  // May move this row to another place, so an index taken before the caption was set no longer
  // holds afterwards.
  v->SortIfNeeded();
  v->Invalidate();
  v->Change(this, ctText);  // last: the handler may delete this row
}

void TListItem::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  // The handler may delete this row (a list filled anew).
  TCustomListView* view = ListView();
  view->Invalidate();
  view->Change(this, ctState);
}

bool TListItem::Selected() const { return ListView()->Selected() == this; }
// Clearing acts only when this row is the selected one, so unselecting another row leaves the
// selection alone.
void TListItem::SetSelected(bool v) {
  if (v)
    ListView()->SetSelected(this);
  else if (Selected())
    ListView()->SetSelected(nullptr);
}
bool TListItem::Focused() const { return ListView()->ItemFocused() == this; }
void TListItem::SetFocused(bool v) {
  if (v)
    ListView()->SetItemFocused(this);
  else if (Focused())
    ListView()->SetItemFocused(nullptr);
}

void TListItem::MakeVisible(bool partialOK) {
  TCustomListView* v = ListView();
  const Integer index = Index();
  const Integer page = std::max(1, v->VisibleRowCount());
  // Scrolls just far enough. With a page of 5 and top row 0, index 7 makes row 3 the top.
  if (index < v->topIndex_)
    v->ScrollTo(index);
  else if (index >= v->topIndex_ + page)
    v->ScrollTo(index - page + 1);
  (void)partialOK;
}

TRect TListItem::DisplayRect() const { return ListView()->ItemRect(Index()); }
// Destroys this object, since the list owns it; neither the item nor a pointer to it may be used
// after the call.
void TListItem::Delete() { owner_->Delete(Index()); }

// ------------------------------------------------------------ TListItems

TListItem* TListItems::Add() { return Insert(Count()); }

TListItem* TListItems::Insert(Integer index) {
  // An index out of range is moved to the nearest end: -1 inserts first, 99 in a list of 5 inserts
  // last.
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, std::make_unique<TListItem>(this));
  TListItem* item = items_[static_cast<size_t>(index)].get();
  // No sorting here, as the new row has no caption yet. It finds its sorted place when its caption
  // is set or when the outermost update ends.
  view_->ItemsChanged();
  return item;
}

void TListItems::Delete(Integer index) {
  if (index < 0 || index >= Count()) return;
  TListItem* item = Item(index);
  // Must come before the erase: the handlers it calls still get a live row, and the view drops its
  // own pointers to it.
  view_->ItemRemoving(item);
  items_.erase(items_.begin() + index);
  view_->ItemsChanged();
}

void TListItems::Clear() {
  // The rows go one at a time, so that ItemRemoving sees each of them, and from the end, so that
  // no others have to shift. The open update saves a refresh for each row.
  BeginUpdate();
  while (Count() > 0) Delete(Count() - 1);
  view_->topIndex_ = 0;
  EndUpdate();
}

// Compares addresses without reading through the pointer, so it can also be asked whether a row is
// still in the list after a handler may have deleted it.
Integer TListItems::IndexOf(const TListItem* item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return static_cast<Integer>(i);
  return -1;
}

void TListItems::BeginUpdate() { ++updates_; }
void TListItems::EndUpdate() {
  // Updates nest, and only the end of the outermost one sorts and refreshes. An EndUpdate without
  // a matching BeginUpdate is ignored.
  if (updates_ > 0 && --updates_ == 0) {
    view_->SortIfNeeded();
    view_->ItemsChanged();
  }
}

// ------------------------------------------------------- TCustomListView

TCustomListView::TCustomListView(TComponent* owner)
    : TCustomControl(owner), items_(std::make_unique<TListItems>(this)) {
  controlStyle_.Exclude(csClickEvents);
  tabStop_ = true;
  SetColor(clWindow);
  TControl::SetBounds(0, 0, 250, 150);
}

TCustomListView::~TCustomListView() {
  // Rows go without events once the view is going.
  OnChange = nullptr;
  OnSelectItem = nullptr;
  OnEdited = nullptr;
  // The editor's handlers capture this view. They are taken off so that a focus change during
  // destruction cannot call EndEdit on a view half gone.
  if (editor_) {
    editor_->OnExit = nullptr;
    editor_->OnKeyDown = nullptr;
  }
}

void TCustomListView::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.ExStyle |= WS_EX_CLIENTEDGE;
}

TListColumn* TCustomListView::AddColumn() {
  columns_.emplace_back();
  Invalidate();
  return &columns_.back();
}

void TCustomListView::SetColumnWidth(Integer index, Integer width) {
  if (index < 0 || index >= ColumnCount()) return;
  columns_[static_cast<size_t>(index)].Width = std::max(0, width);
  Invalidate();
}

void TCustomListView::SetViewStyle(TViewStyle v) {
  viewStyle_ = v;
  Invalidate();
}
void TCustomListView::SetShowColumnHeaders(bool v) {
  showHeaders_ = v;
  // The header takes its height from the rows, so the number that fits changes with it.
  UpdateScrollRange();
  Invalidate();
}
void TCustomListView::SetRowSelect(bool v) {
  rowSelect_ = v;
  Invalidate();
}
void TCustomListView::SetHideSelection(bool v) {
  hideSelection_ = v;
  Invalidate();
}
void TCustomListView::SetCheckboxes(bool v) {
  checkboxes_ = v;
  Invalidate();
}
bool TCustomListView::EditCaption(TListItem* item) {
  if (readOnly_ || !item || items_->IndexOf(item) < 0) return false;
  // Only one editor is open at a time; an earlier edit is ended as accepted, which stores its text
  // first.
  if (editor_) EndEdit(true);
  // EndEdit may run inside the editor's own key or exit handler, where the editor cannot be
  // deleted. It is parked in retired_ instead and freed here when the next edit begins.
  if (retired_) Free(std::exchange(retired_, nullptr));
  bool allow = true;
  if (OnEditing) OnEditing(this, item, allow);
  if (!allow) return false;
  // Scrolling comes before ItemRect is asked, or the editor would be placed where the row was
  // before.
  item->MakeVisible(false);
  auto* edit = new TEdit(this);
  const TRect row = ItemRect(item->Index());
  const Integer right = ColumnCount() > 0 ? std::min(ClientWidth(), columns_[0].Width) : ClientWidth();
  // Reaches 2 pixels beyond the row above and below and is at least 20 wide. With check boxes
  // CaptionLeft is 20, so a first column of 100 gives a left edge of 18 and a width of 82.
  edit->SetBounds(CaptionLeft() - 2, row.Top - 2, std::max<Integer>(20, right - CaptionLeft() + 2), row.Height() + 4);
  edit->SetParent(this);
  edit->SetText(item->Caption());
  editor_ = edit;
  editing_ = item;
  edit->OnKeyDown = [this](TObject*, Word& key, TShiftState) {
    if (key == VK_RETURN || key == VK_ESCAPE) {
      const bool accept = key == VK_RETURN;
      // Zeroed so that the key is taken as used and goes no further.
      key = 0;
      EndEdit(accept);
    }
  };
  // Leaving the editor keeps the text; only Escape gives it up.
  edit->OnExit = [this](TObject*) { EndEdit(true); };
  edit->SetFocus();
  edit->SelectAll();
  return true;
}

void TCustomListView::EndEdit(bool accept) {
  if (!editor_) return;
  // Both members are emptied before anything else happens, so a second call caused by the steps
  // below, such as hiding the editor, returns at once.
  TWinControl* edit = std::exchange(editor_, nullptr);
  TListItem* item = std::exchange(editing_, nullptr);
  AnsiString text = edit->Text();
  edit->OnExit = nullptr;
  if (accept && item && items_->IndexOf(item) >= 0) {
    if (OnEdited) OnEdited(this, item, text);
    // OnEdited may have deleted the row, so it is looked up again before it takes the text.
    if (items_->IndexOf(item) >= 0) item->SetCaption(text);
  }
  edit->SetVisible(false);
  // Kept hidden rather than freed, since this call may come from one of its own handlers.
  retired_ = edit;
  if (HandleAllocated() && CanFocus()) SetFocus();
  Invalidate();
}

void TCustomListView::SetHotTrack(bool v) {
  hotTrack_ = v;
  if (!v) SetHot(nullptr);
}

void TCustomListView::SetHot(TListItem* item) {
  // Mouse moves within one row end here and cause no repaint.
  if (item == hot_) return;
  hot_ = item;
  if (hotTrack_) SetCursor(item ? crHandPoint : crDefault);
  Invalidate();
}

void TCustomListView::SetSortType(TSortType v) {
  sortType_ = v;
  SortIfNeeded();
}

void TCustomListView::AlphaSort() {
  sorting_ = true;
  // Only the owning pointers change places, not the rows themselves, so selected_, focused_ and
  // hot_ stay with their rows. Being stable, the sort keeps rows with equal captions in their
  // order.
  std::stable_sort(items_->items_.begin(), items_->items_.end(), [](const auto& a, const auto& b) {
    return rtl::CompareText(a->Caption(), b->Caption()) < 0;
  });
  sorting_ = false;
  Invalidate();
}

void TCustomListView::SortIfNeeded() {
  // An open update puts the sort off until EndUpdate, and sorting_ keeps a sort from starting
  // within another.
  if (items_->updates_ > 0 || sorting_) return;
  // Other sort types leave the rows in the order they have.
  if (sortType_ == stText || sortType_ == stBoth) AlphaSort();
}

void TCustomListView::ItemsChanged() {
  if (items_->updates_ > 0) return;
  UpdateScrollRange();
  Invalidate();
}

void TCustomListView::ItemRemoving(TListItem* item) {
  if (selected_ == item) {
    // Cleared before the events, so a handler that asks for the selection no longer finds the row
    // that is going.
    selected_ = nullptr;
    if (OnSelectItem) OnSelectItem(this, item, false);
    Change(item, ctState);
  }
  if (focused_ == item) focused_ = nullptr;
  if (hot_ == item) SetHot(nullptr);
}

void TCustomListView::Change(TListItem* item, TItemChange change) {
  if (OnChange) OnChange(this, item, change);
}

void TCustomListView::SetSelected(TListItem* item) {
  if (item == selected_) return;
  TListItem* old = selected_;
  // While the old row's handlers run nothing is selected; the new row takes its place only after
  // them.
  selected_ = nullptr;
  // The handlers may delete rows: each row is told only while it is there.
  if (old) {
    if (OnSelectItem) OnSelectItem(this, old, false);
    if (items_->IndexOf(old) >= 0) Change(old, ctState);
  }
  // The old row's handlers may have deleted the row to be selected; the selection then ends up
  // empty.
  if (item && items_->IndexOf(item) < 0) item = nullptr;
  selected_ = item;
  if (item) {
    // The focus moves with a new selection but stays where it was when the selection is cleared.
    focused_ = item;
    if (OnSelectItem) OnSelectItem(this, item, true);
    if (items_->IndexOf(item) >= 0) Change(item, ctState);
  }
  Invalidate();
}

void TCustomListView::SetItemFocused(TListItem* item) {
  focused_ = item;
  Invalidate();
}

TListItem* TCustomListView::FindCaption(Integer startIndex, const AnsiString& value, bool partial, bool inclusive,
                                        bool wrap) const {
  const Integer n = items_->Count();
  if (n == 0) return nullptr;
  // May equal n, one past the last row, which the loop turns into a wrap to row 0 or an empty
  // answer. With 5 rows, start 3, not inclusive and wrapping, the order is 4, 0, 1, 2, 3.
  Integer first = std::clamp(startIndex + (inclusive ? 0 : 1), 0, n);
  for (Integer step = 0; step < n; ++step) {
    Integer i = first + step;
    if (i >= n) {
      if (!wrap) return nullptr;
      i -= n;
    }
    const AnsiString& c = items_->Item(i)->Caption();
    if (partial ? rtl::StartsText(value, c) : rtl::SameText(value, c)) return items_->Item(i);
  }
  return nullptr;
}

Integer TCustomListView::RowHeight() const {
  TCanvas measure;
  measure.SetFont(const_cast<TCustomListView*>(this)->Font());
  // With check boxes a row is at least 16 high, so the box of 13 fits. The result is above 0 in
  // either case, which the divisions by it need.
  return std::max(checkboxes_ ? kCheckSize + 3 : 1, measure.TextHeight("Wg") + 3);
}

Integer TCustomListView::HeaderHeight() const { return showHeaders_ ? RowHeight() + 4 : 0; }

Integer TCustomListView::VisibleRowCount() const {
  // A client area lower than the header would give a negative count, hence the 0.
  return std::max(0, (ClientHeight() - HeaderHeight()) / RowHeight());
}

TRect TCustomListView::ItemRect(Integer index) const {
  const Integer h = RowHeight();
  // Rows above the top one get positions higher up, behind the header or outside the client area.
  // With rows of 19 and a header of 23, index 4 under top row 2 starts at 23 + 2 * 19 = 61.
  const Integer top = HeaderHeight() + (index - topIndex_) * h;
  return Rect(0, top, ClientWidth(), top + h);
}

TRect TCustomListView::CheckRect(Integer index) const {
  const TRect r = ItemRect(index);
  // Centres the box: in a row of 19 it starts 3 pixels down.
  const Integer top = r.Top + (r.Height() - kCheckSize) / 2;
  return Rect(kCheckLeft, top, kCheckLeft + kCheckSize, top + kCheckSize);
}

Integer TCustomListView::CaptionLeft() const { return checkboxes_ ? kCheckLeft + kCheckSize + 4 : 2; }

TListItem* TCustomListView::GetItemAt(Integer x, Integer y) const {
  // Points on the header belong to no row; refusing them also keeps the row offset below from
  // going negative.
  if (x < 0 || x >= ClientWidth() || y < HeaderHeight()) return nullptr;
  const Integer index = topIndex_ + (y - HeaderHeight()) / RowHeight();
  return index < items_->Count() ? items_->Item(index) : nullptr;
}

void TCustomListView::UpdateScrollRange() { SyncRowScrollBar(this, topIndex_, items_->Count(), VisibleRowCount()); }

void TCustomListView::ScrollTo(Integer top) {
  if (ScrollRowsTo(this, topIndex_, top, items_->Count(), VisibleRowCount())) Invalidate();
}

// Turns pixels into whole rows, dropping the rest: with rows of 19, a dy of 50 moves 2 rows and a
// dy of 10 none.
void TCustomListView::Scroll(Integer, Integer dy) { ScrollTo(topIndex_ + dy / std::max(1, RowHeight())); }

void TCustomListView::UserSelect(TListItem* item) {
  if (!item) return;
  SetSelected(item);
  item->MakeVisible(false);
}

void TCustomListView::ToggleCheck(TListItem* item) {
  if (item) item->SetChecked(!item->Checked());
}

// --- painting ---

void TCustomListView::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  c->SetFont(Font());
  if (showHeaders_) {
    Integer x = 0;
    const Integer hh = HeaderHeight();
    for (const TListColumn& col : columns_) {
      TRect r = Rect(x, 0, x + col.Width, hh);
      c->Brush()->SetColor(clBtnFace);
      c->FillRect(r);
      DrawEdge(c, r, EDGE_RAISED, BF_RECT);
      c->Brush()->SetStyle(bsClear);
      // The text is held 4 pixels inside its header cell, so a long caption does not run into the
      // next one.
      c->TextRect(Rect(r.Left + 4, r.Top, r.Right - 4, r.Bottom), r.Left + 4, r.Top + 2, col.Caption);
      c->Brush()->SetStyle(bsSolid);
      x += col.Width;
    }
  }
  const bool showSelection = Focused() || !hideSelection_;
  // The item the keys act on shows the focus: the one last focused, else
  // the selected one, else the first, where the arrow keys start.
  TListItem* current = focused_ ? focused_ : selected_;
  if (!current && items_->Count() > 0) current = items_->Item(0);
  for (Integer i = topIndex_; i < items_->Count(); ++i) {
    const TRect row = ItemRect(i);
    if (row.Top >= ClientHeight()) break;
    TListItem* item = items_->Item(i);
    const bool selected = item == selected_ && showSelection;
    // Starts each row from the control's font, so the underline or colour of the row before does
    // not carry over.
    c->SetFont(Font());
    if (!Enabled()) c->Font()->SetColor(clGrayText);
    const bool hot = hotTrack_ && item == hot_;
    if (hot) c->Font()->SetStyle(TFontStyles(c->Font()->Style()).Include(fsUnderline));
    if (checkboxes_) {
      TRect box = CheckRect(i);
      DrawFrameControl(c, box, DFC_BUTTON, DFCS_BUTTONCHECK | (item->Checked() ? DFCS_CHECKED : 0) |
                                                 (Enabled() ? 0 : DFCS_INACTIVE));
    }
    Integer x = 0;
    // Without columns the row is drawn as one cell over its whole width, so the captions still
    // show.
    const Integer columns = std::max<Integer>(1, ColumnCount());
    for (Integer col = 0; col < columns; ++col) {
      const Integer width = ColumnCount() > 0 ? columns_[static_cast<size_t>(col)].Width : row.Width();
      TRect cell = Rect(x, row.Top, x + width, row.Bottom);
      // The first cell starts after the check box, but x still advances by the full column width,
      // so later cells stay under their headers.
      if (col == 0) cell.Left = CaptionLeft() - 2;
      // Column 0 is the caption and column 1 shows sub-item 0. A row with too few sub-items has
      // blank cells.
      const AnsiString text = col == 0 ? item->Caption()
                                       : (col - 1 < item->SubItems()->Count() ? item->SubItems()->Strings(col - 1)
                                                                                : AnsiString());
      const bool highlight = selected && (rowSelect_ || col == 0);
      TRect fill = cell;
      // Without whole-row selection the highlight covers just the text: a caption 40 wide gives a
      // fill of 44, cut off at the cell's edge.
      if (!rowSelect_ && col == 0) fill.Right = std::min(cell.Right, cell.Left + c->TextWidth(text) + 4);
      if (highlight) {
        // A selection shown without the focus uses the button face colour, so the user can tell
        // that keys go elsewhere.
        c->Brush()->SetColor(Focused() ? clHighlight : clBtnFace);
        c->FillRect(fill);
        c->Font()->SetColor(Focused() ? clHighlightText : clWindowText);
      } else {
        // Needed in each cell that is not highlighted, because a highlighted caption before it
        // leaves its text colour behind.
        c->Font()->SetColor(Enabled() ? Font()->Color() : clGrayText);
      }
      c->Brush()->SetStyle(bsClear);
      c->TextRect(Rect(cell.Left + 2, cell.Top, cell.Right - 2, cell.Bottom), cell.Left + 2,
                  cell.Top + (cell.Height() - c->TextHeight("Wg")) / 2, text);
      c->Brush()->SetStyle(bsSolid);
      x += width;
    }
    if (item == current && Focused()) {
      TRect f = row;
      // The frame leaves the check box out and starts where the caption's cell does.
      f.Left = CaptionLeft() - 2;
      c->Brush()->SetColor(clHighlight);
      c->DrawFocusRect(f);
    }
  }
  // With no item the frame stands where the first row would.
  if (items_->Count() == 0 && Focused()) {
    TRect f = ItemRect(topIndex_);
    f.Left = CaptionLeft() - 2;
    c->DrawFocusRect(f);
  }
}

// --- input ---

void TCustomListView::KeyDown(Word& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  const Integer n = items_->Count();
  if (key == 0 || n == 0) return;
  // The keys move from the selected row, else from the focused one. With neither, -1 makes Up and
  // Down choose the first row.
  const Integer current = selected_ ? selected_->Index() : (focused_ ? focused_->Index() : -1);
  const Integer page = std::max(1, VisibleRowCount() - 1);
  Integer target = current;
  switch (key) {
    case VK_UP: target = current < 0 ? 0 : current - 1; break;
    case VK_DOWN: target = current < 0 ? 0 : current + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    case VK_PRIOR: target = std::max(0, current) - page; break;
    case VK_NEXT: target = std::max(0, current) + page; break;
    case VK_SPACE:
      // Space toggles the box and returns, leaving the selection and scroll position alone.
      if (checkboxes_ && current >= 0) ToggleCheck(items_->Item(current));
      return;
    case VK_F2:
      if (selected_) EditCaption(selected_);
      return;
    default: return;
  }
  // Steps past either end stop at the last or first row: with 10 rows and a page of 5, Page Down
  // from row 8 aims at 13 and lands on 9. The row is scrolled into view even when it was already
  // selected.
  UserSelect(items_->Item(std::clamp(target, 0, n - 1)));
}

bool TCustomListView::DoMouseWheel(TShiftState shift, Integer wheelDelta, TPoint mousePos) {
  if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  // Three rows for each full notch, upward for a positive delta.
  ScrollTo(topIndex_ - wheelDelta * 3 / WHEEL_DELTA);
  return true;
}

void TCustomListView::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!Focused() && CanFocus()) SetFocus();
      TWMMouse mm(m);
      TListItem* item = GetItemAt(mm.XPos, mm.YPos);
      // A second click soon after the first (a double click) chooses as a
      // click does.
      if (item) {
        const TRect box = CheckRect(item->Index());
        const TPoint p = mm.Pos();
        const bool onBox = checkboxes_ && p.X >= box.Left && p.X < box.Right && p.Y >= box.Top && p.Y < box.Bottom;
        // Without whole-row selection only the caption's text selects.
        const Integer textRight =
            CaptionLeft() + Canvas()->TextWidth(item->Caption()) + 4;
        // A plain press on the selected row's caption opens the editor. The second press of a
        // double click arrives as its own message, so it does not count here.
        const bool again = item == selected_ && m.Msg == WM_LBUTTONDOWN && Focused();
        // The box is tested first, so clicking it toggles the check without selecting the row.
        if (onBox)
          ToggleCheck(item);
        else if (again && !readOnly_ && p.X >= CaptionLeft() - 2 && p.X < textRight)
          EditCaption(item);
        else if (rowSelect_ || (p.X >= CaptionLeft() - 2 && p.X < textRight))
          UserSelect(item);
        else
          SetSelected(nullptr);
      } else {
        // A press on the header or below the last row clears the selection.
        SetSelected(nullptr);
      }
      TCustomControl::Dispatch(m);
      return;
    }
    case WM_MOUSEMOVE: {
      TCustomControl::Dispatch(m);
      TWMMouse mm(m);
      if (hotTrack_) SetHot(GetItemAt(mm.XPos, mm.YPos));
      return;
    }
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(m);
      // No further mouse move arrives to clear the hot row once the pointer has left the view.
      SetHot(nullptr);
      return;
    case WM_VSCROLL:
      ScrollTo(RowScrollRequest(m.WParam, topIndex_, items_->Count(), VisibleRowCount()));
      return;
    // Claims the arrow keys, which dialog navigation would otherwise use to move between controls.
    case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS; return;
    case WM_NCCALCSIZE: {
      // Takes 2 pixels off each side of the window rectangle for the sunken edge asked for in
      // CreateParams.
      auto* r = reinterpret_cast<TRect*>(m.LParam);
      *r = {r->Left + 2, r->Top + 2, r->Right - 2, r->Bottom - 2};
      return;
    }
    case WM_SIZE:
    case WM_CREATE:
    case CM_FONTCHANGED:
      TCustomControl::Dispatch(m);
      // After the base has taken the new size or font, since both decide how many rows fit.
      UpdateScrollRange();
      Invalidate();
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_ENABLEDCHANGED:
      TCustomControl::Dispatch(m);
      // The selection's colours and the focus frame depend on focus and on the enabled state.
      Invalidate();
      return;
    default: TCustomControl::Dispatch(m);
  }
}

}  // namespace vcl
