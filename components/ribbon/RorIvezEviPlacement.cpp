// The toolbar and its parent: the placement state a parent gives, the
// styler it draws with (its own, or its page's pager's), the looks it
// hands its children, its place among a page's toolbars, and the messages
// that concern its parent form.
#include <algorithm>

#include "controls/LumGlowButton.h"
#include "controls/LumStyleIF.h"
#include "ribbon/RorIvezEviButtons.h"
#include "ribbon/RorIvezEviContainer.h"
#include "ribbon/RorIvezEviDockPanel.h"
#include "ribbon/RorIvezEviFloating.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/WinApi.h"

namespace ribbon {

// Moves a toolbar between parents and keeps its state, styler and layout in step. SetParent sorts
// the new parent by its type into floating, docked or fixed, leaving and entering dock panels on
// the way. SetToolBarStyler reads Parent() to find an inherited styler, so the parent has to be in
// place first; UpdateStyler and StylerChanged then carry the looks to the controls in controls_.
// WndProc relies on state_ to decide whether a visibility change goes to the floating window or to
// the host.
void TLumCustomToolBar::SetParent(vcl::TWinControl* AParent) {
  auto* panel = dynamic_cast<TLumDockPanel*>(AParent);
  // A locked panel without a row for the toolbar refuses it: it stays.
  if (panel && panel != dockPanel_ && panel->LockHeight() && panel->PanelLoaded() && !panel->Designing() &&
      !panel->HasRowFor(this))
    return;
  if (AParent != Parent() && !Loading()) HideOptionSelector();
  if (AParent != Parent() && dockPanel_ && panel != dockPanel_) LeaveDockPanel();
  vcl::TCustomControl::SetParent(AParent);
  if (!AParent) return;
  // Kept before state_ is overwritten: docking needs to know whether the toolbar was floating, and
  // a refused entry returns to this value.
  previousState_ = state_;
  const auto* host = dynamic_cast<const IToolBarHost*>(AParent);
  if (dynamic_cast<TFloatingWindow*>(AParent)) {
    state_ = tsFloating;
    if (!Horizontal()) SetOrientation(daTop);
    SetHeight(Height() + captionHeight_);
    PositionControls(true);
    if (!Loading() && OnUnDocked) OnUnDocked(this);
    return;
  }
  if (panel) {
    state_ = tsDocked;
    // A panel the toolbar already belongs to skips entry and OnDocked, and goes straight to the
    // final PositionControls.
    if (panel != dockPanel_) {
      if (previousState_ == tsFloating) {
        // Out of its floating window: the watch ends, the caption goes.
        if (HandleAllocated()) vcl::KillTimer(Handle(), 500);
        if (Horizontal()) {
          // The limits are cleared first, since a minimum or maximum still in force would hold
          // back the new height.
          Constraints()->MinHeight = Constraints()->MaxHeight = 0;
          SetHeight(rowHeight_);
        }
      }
      // A failed entry puts state_ back and skips both the layout and the event.
      if (!EnterDockPanel(panel)) {
        state_ = previousState_;
        return;
      }
      if (floatingWindow_ && floatingWindow_->Visible()) floatingWindow_->Hide();
      // Passing the current value again looks up the styler from the new parent when it is on, and
      // does nothing when it is off.
      SetParentStyler(parentStyler_);
      PositionControls(true);
      if (!Loading() && OnDocked) OnDocked(this, panel);
      return;
    }
  } else if (host && host->DockPanelHost()) {
    // A host that acts as a dock panel without being a TLumDockPanel gives the docked state, but
    // no row is entered and no event is raised.
    state_ = tsDocked;
  } else {
    // Only a page of the ribbon passes its styler on.
    if (!(host && host->KeepsParentStyler())) SetParentStyler(false);
    state_ = tsFixed;
  }
  PositionControls(true);
}

// Replaces the styler and moves the registration and free notification with it. While
// parentStyler_ is on, a styler offered by the host wins over Value. Null is not stopped by the
// first test, so passing it looks up the parent's styler afresh.
void TLumCustomToolBar::SetToolBarStyler(TCustomRorIvezEviStyler* Value) {
  if (Value && Value == toolBarStyler_) return;
  if (toolBarStyler_ && toolBarStyler_ != internalStyler_) {
    toolBarStyler_->UnregisterControl(this);
    toolBarStyler_->RemoveFreeNotification(this);
  }
  TCustomRorIvezEviStyler* styler = Value;
  if (parentStyler_)
    if (const auto* host = dynamic_cast<const IToolBarHost*>(Parent()))
      if (TCustomRorIvezEviStyler* inherited = host->ParentStylerFor(this)) styler = inherited;
  // The internal styler is stored as null, so the toolbar neither registers with it nor asks to be
  // told of its end.
  toolBarStyler_ = styler == internalStyler_ ? nullptr : styler;
  if (toolBarStyler_) {
    toolBarStyler_->FreeNotification(this);
    toolBarStyler_->RegisterControl(this);
  }
  // The children are restyled only while the toolbar has a parent and is not being destroyed.
  if (Parent() && !Destroying()) {
    for (vcl::TControl* c : controls_)
      if (auto* b = dynamic_cast<TLumCustomToolBarButton*>(c)) b->AdjustSize();
    UpdateStyler();
  }
  Invalidate();
}

void TLumCustomToolBar::SetParentStyler(bool Value) {
  // Turning off what is already off must leave a styler set directly in place, as the call below
  // would clear it.
  if (!Value && !parentStyler_) return;
  parentStyler_ = Value;
  SetToolBarStyler(nullptr);
}

void TLumCustomToolBar::UpdateStyler() {
  TCustomRorIvezEviStyler* s = CurrentStyler();
  if (!s) return;
  const controls::REZORuvar style = s->ComponentStyle();
  for (vcl::TControl* c : controls_) {
    if (auto* glow = dynamic_cast<controls::TLumCustomGlowButton*>(c)) {
      glow->Appearance()->Assign(collapsed_ ? s->CompactGlowButtonAppearance() : s->GlowButtonAppearance());
      continue;
    }
    // A custom style names no ready-made look to hand on; glow buttons were served above, since
    // they take their appearance from the styler itself.
    if (style == controls::tsCustom) continue;
    if (controls::IStyleAware* aware = controls::StyleAwareOf(c)) aware->SetComponentStyle(style);
  }
}

void TLumCustomToolBar::StylerChanged(int Code) {
  TCustomRorIvezEviStyler* s = CurrentStyler();
  if (!s) return;
  SetColor(s->Color()->Color());
  if (Code == scColors || Code == scGlowButton) UpdateStyler();
  if (Code == scDragGrip) {
    // The controls are placed again before the overflow is worked out from their new positions.
    PositionControls(true);
    UpdateOverflow();
  }
  for (vcl::TControl* c : controls_) {
    if (Code == scMenuStyler && !Loading())
      if (auto* m = dynamic_cast<TRorIvezEviMenuButton*>(c)) m->AdjustSize();
    if (dynamic_cast<TRorIvezEviContainer*>(c)) c->Invalidate();
  }
  Invalidate();
}

int TLumCustomToolBar::ToolBarIndex() const {
  const auto* host = dynamic_cast<const IToolBarHost*>(Parent());
  return host ? host->ToolBarIndexOf(this) : -1;
}

void TLumCustomToolBar::SetToolBarIndex(int Value) {
  auto* host = dynamic_cast<IToolBarHost*>(Parent());
  if (!host || host->ToolBarIndexOf(this) < 0) return;
  const int landed = host->MoveToolBarTo(this, Value);
  // The tab order follows the index the host reports, not the one asked for; a negative result
  // leaves it alone.
  if (landed >= 0) SetTabOrder(landed);
}

void TLumCustomToolBar::WndProc(vcl::TMessage& Message) {
  // Registering a message gives 0 on failure, and without the first test every WM_NULL would then
  // match.
  if (Message.Msg != 0 && Message.Msg == CompactWinHideMessage()) {
    // One pixel taller and back: the form lays its menu bar out again.
    if (vcl::TCustomForm* form = vcl::GetParentForm(this); form && form->Menu()) {
      const int h = form->Height();
      form->SetHeight(h + 1);
      form->SetHeight(h);
    }
  }
  // The timer has to end before the base class handles the message, while the window handle still
  // exists.
  if (Message.Msg == vcl::WM_DESTROY && HandleAllocated()) vcl::KillTimer(Handle(), 500);
  // A message taken by either helper does not reach the base class or the steps below.
  if (FloatingMessage(Message) || OptionHint(Message)) return;
  vcl::TCustomControl::WndProc(Message);
  if (Message.Msg == vcl::WM_TIMER && Message.WParam == 500) FloatingWatch();
  if (Message.Msg == vcl::CM_VISIBLECHANGED && state_ == tsFloating && floatingWindow_)
    floatingWindow_->SetVisible(Visible());
  if (Message.Msg == vcl::CM_VISIBLECHANGED && (state_ == tsDocked || state_ == tsFixed))
    if (auto* host = dynamic_cast<IToolBarHost*>(Parent())) host->ToolBarVisibleChanged(this);
}

}  // namespace ribbon
