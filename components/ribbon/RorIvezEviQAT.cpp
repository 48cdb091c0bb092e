// The quick access toolbar's items, places, overflow, customize button,
// application icon and key tips (see RorIvezEviQAT.h).
#include "ribbon/RorIvezEviQAT.h"

#include <algorithm>

#include "controls/LumStyleIF.h"
#include "ribbon/RorIvezEviButtons.h"
#include "ribbon/RorIvezEviDraw.h"
#include "ribbon/RorIvezEviOptionWindow.h"
#include "ribbon/RorIvezEviPager.h"
#include "ribbon/RorIvezEviStyler.h"
#include "rtl/Exceptions.h"
#include "rtl/Strings.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "vcl/Messages.h"
#include "vcl/PopupWindow.h"
#include "vcl/SystemMenu.h"
#include "vcl/UxTheme.h"

namespace ribbon {

namespace {

// The least width PlaceToolBar gives the toolbar, even when its content or the pager's area is
// narrower.
constexpr int kQATMinWidth = 60;
// Shared by the customize and overflow buttons, which take the same place, since at most one of
// them is shown in the toolbar.
constexpr int kQATButtonWidth = 14;
constexpr int kQATButtonSpacing = 2;
// The first item stands after the application icon in the Windows 7 look.
constexpr int kQATIconRoom = 15;

bool QATKeyTipSame(const rtl::AnsiString& A, const rtl::AnsiString& B) {
  return rtl::UpperCase(A) == rtl::UpperCase(B);
}

// Ignores case, like QATKeyTipSame. The length test comes first, so a tip shorter than the typed
// text never matches; an empty Start matches every tip.
bool QATKeyTipStarts(const rtl::AnsiString& Whole, const rtl::AnsiString& Start) {
  return Whole.size() >= Start.size() && QATKeyTipSame(Whole.substr(0, Start.size()), Start);
}

bool QATWin7Look() { return controls::GetGlobalWin7ScenicRibbon(); }

}  // namespace

// --- TLumCustomQuickAccessToolBar ---

TLumCustomQuickAccessToolBar::TLumCustomQuickAccessToolBar(vcl::TComponent* AOwner) : vcl::TCustomControl(AOwner) {
  // Decided once, at creation. SetParent may turn it off when the toolbar moves to another parent,
  // and nothing here turns it on again.
  onGlass_ = IsComCtl6() && controls::IsWindowsVistaOrLater() && vcl::IsThemeActive() && vcl::IsAppThemed() &&
             IsCompositionEnabled() && !ComponentState().Contains(vcl::csDesigning);
  vcl::TControlStyle style = ControlStyle();
  style.Include(vcl::csAcceptsControls);
  style.Exclude(vcl::csOpaque);
  if (onGlass_) style.Include(vcl::csParentBackground);
  SetControlStyle(style);
  SetBounds(0, 0, 100, 25);
}

TLumCustomQuickAccessToolBar::~TLumCustomQuickAccessToolBar() {
  // The buttons, the icon and the selector window are owned components;
  // the lists only refer to children.
  layingOut_ = true;
  // With layingOut_ set, UpdateLayout returns at once, so nothing refills the lists after they are
  // cleared.
  visibleItems_.clear();
  overflowItems_.clear();
}

// Null while the toolbar has no parent. Layout and styling both depend on the pager and do nothing
// without it.
TRorIvezEviPager* TLumCustomQuickAccessToolBar::Pager() const { return dynamic_cast<TRorIvezEviPager*>(Parent()); }

TCustomRorIvezEviStyler* TLumCustomQuickAccessToolBar::HostStyler() const {
  TRorIvezEviPager* p = Pager();
  return p ? p->CurrentStyler() : nullptr;
}

void TLumCustomQuickAccessToolBar::SetParent(vcl::TWinControl* AParent) {
  // Refused before anything has changed, so after the exception the toolbar still has its old
  // parent and state. Null is allowed and takes the toolbar out of its pager.
  if (AParent && !dynamic_cast<TRorIvezEviPager*>(AParent)) throw rtl::Exception("Invalid Parent");
  if (AParent && Parent() && AParent != Parent() && onGlass_) {
    // Moved at run time: the new place is drawn like any other window.
    onGlass_ = false;
    vcl::TControlStyle style = ControlStyle();
    style.Exclude(vcl::csParentBackground);
    SetControlStyle(style);
  }
  vcl::TCustomControl::SetParent(AParent);
  if (AParent) UpdateLayout();
}

void TLumCustomQuickAccessToolBar::SetBounds(vcl::Integer ALeft, vcl::Integer ATop, vcl::Integer AWidth,
                                             vcl::Integer AHeight) {
  // Compared before the base call, which overwrites the old bounds. PlaceToolBar calls this from
  // inside a layout, and layingOut_ keeps that from starting another one.
  const bool changed = ALeft != Left() || ATop != Top() || AWidth != Width() || AHeight != Height();
  vcl::TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (changed && !layingOut_) UpdateLayout();
}

// PlaceItems and CheckOverflow do nothing while the form is being read in, so the first real
// layout happens here.
void TLumCustomQuickAccessToolBar::Loaded() {
  vcl::TCustomControl::Loaded();
  RebuildAppIcon();
  UpdateLayout();
}

// The base class is not called: the toolbar's own layout replaces the usual alignment.
// refreshGlow_ is set when the toolbar is shown and is cleared before the repaint, so it works for
// one pass only.
void TLumCustomQuickAccessToolBar::AlignControls(vcl::TControl* Control, vcl::TRect& Rect) {
  if (refreshGlow_) {
    refreshGlow_ = false;
    for (int i = 0; i < ControlCount(); ++i)
      if (auto* glow = dynamic_cast<controls::TLumCustomGlowButton*>(Controls(i))) glow->Invalidate();
  }
  if (!layingOut_) UpdateLayout();
  (void)Control;
  (void)Rect;
}

// Clears every kept pointer to a component that is being freed, so later calls find null instead
// of a dead object. Helper buttons freed this way are made again when they are next needed.
void TLumCustomQuickAccessToolBar::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
  vcl::TCustomControl::Notification(AComponent, Operation);
  if (Operation != vcl::opRemove) return;
  if (AComponent == images_) {
    images_ = nullptr;
    Invalidate();
  }
  if (AComponent == disabledImages_) {
    disabledImages_ = nullptr;
    Invalidate();
  }
  if (AComponent == dropDownPopupMenu_) dropDownPopupMenu_ = nullptr;
  if (AComponent == customizeButton_) customizeButton_ = nullptr;
  if (AComponent == overflowButton_) overflowButton_ = nullptr;
  if (AComponent == appIconButton_) appIconButton_ = nullptr;
  // The panel is owned by the window and goes with it, so both pointers are dropped together and
  // ShowOverflow builds both anew.
  if (AComponent == selectorWindow_) selectorWindow_ = nullptr, selectorPanel_ = nullptr;
  if (AComponent == selectorPanel_) selectorPanel_ = nullptr;
  ForgetItem(AComponent);
}

