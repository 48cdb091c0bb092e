/*
 * Shows a scrollable list of items from two nested controls. The outer TLumCustomItemSelector
 * holds items, settings and scroll bars; the inner TCustomItemSelector is as large as the whole
 * list, draws it and finds the item under the mouse. A changed setting makes the inner control
 * measure the items, store their rectangles and resize itself, after which FollowSelector sets the
 * bars and moves it to the scroll position. Item rectangles count from the inner control's corner
 * and hold from one layout to the next. A selection travels outwards through OnSelect to
 * OnItemSelect.
 */
#include "dropdown/LumItemSelector.h"

#include <algorithm>

#include "dropdown/LumDropDownDraw.h"
#include "dropdown/text/HtmlTextRoutines.h"
#include "griddraw/GridDraw.h"
#include "rtl/Exceptions.h"
#include "rtl/Strings.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/WinApi.h"

namespace dropdown {

using namespace vcl;

namespace {

// The picture object exists even with nothing loaded, so its graphic has to be tested as well.
bool HasPicture(const TSelectorItem& item) {
  return item.Image() && item.Image()->Graphic() && !item.Image()->Graphic()->Empty();
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomItemSelector

TCustomItemSelector::TCustomItemSelector(TComponent* owner) : TCustomControl(owner) {
  // Items and settings are read from the owner without further checks, so no other kind of owner
  // is accepted.
  itemSelector_ = dynamic_cast<TLumCustomItemSelector*>(owner);
  if (!itemSelector_) throw rtl::Exception("Invalid parent");
  // Makes the background follow the colour set on the outer control.
  SetParentColor(true);
}

TCustomItemSelector::~TCustomItemSelector() = default;

bool TCustomItemSelector::ValidIndex(Integer index) const {
  return index >= 0 && index < itemSelector_->Items()->Count();
}

void TCustomItemSelector::SetItemIndex(Integer index) {
  // An index past the items would reach the owner's handler as an item
  // that does not exist.
  if (index < -1 || index >= itemSelector_->Items()->Count()) return;
  // A disabled item is refused and the present selection stays.
  if (ValidIndex(index) && !itemSelector_->Items()->Items(index)->Enabled()) return;
  if (itemIndex_ != index && itemIndex_ >= 0) {
    const Integer old = itemIndex_;
    // Cleared before the old item is invalidated, so that a repaint in between already shows it
    // unselected.
    itemIndex_ = -1;
    InvalidateItem(old);
  }
  itemIndex_ = index;
  if (index >= 0) {
    // Invalidating only queues a paint. Drawing now shows the choice before OnSelect runs, which
    // may close the list.
    if (HandleAllocated()) DrawItem(index, Canvas());
    InvalidateItem(index);
    // Also called when the index is the one already selected, so a click on the current item still
    // counts as a choice. Clearing with -1 is silent.
    if (OnSelect) OnSelect(this);
  }
}

// Unlike SetItemIndex, this returns at once for the same index and raises no event. Pass -1 or the
// index of an existing item; values past the end are not refused here.
void TCustomItemSelector::SetHotIndex(Integer index) {
  if (index == hotIndex_) return;
  if (ValidIndex(index) && !itemSelector_->Items()->Items(index)->Enabled()) return;
  if (hotIndex_ >= 0) {
    const Integer old = hotIndex_;
    hotIndex_ = -1;
    InvalidateItem(old);
  }
  hotIndex_ = index;
  if (index >= 0) {
    if (HandleAllocated()) DrawItem(index, Canvas());
    InvalidateItem(index);
  }
}

void TCustomItemSelector::SelectFirst() {
  if (itemSelector_->Items()->Count() > 0) SetItemIndex(0);
}

void TCustomItemSelector::SelectLast() {
  if (itemSelector_->Items()->Count() > 0) SetItemIndex(itemSelector_->Items()->Count() - 1);
}

// Goes to the first item when nothing is selected and does not wrap at the end.
void TCustomItemSelector::SelectNext() {
  const Integer count = itemSelector_->Items()->Count();
  if (count == 0) return;
  if (itemIndex_ < 0)
    SetItemIndex(0);
  else if (itemIndex_ + 1 < count)
    SetItemIndex(itemIndex_ + 1);
}

void TCustomItemSelector::SelectPrevious() {
  if (itemSelector_->Items()->Count() == 0) return;
  if (itemIndex_ < 0)
    SetItemIndex(0);
  else if (itemIndex_ > 0)
    SetItemIndex(itemIndex_ - 1);
}

// Moves the hot mark without choosing anything. With no mark it starts at item 0, which is also
// where a new layout makes it start again.
void TCustomItemSelector::HotNext() {
  const Integer count = itemSelector_->Items()->Count();
  if (count == 0) return;
  if (hotIndex_ < 0)
    SetHotIndex(0);
  else if (hotIndex_ + 1 < count)
    SetHotIndex(hotIndex_ + 1);
}

void TCustomItemSelector::HotPrevious() {
  if (itemSelector_->Items()->Count() == 0) return;
  if (hotIndex_ < 0)
    SetHotIndex(0);
  else if (hotIndex_ > 0)
    SetHotIndex(hotIndex_ - 1);
}

// text must already be in upper case, since the captions are raised before comparing: "BL" finds
// "<b>Blue</b>", "bl" does not. An empty text matches the first item. The result tells that a
// caption matched, even if the item is disabled and SetItemIndex refuses it.
bool TCustomItemSelector::SelectByPrefix(const rtl::AnsiString& text) {
  TSelectorItems* items = itemSelector_->Items();
  for (Integer i = 0; i < items->Count(); ++i) {
    const rtl::AnsiString plain = rtl::AnsiUpperCase(rtl::Trim(StripHTML(items->Items(i)->Caption())));
    if (plain.compare(0, text.size(), text) == 0) {
      SetItemIndex(i);
      return true;
    }
  }
  return false;
}

// PtInRect leaves out the right and bottom edges, so a point on the border of two neighbouring
// items belongs to one of them. Margins and unfilled cells give -1.
Integer TCustomItemSelector::ItemAtPos(Integer x, Integer y) const {
  TSelectorItems* items = itemSelector_->Items();
  for (Integer i = 0; i < items->Count(); ++i)
    if (PtInRect(items->Items(i)->ItemRect(), TPoint{x, y})) return i;
  return -1;
}

void TCustomItemSelector::GetItemsArea(TRect& r) {
  r = ClientRect();
  r.Left += marginX_;
  r.Top += marginY_;
  r.Right -= marginX_;
  r.Bottom -= marginY_;
}

// Uses the same order as DrawBox: colour box, the item's own picture, then the image list. Change
// both together, or the room kept will not fit what is drawn.
TSize TCustomItemSelector::BoxSize(const TSelectorItem& item) const {
  if (itemSelector_->SelectorType() == TSelectorType::stColor)
    return {itemSelector_->ColorBoxWidth(), itemSelector_->ColorBoxHeight()};
  if (HasPicture(item)) return {item.Image()->Width(), item.Image()->Height()};
  if (itemSelector_->Images() && item.ImageIndex() >= 0)
    return {itemSelector_->Images()->Width(), itemSelector_->Images()->Height()};
  return {0, 0};
}

// One size serves for all cells, made from the largest box and the largest caption.
void TCustomItemSelector::GetItemSize(TSize& size) {
  TLumCustomItemSelector* owner = itemSelector_;
  // A handler decides the size alone; LayoutItems hands it in as 0 by 0.
  if (owner->OnItemSize) {
    owner->OnItemSize(this, size);
    return;
  }
  TSelectorItems* items = owner->Items();
  TSize box{0, 0};
  if (owner->SelectorType() == TSelectorType::stColor) {
    box = {owner->ColorBoxWidth(), owner->ColorBoxHeight()};
  } else {
    for (Integer i = 0; i < items->Count(); ++i) {
      const TSize b = BoxSize(*items->Items(i));
      box.cx = std::max(box.cx, b.cx);
      box.cy = std::max(box.cy, b.cy);
    }
  }
  Integer tw = 0, th = 0;
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(owner->ItemAppearance()->Font());
  for (Integer i = 0; i < items->Count(); ++i) {
    const TSize s =
        DrawHTMLCaption(canvas, items->Items(i)->Caption(), TRect{0, 0, 1000, 500}, owner->Images(), false, 0);
    tw = std::max(tw, s.cx);
    th = std::max(th, s.cy);
  }
  if (tw > 0) tw += 4;
  switch (owner->ItemLayout()) {
    case TItemLayout::ilCaptionLeft:
    case TItemLayout::ilCaptionRight:
      // The spacing counts only if there are both boxes and captions. For example, with insets of
      // 2, a spacing of 4, a box of 32 by 32 and a caption of 60 by 14, tw is 64, the width 4 + 32
      // + 4 + 64 = 104 and the height 32 + 4 = 36.
      size.cx = 2 * insetX_ + (box.cx > 0 ? box.cx : 0) + (box.cx > 0 && tw > 0 ? spacing_ : 0) + tw;
      size.cy = std::max(th, box.cy) + 2 * insetY_;
      break;
    case TItemLayout::ilCaptionTop:
    case TItemLayout::ilCaptionBottom:
      // With the same numbers the stacked cell is 64 + 4 = 68 wide and 4 + 32 + 4 + 14 = 54 high.
      size.cx = std::max(tw, box.cx) + 2 * insetX_;
      size.cy = 2 * insetY_ + (box.cy > 0 ? box.cy : 0) + (box.cy > 0 && th > 0 ? spacing_ : 0) + th;
      break;
  }
}

void TCustomItemSelector::LayoutItems() {
  TSelectorItems* items = itemSelector_->Items();
  // An empty list still gets a fixed size, the same one GetSelectorSize gives when there is no
  // inner list.
  if (items->Count() == 0) {
    SetBounds(Left(), Top(), 100, 50);
    itemSelector_->FollowSelector();
    return;
  }
  // Items may move away from under the mouse, so the old mark no longer means anything.
  hotIndex_ = -1;
  TSize size{0, 0};
  GetItemSize(size);
  TRect area{};
  GetItemsArea(area);
  // At least one column, as the count is a divisor below.
  const Integer columns = std::max<Integer>(1, itemSelector_->Columns());
  Integer right = area.Left, bottom = area.Top;
  for (Integer i = 0; i < items->Count(); ++i) {
    // Fills row by row. With 3 columns, cells of 50 by 20 and an area starting at 2, 2, item 4 is
    // in column 1 of row 1, at 52, 22.
    const Integer x = area.Left + (i % columns) * size.cx;
    const Integer y = area.Top + (i / columns) * size.cy;
    items->Items(i)->SetItemRect(TRect{x, y, x + size.cx, y + size.cy});
    right = std::max(right, x + size.cx);
    bottom = std::max(bottom, y + size.cy);
  }
  // The area's left and top equal the margins, so adding them repeats the margins on the far
  // sides. FollowSelector comes after because it reads this new size.
  SetBounds(Left(), Top(), right + area.Left, bottom + area.Top);
  itemSelector_->FollowSelector();
  Invalidate();
}

// Queues a repaint of one item. The rectangle is already in this control's client coordinates, so
// the scroll position does not enter into it.
void TCustomItemSelector::InvalidateItem(Integer index) {
  if (!ValidIndex(index) || !HandleAllocated()) return;
  const TRect r = itemSelector_->Items()->Items(index)->ItemRect();
  RedrawWindow(Handle(), &r, RDW_INVALIDATE);
}

// The order of the cases has to match BoxSize, whose result is passed in as box. The enabled state
// affects image list pictures only; a loaded picture is drawn as it is.
void TCustomItemSelector::DrawBox(TCanvas* canvas, const TSelectorItem& item, Integer left, Integer top, TSize box) {
  if (itemSelector_->SelectorType() == TSelectorType::stColor) {
    canvas->Pen()->SetColor(clBlack);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Brush()->SetColor(item.Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Rectangle(TRect{left, top, left + box.cx, top + box.cy});
  } else if (HasPicture(item)) {
    canvas->Draw(left, top, item.Image()->Graphic());
  } else if (itemSelector_->Images() && item.ImageIndex() >= 0) {
    itemSelector_->Images()->Draw(canvas, left, top, item.ImageIndex(), item.Enabled());
  }
}

void TCustomItemSelector::DrawItem(Integer index, TCanvas* canvas) {
  if (!ValidIndex(index) || !canvas) return;
  TLumCustomItemSelector* owner = itemSelector_;
  const TSelectorItem& item = *owner->Items()->Items(index);
  const TRect r = item.ItemRect();
  if (r.Left < 0 && r.Right < 0) return;
  TItemAppearance* a = owner->ItemAppearance();
  const bool selected = index == itemIndex_;
  // Selected goes before hot, so an item that is both gets the selected colours.
  const bool hot = !selected && index == hotIndex_;
  if (selected || hot) {
    const TColor from = selected ? a->ColorSelected() : a->ColorHot();
    const TColor to = selected ? a->ColorSelectedTo() : a->ColorHotTo();
    const TColor mirror = selected ? a->ColorMirrorSelected() : a->ColorMirrorHot();
    const TColor mirrorTo = selected ? a->ColorMirrorSelectedTo() : a->ColorMirrorHotTo();
    // Without a top border colour the cell gets a plain vertical gradient with a single border;
    // otherwise the selection box is drawn with its mirror and edge colours.
    if (a->BorderColorTop() == clNone)
      DrawBackground(canvas, r, from, to, a->BorderColor(), 1, TGradientDirection::gdVertical);
    else
      grid::DrawSelectionBox(canvas, from, to, mirror, mirrorTo, a->BorderColorTop(), a->BorderColorBottom(),
                             a->BorderColor(), a->EdgeColor(), Color(), r, 0);
  } else {
    // The fill wipes out an earlier hot or selected look, as the item may be drawn outside a full
    // Paint.
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(r);
  }
  // The handler finds the background already painted and takes over box and caption.
  if (owner->OnDrawItem) {
    owner->OnDrawItem(this, canvas, r, index);
    return;
  }
  const TRect c{r.Left + insetX_, r.Top + insetY_, r.Right - insetX_, r.Bottom - insetY_};
  const TSize box = BoxSize(item);
  const bool colorBox = owner->SelectorType() == TSelectorType::stColor;
  // Assigned anew for every item, so that the text colour of a hot or selected one does not carry
  // over to the next.
  canvas->Font()->Assign(a->Font());
  if (hot) canvas->Font()->SetColor(a->ColorHotText());
  if (selected) canvas->Font()->SetColor(a->ColorSelectedText());
  // Lets the gradient show behind the caption.
  canvas->Brush()->SetStyle(bsClear);
  const rtl::AnsiString& caption = item.Caption();
  const HWND window = Handle();
  auto measure = [&](const TRect& area) {
    return DrawHTMLCaption(canvas, caption, area, owner->Images(), false, window);
  };
  auto draw = [&](const TRect& area) { DrawHTMLCaption(canvas, caption, area, owner->Images(), true, window); };
  const Integer middleTop = c.Top + (c.Bottom - c.Top - box.cy) / 2;
  switch (owner->ItemLayout()) {
    case TItemLayout::ilCaptionRight: {
      DrawBox(canvas, item, c.Left, colorBox ? c.Top : middleTop, box);
      TRect t{c.Left + box.cx + spacing_, c.Top, c.Right, c.Bottom};
      if (!caption.empty()) {
        const TSize s = measure(t);
        // In a content height of 32 a caption 14 high moves down by 9; one that is too tall starts
        // at the top.
        if (s.cy < c.Bottom - c.Top) t.Top = c.Top + (c.Bottom - c.Top - s.cy) / 2;
        draw(t);
      }
      break;
    }
    case TItemLayout::ilCaptionLeft: {
      Integer boxLeft = c.Left;
      if (!caption.empty()) {
        TRect t{c.Left, c.Top, c.Right - box.cx, c.Bottom};
        // Measured before the box is placed, because the box follows the caption's real width:
        // items with captions of different lengths have their boxes at different places.
        const TSize s = measure(t);
        if (s.cy < c.Bottom - c.Top) t.Top = c.Top + (c.Bottom - c.Top - s.cy) / 2;
        draw(t);
        boxLeft = c.Left + s.cx + spacing_;
      }
      DrawBox(canvas, item, boxLeft, colorBox ? c.Top : middleTop, box);
      break;
    }
    case TItemLayout::ilCaptionTop: {
      Integer boxTop = middleTop;
      if (!caption.empty()) {
        const TRect t{c.Left, c.Top, c.Right, c.Bottom - box.cy};
        const TSize s = measure(t);
        draw(t);
        // The box sits right below the measured caption; without a caption it is centred in the
        // height.
        boxTop = c.Top + s.cy + spacing_;
      }
      DrawBox(canvas, item, c.Left + (c.Right - c.Left - box.cx) / 2, boxTop, box);
      break;
    }
    case TItemLayout::ilCaptionBottom: {
      // With a caption the box goes to the top to leave room below, without one to the middle.
      const Integer boxTop = caption.empty() ? middleTop : c.Top;
      DrawBox(canvas, item, c.Left + (c.Right - c.Left - box.cx) / 2, boxTop, box);
      if (!caption.empty()) draw(TRect{c.Left, boxTop + box.cy + spacing_, c.Right, c.Bottom});
      break;
    }
  }
}

void TCustomItemSelector::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(Color());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(ClientRect());
  // No scroll offset is needed: the whole control is moved inside its parent when the list
  // scrolls.
  for (Integer i = 0; i < itemSelector_->Items()->Count(); ++i) DrawItem(i, canvas);
}

void TCustomItemSelector::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  TCustomControl::MouseDown(button, shift, x, y);
  const Integer i = ItemAtPos(x, y);
  // Comes last, since the selection event may close the pop-up. A click beside the items or on a
  // disabled one changes nothing.
  if (ValidIndex(i) && itemSelector_->Items()->Items(i)->Enabled()) SetItemIndex(i);
}

void TCustomItemSelector::MouseMove(TShiftState shift, Integer x, Integer y) {
  TCustomControl::MouseMove(shift, x, y);
  const Integer i = ItemAtPos(x, y);
  if (i >= 0 && i != hotIndex_) {
    const TSelectorItem* item = itemSelector_->Items()->Items(i);
    // Over a disabled item the hot mark goes out, yet its hint is still taken over.
    SetHotIndex(item->Enabled() ? i : -1);
    SetHint(item->Hint());
    // Takes away the hint shown for the item the mouse has just left.
    if (Application) Application->CancelHint();
  } else if (i < 0 && hotIndex_ >= 0) {
    SetHotIndex(-1);
  }
}

void TCustomItemSelector::Dispatch(TMessage& m) {
  TCustomControl::Dispatch(m);
  // MouseMove no longer arrives once the mouse is outside, so the mark has to be cleared here.
  if (m.Msg == CM_MOUSELEAVE) SetHotIndex(-1);
}

// ---------------------------------------------------------------------------
// TLumCustomItemSelector

TLumCustomItemSelector::TLumCustomItemSelector(TComponent* owner) : TScrollingWinControl(owner) {
  items_ = std::make_unique<TSelectorItems>(this);
  // LayoutItems does nothing while selector_ is null, so the handler can be set before the inner
  // list exists.
  items_->OnChange = [this] { LayoutItems(); };
  itemAppearance_ = std::make_unique<TItemAppearance>(this);
  itemAppearance_->SetItemColorStyle(1);
  SetColor(clWindow);
  VertScrollBar().SetTracking(true);
  selector_ = new TCustomItemSelector(this);
  selector_->SetParent(this);
  // OnItemSelect is looked up at the time of the event, so it may be set or cleared later; its
  // sender is this control, not the inner list.
  selector_->OnSelect = [this](TObject*) {
    if (OnItemSelect) OnItemSelect(this);
  };
  LayoutItems();
}

TLumCustomItemSelector::~TLumCustomItemSelector() {
  // The items go before the inner list that reads them.
  if (items_) items_->OnChange = nullptr;
}

void TLumCustomItemSelector::SetColumns(Integer v) {
  // Zero and negative counts are ignored, so columns_ keeps its last accepted value.
  if (v <= 0 || v == columns_) return;
  columns_ = v;
  LayoutItems();
}

void TLumCustomItemSelector::SetSelectorType(TSelectorType v) {
  if (v == selectorType_) return;
  selectorType_ = v;
  LayoutItems();
}

void TLumCustomItemSelector::SetImages(TImageList* images) {
  if (images == images_) return;
  // The list is not owned. The notice from the old one is given up while images_ still points to
  // it, and the new one is asked to tell when it is freed.
  if (images_) images_->RemoveFreeNotification(this);
  images_ = images;
  if (images_) images_->FreeNotification(this);
  LayoutItems();
}

void TLumCustomItemSelector::SetColorBoxHeight(Integer v) {
  if (v == colorBoxHeight_) return;
  colorBoxHeight_ = v;
  LayoutItems();
}

void TLumCustomItemSelector::SetColorBoxWidth(Integer v) {
  if (v == colorBoxWidth_) return;
  colorBoxWidth_ = v;
  LayoutItems();
}

void TLumCustomItemSelector::Notification(TComponent* component, TOperation operation) {
  TScrollingWinControl::Notification(component, operation);
  if (operation == opRemove && component == images_) {
    // Cleared before the layout, which would otherwise measure pictures from the list being freed.
    images_ = nullptr;
    LayoutItems();
  }
  // From here on the methods that need the inner list find null and return early.
  if (operation == opRemove && component == selector_) selector_ = nullptr;
}

void TLumCustomItemSelector::SetItemIndex(Integer index) {
  if (!selector_) return;
  selector_->SetItemIndex(index);
  // Scrolls to the index really selected, not the one asked for, as the inner list may have
  // refused it. Handlers of the selection have already run by then.
  ScrollInView(ItemIndex());
}

void TLumCustomItemSelector::SelectFirst() {
  if (!selector_) return;
  selector_->SelectFirst();
  ScrollInView(ItemIndex());
}
void TLumCustomItemSelector::SelectLast() {
  if (!selector_) return;
  selector_->SelectLast();
  ScrollInView(ItemIndex());
}
void TLumCustomItemSelector::SelectNext() {
  if (!selector_) return;
  selector_->SelectNext();
  ScrollInView(ItemIndex());
}
void TLumCustomItemSelector::SelectPrevious() {
  if (!selector_) return;
  selector_->SelectPrevious();
  ScrollInView(ItemIndex());
}
void TLumCustomItemSelector::HotNext() {
  if (!selector_) return;
  selector_->HotNext();
  // Brings the hot item into view; the selected one may scroll out of sight.
  ScrollInView(HotIndex());
}
void TLumCustomItemSelector::HotPrevious() {
  if (!selector_) return;
  selector_->HotPrevious();
  ScrollInView(HotIndex());
}

bool TLumCustomItemSelector::SelectByPrefix(const rtl::AnsiString& text) {
  return selector_ && selector_->SelectByPrefix(text);
}

Integer TLumCustomItemSelector::VisibleItemCount() const {
  if (!selector_ || items_->Count() == 0) return 0;
  const TRect first = items_->Items(0)->ItemRect();
  const Integer itemHeight = first.Bottom - first.Top;
  if (itemHeight <= 0) return 0;
  auto* self = const_cast<TLumCustomItemSelector*>(this);
  // The bar shows only while its range is larger than a page.
  const bool horzShows = self->HorzScrollBar().Visible() && self->HorzScrollBar().Range() > self->HorzScrollBar().PageSize();
  // Counts whole rows first, then multiplies by the columns. With a height of 150, items 36 high
  // and 3 columns that is 4 rows and 12 items; with the bar showing, 130 / 36 gives 3 rows and 9
  // items.
  return (Height() - (horzShows ? 20 : 0)) / itemHeight * columns_;
}

// The size of the whole list, not of the part in view; the image picker sizes its pop-up from it.
TSize TLumCustomItemSelector::GetSelectorSize() const {
  if (!selector_) return {100, 50};
  return {selector_->Width(), selector_->Height()};
}

void TLumCustomItemSelector::LayoutItems() {
  if (selector_) selector_->LayoutItems();
}

void TLumCustomItemSelector::FollowSelector() {
  if (!selector_) return;
  // A bar only where the list does not fit the whole control, counting the
  // room the other bar takes once it shows; a bar shown by a smaller client
  // area would otherwise keep itself showing.
  const Integer w = selector_->Width(), h = selector_->Height();
  bool needH = w > Width(), needV = h > Height();
  // One bar can call for the other. A list of 200 by 300 in a control of 200 by 150 needs the
  // vertical bar, and the width that bar takes makes the horizontal one necessary too.
  if (needV && !needH) needH = w > Width() - GetSystemMetrics(SM_CXVSCROLL);
  if (needH && !needV) needV = h > Height() - GetSystemMetrics(SM_CYHSCROLL);
  // A range of 0 hides the bar. The ranges are set before the positions are read, since a smaller
  // range can pull a position back.
  HorzScrollBar().SetRange(needH ? w : 0);
  VertScrollBar().SetRange(needV ? h : 0);
  selector_->SetBounds(-HorzScrollBar().Position(), -VertScrollBar().Position(), selector_->Width(),
                       selector_->Height());
}

void TLumCustomItemSelector::Resize() {
  TScrollingWinControl::Resize();
  // The new size can make either bar needed or needless.
  FollowSelector();
}

void TLumCustomItemSelector::ScrollInView(Integer index) {
  if (!selector_ || index < 0 || index >= items_->Count()) return;
  TControlScrollBar& bar = VertScrollBar();
  if (!bar.Visible() || bar.Range() <= bar.PageSize()) return;
  // The class library's bars keep no margin around a scrolled-to item.
  TRect r = items_->Items(index)->ItemRect();
  // Turns the rectangle into this control's coordinates; the inner list's Top is minus the scroll
  // position.
  r.Top += selector_->Top();
  r.Bottom += selector_->Top();
  const Integer clientHeight = ClientHeight();
  if (r.Top < 0) {
    // r.Top is negative here: at position 100 an item at 72 gives -28, and the new position 72
    // puts it at the upper edge.
    bar.SetPosition(bar.Position() + r.Top);
  } else if (r.Bottom > clientHeight) {
    // Moves just far enough to show the bottom: with a client height of 150 at position 0, an item
    // from 144 to 180 scrolls by 30. An item taller than the client area is aligned by its top
    // instead.
    const Integer by = r.Bottom - r.Top > clientHeight ? r.Top : r.Bottom - clientHeight;
    bar.SetPosition(bar.Position() + by);
  }
  // The bar has only a new position so far; this moves the inner list to match.
  FollowSelector();
}

void TLumCustomItemSelector::Dispatch(TMessage& m) {
  // Answered here without passing the message to the base.
  if (m.Msg == WM_GETDLGCODE) {
    m.Result = 5;
    return;
  }
  TScrollingWinControl::Dispatch(m);
  // The base has to handle the scroll first, because FollowSelector places the inner list by the
  // bars' new positions.
  if (m.Msg == WM_VSCROLL || m.Msg == WM_HSCROLL) FollowSelector();
}

}  // namespace dropdown
