// The key tip of a ribbon group's combo box or edit (see
// RorIvezEviControlKeyTip.h).
#include "ribbon/RorIvezEviControlKeyTip.h"

#include "controls/LumGlowButton.h"
#include "ribbon/RorIvezEviContainer.h"
#include "ribbon/RorIvezEviPager.h"
#include "ribbon/RorIvezEviStyler.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "rtl/CodePages.h"
#include "vcl/ComboEditSel.h"
#include "vcl/Messages.h"
#include "vcl/StdCtrls.h"
#include "vcl/TakeKeyFirst.h"
#include "vcl/WinApi.h"

namespace ribbon {

TControlKeyTip::TControlKeyTip(vcl::TWinControl* Control) : vcl::TComponent(Control), control_(Control) {
  hook_ = control_->AddWindowHook([this](vcl::TMessage& m, const vcl::TControl::TWndMethod& next) { ControlMessage(m, next); });
}

TControlKeyTip::~TControlKeyTip() {
  Forget();
  // Going with its control, the hook goes with the control too.
  if (!control_->Destroying()) control_->RemoveWindowHook(hook_);
}

TControlKeyTip* TControlKeyTip::Attach(vcl::TWinControl* Control, const rtl::AnsiString& Text) {
  TControlKeyTip* tip = Of(Control);
  if (!tip) tip = new TControlKeyTip(Control);
  tip->SetShortCutHint(Text);
  return tip;
}

TControlKeyTip* TControlKeyTip::Of(const vcl::TControl* Control) {
  if (!Control) return nullptr;
  for (rtl::Integer i = 0; i < Control->ComponentCount(); ++i)
    if (auto* tip = dynamic_cast<TControlKeyTip*>(Control->Components(i))) return tip;
  return nullptr;
}

void ShowKeyTipAtLeftEdge(controls::TShortCutHintWindow*& Tip, vcl::TComponent* Owner, vcl::TWinControl* Control,
                          const rtl::AnsiString& Caption) {
  if (!Tip) {
    Tip = new controls::TShortCutHintWindow(Owner);
    Tip->SetParent(Control);
    Tip->SetVisible(false);
  }
  // The colours of the glow buttons' tips in the same group.
  vcl::TColor bottom = vcl::clWhite;
  TLumCustomToolBar* group = nullptr;
  for (vcl::TControl* c = Control->Parent(); c && !group; c = c->Parent()) {
    if (auto* container = dynamic_cast<TRorIvezEviContainer*>(c)) group = container->RorIvezEvi();
    if (!group) group = dynamic_cast<TLumCustomToolBar*>(c);
  }
  if (group && group->ToolBarStyler()) bottom = group->ToolBarStyler()->GlowButtonAppearance()->Color();
  Tip->SetTopColor(vcl::clWhite);
  Tip->SetBottomColor(bottom);
  Tip->SetCaption(Caption);
  const vcl::TPoint at = controls::KeyTipPlacement(controls::shpLeft, Control->ClientToScreen({0, 0}),
                                                   Control->Width(), Control->Height(), Tip->Width(), Tip->Height());
  Tip->SetLeft(at.X);
  Tip->SetTop(at.Y);
  Tip->SetVisible(true);
}

void TControlKeyTip::ShowShortCutHint() { ShowKeyTipAtLeftEdge(keyTip_, this, control_, shortCutHint_); }

void TControlKeyTip::HideShortCutHint() {
  if (keyTip_) keyTip_->SetVisible(false);
}

void TControlKeyTip::Reach(TRorIvezEviPager* Pager) {
  Forget();
  if (!control_->CanFocus()) return;
  control_->SetFocus();
  Take(Pager, true);
}

void TControlKeyTip::Take(TRorIvezEviPager* Pager, bool SelectText) {
  Forget();
  textWhenReached_ = control_->Text();
  if (SelectText) {
    if (auto* edit = dynamic_cast<vcl::TCustomEdit*>(control_)) {
      edit->SelectAll();
    } else if (auto* combo = dynamic_cast<vcl::TCustomComboBox*>(control_); combo && combo->Style() == vcl::csDropDown) {
      vcl::SetComboEditSel(combo, 0, static_cast<rtl::Integer>(rtl::Utf8ToWide(combo->Text()).size()));
    }
  }
  pager_ = Pager;
  if (pager_) pager_->FreeNotification(this);
}

namespace {

// The pager of the ribbon page Control stands on (in a collapsed group's
// popup too), or none.
TRorIvezEviPager* PagerAbove(vcl::TControl* Control) {
  for (vcl::TControl* c = Control ? Control->Parent() : nullptr; c; c = c->Parent()) {
    if (auto* bar = dynamic_cast<TLumCustomToolBar*>(c); bar && bar->CloneSource()) c = bar->CloneSource();
    if (auto* page = dynamic_cast<TLumPage*>(c)) return page->OwnerPager();
    if (auto* pager = dynamic_cast<TRorIvezEviPager*>(c)) return pager;
  }
  return nullptr;
}

}  // namespace

void TControlKeyTip::Forget() {
  if (pager_) pager_->RemoveFreeNotification(this);
  pager_ = nullptr;
}

void TControlKeyTip::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
  vcl::TComponent::Notification(AComponent, Operation);
  if (Operation == vcl::opRemove && AComponent == pager_) pager_ = nullptr;
}

void TControlKeyTip::GiveKeysBack() {
  TRorIvezEviPager* pager = pager_;
  Forget();
  // Only a field's typed text goes: a list's item was chosen as it was
  // picked (a tag to insert stays picked for the Insert button).
  const bool typed = dynamic_cast<vcl::TCustomEdit*>(control_) != nullptr ||
                     (dynamic_cast<vcl::TCustomComboBox*>(control_) &&
                      static_cast<vcl::TCustomComboBox*>(control_)->Style() == vcl::csDropDown);
  if (typed && control_->Text() != textWhenReached_) control_->SetText(textWhenReached_);
  if (pager) pager->GiveKeysBack();
}

void TControlKeyTip::ControlMessage(vcl::TMessage& Message, const vcl::TControl::TWndMethod& Next) {
  if (Message.Msg == vcl::CM_ENTER) {
    // Reached by the arrows from a neighbouring button, by Tab or by the
    // pointer, the control gives the keys back on Escape as it does when
    // its tip brought them. A press places the caret where it falls; the
    // keys choose the whole text (as an edit does by itself).
    Next(Message);
    if (!pager_) Take(PagerAbove(control_), vcl::GetKeyState(vcl::VK_LBUTTON) >= 0);
    return;
  }
  if (pager_) {
    auto* combo = dynamic_cast<vcl::TCustomComboBox*>(control_);
    const bool escape = Message.WParam == vcl::VK_ESCAPE && !(combo && combo->DroppedDown());
    // Escape is this control's to give the keys back, before a form's
    // shortcut on it (one that walks the focus on) takes it.
    if (Message.Msg == vcl::CM_TAKEKEYFIRST && escape) {
      Message.Result = 1;
      return;
    }
    if (Message.Msg == vcl::WM_KEYDOWN && escape) {
      // Letters typed into a closed list only looked an item up: leaving
      // the list would choose it, and Escape means the list as it was.
      if (combo) combo->AbandonLookUp();
      GiveKeysBack();
      Message.Result = 1;
      return;
    }
    // Left by any other way, the control is no longer the key tip's.
    if (Message.Msg == vcl::CM_EXIT) Forget();
  }
  Next(Message);
}

}  // namespace ribbon