// Compared as components: a control being freed is no control any more
// when its last notification arrives.
void TLumCustomQuickAccessToolBar::ForgetItem(vcl::TComponent* Component) {
  if (!Component) return;
  auto same = [Component](vcl::TControl* c) { return static_cast<vcl::TComponent*>(c) == Component; };
  std::erase_if(visibleItems_, same);
  std::erase_if(overflowItems_, same);
}

// Tells the toolbar's helper controls from the user's items. CollectItems and ControlChange rely
// on it to keep the helpers out of the item lists; a new helper control must be added here.
bool TLumCustomQuickAccessToolBar::OwnButton(const vcl::TControl* Control) const {
  return Control && (Control == customizeButton_ || Control == overflowButton_ || Control == appIconButton_ ||
                     Control == selectorWindow_ || Control == selectorPanel_);
}

// Compares pointers only and never looks into Control. An item counts whether it stands in the
// toolbar or has overflowed.
bool TLumCustomQuickAccessToolBar::IsItem(const vcl::TControl* Control) const {
  return std::find(visibleItems_.begin(), visibleItems_.end(), Control) != visibleItems_.end() ||
         std::find(overflowItems_.begin(), overflowItems_.end(), Control) != overflowItems_.end();
}

// --- properties ---

void TLumCustomQuickAccessToolBar::SetCustomizeHint(const rtl::AnsiString& Value) {
  customizeHint_ = Value;
  if (customizeButton_) customizeButton_->SetHint(Value);
}

// Free notification moves from the old list to the new one, so that Notification can clear images_
// when the list is freed.
void TLumCustomQuickAccessToolBar::SetImages(vcl::TImageList* Value) {
  if (images_ == Value) return;
  vcl::TImageList* old = images_;
  if (old) old->RemoveFreeNotification(this);
  images_ = Value;
  if (images_) images_->FreeNotification(this);
  // The height follows the difference of the two lists: from 16 to 24 pixels a toolbar 25 high
  // becomes 33. Without an earlier list the height stays.
  if (old) SetHeight(Height() + (images_ ? images_->Height() - old->Height() : -old->Height()));
  // Works on a copy, because AdjustSize can resize a child and so start a layout, in which
  // CollectItems refills visibleItems_.
  for (vcl::TControl* c : std::vector<vcl::TControl*>(visibleItems_))
    if (auto* b = dynamic_cast<TLumCustomToolBarControl*>(c)) b->AdjustSize();
  for (vcl::TControl* c : std::vector<vcl::TControl*>(overflowItems_))
    if (auto* b = dynamic_cast<TLumCustomToolBarControl*>(c)) b->AdjustSize();
  UpdateLayout();
  Invalidate();
}

void TLumCustomQuickAccessToolBar::SetDisabledImages(vcl::TImageList* Value) {
  if (disabledImages_ == Value) return;
  if (disabledImages_) disabledImages_->RemoveFreeNotification(this);
  disabledImages_ = Value;
  if (disabledImages_) disabledImages_->FreeNotification(this);
  // Only repaints, so no layout can change the list during the loop and no copy is needed.
  for (vcl::TControl* c : visibleItems_)
    if (dynamic_cast<TLumCustomToolBarControl*>(c)) c->Invalidate();
  Invalidate();
}

void TLumCustomQuickAccessToolBar::SetDropDownPopupMenu(vcl::TPopupMenu* Value) {
  if (dropDownPopupMenu_ == Value) return;
  if (dropDownPopupMenu_) dropDownPopupMenu_->RemoveFreeNotification(this);
  dropDownPopupMenu_ = Value;
  if (dropDownPopupMenu_) dropDownPopupMenu_->FreeNotification(this);
}

