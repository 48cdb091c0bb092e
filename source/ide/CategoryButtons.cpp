/*
 * Draws and drives a palette of buttons grouped under header bars, all on one control that paints
 * itself. Painting and hit testing both take their places from CategoryRect and ItemRect, so what
 * is drawn and what is clicked agree. Mouse and keyboard meet in Press, which selects a button and
 * then runs its handler. The selection is a pair of indexes, which SelectedItem checks against the
 * current contents. Changes to the contents or the selection only invalidate the control; Paint
 * draws them later.
 */
#include "ide/CategoryButtons.h"

#include <algorithm>

#include "vcl/Graphics.h"
#include "vcl/Messages.h"
#include "vcl/Pictures.h"

namespace ide {

TCategoryButtons::TCategoryButtons(vcl::TComponent* owner) : vcl::TCustomControl(owner) {
  SetColor(vcl::clWindow);
  SetTabStop(true);
}

Integer TCategoryButtons::AddCategory(const AnsiString& caption) {
  categories_.push_back({caption, {}});
  Invalidate();
  return CategoryCount() - 1;
}

void TCategoryButtons::SetCategoryCaption(Integer category, const AnsiString& caption) {
  // at() throws std::out_of_range for an index that names no category, a negative one included,
  // since the cast makes it huge.
  categories_.at(static_cast<size_t>(category)).Caption = caption;
  Invalidate();
}

void TCategoryButtons::AddItem(Integer category, const AnsiString& caption, void* data, vcl::TNotifyEvent onClick) {
  categories_.at(static_cast<size_t>(category)).Items.push_back({caption, data, std::move(onClick)});
  Invalidate();
}

void TCategoryButtons::Clear() {
  categories_.clear();
  selCategory_ = selItem_ = -1;
  Invalidate();
}

// SelectItem stores its indexes unchecked, so both are tested here. The pointer goes into the
// category's vector: adding items to that category or clearing the palette can leave it dangling.
const TCategoryButtons::TButtonItem* TCategoryButtons::SelectedItem() const {
  if (selCategory_ < 0 || selCategory_ >= CategoryCount()) return nullptr;
  const auto& items = categories_[static_cast<size_t>(selCategory_)].Items;
  if (selItem_ < 0 || selItem_ >= static_cast<Integer>(items.size())) return nullptr;
  return &items[static_cast<size_t>(selItem_)];
}

void TCategoryButtons::SelectItem(Integer category, Integer item) {
  selCategory_ = category;
  selItem_ = item;
  Invalidate();
}

// Adds up the heights of the categories above. With 3 buttons in category 0, category 1 starts at
// 20 + 3 * 22 = 86 and its header ends at 106.
vcl::TRect TCategoryButtons::CategoryRect(Integer category) const {
  Integer top = 0;
  for (Integer c = 0; c < category; ++c)
    top += kHeaderHeight + static_cast<Integer>(categories_[static_cast<size_t>(c)].Items.size()) * kButtonHeight;
  return vcl::Rect(0, top, ClientWidth(), top + kHeaderHeight);
}

// Each row is 22 high, but the button leaves one pixel free above and below. Item 1 of category 0
// has its row at 20 + 22 = 42 and its rectangle from 43 to 63.
vcl::TRect TCategoryButtons::ItemRect(Integer category, Integer item) const {
  const vcl::TRect header = CategoryRect(category);
  const Integer top = header.Bottom + item * kButtonHeight;
  return vcl::Rect(kButtonLeft, top + 1, ClientWidth() - kButtonLeft, top + kButtonHeight - 1);
}

// Right and bottom edges are outside, so headers and the gaps between rows hit nothing. On a miss
// category and item keep the caller's values, which MouseDown relies on.
bool TCategoryButtons::ItemAtPos(Integer x, Integer y, Integer& category, Integer& item) const {
  for (Integer c = 0; c < CategoryCount(); ++c) {
    const Integer count = static_cast<Integer>(categories_[static_cast<size_t>(c)].Items.size());
    for (Integer i = 0; i < count; ++i) {
      const vcl::TRect r = ItemRect(c, i);
      if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) {
        category = c;
        item = i;
        return true;
      }
    }
  }
  return false;
}

