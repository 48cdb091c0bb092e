// The option button at the right end of a ribbon group's caption: where it
// sits, how it looks, and its press, which fires OnOptionClick with the
// point just under the group.
#include "controls/GDIPicture.h"
#include "controls/LumGlowButton.h"
#include "ribbon/RorIvezEviDraw.h"
#include "ribbon/RorIvezEviPager.h"
#include "ribbon/RorIvezEviStyler.h"
#include "ribbon/RorIvezEviToolBar.h"

namespace ribbon {

// Places, paints and works the small button at the right end of a group's caption band.
// RibbonOptionRect is the shared gate: painting, the press and mouse tracking all ask it first,
// and an empty rectangle turns each of them off. The mouse methods set the hot and down flags and
// start fades, and painting turns those flags and the fade positions into blended colours. The
// picture on top comes from the pager when the group sits on one of its pages and
// ParentOptionPicture is on, otherwise from the toolbar itself.
vcl::TRect TLumCustomToolBar::RibbonOptionRect() const {
  if (!showOptionIndicator_ || ShowRightHandle() || state_ == tsFloating || !showCaption_ || !Horizontal())
    return {};
  const vcl::TRect band = GetCaptionRect();
  if (band.IsEmpty()) return {};
  // The width follows captionHeight_, not the band's width: with captionHeight_ 17 and a band from
  // (0, 50) to (100, 67) the button is (84, 52) to (99, 66).
  return {band.Right - captionHeight_ + 1, band.Top + 2, band.Right - 1, band.Bottom - 1};
}

void TLumCustomToolBar::PaintRibbonOptionButton(vcl::TCanvas* c) {
  const vcl::TRect r = RibbonOptionRect();
  if (r.IsEmpty()) return;
  const controls::TGlowButtonAppearance* a = CurrentStyler()->GlowButtonAppearance();
  const vcl::TColor caption = CurrentStyler()->CaptionAppearance()->CaptionColor();
  using controls::glow::BlendColor;
  // The face's colours: upper pair, lower pair, border, gradients.
  struct Face {
    vcl::TColor Color, ColorTo, Mirror, MirrorTo, Border;
    controls::TGDIPGradient Gradient, GradientMirror;
  };
  const Face hot{a->ColorHot(),          a->ColorHotTo(),      a->ColorMirrorHot(), a->ColorMirrorHotTo(),
                 a->BorderColorHot(),    a->GradientHot(),     a->GradientMirrorHot()};
  const Face down{a->ColorDown(),        a->ColorDownTo(),     a->ColorMirrorDown(), a->ColorMirrorDownTo(),
                  a->BorderColorDown(),  a->GradientDown(),    a->GradientMirrorDown()};
  Face face{};
  bool draw = true;
  if (optionDown_) {
    // Pressed: the down look, blended towards the hot one while its fade runs.
    const int p = OptionFading() && optionPressFade_ ? optionDownPos_ : 100;
    // At p = 100, the value used when no press fade runs, the pressed colours stand unmixed. The
    // gradient kinds cannot be blended, so they switch at once.
    face = {BlendColor(down.Color, hot.Color, p),       BlendColor(down.ColorTo, hot.ColorTo, p),
            BlendColor(down.Mirror, hot.Mirror, p),     BlendColor(down.MirrorTo, hot.MirrorTo, p),
            BlendColor(down.Border, hot.Border, p),     down.Gradient,
            down.GradientMirror};
  } else if (optionHot_) {
    // Hot, fading in from (or out to) the caption band's colour.
    const int p = optionHotPos_;
    face = {BlendColor(hot.Color, caption, p),    BlendColor(hot.ColorTo, caption, p),
            BlendColor(hot.Mirror, caption, p),   BlendColor(hot.MirrorTo, caption, p),
            BlendColor(hot.Border, caption, p),   hot.Gradient,
            hot.GradientMirror};
  } else {
    draw = false;
  }
  // A face whose first colour is clNone loses its background and border, but the picture below is
  // still drawn.
  if (draw && face.Color != vcl::clNone) {
    controls::TGPGraphics g(c);
    // The halves overlap: at height 14, h2 is 7, so the lower part starts at row 6 and the upper
    // one, painted second, covers rows 0 to 6. No gap can show between them.
    const int h2 = r.Height() / 2;
    controls::glow::DrawGlowHalf(&g, {r.Left, r.Top + h2 - 1, r.Right, r.Bottom}, face.MirrorTo, face.Mirror,
                                 face.GradientMirror, false);
    controls::glow::DrawGlowHalf(&g, {r.Left, r.Top, r.Right, r.Bottom - h2}, face.Color, face.ColorTo,
                                 face.Gradient, true);
    g.SetSmoothingMode(vcl::SmoothingModeAntiAlias);
    if (face.Border != vcl::clNone)
      controls::glow::DrawRoundRectBorder(&g, face.Border, r.Left, r.Top, r.Width() - 1, r.Height() - 1, 3);
  }
  controls::TGDIPPicture* enabled = OptionPictureInForce();
  controls::TGDIPPicture* disabled = OptionDisabledPictureInForce();
  // A disabled toolbar without a disabled picture falls back to the normal one.
  controls::TGDIPPicture* picture = Enabled() || disabled->Empty() ? enabled : disabled;
  if (picture->Empty()) return;
  // A picture larger than the button is not centred: the clamp to 0 starts it at the left or top
  // edge and lets it run over the other side.
  const int x = r.Left + std::max(0, (r.Width() - picture->Width()) / 2);
  const int y = r.Top + std::max(0, (r.Height() - picture->Height()) / 2);
  picture->Draw(c, {x, y, x + picture->Width(), y + picture->Height()});
}

bool TLumCustomToolBar::RibbonOptionMouseDown(int X, int Y) {
  if (!RibbonOptionRect().Contains({X, Y})) return false;
  // The flag and the fade are set before the handler runs, so a repaint during OnOptionClick
  // already shows the pressed look.
  optionDown_ = true;
  StartOptionFade(true, 20);
  Invalidate();
  RibbonOptionClick();
  return true;
}

void TLumCustomToolBar::RibbonOptionClick() {
  if (!OnOptionClick || !Parent()) return;
  // Left and Top are in the parent's coordinates, so the parent does the conversion. A toolbar at
  // (10, 5) sized 100 by 60 gives (98, 66) before it.
  const vcl::TPoint at{Left() + Width() - 12, Top() + Height() + 1};
  const vcl::TPoint screen = Parent()->ClientToScreen(at);
  OnOptionClick(this, screen, screen);
}

void TLumCustomToolBar::RibbonOptionMouseMove(int X, int Y) {
  const vcl::TRect r = RibbonOptionRect();
  if (r.IsEmpty()) return;
  // A negative optionStep_ with optionPressFade_ off means the hot look is fading out. Entering in
  // that state turns the fade round, while further moves outside leave it running instead of
  // restarting it.
  const bool hot = r.Contains({X, Y});
  // Entering lights the button at once and fades the hot look in; leaving
  // fades it out, and the hot flag goes when the fade has run down.
  if (hot && (!optionHot_ || (OptionFading() && !optionPressFade_ && optionStep_ < 0))) {
    optionHot_ = true;
    StartOptionFade(false, 20);
    Invalidate();
  } else if (!hot && optionHot_ && !(OptionFading() && !optionPressFade_ && optionStep_ < 0)) {
    StartOptionFade(false, -20);
  }
}

void TLumCustomToolBar::InitPictures() {
  compactPicture_ = std::make_unique<controls::TGDIPPicture>();
  optionPicture_ = std::make_unique<controls::TGDIPPicture>();
  optionDisabledPicture_ = std::make_unique<controls::TGDIPPicture>();
  optionPicture_->OnChange = [this](vcl::TObject*) { Invalidate(); };
  optionDisabledPicture_->OnChange = [this](vcl::TObject*) { Invalidate(); };
  compactPicture_->OnChange = [this](vcl::TObject*) {
    // While collapsed, the compact button stands in for the group, so it has to be handed the
    // changed picture as well.
    if (collapsed_ && compactButton_) compactButton_->SetPicture(compactPicture_.get());
    Invalidate();
  };
}

void TLumCustomToolBar::SetParentOptionPicture(bool Value) {
  parentOptionPicture_ = Value;
  Invalidate();
}

namespace {

// The pager whose pictures a group on one of its pages takes.
const TRorIvezEviPager* OptionPicturePager(const TLumCustomToolBar* Bar) {
  // Null means that the toolbar's own pictures apply: the switch is off, the parent is not a page,
  // or the page has no pager.
  if (!Bar->ParentOptionPicture()) return nullptr;
  const auto* page = dynamic_cast<const TLumPage*>(Bar->Parent());
  return page ? page->OwnerPager() : nullptr;
}

}  // namespace

controls::TGDIPPicture* TLumCustomToolBar::OptionPictureInForce() const {
  // The pager's picture wins even when it is empty; there is no fallback to the toolbar's own.
  const TRorIvezEviPager* pager = OptionPicturePager(this);
  return pager ? pager->OptionPicture() : optionPicture_.get();
}

controls::TGDIPPicture* TLumCustomToolBar::OptionDisabledPictureInForce() const {
  const TRorIvezEviPager* pager = OptionPicturePager(this);
  return pager ? pager->OptionDisabledPicture() : optionDisabledPicture_.get();
}

}  // namespace ribbon