// Glow and vista buttons take a copy of the styler's appearance; other controls are left alone.
// Control may be null, which PagerStylerChanged counts on for helper buttons that were not made
// yet.
void TLumCustomQuickAccessToolBar::CopyGlowAppearance(vcl::TControl* Control) {
  TCustomRorIvezEviStyler* s = HostStyler();
  if (!s || !Control) return;
  if (auto* glow = dynamic_cast<controls::TLumCustomGlowButton*>(Control))
    glow->Appearance()->Assign(s->GlowButtonAppearance());
  else if (auto* vista = dynamic_cast<TLumVistaButton*>(Control))
    vista->SetAppearance(s->GlowButtonAppearance());
}

void TLumCustomQuickAccessToolBar::SetShowCustomizeOption(bool Value) {
  if (showCustomizeOption_ == Value) return;
  showCustomizeOption_ = Value;
  if (Value) {
    if (!customizeButton_) {
      customizeButton_ = new TLumVistaButton(this);
      customizeButton_->SetGlyph(3, 2);
      customizeButton_->SetBounds(0, 0, kQATButtonWidth, Height());
      customizeButton_->SetHint(customizeHint_);
      customizeButton_->OnClick = [this](vcl::TObject*) { CustomizeClick(); };
    }
    // The button may be sitting in the selector panel at this point, so it is fetched back and
    // customizeInPanel_ is cleared to match.
    if (customizeButton_->Parent() != this) customizeButton_->SetParent(this);
    customizeInPanel_ = false;
    CopyGlowAppearance(customizeButton_);
    customizeButton_->SetVisible(true);
  } else if (customizeButton_) {
    // The button is kept for the next time the option is turned on. Its width of 0 is put right by
    // PlaceItems, which sets the full bounds whenever it shows the button.
    customizeButton_->SetVisible(false);
    customizeButton_->SetWidth(0);
  }
  UpdateLayout();
}

// --- updates ---

void TLumCustomQuickAccessToolBar::BeginUpdate() {
  // Calls on a hidden toolbar are not counted. While the count is above 0, PlaceItems and
  // CheckOverflow return early, so the real layout waits for the last EndUpdate.
  if (!Visible()) return;
  // The window stops drawing until the last update ends, so that a batch
  // of changes shows at once.
  if (updateCount_++ == 0 && HandleAllocated()) Perform(vcl::WM_SETREDRAW, 0, 0);
}

void TLumCustomQuickAccessToolBar::EndUpdate() {
  // A surplus call is ignored, so the count cannot fall below 0.
  if (!Visible() || updateCount_ == 0) return;
  if (--updateCount_ > 0) return;
  // Drawing has to be on again before Invalidate, since changes made in the meantime were not
  // painted.
  if (HandleAllocated()) Perform(vcl::WM_SETREDRAW, 1, 0);
  Invalidate();
  UpdateLayout();
}

void TLumCustomQuickAccessToolBar::SetBelowRibbon(bool Value) {
  if (belowRibbon_ == Value) return;
  belowRibbon_ = Value;
  UpdateLayout();
  PlaceItems();
  // The icon changes its parent with the position: below the ribbon it sits in the pager's parent,
  // otherwise in the toolbar.
  RebuildAppIcon();
  Invalidate();
}

// --- the layout ---

int TLumCustomQuickAccessToolBar::LeftMargin() const { return belowRibbon_ ? 4 : Height() / 2 + 2; }

int TLumCustomQuickAccessToolBar::RightMargin() const { return belowRibbon_ ? 4 : 12; }

// The space for items. For a toolbar of 100 by 25 in the caption outside the Windows 7 look, the
// left is 25 / 2 + 2 = 14, the right is 100 - 16 - 12 = 72, and the rows run from 3 to 24. The 16
// pixels hold the button and its spacing. Below the ribbon the same size gives 4 to 96, with no
// room set aside for the button.
vcl::TRect TLumCustomQuickAccessToolBar::InnerRect() const {
  vcl::TRect r = ClientRect();
  if (!belowRibbon_) {
    if (QATWin7Look()) {
      r.Top += 1;
      r.Left -= 1;
      r.Right += 1;
    } else {
      r.Right -= kQATButtonWidth + kQATButtonSpacing;
      r.Top += 3;
    }
  }
  r.Left = LeftMargin();
  r.Right -= RightMargin();
  r.Bottom -= 1;
  return r;
}

// The width at which nothing would overflow. Overflowed items count too, so the toolbar can grow
// again and take them back. It must mirror InnerRect: at height 25 outside the Windows 7 look the
// room is 14 + 12 + 16 = 42, so three items of 22 need 108.
int TLumCustomQuickAccessToolBar::ContentWidth() const {
  int items = 0;
  for (vcl::TControl* c : visibleItems_) items += c->Width();
  for (vcl::TControl* c : overflowItems_) items += c->Width();
  // What the inner rectangle and the first item's start keep off the
  // client width.
  int room = LeftMargin() + RightMargin();
  if (!belowRibbon_) room += QATWin7Look() ? kQATIconRoom - 1 : kQATButtonWidth + kQATButtonSpacing;
  return items + room;
}

