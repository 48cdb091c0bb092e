// A ribbon group's check box with a key tip (see RorIvezEviCheckBox.h).
#include "ribbon/RorIvezEviCheckBox.h"

#include "controls/LumGlowButton.h"
#include "ribbon/RorIvezEviContainer.h"
#include "ribbon/RorIvezEviStyler.h"
#include "ribbon/RorIvezEviToolBar.h"

namespace ribbon {

TRorIvezEviCheckBox::TRorIvezEviCheckBox(vcl::TComponent* AOwner) : vcl::TCheckBox(AOwner) {}

// The bubble is owned by the box and goes with it.
TRorIvezEviCheckBox::~TRorIvezEviCheckBox() = default;

void TRorIvezEviCheckBox::ShowShortCutHint() {
  if (!keyTip_) {
    keyTip_ = new controls::TShortCutHintWindow(this);
    keyTip_->SetParent(this);
    keyTip_->SetVisible(false);
  }
  // The colours of the glow buttons' tips in the same group.
  vcl::TColor bottom = vcl::clWhite;
  TLumCustomToolBar* group = nullptr;
  for (vcl::TControl* c = Parent(); c && !group; c = c->Parent()) {
    if (auto* container = dynamic_cast<TRorIvezEviContainer*>(c)) group = container->RorIvezEvi();
    if (!group) group = dynamic_cast<TLumCustomToolBar*>(c);
  }
  if (group && group->ToolBarStyler()) bottom = group->ToolBarStyler()->GlowButtonAppearance()->Color();
  keyTip_->SetTopColor(vcl::clWhite);
  keyTip_->SetBottomColor(bottom);
  keyTip_->SetCaption(shortCutHint_);
  const vcl::TPoint at = controls::KeyTipPlacement(controls::shpLeft, ClientToScreen({0, 0}), Width(), Height(),
                                                   keyTip_->Width(), keyTip_->Height());
  keyTip_->SetLeft(at.X);
  keyTip_->SetTop(at.Y);
  keyTip_->SetVisible(true);
}

void TRorIvezEviCheckBox::HideShortCutHint() {
  if (keyTip_) keyTip_->SetVisible(false);
}

void TRorIvezEviCheckBox::KeyTipClick() {
  if (CanFocus()) SetFocus();
  SetChecked(!Checked());
}

}  // namespace ribbon
