/*
 * Keeps a list of strings, its single selection and its scroll position in step, paints the rows
 * and turns keys and mouse messages into selections. The string list's overrides change the
 * strings first, then move itemIndex_ with its item, then call ItemsChanged, which corrects the
 * scroll bar and repaints unless an update is open. User input ends in UserSelect, which goes
 * through SetItemIndex and then Click, so a selection set by the program fires no click. Scrolling
 * by wheel, bar or selection passes through ScrollTo, and painting and hit testing both count rows
 * from topIndex_.
 */
#include "vcl/ListBox.h"

#include <algorithm>

#include "rtl/CodePages.h"
#include "rtl/Strings.h"
#include "vcl/Forms.h"
#include "vcl/RowScroll.h"
#include "vcl/WinApi.h"

namespace vcl {

// ------------------------------------------------------- TListBoxStrings

void TListBoxStrings::Inserted(Integer countBefore, Integer index) {
  // The count tells whether the string really went in: a list that turns it away must not shift
  // the selection. With item 2 selected, an insertion at 2 moves the selection to 3 and one at 3
  // leaves it; -1 stays -1.
  if (Count() > countBefore && index <= box_->itemIndex_ && box_->itemIndex_ >= 0) ++box_->itemIndex_;
  box_->ItemsChanged();
}

void TListBoxStrings::Insert(Integer index, const AnsiString& s) {
  const Integer before = Count();
  TStringList::Insert(index, s);
  Inserted(before, index);
}

Integer TListBoxStrings::AddObject(const AnsiString& s, void* object) {
  const Integer before = Count();
  // The base answers the place it chose, which need not be the end in a sorted list, so the
  // selection is adjusted by that index.
  const Integer index = TStringList::AddObject(s, object);
  Inserted(before, index);
  return index;
}

void TListBoxStrings::Delete(Integer index) {
  TStringList::Delete(index);
  // The selection is touched only after the base has deleted, so an exception there leaves it
  // alone. With 5 selected, deleting 2 gives 4, deleting 5 gives -1 and deleting 7 changes
  // nothing.
  Integer& sel = box_->itemIndex_;
  if (index == sel)
    sel = -1;
  else if (index < sel)
    --sel;
  box_->ItemsChanged();
}

void TListBoxStrings::Clear() {
  TStringList::Clear();
  box_->itemIndex_ = -1;
  box_->topIndex_ = 0;
  box_->ItemsChanged();
}

void TListBoxStrings::Exchange(Integer index1, Integer index2) {
  TStringList::Exchange(index1, index2);
  Integer& sel = box_->itemIndex_;
  if (sel == index1)
    sel = index2;
  else if (sel == index2)
    sel = index1;
  box_->ItemsChanged();
}

void TListBoxStrings::Move(Integer curIndex, Integer newIndex) {
  TStringList::Move(curIndex, newIndex);
  Integer& sel = box_->itemIndex_;
  // The rows between the two places shift by one the other way. With 3 selected, moving 1 to 5
  // gives 2, moving 5 to 1 gives 4, and moving 3 to 0 gives 0.
  if (sel == curIndex)
    sel = newIndex;
  else if (curIndex < sel && newIndex >= sel)
    --sel;
  else if (curIndex > sel && newIndex <= sel && sel >= 0)
    ++sel;
  box_->ItemsChanged();
}

void TListBoxStrings::Sort() {
  Integer& sel = box_->itemIndex_;
  // The selected item is told apart by its text and object (equal pairs
  // are interchangeable on the screen).
  const bool had = sel >= 0 && sel < Count();
  const AnsiString text = had ? Get(sel) : AnsiString();
  void* object = had ? GetObject(sel) : nullptr;
  TStringList::Sort();
  if (had) {
    // The loop runs while sel is negative, so this reset starts it and the first match ends it.
    sel = -1;
    for (Integer i = 0; i < Count() && sel < 0; ++i)
      if (Get(i) == text && GetObject(i) == object) sel = i;
  }
  box_->ItemsChanged();
}

void TListBoxStrings::SetUpdateState(bool updating) {
  TStringList::SetUpdateState(updating);
  box_->updating_ = updating;
  // Refreshes held back during the update are made up for by this single one.
  if (!updating) box_->ItemsChanged();
}

// -------------------------------------------------------- TCustomListBox

TCustomListBox::TCustomListBox(TComponent* owner)
    : TCustomControl(owner), items_(std::make_unique<TListBoxStrings>(this)) {
  // Clicks are the list's own: a click on an item, not any button release.
  controlStyle_.Exclude(csClickEvents);
  tabStop_ = true;
  SetColor(clWindow);
  TControl::SetBounds(0, 0, 121, 97);
}

TCustomListBox::~TCustomListBox() = default;

void TCustomListBox::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  if (border_) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::SetBorderVisible(bool v) {
  if (v == border_) return;
  border_ = v;
  // The border lies outside the client area, whose size WM_NCCALCSIZE works out from border_, so a
  // plain repaint would not be enough.
  UpdateNonClientArea();
}

void TCustomListBox::SetSorted(bool v) {
  // Sorting moves the selection with its item (TListBoxStrings::Sort).
  items_->SetSorted(v);
}

void TCustomListBox::SetStyle(TListBoxStyle s) {
  if (s == style_) return;
  style_ = s;
  Invalidate();
}

// The answer is at least 1, which VisibleItemCount and ItemAtPos rely on when they divide by it.
// Without a set height the font is measured afresh on each call, so a new font takes effect at
// once.
Integer TCustomListBox::ItemHeight() const {
  if (itemHeight_ > 0) return itemHeight_;
  TCanvas measure;
  measure.SetFont(const_cast<TCustomListBox*>(this)->Font());
  return std::max(1, measure.TextHeight("Wg"));
}

void TCustomListBox::SetItemHeight(Integer v) {
  if (v == itemHeight_) return;
  // A negative height is kept as 0, which means the font's height again.
  itemHeight_ = std::max(0, v);
  UpdateScrollRange();
  Invalidate();
}

// Rounds down: a client height of 100 with items of 16 gives 6. It can be 0 in a very low box, so
// callers that need a page raise it to 1.
Integer TCustomListBox::VisibleItemCount() const { return ClientHeight() / ItemHeight(); }

void TCustomListBox::ItemsChanged() {
  // Done even while updating, so that itemIndex_ does not point past the end in the middle of a
  // batch.
  if (itemIndex_ >= Count()) itemIndex_ = -1;
  if (updating_) return;
  UpdateScrollRange();
  Invalidate();
}

void TCustomListBox::UpdateScrollRange() {
  // A bar that came or went changes nothing vertically; the page stays.
  SyncRowScrollBar(this, topIndex_, Count(), VisibleItemCount());
}

void TCustomListBox::ScrollTo(Integer top) {
  if (ScrollRowsTo(this, topIndex_, top, Count(), VisibleItemCount())) Invalidate();
}

void TCustomListBox::SetTopIndex(Integer index) { ScrollTo(index); }

void TCustomListBox::MakeVisible(Integer index) {
  if (index < 0) return;
  const Integer page = std::max(1, VisibleItemCount());
  // Scrolls no further than needed. With a page of 5 and top row 0, index 7 makes row 3 the top,
  // so that 7 is the last whole row.
  if (index < topIndex_)
    ScrollTo(index);
  else if (index >= topIndex_ + page)
    ScrollTo(index - page + 1);
}

void TCustomListBox::SetItemIndex(Integer index) {
  if (index < -1 || index >= Count()) index = -1;
  if (index != itemIndex_) {
    itemIndex_ = index;
    Invalidate();
  }
  // Runs even when the selection is unchanged, so setting the same index again brings a
  // scrolled-away item back into view.
  MakeVisible(index);
}

void TCustomListBox::UserSelect(Integer index) {
  if (index < 0 || index >= Count()) return;
  SetItemIndex(index);
  // Comes last, when the selection and scroll position are already settled for the handler to
  // read.
  Click();
}

Integer TCustomListBox::ItemAtPos(TPoint p, bool existing) const {
  // A negative Y must be refused here, because the division below rounds toward zero and would
  // turn -5 into the top row.
  if (Count() == 0 || p.X < 0 || p.X >= ClientWidth() || p.Y < 0) return -1;
  const Integer index = topIndex_ + p.Y / ItemHeight();
  if (index < Count()) return index;
  return existing ? -1 : Count() - 1;
}

TRect TCustomListBox::ItemRect(Integer index) const {
  const Integer h = ItemHeight();
  const Integer top = (index - topIndex_) * h;
  return Rect(0, top, ClientWidth(), top + h);
}

// --- painting ---

void TCustomListBox::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  for (Integer i = topIndex_; i < Count(); ++i) {
    const TRect r = ItemRect(i);
    // Rows that start inside the client area are drawn even when only partly visible; the first
    // one starting below it ends the loop.
    if (r.Top >= ClientHeight()) break;
    TOwnerDrawState state;
    if (i == itemIndex_) state.Include(odSelected);
    if (!Enabled()) state.Include(odDisabled).Include(odGrayed);
    // With nothing selected the first item carries the focus frame, since that is where Up and
    // Down begin in KeyDown.
    const bool focusedItem = Focused() && (i == itemIndex_ || (itemIndex_ < 0 && i == 0));
    if (focusedItem) state.Include(odFocused);
    // Set again for each row, because the row before may have left the highlight or grey text
    // colour on the canvas.
    c->SetFont(Font());
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(state.Contains(odSelected) ? clHighlight : Color());
    if (state.Contains(odSelected)) c->Font()->SetColor(clHighlightText);
    DrawItem(i, r, state);
    if (focusedItem) {
      // An OnDrawItem handler may have left another brush style or text colour, so both are set
      // again for the frame.
      c->Brush()->SetStyle(bsSolid);
      c->Font()->SetColor(clHighlightText);
      c->DrawFocusRect(r);
    }
  }
  // An empty list still shows that it holds the keyboard: the frame stands
  // where its first item would.
  if (Count() == 0 && Focused()) c->DrawFocusRect(ItemRect(topIndex_));
}

