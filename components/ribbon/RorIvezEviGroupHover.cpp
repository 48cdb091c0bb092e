// A ribbon group's hover look: the pointer over a group on a page (or in a
// collapsed group's popup) fades its caption band and background towards
// the styler's hot colours, 20 per cent every 30 ms, and back when it
// leaves; the caption's option button fades into its hot and pressed
// looks the same way.
#include <functional>
#include <string>

#include "ribbon/RorIvezEviContainer.h"
#include "ribbon/RorIvezEviPopups.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Progress.h"
#include "vcl/StdCtrls.h"

namespace ribbon {

namespace {

constexpr vcl::Cardinal kFadeInterval = 30;
constexpr int kFadeStep = 20;

vcl::TTimer* FadeTimer(vcl::TComponent* Owner, vcl::TTimer*& Timer, std::function<void()> Tick) {
  if (!Timer) {
    Timer = new vcl::TTimer(Owner);
    Timer->SetInterval(kFadeInterval);
    Timer->OnTimer = [Tick = std::move(Tick)](vcl::TObject*) { Tick(); };
  }
  Timer->SetEnabled(true);
  return Timer;
}

// Whether a control repaints with the group while the fade runs: what
// draws the group's background through itself.
bool FollowsGroupLook(vcl::TControl* c) {
  if (dynamic_cast<TRorIvezEviContainer*>(c) || dynamic_cast<controls::TLumCustomGlowButton*>(c)) return true;
  // The class library's controls with a Transparent setting show the
  // group's background through them.
  if (dynamic_cast<vcl::TCustomLabel*>(c) || dynamic_cast<vcl::TSpeedButton*>(c) || dynamic_cast<vcl::TImage*>(c))
    return true;
  return c->ClassName().find("LumOffice") != std::string::npos;
}

}  // namespace

bool TLumCustomToolBar::HoverApplies() const {
  if (ComponentState().Contains(vcl::csDesigning)) return false;
  return ParentIsRibbon() || dynamic_cast<TCompactWindow*>(Parent()) != nullptr;
}

bool TLumCustomToolBar::HoverFading() const { return hoverTimer_ && hoverTimer_->Enabled(); }
bool TLumCustomToolBar::OptionFading() const { return optionTimer_ && optionTimer_->Enabled(); }

void TLumCustomToolBar::HoverEnter() {
  if (!HoverApplies()) return;
  hover_ = true;
  FadeTimer(this, hoverTimer_, [this] { HoverTick(); });
  hoverStep_ = kFadeStep;
  Invalidate();
}

void TLumCustomToolBar::HoverLeave() {
  if (!HoverApplies()) return;
  hover_ = false;
  Invalidate();
  FadeTimer(this, hoverTimer_, [this] { HoverTick(); });
  hoverStep_ = -kFadeStep;
}

void TLumCustomToolBar::HoverTick() {
  hoverPos_ += hoverStep_;
  if ((hoverStep_ > 0 && hoverPos_ > 100) || (hoverStep_ < 0 && hoverPos_ < 0) ||
      CurrentStyler()->ColorHot()->Color() == vcl::clNone) {
    hoverTimer_->SetEnabled(false);
    Invalidate();
    return;
  }
  Invalidate();
  for (int i = 0; i < ControlCount(); ++i) {
    vcl::TControl* c = Controls(i);
    if (!FollowsGroupLook(c)) continue;
    c->Invalidate();
    // What sits in a container paints over the container's face.
    if (auto* container = dynamic_cast<TRorIvezEviContainer*>(c))
      for (int k = 0; k < container->ControlCount(); ++k) {
        container->Controls(k)->Invalidate();
        if (hoverPos_ > 0) container->Controls(k)->Update();
      }
  }
}

void TLumCustomToolBar::StartOptionFade(bool Press, int Step) {
  optionPressFade_ = Press;
  optionStep_ = Step;
  FadeTimer(this, optionTimer_, [this] { OptionTick(); });
}

void TLumCustomToolBar::OptionTick() {
  int& value = optionPressFade_ ? optionDownPos_ : optionHotPos_;
  value += optionStep_;
  if (value > 100 || value < 0) {
    optionTimer_->SetEnabled(false);
    if (!optionPressFade_ && value < 0) {
      optionHot_ = false;
      Invalidate();
      optionDownPos_ = 0;
    } else if (optionPressFade_ && value < 0) {
      optionDown_ = false;
    }
    if (!optionPressFade_) value = value > 100 ? 120 : -20;
    // The button and the caption band under it.
    Invalidate();
    return;
  }
  Invalidate();
}

}  // namespace ribbon