Integer TCategoryButtons::WidthForAllItems() {
  // Measured in the fonts and at the insets Paint draws them with.
  vcl::TBitmap scratch;
  // A bitmap's canvas is enough for measuring, so this works without painting the control.
  vcl::TCanvas* c = scratch.Canvas();
  c->Font()->Assign(Font());
  Integer widest = 0;
  for (const TButtonCategory& category : categories_) {
    c->Font()->SetStyle({vcl::fsBold});
    // Headers are measured bold and need 2 * 4 = 8 pixels beside the text; buttons are measured
    // plain and need 2 * (2 + 6) = 16.
    widest = std::max(widest, c->TextWidth(category.Caption) + 2 * kHeaderInset);
    c->Font()->SetStyle({});
    for (const TButtonItem& item : category.Items)
      widest = std::max(widest, c->TextWidth(item.Caption) + 2 * (kButtonLeft + kButtonInset));
  }
  return widest;
}

void TCategoryButtons::Paint() {
  vcl::TCanvas* c = Canvas();
  // A palette that takes no clicks (outside the visual view) says so as a
  // disabled list does: grey captions, and the chosen entry without the
  // live highlight.
  const bool live = Enabled();
  c->Font()->Assign(Font());
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  for (Integer cat = 0; cat < CategoryCount(); ++cat) {
    const TButtonCategory& category = categories_[static_cast<size_t>(cat)];
    const vcl::TRect header = CategoryRect(cat);
    c->Brush()->SetColor(vcl::clBtnFace);
    c->FillRect(header);
    c->Font()->SetStyle({vcl::fsBold});
    if (!live) c->Font()->SetColor(vcl::clGrayText);
    // With a clear brush the text leaves the bar behind it as filled; the solid style must come
    // back before the next FillRect.
    c->Brush()->SetStyle(vcl::bsClear);
    c->TextOut(header.Left + kHeaderInset, header.Top + (kHeaderHeight - c->TextHeight(category.Caption)) / 2, category.Caption);
    c->Brush()->SetStyle(vcl::bsSolid);
    c->Font()->SetStyle({});
    for (Integer i = 0; i < static_cast<Integer>(category.Items.size()); ++i) {
      const vcl::TRect r = ItemRect(cat, i);
      const bool selected = cat == selCategory_ && i == selItem_;
      // An unselected button takes the control's own colour, a selected one the highlight while
      // live and the button face while disabled.
      c->Brush()->SetColor(!selected ? Color() : live ? vcl::clHighlight : vcl::clBtnFace);
      c->FillRect(r);
      c->Font()->SetColor(!live ? vcl::clGrayText : selected ? vcl::clHighlightText : vcl::clWindowText);
      c->Brush()->SetStyle(vcl::bsClear);
      const AnsiString& text = category.Items[static_cast<size_t>(i)].Caption;
      c->TextOut(r.Left + kButtonInset, r.Top + (r.Bottom - r.Top - c->TextHeight(text)) / 2, text);
      c->Brush()->SetStyle(vcl::bsSolid);
      if (selected && Focused()) c->DrawFocusRect(r);
    }
    // The button loop leaves its own text colour on the canvas; without this the next header would
    // be drawn in it.
    c->Font()->SetColor(Font()->Color());
  }
}

void TCategoryButtons::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, Integer x, Integer y) {
  vcl::TCustomControl::MouseDown(button, shift, x, y);
  // Forgets an earlier press first, so that a press beside the buttons, or with another button,
  // leaves -1, which no hit can equal.
  pressedCategory_ = pressedItem_ = -1;
  // A double click presses a button once: its second press, which the
  // first click's handler has already answered, is no second click.
  if (button == vcl::mbLeft && !shift.Contains(vcl::ssDouble)) ItemAtPos(x, y, pressedCategory_, pressedItem_);
}