void TLumCustomQuickAccessToolBar::CollectItems() {
  // Items parked in the selector panel stay listed; gone ones are dropped.
  std::erase_if(overflowItems_, [this](vcl::TControl* c) {
    // leaving_ is the control ControlChange is just removing; it may still be found among the
    // children, and must not be listed again.
    return c == leaving_ || (c->Parent() != this && (!selectorPanel_ || c->Parent() != selectorPanel_));
  });
  visibleItems_.clear();
  const bool designing = ComponentState().Contains(vcl::csDesigning);
  for (int i = 0; i < ControlCount(); ++i) {
    vcl::TControl* c = Controls(i);
    if (c == leaving_ || OwnButton(c)) continue;
    // In the designer hidden items are listed as well, so that they keep a place there.
    if (!c->Visible() && !designing) continue;
    if (std::find(overflowItems_.begin(), overflowItems_.end(), c) != overflowItems_.end()) continue;
    // Keeps the list sorted by left edge, so an item's position decides its order: lefts of 30, 10
    // and 20 are listed as 10, 20, 30. Items with equal lefts keep the order of the children.
    auto at = std::find_if(visibleItems_.begin(), visibleItems_.end(),
                           [c](vcl::TControl* o) { return o->Left() > c->Left(); });
    visibleItems_.insert(at, c);
  }
}

// Runs before the items are placed, because InnerRect depends on the width set here.
void TLumCustomQuickAccessToolBar::PlaceToolBar() {
  TRorIvezEviPager* pager = Pager();
  if (!pager || placing_) return;
  const vcl::TRect area = pager->GetQATRect();
  // The pager answers with -1 on both sides when it has no place for the toolbar; the bounds then
  // stay.
  if (area.Left == -1 && area.Right == -1) return;
  placing_ = true;
  if (belowRibbon_) {
    // Below the ribbon the toolbar takes the whole width of the area, whatever its content needs.
    SetBounds(area.Left, area.Top, std::max(kQATMinWidth, area.Width()), area.Height());
  } else if (pager->PageCaption()->Visible()) {
    // In the caption it is only as wide as its content, up to the area. Content of 108 in an area
    // of 200 gives 108; in an area of 90 it gives 90, and CheckOverflow moves out what does not
    // fit.
    const int w = std::max(kQATMinWidth, std::min(ContentWidth(), area.Width()));
    SetBounds(area.Left, area.Top, w, area.Height());
  }
  placing_ = false;
}

void TLumCustomQuickAccessToolBar::PlaceItems() {
  if (ComponentState().Contains(vcl::csLoading) || updateCount_ > 0 || placing_) return;
  // Keeps a nested PlaceItems, CheckOverflow or PlaceToolBar from starting while the bounds
  // change.
  placing_ = true;
  const vcl::TRect inner = InnerRect();
  const bool win7Caption = !belowRibbon_ && QATWin7Look();
  int x = inner.Left + (win7Caption ? kQATIconRoom : 0);
  for (vcl::TControl* c : visibleItems_) {
    // A button may change its width here, so it is sized before its width and height are used for
    // the placing.
    if (auto* b = dynamic_cast<TLumCustomToolBarButton*>(c)) b->AdjustSize();
    // Centres the item between the inner top and bottom: with rows 3 to 24 an item 15 high starts
    // at 3 + (21 - 15) / 2 = 6.
    const int top = inner.Top + (inner.Height() - c->Height()) / 2;
    c->SetBounds(x, top, c->Width(), c->Height());
    x += c->Width();
  }
  // Overflowed items that are still children are parked just above the toolbar, ending 2 pixels
  // over its top edge. They stay visible controls and keep their left edge.
  for (vcl::TControl* c : overflowItems_)
    if (c->Parent() == this) c->SetBounds(c->Left(), -c->Height() - 2, c->Width(), c->Height());
  const int buttonLeft = belowRibbon_ ? x : (win7Caption ? Width() - (kQATButtonWidth + 10) : inner.Right + kQATButtonSpacing);
  if (customizeButton_ && customizeButton_->Parent() == this) {
    // The customize button gives way as soon as something overflows; it is then offered at the end
    // of the selector panel instead.
    const bool shown = showCustomizeOption_ && overflowItems_.empty();
    customizeButton_->SetVisible(shown);
    if (shown) customizeButton_->SetBounds(buttonLeft, inner.Top, kQATButtonWidth, inner.Height());
  }
  if (overflowButton_) {
    const bool shown = !overflowItems_.empty();
    overflowButton_->SetVisible(shown);
    if (shown) {
      const int left = belowRibbon_ ? x : (win7Caption ? Width() - 24 : inner.Right + kQATButtonSpacing);
      overflowButton_->SetBounds(left, inner.Top, kQATButtonWidth, inner.Height());
    }
  }
  if (appIconButton_ && appIconButton_->Parent() == this && win7Caption) appIconButton_->SetBounds(0, 5, 16, 16);
  placing_ = false;
}

