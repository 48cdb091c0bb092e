// How the quick access toolbar and its small glyph buttons paint: the band
// in the caption bar (or the Windows 7 frame, or the glass caption strip)
// and the full-width band below the ribbon.
#include <memory>

#include "ribbon/RorIvezEviDraw.h"
#include "ribbon/RorIvezEviFaces.h"
#include "ribbon/RorIvezEviPager.h"
#include "ribbon/RorIvezEviQAT.h"
#include "ribbon/RorIvezEviStyler.h"
#include "vcl/UxTheme.h"

namespace ribbon {

namespace {

void QATGlyphLine(vcl::TCanvas* c, int x1, int y1, int x2, int y2, vcl::TColor color) {
  c->Pen()->SetColor(color);
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}

// A chevron pointing right, 3 wide and 5 high, from (x, y).
void QATChevron(vcl::TCanvas* c, int x, int y, vcl::TColor color) {
  for (int i = 0; i < 3; ++i) {
    c->SetPixels(x + i, y + i, color);
    c->SetPixels(x + i, y + 4 - i, color);
  }
}

}  // namespace

void TLumCustomQuickAccessToolBar::Paint() {
  vcl::TCanvas* c = Canvas();
  const vcl::TRect inner = InnerRect();
  if (onGlass_ && !belowRibbon_) {
    // On the toolbar's own window, the strip over all of it and the frame
    // around the buttons' inner rectangle: the frame is drawn in the
    // strip's coordinates, so a strip of the inner rectangle alone would
    // cut it off.
    DrawCompositedCaption(this, c, "", ClientRect(), inner, 0, true, inner, vcl::clNone);
    return;
  }
  if (belowRibbon_) {
    PaintFullSize(c, inner);
    return;
  }
  PaintCaptionBand(c, inner);
}

void TLumCustomQuickAccessToolBar::PaintFullSize(vcl::TCanvas* C, const vcl::TRect& Inner) {
  (void)Inner;
  TCustomRorIvezEviStyler* s = HostStyler();
  if (!s) return;
  TQATAppearance* a = s->QATAppearance();
  // The whole band, so the frame meets the pager's edges.
  const vcl::TRect r = ClientRect();
  if (a->FullSizeColorTo() == vcl::clNone) {
    C->Pen()->SetColor(a->BorderColor());
    C->Brush()->SetStyle(vcl::bsSolid);
    C->Brush()->SetColor(a->FullSizeColor());
    C->Rectangle(r);
  } else {
    DrawStepGradient(C, a->FullSizeColor(), a->FullSizeColorTo(), 80, r, false);
  }
  const int right = r.Right - 1, bottom = r.Bottom - 1;
  QATGlyphLine(C, r.Left, r.Top, right, r.Top, a->FullSizeBorderColor());
  QATGlyphLine(C, r.Left, bottom, right + 1, bottom, a->FullSizeBorderColor());
  QATGlyphLine(C, r.Left, r.Top, r.Left, bottom, a->FullSizeBorderColor());
  QATGlyphLine(C, right, r.Top, right, bottom, a->FullSizeBorderColor());
  const vcl::TColor light = MixColors(vcl::clWhite, a->FullSizeColor(), 50);
  QATGlyphLine(C, r.Left + 1, r.Top + 1, right, r.Top + 1, light);
  QATGlyphLine(C, r.Left + 1, r.Top + 1, r.Left + 1, bottom, light);
}

void TLumCustomQuickAccessToolBar::PaintCaptionBand(vcl::TCanvas* C, const vcl::TRect& Inner) {
  // What the caption bar shows under the toolbar.
  if (HandleAllocated()) vcl::DrawThemeParentBackground(Handle(), C, nullptr);
  TCustomRorIvezEviStyler* s = HostStyler();
  if (!s) return;
  if (controls::GetGlobalWin7ScenicRibbon()) {
    DrawQATFrame(C, Inner);
    return;
  }
  TQATAppearance* a = s->QATAppearance();
  const float h = static_cast<float>(Height());
  const int hi = Height();
  const float top = static_cast<float>(Inner.Top), bottom = static_cast<float>(Inner.Bottom);
  const float bandRight = static_cast<float>(Width() - hi / 2);
  const float left = static_cast<float>(Inner.Left);
  // The ends: an ellipse closing the band on the right, one cut round the
  // application button on the left.
  const float rx = static_cast<float>(Width() - hi - 6), ry = top - 2, rw = h + 4, rh = h - 1;
  const float lx = static_cast<float>(Inner.Left + hi / 3 - hi + 2), ly = top;
  const float lw = static_cast<float>(hi + hi / 3 + 3), lh = static_cast<float>(hi + (s->AltQATShape() ? 2 : 1));

  controls::TGPGraphics g(C);
  g.SetSmoothingMode(vcl::SmoothingModeAntiAlias);
  controls::TGPRegion band(controls::MakeGPRectF(left, top, bandRight - left, bottom - top));
  controls::TGPGraphicsPath rightEnd;
  rightEnd.AddEllipse(rx, ry, rw, rh);
  std::unique_ptr<controls::TGPRegion> rightRegion(controls::TGPRegion::CreateFromPath(&rightEnd));
  band.UnionRegion(rightRegion.get());
  controls::TGPGraphicsPath leftEnd;
  leftEnd.AddEllipse(lx, ly, lw, lh);
  band.ExcludePath(&leftEnd);
  g.SetClip(&band, vcl::CombineModeReplace);

  const controls::TGPFloatRect whole = controls::MakeGPRectF(0, top - 2, static_cast<float>(Width()), h + 4);
  controls::TGPLinearGradientBrush fill(whole, OpaqueARGB(a->Color()), OpaqueARGB(a->ColorTo()),
                                        vcl::LinearGradientModeVertical);
  g.FillRect(&fill, whole);
  controls::TGPPen border(OpaqueARGB(a->BorderColor()));
  DrawArcPath(&g, &border, rx, ry, rw - 1, rh - 1, 0, 360, false);
  DrawArcPath(&g, &border, lx, ly, lw - 1, lh - 1, 0, 360, false);
  // Only the ends keep the outlines.
  const float middleLeft = lx + lw, middleRight = rx;
  if (middleRight > middleLeft) g.FillRectangle(&fill, middleLeft, top, middleRight - middleLeft, bottom - top);
  controls::TGPPen topLine(OpaqueARGB(MixColors(s->PagerCaption()->Color(), a->BorderColor(), 60)));
  controls::TGPPen bottomLine(OpaqueARGB(MixColors(s->PagerCaption()->ColorMirror(), a->BorderColor(), 40)));
  DrawPathLine(&g, &topLine, left, top, bandRight - left, 0);
  DrawPathLine(&g, &bottomLine, left, bottom - 1, bandRight - left, 0);
}

void TLumVistaButton::Paint() {
  vcl::TCanvas* c = Canvas();
  controls::TGlowButtonAppearance* a = appearance_.get();
  const vcl::TRect r = ClientRect();
  vcl::TColor border = vcl::clNone;
  // A rounded face with a frame, in the state's colours; the hot look
  // shades the frame's inner edge.
  TGlowFace face;
  face.Font = Font();
  face.Enabled = Enabled();
  face.Shaded = hot_;
  vcl::TColor color = vcl::clNone;
  if (!Enabled()) {
    color = a->ColorDisabled();
    face.ColorTo = a->ColorDisabledTo();
    face.ColorMirror = a->ColorMirrorDisabled();
    face.ColorMirrorTo = a->ColorMirrorDisabledTo();
    face.Gradient = a->GradientDisabled();
    face.GradientMirror = a->GradientMirrorDisabled();
    border = a->BorderColorDisabled();
  } else if (pressed_ || held_) {
    color = a->ColorDown();
    face.ColorTo = a->ColorDownTo();
    face.ColorMirror = a->ColorMirrorDown();
    face.ColorMirrorTo = a->ColorMirrorDownTo();
    face.Gradient = a->GradientDown();
    face.GradientMirror = a->GradientMirrorDown();
    border = a->BorderColorDown();
  } else if (hot_) {
    color = a->ColorHot();
    face.ColorTo = a->ColorHotTo();
    face.ColorMirror = a->ColorMirrorHot();
    face.ColorMirrorTo = a->ColorMirrorHotTo();
    face.Gradient = a->GradientHot();
    face.GradientMirror = a->GradientMirrorHot();
    border = a->BorderColorHot();
  }
  if (color != vcl::clNone) {
    face.BorderColor = border;
    vcl::TPoint size{};
    DrawGlowFace(c, r, color, face, size);
  } else {
    border = a->BorderColor();
  }
  const vcl::TColor ink = MixColors(vcl::clBlack, border == vcl::clNone ? vcl::clBlack : border, 50);
  const int cx = r.Width() / 2, cy = r.Height() / 2;
  if (glyphKind_ == 0 || (glyphKind_ == 2 && glyphSubKind_ == 0)) {
    // Three columns: 1, 3 and 5 pixels, the point towards the arrow.
    const int dir = glyphKind_ == 0 ? 1 : -1;
    for (int col = 0; col < 3; ++col) {
      const int x = cx - dir + dir * col;
      QATGlyphLine(c, x, cy - col, x, cy + col + 1, ink);
    }
    return;
  }
  if (glyphKind_ == 2) {
    // The overflow chevrons, their white shadow one pixel down-right.
    const int x = cx - 3, y = r.Top + 6;
    QATChevron(c, x + 1, y + 1, vcl::clWhite);
    QATChevron(c, x + 5, y + 1, vcl::clWhite);
    QATChevron(c, x, y, vcl::clBlack);
    QATChevron(c, x + 4, y, vcl::clBlack);
    return;
  }
  if (glyphKind_ == 3) {
    // A bar over a filled down-pointing triangle, white highlights under
    // both, the triangle's point 4 pixels above the bottom.
    const int x = cx - 2, tip = r.Bottom - 4 - 1;
    const int barY = tip - 4;
    QATGlyphLine(c, x, barY + 1, x + 5, barY + 1, vcl::clWhite);
    QATGlyphLine(c, x, barY, x + 5, barY, vcl::clBlack);
    for (int row = 0; row < 3; ++row) {
      const int y = tip - 2 + row;
      QATGlyphLine(c, x + row + 1, y + 1, x + 5 - row + 1, y + 1, vcl::clWhite);
      QATGlyphLine(c, x + row, y, x + 5 - row, y, vcl::clBlack);
    }
    (void)ink;
  }
}

}  // namespace ribbon