void TCustomListBox::DrawItem(Integer index, const TRect& rect, TOwnerDrawState state) {
  if (style_ == lbOwnerDrawFixed && OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  TCanvas* c = Canvas();
  c->FillRect(rect);
  if (state.Contains(odDisabled)) c->Font()->SetColor(clGrayText);
  // The background is already filled, so the text is written without one; the solid style is put
  // back for whatever is drawn next.
  c->Brush()->SetStyle(bsClear);
  const AnsiString text = items_->Get(index);
  c->TextOut(rect.Left + 2, rect.Top + (rect.Height() - c->TextHeight(text.empty() ? "W" : text)) / 2, text);
  c->Brush()->SetStyle(bsSolid);
}

// --- input ---

void TCustomListBox::KeyDown(Word& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  // A key of 0 means that the base or a handler has used it up.
  if (key == 0 || Count() == 0) return;
  // One row less than fits, so a row of the old page stays in view: with 10 visible rows, Page
  // Down from item 4 goes to 13.
  const Integer page = std::max(1, VisibleItemCount() - 1);
  Integer target = itemIndex_;
  switch (key) {
    case VK_UP: target = itemIndex_ < 0 ? 0 : itemIndex_ - 1; break;
    case VK_DOWN: target = itemIndex_ < 0 ? 0 : itemIndex_ + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = Count() - 1; break;
    case VK_PRIOR: target = std::max(0, itemIndex_) - page; break;
    case VK_NEXT: target = std::max(0, itemIndex_) + page; break;
    default: return;
  }
  target = std::clamp(target, 0, Count() - 1);
  // At either end the clamped target equals the selection, so holding an arrow key there fires no
  // further clicks.
  if (target != itemIndex_) UserSelect(target);
}

void TCustomListBox::KeyPress(WideChar& key) {
  TCustomControl::KeyPress(key);
  if (key < 32 || Count() == 0) return;
  // A typed character moves to the next item that starts with it.
  const AnsiString typed = rtl::ToAnsi(std::u16string(1, key));
  const Integer n = Count();
  for (Integer i = 1; i <= n; ++i) {
    // The search starts after the selection and comes back to it last. With 5 items and 3 selected
    // it visits 4, 0, 1, 2, 3; with none selected it visits 0 to 4.
    const Integer index = (std::max(0, itemIndex_) + (itemIndex_ < 0 ? i - 1 : i)) % n;
    if (rtl::StartsText(typed, items_->Get(index))) {
      if (index != itemIndex_) UserSelect(index);
      return;
    }
  }
}

bool TCustomListBox::DoMouseWheel(TShiftState shift, Integer wheelDelta, TPoint mousePos) {
  if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  Cardinal lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // A positive delta scrolls toward the top. Multiplying before dividing keeps part of a notch: a
  // delta of 60 at 3 lines moves one row.
  ScrollTo(topIndex_ - wheelDelta * static_cast<Integer>(lines) / WHEEL_DELTA);
  return true;
}

void TCustomListBox::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!Focused() && CanFocus()) SetFocus();
      TWMMouse mm(m);
      const Integer index = ItemAtPos(mm.Pos(), true);
      // Set even when the press missed the items, so a drag that began on the empty part can still
      // select.
      tracking_ = true;
      // Selects before the base handles the press. A double click does not select again, because
      // the press before it already did.
      if (index >= 0 && m.Msg == WM_LBUTTONDOWN) UserSelect(index);
      // A double click away from the items is no double click on one.
      if (m.Msg == WM_LBUTTONDBLCLK && index < 0) {
        TMessage down = m;
        down.Msg = WM_LBUTTONDOWN;
        TCustomControl::Dispatch(down);
        return;
      }
      TCustomControl::Dispatch(m);
      return;
    }
    case WM_MOUSEMOVE: {
      TCustomControl::Dispatch(m);
      TWMMouse mm(m);
      // Dragging with the button down moves the selection along.
      if (tracking_ && (mm.Keys & MK_LBUTTON) && Count() > 0) {
        // Above the box the target is the row before the top one, so each move scrolls up by one.
        // Below it, the row is counted on from the top and stops at the last item. X is clamped so
        // that a drag off to the side still follows the rows.
        Integer index = mm.YPos < 0 ? topIndex_ - 1 : ItemAtPos({std::clamp(mm.XPos, 0, ClientWidth() - 1), mm.YPos}, false);
        index = std::clamp(index, 0, Count() - 1);
        if (index != itemIndex_) UserSelect(index);
      }
      return;
    }
    case WM_LBUTTONUP:
      tracking_ = false;
      TCustomControl::Dispatch(m);
      return;
    case WM_VSCROLL:
      ScrollTo(RowScrollRequest(m.WParam, topIndex_, Count(), VisibleItemCount()));
      return;
    // Claims the arrow keys and typed characters, which dialog navigation would otherwise take.
    case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_NCCALCSIZE:
      if (border_) {
        // LParam points to the window rectangle, which is narrowed in place by 2 pixels a side to
        // leave room for the border.
        auto* r = reinterpret_cast<TRect*>(m.LParam);
        *r = {r->Left + 2, r->Top + 2, r->Right - 2, r->Bottom - 2};
      }
      return;
    case WM_SIZE:
      TCustomControl::Dispatch(m);
      // Follows the base so that the page is counted from the new client height.
      UpdateScrollRange();
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_ENABLEDCHANGED:
      TCustomControl::Dispatch(m);
      Invalidate();
      return;
    case CM_FONTCHANGED:
      TCustomControl::Dispatch(m);
      UpdateScrollRange();
      Invalidate();
      return;
    case WM_CREATE:
      TCustomControl::Dispatch(m);
      UpdateScrollRange();
      return;
    default: TCustomControl::Dispatch(m);
  }
}

}  // namespace vcl