void TLumCustomQuickAccessToolBar::CheckOverflow() {
  // Needs the positions PlaceItems has just given, so it must run after it and is skipped under
  // the same conditions.
  if (!Pager() || updateCount_ > 0 || placing_ || ComponentState().Contains(vcl::csLoading)) return;
  const vcl::TRect inner = InnerRect();
  // The first item that passes the right edge moves out together with all that follow it, so the
  // order of the items is never broken.
  auto first = std::find_if(visibleItems_.begin(), visibleItems_.end(),
                            [&inner](vcl::TControl* c) { return c->Left() + c->Width() > inner.Right; });
  if (first == visibleItems_.end()) {
    int right = visibleItems_.empty() ? inner.Left + (!belowRibbon_ && QATWin7Look() ? kQATIconRoom : 0)
                                      : visibleItems_.back()->Left() + visibleItems_.back()->Width();
    // Items come back from the front of the overflow for as long as they fit, and the first one
    // too wide stops the loop, again to keep the order. With the edge at 72 and the last item
    // ending at 50, an item 22 wide just fits.
    while (!overflowItems_.empty()) {
      vcl::TControl* c = overflowItems_.front();
      if (right + c->Width() > inner.Right) break;
      overflowItems_.erase(overflowItems_.begin());
      // An item may still sit in the selector panel from the last time it was opened.
      if (c->Parent() != this) c->SetParent(this);
      c->SetBounds(right, inner.Top + (inner.Height() - c->Height()) / 2, c->Width(), c->Height());
      right += c->Width();
      visibleItems_.push_back(c);
    }
    if (overflowItems_.empty()) {
      if (overflowButton_) overflowButton_->SetVisible(false);
      // With nothing left to overflow, the customize button returns from the panel; PlaceItems
      // then decides whether it shows.
      if (customizeButton_ && customizeInPanel_) {
        customizeButton_->SetParent(this);
        customizeInPanel_ = false;
      }
    }
    return;
  }
  // Made at the first overflow and kept afterwards; later it is only hidden and shown.
  if (!overflowButton_) {
    overflowButton_ = new TLumVistaButton(this);
    overflowButton_->SetGlyph(2, 1);
    overflowButton_->SetBounds(0, 0, kQATButtonWidth, Height());
    overflowButton_->SetParent(this);
    overflowButton_->OnClick = [this](vcl::TObject*) { OverflowPressed(); };
  }
  CopyGlowAppearance(overflowButton_);
  overflowButton_->SetVisible(true);
  // Copied out first, because erasing makes the iterator first invalid.
  std::vector<vcl::TControl*> moved(first, visibleItems_.end());
  visibleItems_.erase(first, visibleItems_.end());
  // Put in front, since these items stood before the ones already there. With A, B, C visible and
  // D in the overflow, B passing the edge leaves A visible and B, C, D in the overflow.
  overflowItems_.insert(overflowItems_.begin(), moved.begin(), moved.end());
  for (vcl::TControl* c : moved) c->SetBounds(c->Left(), -c->Height() - 2, c->Width(), c->Height());
  if (customizeButton_ && customizeButton_->Parent() == this) customizeButton_->SetVisible(false);
}

// Collects the items, sizes the toolbar, places the items and checks for overflow. The check can
// move items either way, so the last two steps collect and place once more, which also settles
// which button shows. Moving children leads back here through AlignControls and ControlChange, and
// layingOut_ ends those calls at once.
void TLumCustomQuickAccessToolBar::UpdateLayout() {
  if (layingOut_ || !Parent()) return;
  if (!Pager()) return;
  layingOut_ = true;
  if (!appIconButton_) RebuildAppIcon();
  CollectItems();
  PlaceToolBar();
  PlaceItems();
  CheckOverflow();
  CollectItems();
  PlaceItems();
  layingOut_ = false;
}

void TLumCustomQuickAccessToolBar::PlaceInPager() { UpdateLayout(); }

void TLumCustomQuickAccessToolBar::ItemInserted(vcl::TControl* Control) {
  if (auto* b = dynamic_cast<TLumCustomToolBarButton*>(Control)) b->SetMargin(1);
  // While the form is being read in, a glow button keeps the appearance it is loaded with.
  if (auto* glow = dynamic_cast<controls::TLumCustomGlowButton*>(Control);
      glow && !ComponentState().Contains(vcl::csLoading))
    CopyGlowAppearance(glow);
}

// Called for children that arrive or leave. The toolbar's helper controls are not items and cause
// no layout.
void TLumCustomQuickAccessToolBar::ControlChange(vcl::TControl* Control, bool Inserted) {
  if (!Control || OwnButton(Control)) return;
  if (Inserted) {
    // Coming back from the selector panel is no insertion of a new item.
    if (!IsItem(Control)) ItemInserted(Control);
    // Freed while parked in the selector panel, it must still leave the
    // lists.
    Control->FreeNotification(this);
    UpdateLayout();
    return;
  }
  // Items leaving for the selector panel stay overflow items.
  if (selectorPanel_ && std::find(overflowItems_.begin(), overflowItems_.end(), Control) != overflowItems_.end())
    return;
  // Set only for the layout below: CollectItems skips this control among the children and drops it
  // from the overflow list.
  leaving_ = Control;
  std::erase(visibleItems_, Control);
  UpdateLayout();
  leaving_ = nullptr;
}

// --- the application icon ---

