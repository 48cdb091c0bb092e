// A docked toolbar shorter than its controls: the lowest-priority controls
// leave the bar and wait in the option selector, which drops from the
// right handle (or a floating toolbar's option button) together with the
// option entries; priorities follow use.
#include <algorithm>

#include "controls/LumGlowButton.h"
#include "controls/LumMenus.h"
#include "ribbon/RorIvezEviButtons.h"
#include "ribbon/RorIvezEviDockPanel.h"
#include "ribbon/RorIvezEviOptionWindow.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "vcl/Menus.h"
#include "vcl/Messages.h"
#include "vcl/PopupWindow.h"

namespace ribbon {

namespace {

// Keeps a docked toolbar's controls within its length by listing some in hidden_, and lends those
// to a pop-up panel while it is open. UpdateOverflow is the centre: it compares the shown controls
// with the bar's length, moves controls into or out of hidden_, and lays the bar out again.
// ShowOptionSelector builds the panel from hidden_ and reparents the controls to it; when the
// window hides, OptionSelectorHidden takes them back and runs UpdateOverflow again. controls_
// keeps its order throughout, while priority_, reordered by ControlUsed, decides who leaves first.
// changeLock_ is held during reparenting because UpdateOverflow does nothing while it is set.
bool OverflowSeparator(const vcl::TControl* Control) {
  return dynamic_cast<const TRorIvezEviSeparator*>(Control) != nullptr;
}

}  // namespace

bool TLumCustomToolBar::OverflowDocked() const {
  return state_ == tsDocked && dockPanel_ && Parent() == dockPanel_ && !Loading() && !Destroying();
}

bool TLumCustomToolBar::InHiddenList(const vcl::TControl* Control) const {
  return std::find(hidden_.begin(), hidden_.end(), Control) != hidden_.end();
}

void TLumCustomToolBar::ReturnControl(vcl::TControl* Control) {
  if (Control->Parent() == this) return;
  // The earlier lock value is put back rather than cleared, so a caller that already holds the
  // lock keeps it.
  const bool lock = changeLock_;
  changeLock_ = true;
  Control->SetParent(this);
  changeLock_ = lock;
}

void TLumCustomToolBar::RestoreHiddenControls() {
  // The swap empties hidden_ before the first control is reparented, so none of them counts as
  // hidden while it returns.
  std::vector<vcl::TControl*> back;
  back.swap(hidden_);
  for (vcl::TControl* c : back) ReturnControl(c);
}

// One pass does one of three things: fills a bar that shows nothing, hides controls while the bar
// is too short, or returns hidden ones while there is room. hidden_ works as a stack, so the
// control hidden last is the first considered for return.
void TLumCustomToolBar::UpdateOverflow() {
  // Cleared even when the pass then does nothing, because FirstPaintOverflow reads it to see
  // whether this very call returned something.
  overflowReturned_ = false;
  if (!OverflowDocked() || changeLock_) return;
  if (fullSize_) {
    const bool any = !hidden_.empty();
    RestoreHiddenControls();
    if (any) PositionControls(false);
    return;
  }
  const bool h = Horizontal();
  const int length = h ? Width() : Height();
  auto extent = [h](const vcl::TControl* c) { return h ? c->Width() : c->Height(); };
  auto shown = [this](const vcl::TControl* c) { return c->Visible() && !InHiddenList(c); };
  auto indexOf = [this](const vcl::TControl* c) {
    return static_cast<int>(std::find(controls_.begin(), controls_.end(), c) - controls_.begin());
  };
  const int n = static_cast<int>(controls_.size());
  // The nearest separator before (Step -1) or after (Step 1) a control.
  auto nearestSeparator = [&](int at, int step) -> vcl::TControl* {
    for (int j = at + step; j >= 0 && j < n; j += step)
      if (OverflowSeparator(controls_[static_cast<size_t>(j)])) return controls_[static_cast<size_t>(j)];
    return nullptr;
  };

  // A shown control whose group's separator went stays with it.
  for (int i = n - 1; i >= 0; --i) {
    vcl::TControl* c = controls_[static_cast<size_t>(i)];
    if (!shown(c) || OverflowSeparator(c)) continue;
    // Only the last shown control that is no separator is tested, as the loop breaks after it.
    // Hiding it here keeps a control from standing on the bar behind a separator that is already
    // gone.
    if (vcl::TControl* s = nearestSeparator(i, -1); s && InHiddenList(s)) hidden_.push_back(c);
    break;
  }

  // The right edge of the last shown control, as the layout places it.
  int edge = GetDragGripStart();
  bool anyShown = false;
  for (vcl::TControl* c : controls_)
    if (shown(c)) {
      edge += extent(c);
      anyShown = true;
    }

  // With nothing shown there is no last control to measure from, so the room is the length less
  // the handle and, where there is one, the grip.
  if (!anyShown) {
    int room = length - HandleWidth() - (GetDragGripStart() > 2 ? GripWidth() : 0);
    while (room > 0 && !hidden_.empty()) {
      vcl::TControl* c = hidden_.back();
      // Stops at the first control that does not fit instead of trying older, smaller ones, which
      // keeps the return order the reverse of the hiding order.
      if (extent(c) > room) break;
      hidden_.pop_back();
      ReturnControl(c);
      overflowReturned_ = true;
      room -= extent(c);
    }
  } else if (edge >= length - HandleWidth()) {
    // With an edge at 180, a handle of 12 and a length of 150 the deficit is 42. Hiding a control
    // of 23 leaves 19, so a second one goes too. An exact fit gives 0 and hides nothing.
    int deficit = edge + HandleWidth() - length;
    while (deficit > 0) {
      vcl::TControl* candidate = nullptr;
      // Walks priority_ from its end, where the least recently used controls gather, since
      // ControlUsed moves a used one to the front. Separators are passed over; they leave only
      // along with their group.
      for (auto it = priority_.rbegin(); it != priority_.rend(); ++it)
        if ((*it)->Visible() && !OverflowSeparator(*it) && !InHiddenList(*it)) {
          candidate = *it;
          break;
        }
      // Nothing is left to hide, so the loop must end here even though the deficit remains.
      if (!candidate) break;
      hidden_.push_back(candidate);
      deficit -= extent(candidate);
      // A group left without a shown control loses its separator too: the
      // one before it, else the one after it.
      const int at = indexOf(candidate);
      bool whole = true;
      vcl::TControl* bound[2] = {nullptr, nullptr};
      // Looks left, then right, of the control just hidden. Meeting a control that is not hidden
      // means the group still lives and its separators stay. Hidden separators are stepped over,
      // so groups whose divider has gone count as one.
      for (int side = 0; side < 2 && whole; ++side) {
        const int step = side == 0 ? -1 : 1;
        for (int j = at + step; j >= 0 && j < n; j += step) {
          vcl::TControl* c = controls_[static_cast<size_t>(j)];
          if (OverflowSeparator(c)) {
            if (InHiddenList(c)) continue;
            bound[side] = c;
            break;
          }
          if (!InHiddenList(c)) {
            whole = false;
            break;
          }
        }
      }
      if (!whole) continue;
      if (vcl::TControl* s = bound[0] ? bound[0] : bound[1]) {
        // Pushed after its control, so the separator lies nearer the end of hidden_. Its extent
        // also counts towards the deficit and may spare another control.
        hidden_.push_back(s);
        deficit -= extent(s);
      }
    }
  } else if (!hidden_.empty() && edge + HandleWidth() < length) {
    int room = length - edge - HandleWidth();
    for (;;) {
      // Separators are skipped because they never return by themselves here, only together with a
      // control of their group.
      auto last = std::find_if(hidden_.rbegin(), hidden_.rend(), [](const vcl::TControl* c) { return !OverflowSeparator(c); });
      if (last == hidden_.rend()) break;
      vcl::TControl* c = *last;
      if (extent(c) > room) break;
      const int at = indexOf(c);
      vcl::TControl* before = nearestSeparator(at, -1);
      vcl::TControl* after = nearestSeparator(at, 1);
      // The group is the half-open range between the two separators. For A, separator, B, C,
      // separator and C at index 3, from is 2 and to is 4, so only B is checked besides C.
      const int from = before ? indexOf(before) + 1 : 0, to = after ? indexOf(after) : n;
      bool othersHidden = true;
      for (int j = from; j < to; ++j) {
        vcl::TControl* o = controls_[static_cast<size_t>(j)];
        if (o != c && !InHiddenList(o)) othersHidden = false;
      }
      vcl::TControl* separator = nullptr;
      // The first control of a wholly hidden group brings a separator back, the one before it by
      // preference, mirroring the choice made when hiding.
      if (othersHidden) {
        if (before && InHiddenList(before))
          separator = before;
        else if (after && InHiddenList(after))
          separator = after;
      }
      const int need = extent(c) + (separator ? extent(separator) : 0);
      // Control and separator return together or not at all: with 23 and 10 the need is 33, so a
      // room of 30 ends the loop with both still hidden.
      if (need > room) break;
      std::erase(hidden_, c);
      ReturnControl(c);
      if (separator) {
        std::erase(hidden_, separator);
        ReturnControl(separator);
      }
      overflowReturned_ = true;
      room -= need;
    }
  }
  PositionControls(false);
}

void TLumCustomToolBar::FirstPaintOverflow() {
  if (!OverflowDocked()) return;
  const bool h = Horizontal();
  // Repeats the pass because sizes are measured afresh after each layout, and more room may show
  // up then. The count of 64 bounds the loop.
  for (int guard = 0; guard < 64; ++guard) {
    int edge = GetDragGripStart();
    for (vcl::TControl* c : controls_)
      if (c->Visible() && !InHiddenList(c)) edge += h ? c->Width() : c->Height();
    const int spare = (h ? Width() : Height()) - HandleWidth() - edge;
    auto last = std::find_if(hidden_.rbegin(), hidden_.rend(), [](const vcl::TControl* c) { return !OverflowSeparator(c); });
    if (spare <= 0 || last == hidden_.rend() || (h ? (*last)->Width() : (*last)->Height()) > spare) return;
    UpdateOverflow();
    // The control may fit while its separator does not; without this test the same fruitless pass
    // would repeat up to the bound.
    if (!overflowReturned_) return;
  }
}

// Moves a used control to the front of priority_ and, if it was hidden, puts it on the bar without
// asking for room. The closing UpdateOverflow then pushes out lower-priority controls to make up
// for it.
void TLumCustomToolBar::ControlUsed(vcl::TControl* Control) {
  if (!autoArrangeButtons_) return;
  auto it = std::find(priority_.begin(), priority_.end(), Control);
  if (it == priority_.end()) return;
  priority_.erase(it);
  priority_.insert(priority_.begin(), Control);
  if (InHiddenList(Control)) {
    if (!OverflowSeparator(Control)) {
      // Its group's hidden separator comes back with it when the rest of
      // the group is hidden.
      const int n = static_cast<int>(controls_.size());
      const int at = static_cast<int>(std::find(controls_.begin(), controls_.end(), Control) - controls_.begin());
      // The starting values -1 and n stand for a missing separator, so the group then reaches to
      // the start or end of controls_.
      int before = -1, after = n;
      for (int j = at - 1; j >= 0; --j)
        if (OverflowSeparator(controls_[static_cast<size_t>(j)])) {
          before = j;
          break;
        }
      for (int j = at + 1; j < n; ++j)
        if (OverflowSeparator(controls_[static_cast<size_t>(j)])) {
          after = j;
          break;
        }
      bool othersHidden = true;
      for (int j = before + 1; j < after; ++j)
        if (controls_[static_cast<size_t>(j)] != Control && !InHiddenList(controls_[static_cast<size_t>(j)]))
          othersHidden = false;
      vcl::TControl* separator = nullptr;
      if (othersHidden) {
        if (before >= 0 && InHiddenList(controls_[static_cast<size_t>(before)]))
          separator = controls_[static_cast<size_t>(before)];
        else if (after < n && InHiddenList(controls_[static_cast<size_t>(after)]))
          separator = controls_[static_cast<size_t>(after)];
      }
      if (separator) {
        std::erase(hidden_, separator);
        ReturnControl(separator);
      }
    }
    std::erase(hidden_, Control);
    ReturnControl(Control);
  }
  // Closing a visible selector already leads to an UpdateOverflow, but a closed one is left alone,
  // so the pass is also called directly.
  HideOptionSelector();
  UpdateOverflow();
}

void TLumCustomToolBar::SetAutoArrangeButtons(bool Value) {
  if (Value == autoArrangeButtons_) return;
  autoArrangeButtons_ = Value;
  // Priority falls back to the bar's order, so the last controls are again the first to be hidden.
  if (!Value && !Loading()) priority_ = controls_;
}

void TLumCustomToolBar::SetOptionMenu(vcl::TPopupMenu* Value) {
  if (Value == optionMenu_) return;
  // The free notification is moved from the old menu to the new one, so that OptionNotification
  // can clear the pointer when the menu is destroyed.
  if (optionMenu_) optionMenu_->RemoveFreeNotification(this);
  optionMenu_ = Value;
  if (Value) Value->FreeNotification(this);
}

void TLumCustomToolBar::SetCustomizer(TRIEToolBarCustomizer* Value) {
  if (Value == customizer_) return;
  if (customizer_) customizer_->RemoveFreeNotification(this);
  customizer_ = Value;
  if (Value) Value->FreeNotification(this);
}

void TLumCustomToolBar::OptionNotification(vcl::TComponent* AComponent) {
  if (AComponent == optionMenu_) optionMenu_ = nullptr;
  if (AComponent == customizer_) customizer_ = nullptr;
  // The panel is owned by the window and goes with it, so both pointers are cleared together.
  if (AComponent == optionWindow_) optionWindow_ = nullptr, optionPanel_ = nullptr;
  if (AComponent == optionPanel_) optionPanel_ = nullptr;
}

// ------------------------------------------------------------- selector

bool TLumCustomToolBar::OptionWindowVisible() const { return optionWindow_ && optionWindow_->Visible(); }

void TLumCustomToolBar::ReturnSelectorControls() {
  if (!optionPanel_) return;
  // Runs over a copy, so a change to controls_ during reparenting cannot upset the loop. hidden_
  // is not touched: the controls change parent but still count as hidden.
  for (vcl::TControl* c : std::vector<vcl::TControl*>(controls_))
    if (c->Parent() == optionPanel_) ReturnControl(c);
}

void TLumCustomToolBar::OptionSelectorHidden() {
  if (Destroying()) return;
  // What the selector showed waits on the toolbar again, out of sight.
  ReturnSelectorControls();
  UpdateOverflow();
  Invalidate();
}

// The window and panel are made once, at first need, and reused; captions, menu, colours and the
// control list are refreshed on every call.
void TLumCustomToolBar::BuildOptionSelector() {
  if (ComponentState().Contains(vcl::csDesigning)) return;
  if (!optionWindow_) {
    optionWindow_ = new TOptionSelectorWindow(this);
    optionWindow_->SetVisible(false);
    optionWindow_->SetBounds(0, 0, 10, 10);
    optionWindow_->OnHide = [this](vcl::TObject*) { OptionSelectorHidden(); };
    optionWindow_->SetRorIvezEvi(this);
    optionPanel_ = new TControlSelectorPanel(optionWindow_);
    optionPanel_->SetParent(optionWindow_);
  }
  TCustomRorIvezEviStyler* s = CurrentStyler();
  TControlSelectorPanel* p = optionPanel_;
  p->SetAutoOptionMenu(autoOptionMenu_);
  if (auto* lum = dynamic_cast<controls::TLumPopupMenu*>(optionMenu_); lum && s)
    lum->SetMenuStyler(s->CurrentMenuStyler());
  p->SetOptionMenu(optionMenu_);
  p->SetCustomizer(customizer_);
  p->SetFirstCaption(textAutoOptionMenu_);
  p->SetSecondCaption(textOptionMenu_);
  p->SetRorIvezEvi(this);
  if (s) {
    // The menu styler's root item colours are taken only when the toolbar has a menu; otherwise
    // the button colours serve. Without a styler the panel keeps the colours it has.
    const controls::TRootItem* root = menu_ && s->CurrentMenuStyler() ? s->CurrentMenuStyler()->RootItem() : nullptr;
    if (root) {
      p->SetHotColor(root->HoverColor());
      p->SetHotColorTo(root->HoverColorTo());
      p->SetDownColor(root->SelectedColor());
      p->SetDownColorTo(root->SelectedColorTo());
      p->SetTextColor(root->Font()->Color());
      p->SetHotTextColor(root->HoverTextColor());
      p->SetDownTextColor(root->SelectedTextColor());
    } else {
      const TButtonAppearance* b = s->ButtonAppearance();
      p->SetHotColor(b->ColorHot());
      p->SetHotColorTo(b->ColorHotTo());
      p->SetDownColor(b->ColorDown());
      p->SetDownColorTo(b->ColorDownTo());
      p->SetTextColor(b->CaptionTextColor());
      p->SetHotTextColor(b->CaptionTextColorHot());
      p->SetDownTextColor(b->CaptionTextColorDown());
    }
  }
  optionWindow_->SetOptionsPanel(p);
  // The hidden controls, their groups kept apart; the toolbar keeps them
  // in its lists while the panel shows them.
  const bool lock = changeLock_;
  changeLock_ = true;
  p->ClearControls();
  const size_t n = controls_.size();
  // The last separator still on the bar that was passed since a control was listed. It has to stay
  // there, so the panel gets a copy: hidden A, shown separator, hidden B becomes A, copy, B.
  TRorIvezEviSeparator* pendingBreak = nullptr;
  for (size_t i = 0; i < n; ++i) {
    vcl::TControl* c = controls_[i];
    if (!InHiddenList(c)) {
      if (auto* s2 = dynamic_cast<TRorIvezEviSeparator*>(c)) pendingBreak = s2;
      continue;
    }
    if (OverflowSeparator(c)) {
      // A hidden separator is listed only with something before it and a hidden control still to
      // come, so the panel neither starts nor ends with one.
      bool later = false;
      for (size_t j = i + 1; j < n && !later; ++j)
        later = InHiddenList(controls_[j]) && !OverflowSeparator(controls_[j]);
      if (p->ListedControlCount() == 0 || !later) continue;
      p->AddControl(c);
      pendingBreak = nullptr;
      continue;
    }
    if (pendingBreak && p->ListedControlCount() > 0) p->AddSeparator(pendingBreak);
    pendingBreak = nullptr;
    p->AddControl(c);
  }
  changeLock_ = lock;
  // The panel is arranged first because the window then takes its size from it.
  p->Arrange();
  optionWindow_->FitToPanel();
}

// A docked bar reckons in its parent's coordinates: Left 100, Width 200, Top 0 and Height 26 give
// (288, 27), just below the right end. A floating one uses its own, 20 further left when the close
// button is shown.
vcl::TPoint TLumCustomToolBar::OptionSelectorPoint() const {
  if (state_ == tsFloating)
    return ClientToScreen({Left() + Width() + (showClose_ ? 0 : 20) - 40, Top() + captionHeight_ - 2});
  const vcl::TPoint p{Left() + Width() - 12, Top() + Height() + 1};
  return Parent() ? Parent()->ClientToScreen(p) : p;
}

void TLumCustomToolBar::ShowOptionSelector() {
  if (!Parent() || ComponentState().Contains(vcl::csDesigning)) return;
  BuildOptionSelector();
  // Emptiness can be judged only after the build, which sets the entries and lists the hidden
  // controls.
  if (!optionWindow_ || !optionPanel_ || optionPanel_->IsEmpty()) return;
  vcl::TPoint at = OptionSelectorPoint();
  const int w = optionWindow_->Width(), h = optionWindow_->Height();
  if (state_ != tsFloating) {
    const vcl::TRect work = WorkAreaAt(at);
    // Moves the window up to stay 2 above the work area's bottom: with a bottom of 1040, a height
    // of 100 and Y at 1000, Y becomes 938.
    if (at.Y + h + 2 > work.Bottom) at.Y = work.Bottom - h - 2;
    if (at.X + w > MonitorRightAt(at)) {
      // At the right dock the window opens to the left of the bar; elsewhere it is pushed back
      // flush with the monitor's right edge.
      if (position_ == daRight)
        at.X = ClientToScreen({0, 0}).X - w;
      else
        at.X = MonitorRightAt(at) - w;
    }
  }
  optionWindow_->ShowAt(at);
  Invalidate();
}

void TLumCustomToolBar::HideOptionSelector() {
  if (optionWindow_ && optionWindow_->Visible()) optionWindow_->HideWindow();
}

// ---------------------------------------------------------- the handle

void TLumCustomToolBar::OptionButtonClick() {
  optionDown_ = true;
  Invalidate();
  if (!Parent()) return;
  if (OnOptionClick || optionMenu_) {
    const vcl::TPoint screen = OptionSelectorPoint();
    const vcl::TPoint client = state_ == tsFloating ? ScreenToClient(screen) : Parent()->ScreenToClient(screen);
    // The handler runs before the selector is built, so changes it makes to the menu or captions
    // show in this very drop.
    if (OnOptionClick) OnOptionClick(this, client, screen);
    ShowOptionSelector();
    optionHot_ = optionDown_ = false;
    Invalidate();
    return;
  }
  ShowOptionSelector();
}

// Returns true only when the press fell on the handle and was used up by opening the selector.
bool TLumCustomToolBar::HandleMouseDown(int X, int Y) {
  if ((state_ != tsDocked && state_ != tsFixed) || !ShowRightHandle() || fullSize_ || ParentIsRibbon()) return false;
  if (!GetRightHandleRect().Contains({X, Y})) return false;
  OptionButtonClick();
  return true;
}

void TLumCustomToolBar::HandleMouseMove(int X, int Y) {
  if ((state_ != tsDocked && state_ != tsFixed) || !ShowRightHandle() || fullSize_ || ParentIsRibbon()) return;
  const bool hot = GetRightHandleRect().Contains({X, Y});
  // Repaints only when the pointer enters or leaves the handle, not on each move within it.
  if (hot == optionHot_) return;
  optionHot_ = hot;
  Invalidate();
}

bool TLumCustomToolBar::OptionHint(vcl::TMessage& Message) {
  if (Message.Msg != vcl::CM_HINTSHOW || state_ == tsFloating || !ShowHint() || hintOptionButton_.empty() ||
      !showOptionIndicator_ || !ShowRightHandle())
    return false;
  auto* info = reinterpret_cast<vcl::THintInfo*>(Message.LParam);
  if (!info) return false;
  const vcl::TPoint p = ScreenToClient(info->CursorPos);
  if (!GetRightHandleRect().Contains(p)) return false;
  info->HintStr = hintOptionButton_;
  // Limiting the hint to the handle's rectangle makes the VCL ask again once the pointer leaves
  // it, so the text does not linger over the buttons.
  info->CursorRect = GetRightHandleRect();
  return true;
}

}  // namespace ribbon
