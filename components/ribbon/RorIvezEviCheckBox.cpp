// A ribbon group's check box with a key tip (see RorIvezEviCheckBox.h).
#include "ribbon/RorIvezEviCheckBox.h"

#include "controls/LumGlowButton.h"
#include "ribbon/RorIvezEviControlKeyTip.h"

namespace ribbon {

TRorIvezEviCheckBox::TRorIvezEviCheckBox(vcl::TComponent* AOwner) : vcl::TCheckBox(AOwner) {}

// The bubble is owned by the box and goes with it.
TRorIvezEviCheckBox::~TRorIvezEviCheckBox() = default;

void TRorIvezEviCheckBox::ShowShortCutHint() { ShowKeyTipAtLeftEdge(keyTip_, this, this, shortCutHint_); }

void TRorIvezEviCheckBox::HideShortCutHint() {
  if (keyTip_) keyTip_->SetVisible(false);
}

void TRorIvezEviCheckBox::KeyTipClick() {
  if (CanFocus()) SetFocus();
  SetChecked(!Checked());
}

}  // namespace ribbon