void TLumCustomQuickAccessToolBar::RebuildAppIcon() {
  // No new component may be made while the toolbar is being destroyed.
  if (ComponentState().Contains(vcl::csDestroying)) return;
  if (!appIconButton_) {
    appIconButton_ = new TAppIconGlowButton(this);
    appIconButton_->SetTransparent(true);
    appIconButton_->SetFocusType(controls::ftNone);
    appIconButton_->SetShowCaption(false);
    appIconButton_->SetBounds(0, 5, 16, 16);
    appIconButton_->OnClick = [this](vcl::TObject*) {
      vcl::TCustomForm* form = vcl::GetParentForm(this);
      if (!form || !appIconButton_) return;
      const vcl::TPoint at = appIconButton_->ClientToScreen({0, 0});
      // A command of 0 means the menu was closed without a choice. Any other is passed to the form
      // as if it came from its own system menu.
      if (const vcl::Cardinal command = vcl::TrackSystemMenu(form, at)) form->Perform(vcl::WM_SYSCOMMAND, command, 0);
    };
    // Ends the application the way its window's close does, so the
    // forms' close questions are asked.
    appIconButton_->OnDblClick = [this](vcl::TObject*) {
      if (vcl::TCustomForm* form = vcl::GetParentForm(this)) form->Close();
    };
  }
  if (!QATWin7Look()) {
    if (appIconButton_->Parent() != this) appIconButton_->SetParent(this);
    appIconButton_->SetVisible(false);
    appIconButton_->SetWidth(0);
    return;
  }
  // An empty icon is not handed on, so the button keeps the picture it has.
  if (!appIcon_.Empty()) appIconButton_->SetPicture(&appIcon_);
  TRorIvezEviPager* pager = Pager();
  if (belowRibbon_ && pager && pager->Parent()) {
    appIconButton_->SetParent(pager->Parent());
    appIconButton_->SetBounds(6, 7, 16, 16);
  } else {
    if (appIconButton_->Parent() != this) appIconButton_->SetParent(this);
    appIconButton_->SetBounds(0, 5, 16, 16);
  }
  appIconButton_->SetVisible(true);
  appIconButton_->BringToFront();
}

// --- customize and overflow ---

void TLumCustomQuickAccessToolBar::CustomizeClick() {
  // The handler runs before the menu opens, so it can still change the menu; the pointers are
  // therefore tested after it.
  if (OnCustomizeClick) OnCustomizeClick(this);
  if (!dropDownPopupMenu_ || !customizeButton_) return;
  // The button is drawn as held for as long as Popup runs.
  customizeButton_->SetHeld(true);
  const vcl::TPoint at = customizeButton_->ClientToScreen({0, customizeButton_->Height()});
  dropDownPopupMenu_->Popup(at.X, at.Y);
  // Tested again because a menu command may have freed the button, in which case Notification has
  // cleared the pointer.
  if (customizeButton_) {
    customizeButton_->SetHeld(false);
    customizeButton_->Repaint();
  }
}

void TLumCustomQuickAccessToolBar::OverflowPressed() { ShowOverflow(); }

// Builds the selector window on first use, moves the overflowed items into its panel and shows it
// near the toolbar's right end. The items stay in overflowItems_ meanwhile, and CheckOverflow
// fetches them back once there is room.
void TLumCustomQuickAccessToolBar::ShowOverflow() {
  if (!selectorWindow_) {
    selectorWindow_ = new TOptionSelectorWindow(this);
    selectorWindow_->SetVisible(false);
    selectorWindow_->SetBounds(0, 0, 10, 10);
    selectorWindow_->OnHide = [this](vcl::TObject*) { SelectorClosed(); };
    selectorPanel_ = new TControlSelectorPanel(selectorWindow_);
    selectorPanel_->SetParent(selectorWindow_);
    selectorWindow_->SetOptionsPanel(selectorPanel_);
  }
  TControlSelectorPanel* panel = selectorPanel_;
  // The panel is used here without a toolbar, customizer or option menu, so these links are
  // cleared at each opening.
  panel->SetOptionMenu(nullptr);
  panel->SetAutoOptionMenu(false);
  panel->SetCustomizer(nullptr);
  panel->SetRorIvezEvi(nullptr);
  selectorWindow_->SetRorIvezEvi(nullptr);
  if (TCustomRorIvezEviStyler* s = HostStyler()) {
    TButtonAppearance* a = s->ButtonAppearance();
    panel->SetHotColor(a->ColorHot());
    panel->SetHotColorTo(a->ColorHotTo());
    panel->SetDownColor(a->ColorDown());
    panel->SetDownColorTo(a->ColorDownTo());
    panel->SetTextColor(a->CaptionTextColor());
    panel->SetHotTextColor(a->CaptionTextColorHot());
    panel->SetDownTextColor(a->CaptionTextColorDown());
    // Both ends get the same colour, so the panel is filled evenly.
    panel->SetColor(s->TabAppearance()->BackGround()->Color());
    panel->SetColorTo(s->TabAppearance()->BackGround()->Color());
    panel->SetWindowBorderColor(s->QATAppearance()->FullSizeBorderColor());
  }
  // Giving the controls a new parent would otherwise start a layout in the middle of the move. The
  // old value is put back rather than false, so a call from inside a layout leaves the guard set.
  const bool was = layingOut_;
  layingOut_ = true;
  panel->ClearControls();
  // Goes over a copy, since the change of parent sends messages that reach the toolbar's list
  // handling.
  for (vcl::TControl* c : std::vector<vcl::TControl*>(overflowItems_)) panel->AddControl(c);
  if (showCustomizeOption_ && customizeButton_) {
    panel->AddControl(customizeButton_);
    customizeButton_->SetVisible(true);
    // Tells CheckOverflow to bring the button back when the overflow is empty.
    customizeInPanel_ = true;
  }
  layingOut_ = was;
  // Happens when nothing has overflowed and the customize option is off; no window is shown then.
  if (panel->ListedControlCount() == 0) return;
  // The order matters: arranging sizes the panel, fitting takes that size over for the window, and
  // the placing below reads the window's size.
  panel->Arrange();
  selectorWindow_->FitToPanel();
  vcl::TPoint p = ClientToScreen({Width() - 12, Height() + 1});
  vcl::TRect work = vcl::PrimaryWorkArea();
  {
    const std::vector<vcl::TScreenArea> areas = vcl::ScreenAreas();
    // Finds the screen nearest to the point by squared distance, 0 when the point lies on it. With
    // a right edge at 1920, an X of 1925 is 6 pixels off, as 1920 is already outside. The first
    // screen wins a tie; the primary work area stays if there are no screens.
    long best = -1;
    for (const vcl::TScreenArea& a : areas) {
      const vcl::TRect& b = a.Bounds;
      const long dx = p.X < b.Left ? b.Left - p.X : (p.X >= b.Right ? p.X - b.Right + 1 : 0);
      const long dy = p.Y < b.Top ? b.Top - p.Y : (p.Y >= b.Bottom ? p.Y - b.Bottom + 1 : 0);
      const long d = dx * dx + dy * dy;
      if (best < 0 || d < best) best = d, work = a.WorkArea;
    }
  }
  // Moved up to end 2 pixels above the bottom: with a bottom of 1040 and a height of 100, a Y of
  // 980 becomes 938. On the right the window ends exactly at the edge.
  if (p.Y + selectorWindow_->Height() > work.Bottom) p.Y = work.Bottom - selectorWindow_->Height() - 2;
  if (p.X + selectorWindow_->Width() > work.Right) p.X = work.Right - selectorWindow_->Width();
  // Stays held until the window hides and its OnHide calls SelectorClosed.
  if (overflowButton_) overflowButton_->SetHeld(true);
  selectorWindow_->ShowAt(p);
}