void TCategoryButtons::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, Integer x, Integer y) {
  vcl::TCustomControl::MouseUp(button, shift, x, y);
  Integer category = -1;
  Integer item = -1;
  const bool hit = button == vcl::mbLeft && ItemAtPos(x, y, category, item);
  // A click counts only when press and release fall on the same button; dragging off before the
  // release cancels it.
  const bool same = hit && category == pressedCategory_ && item == pressedItem_;
  // The press is used up before the handler runs, so a later release without its own press does
  // nothing.
  pressedCategory_ = pressedItem_ = -1;
  if (!same) return;
  Press(category, item);
}

// Both indexes must name an existing button. MouseUp takes them from a hit and KeyDown from its
// list of buttons, so neither passes -1.
void TCategoryButtons::Press(Integer category, Integer item) {
  SelectItem(category, item);
  // A copy: the handler may refill the palette.
  const vcl::TNotifyEvent onClick = categories_[static_cast<size_t>(category)].Items[static_cast<size_t>(item)].OnClick;
  if (onClick) onClick(this);
}

void TCategoryButtons::KeyDown(rtl::Word& key, vcl::TShiftState shift) {
  vcl::TCustomControl::KeyDown(key, shift);
  // A key of 0 was already consumed in the inherited handling. Combinations with Shift, Ctrl or
  // Alt are left alone.
  if (key == 0 || !shift.Empty()) return;
  // The buttons of all categories in a row, as they stand on the screen.
  std::vector<std::pair<Integer, Integer>> order;
  for (Integer c = 0; c < CategoryCount(); ++c)
    for (Integer i = 0; i < static_cast<Integer>(categories_[static_cast<size_t>(c)].Items.size()); ++i)
      order.emplace_back(c, i);
  if (order.empty()) return;
  const auto at = std::find(order.begin(), order.end(), std::make_pair(selCategory_, selItem_));
  // A selection that is missing or no longer exists gives -1, so Down goes to -1 + 1 = 0, the
  // first button. Among five buttons Down on index 4 stays there, as the walk does not wrap round.
  const Integer now = at == order.end() ? -1 : static_cast<Integer>(at - order.begin());
  const Integer last = static_cast<Integer>(order.size()) - 1;
  Integer to = now;
  switch (key) {
    case vcl::VK_DOWN: to = std::min(now + 1, last); break;
    case vcl::VK_UP: to = now < 0 ? 0 : std::max<Integer>(now - 1, 0); break;
    case vcl::VK_HOME: to = 0; break;
    case vcl::VK_END: to = last; break;
    case vcl::VK_RETURN:
    case vcl::VK_SPACE:
      // Cleared before the handler runs and also when nothing is selected, so the key counts as
      // handled either way.
      key = 0;
      if (now >= 0) Press(order[static_cast<size_t>(now)].first, order[static_cast<size_t>(now)].second);
      return;
    default: return;
  }
  key = 0;
  SelectItem(order[static_cast<size_t>(to)].first, order[static_cast<size_t>(to)].second);
}

void TCategoryButtons::DoEnter() {
  vcl::TCustomControl::DoEnter();
  // The keys arrive with a button to press: the first, when none was chosen.
  if (!SelectedItem())
    for (Integer c = 0; c < CategoryCount(); ++c)
      if (!categories_[static_cast<size_t>(c)].Items.empty()) {
        // Empty categories are passed over. This only selects; the button's handler does not run.
        SelectItem(c, 0);
        break;
      }
  // Redraws even when the selection stands, because Paint shows the focus frame only while the
  // control has the keys.
  Invalidate();
}

void TCategoryButtons::DoExit() {
  vcl::TCustomControl::DoExit();
  Invalidate();
}

void TCategoryButtons::Dispatch(vcl::TMessage& message) {
  if (message.Msg == vcl::WM_GETDLGCODE) {
    // The arrows walk the buttons rather than the window's controls.
    message.Result = vcl::DLGC_WANTARROWS;
    return;
  }
  vcl::TCustomControl::Dispatch(message);
}

}  // namespace ide
