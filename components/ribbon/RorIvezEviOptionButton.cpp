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

vcl::TRect TLumCustomToolBar::RibbonOptionRect() const {
  if (!showOptionIndicator_ || ShowRightHandle() || state_ == tsFloating || !showCaption_ || !Horizontal())
    return {};
  const vcl::TRect band = GetCaptionRect();
  if (band.IsEmpty()) return {};
  return {band.Right - captionHeight_ + 1, band.Top + 2, band.Right - 1, band.Bottom - 1};
}

void TLumCustomToolBar::PaintRibbonOptionButton(vcl::TCanvas* c) {
  const vcl::TRect r = RibbonOptionRect();
  if (r.IsEmpty()) return;
  const controls::TGlowButtonAppearance* a = CurrentStyler()->GlowButtonAppearance();
  const bool pressed = optionDown_, hot = optionHot_;
  if (pressed || hot) {
    const vcl::TColor from = pressed ? a->ColorDown() : a->ColorHot();
    const vcl::TColor to = pressed ? a->ColorDownTo() : a->ColorHotTo();
    const vcl::TColor border = pressed ? a->BorderColorDown() : a->BorderColorHot();
    if (from != vcl::clNone) DrawStepGradient(c, from, to == vcl::clNone ? from : to, 16, r, false);
    if (border != vcl::clNone) {
      c->Brush()->SetStyle(vcl::bsClear);
      c->Pen()->SetColor(border);
      c->Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    }
  }
  // The pager's pictures serve every group on its pages.
  const auto* page = dynamic_cast<const TLumPage*>(Parent());
  const TRorIvezEviPager* pager = page ? page->OwnerPager() : nullptr;
  if (!pager) return;
  controls::TGDIPPicture* picture =
      Enabled() || pager->OptionDisabledPicture()->Empty() ? pager->OptionPicture() : pager->OptionDisabledPicture();
  if (picture->Empty()) return;
  const int x = r.Left + std::max(0, (r.Width() - picture->Width()) / 2);
  const int y = r.Top + std::max(0, (r.Height() - picture->Height()) / 2);
  picture->Draw(c, {x, y, x + picture->Width(), y + picture->Height()});
}

bool TLumCustomToolBar::RibbonOptionMouseDown(int X, int Y) {
  if (!RibbonOptionRect().Contains({X, Y})) return false;
  optionDown_ = true;
  Invalidate();
  if (OnOptionClick && Parent()) {
    const vcl::TPoint at{Left() + Width() - 12, Top() + Height() + 1};
    const vcl::TPoint screen = Parent()->ClientToScreen(at);
    OnOptionClick(this, screen, screen);
  }
  return true;
}

void TLumCustomToolBar::RibbonOptionMouseMove(int X, int Y) {
  const vcl::TRect r = RibbonOptionRect();
  if (r.IsEmpty()) return;
  const bool hot = r.Contains({X, Y});
  if (hot == optionHot_) return;
  optionHot_ = hot;
  Invalidate();
}

}  // namespace ribbon