void TLumCustomQuickAccessToolBar::SelectorClosed() {
  if (overflowButton_) overflowButton_->SetHeld(false);
}

void TLumCustomQuickAccessToolBar::HideOverflow() {
  if (selectorWindow_ && selectorWindow_->Visible()) selectorWindow_->HideWindow();
}

// --- key tips ---

void TLumCustomQuickAccessToolBar::ShowButtonKeyTips() {
  // Goes over the children, so an item sitting in the selector panel shows no tip.
  // HideButtonKeyTips goes over both lists and reaches such items too.
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* glow = dynamic_cast<controls::TLumCustomGlowButton*>(Controls(i));
        glow && glow != appIconButton_ && glow->Visible() && glow->Enabled() && !glow->ShortCutHint().empty() &&
        IsItem(glow))
      glow->ShowShortCutHint();
}

void TLumCustomQuickAccessToolBar::HideButtonKeyTips() {
  std::vector<vcl::TControl*> all(visibleItems_);
  all.insert(all.end(), overflowItems_.begin(), overflowItems_.end());
  for (vcl::TControl* c : all)
    if (auto* glow = dynamic_cast<controls::TLumCustomGlowButton*>(c)) glow->HideShortCutHint();
}

// Returns true when a tip equals Text. Otherwise it hides the tips that can no longer match and
// adds the remaining visible ones to Count, which is not reset here. With tips 12, 13 and 2 shown,
// typing 1 hides the 2 and adds 2.
bool TLumCustomQuickAccessToolBar::MatchKeyTip(const rtl::AnsiString& Text, int& Count) {
  // The copy also keeps the loop independent of what a click or a hidden tip does to the lists.
  std::vector<vcl::TControl*> all(visibleItems_);
  all.insert(all.end(), overflowItems_.begin(), overflowItems_.end());
  for (vcl::TControl* c : all) {
    auto* glow = dynamic_cast<controls::TLumCustomGlowButton*>(c);
    if (!glow) continue;
    // A full match wins even when a longer tip starts the same way. A disabled or hidden button is
    // not clicked, yet the key counts as used and the focus is restored.
    if (QATKeyTipSame(glow->ShortCutHint(), Text)) {
      if (glow->Enabled() && glow->Visible()) glow->Click();
      if (TRorIvezEviPager* p = Pager()) p->RestoreKeyTipFocus();
      return true;
    }
    if (!QATKeyTipStarts(glow->ShortCutHint(), Text))
      glow->HideShortCutHint();
    else if (glow->ShortCutHintWindow() && glow->ShortCutHintWindow()->Visible())
      ++Count;
  }
  return false;
}

void TLumCustomQuickAccessToolBar::PagerStylerChanged(int Code) {
  // Codes 10, 11 and 12 only repaint, 2 and 7 only restyle the buttons, and 0 does both. Other
  // codes change nothing.
  if (Code == 0 || Code == 10 || Code == 11 || Code == 12) Invalidate();
  if (Code != 0 && Code != 2 && Code != 7) return;
  TCustomRorIvezEviStyler* s = HostStyler();
  if (!s) return;
  std::vector<vcl::TControl*> all;
  for (int i = 0; i < ControlCount(); ++i)
    if (!OwnButton(Controls(i))) all.push_back(Controls(i));
  // Overflowed items inside the selector panel are no children at the moment and have to be added
  // separately; those still in the toolbar are already in the list.
  for (vcl::TControl* c : overflowItems_)
    if (c->Parent() != this) all.push_back(c);
  for (vcl::TControl* c : all)
    if (dynamic_cast<controls::TLumCustomGlowButton*>(c)) CopyGlowAppearance(c);
  CopyGlowAppearance(customizeButton_);
  CopyGlowAppearance(overflowButton_);
  const controls::REZORuvar style = s->ComponentStyle();
  // With a custom style the controls keep the component style they have.
  if (style != controls::tsCustom)
    for (vcl::TControl* c : all)
      if (controls::IStyleAware* aware = controls::StyleAwareOf(c)) aware->SetComponentStyle(style);
}

// --- messages ---

void TLumCustomQuickAccessToolBar::Dispatch(vcl::TMessage& Message) {
  switch (Message.Msg) {
    case vcl::CM_CONTROLCHANGE:
      // The base class goes first, then the toolbar updates its lists. WParam carries the control,
      // and a non-zero LParam means it was inserted.
      vcl::TCustomControl::Dispatch(Message);
      ControlChange(reinterpret_cast<vcl::TControl*>(Message.WParam), Message.LParam != 0);
      return;
    case vcl::CM_VISIBLECHANGED:
      vcl::TCustomControl::Dispatch(Message);
      if (Visible()) {
        // The next AlignControls repaints the glow buttons. The empty update pair then invalidates
        // the toolbar and lays it out, unless an outer update is still open.
        refreshGlow_ = true;
        BeginUpdate();
        EndUpdate();
      }
      // Told on hiding as well as on showing, since the pager has room to give or to take back in
      // either case.
      if (TRorIvezEviPager* p = Pager()) {
        p->AdjustForQATVisibility();
        p->UpdatePages();
      }
      return;
    case vcl::WM_ERASEBKGND:
      Message.Result = 1;
      // On glass in the caption nothing is erased, so the frame's background stays; elsewhere the
      // base class erases as usual.
      if (onGlass_ && !belowRibbon_) return;
      vcl::TCustomControl::Dispatch(Message);
      return;
    default:
      vcl::TCustomControl::Dispatch(Message);
  }
}

// --- TLumVistaButton ---

TLumVistaButton::TLumVistaButton(vcl::TComponent* AOwner)
    : vcl::TGraphicControl(AOwner), appearance_(std::make_unique<controls::TGlowButtonAppearance>()) {
  SetBounds(0, 0, 22, 23);
  SetParentFont(true);
  Font()->SetName("Tahoma");
  SetShowHint(false);
  // Clicks come from MouseUp, released anywhere.
  vcl::TControlStyle style = ControlStyle();
  style.Exclude(vcl::csClickEvents);
  SetControlStyle(style);
  // Any change to the appearance repaints the button, which is why SetAppearance does not call
  // Invalidate itself.
  appearance_->OnChange = [this](vcl::TObject*) { Invalidate(); };
}

TLumVistaButton::~TLumVistaButton() = default;

// Copies the values into the button's own object; Value stays with the caller.
void TLumVistaButton::SetAppearance(const controls::TGlowButtonAppearance* Value) { appearance_->Assign(Value); }

void TLumVistaButton::SetGlyph(int Kind, int SubKind) {
  glyphKind_ = Kind;
  glyphSubKind_ = SubKind;
  Invalidate();
}

// Keeps the button looking pressed while its menu or window is open, independently of the mouse.
void TLumVistaButton::SetHeld(bool Value) {
  if (held_ == Value) return;
  held_ = Value;
  Invalidate();
}

void TLumVistaButton::Dispatch(vcl::TMessage& Message) {
  switch (Message.Msg) {
    case vcl::CM_MOUSEENTER:
    case vcl::CM_MOUSELEAVE: {
      vcl::TGraphicControl::Dispatch(Message);
      const bool enter = Message.Msg == vcl::CM_MOUSEENTER;
      // While held, the hot state is frozen as it was, but the enter and leave events below are
      // still raised.
      if (Enabled() && !held_) {
        hot_ = enter;
        Invalidate();
      }
      if (enter && OnMouseEnter) OnMouseEnter(this);
      if (!enter && OnMouseLeave) OnMouseLeave(this);
      return;
    }
    case vcl::WM_ERASEBKGND:
      // Reported as done without painting.
      Message.Result = 1;
      return;
    default:
      vcl::TGraphicControl::Dispatch(Message);
  }
}

void TLumVistaButton::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
  if (Button == vcl::mbLeft) {
    // Set before the base call, so a mouse-down handler already finds the button pressed.
    pressed_ = true;
    Invalidate();
  }
  vcl::TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TLumVistaButton::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
  const bool was = pressed_;
  pressed_ = false;
  Invalidate();
  vcl::TGraphicControl::MouseUp(Button, Shift, X, Y);
  // Needs a press that began on this button, and the left button both times. It comes last, with
  // the pressed state already cleared, because the click may open a menu, as CustomizeClick does.
  if (was && Button == vcl::mbLeft && Enabled()) Click();
}

}  // namespace ribbon
