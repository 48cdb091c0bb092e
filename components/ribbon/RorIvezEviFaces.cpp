// Button faces and text drawing of the toolbar unit (see RorIvezEviFaces.h).
#include "ribbon/RorIvezEviFaces.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ribbon/RorIvezEviDraw.h"
#include "rtl/CodePages.h"
#include "vcl/ImgList.h"
#include "vcl/Pictures.h"

namespace ribbon {

namespace {

using controls::TAntiAlias;
using controls::TGPFloatRect;
using controls::TGPGraphics;
using vcl::TColor;
using vcl::TRect;

// Paints button faces and their captions on a canvas, mixing GDI+ with plain GDI text. DrawGPText
// and DrawGPWrapText measure a caption, hand the result back in TextRect, and draw it when
// RealDraw is set. DrawVistaButton and DrawGlowFace build a face from back to front: two
// background halves, frame, focus rings, caption, picture, then the drop-down arrow. Both measure
// the caption before placing anything, because PlaceCaptionAndPicture derives the picture's
// position from that measure. The other helpers keep fonts, style bits, rounding and arrow shapes
// the same across these routines.
constexpr TColor kFaceFocusBlue = 0xE4AD89;
// Used for disabled captions and arrows, and for the dotted focus ring even on enabled faces.
constexpr TColor kFaceGrey = 0x808080;

// With the default rounding mode, nearbyint sends ties to the even neighbour, so 2.5 gives 2 and
// 3.5 gives 4.
int FaceRound(double v) { return static_cast<int>(std::nearbyint(v)); }

// The family of the font's name, or Arial when GDI+ cannot have it.
std::unique_ptr<controls::TGPFontFamily> FaceFamily(const rtl::AnsiString& name) {
  // The family object is always created; a name GDI+ rejects shows up only in its status, which is
  // why the status is read before the family is used.
  auto family = std::make_unique<controls::TGPFontFamily>(rtl::Utf8ToWide(name));
  const vcl::GpStatus s = family->GetLastStatus();
  // Only these two statuses switch to Arial. After any other failure the family is returned as it
  // is.
  if (s == vcl::FontFamilyNotFound || s == vcl::FontStyleNotFound)
    family = std::make_unique<controls::TGPFontFamily>(u"Arial");
  return family;
}

// Builds the GDI+ font style mask, so the values must stay 1, 2, 4 and 8: bold with underline
// gives 5. Only DrawGPText asks for strike-out; the other callers pass false and lose that style
// on the GDI+ path.
int32_t FaceStyleBits(vcl::TFont* font, bool withStrikeOut) {
  int32_t bits = 0;
  if (font->Style().Contains(vcl::fsBold)) bits |= 1;
  if (font->Style().Contains(vcl::fsItalic)) bits |= 2;
  if (font->Style().Contains(vcl::fsUnderline)) bits |= 4;
  if (withStrikeOut && font->Style().Contains(vcl::fsStrikeOut)) bits |= 8;
  return bits;
}

// For aaNone the hint is left untouched, since those captions are drawn by DrawText on the canvas
// instead.
void FaceTextHint(TGPGraphics& g, TAntiAlias aa) {
  if (aa == controls::aaClearType)
    g.SetTextRenderingHint(vcl::TextRenderingHintClearTypeGridFit);
  else if (aa == controls::aaAntiAlias)
    g.SetTextRenderingHint(vcl::TextRenderingHintAntiAlias);
}

// GDI+ wants an origin and a size where TRect holds edges, so 10..50 becomes X 10 and Width 40.
TGPFloatRect FaceLayout(const TRect& r) {
  return controls::MakeGPRectF(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

// Rounds the edges and not the size, so the width can differ from the rounded Width: X 1.4 with
// Width 2.3 gives 1 to 4, which is 3 pixels.
TRect FaceRounded(const TGPFloatRect& b) {
  return TRect{FaceRound(b.X), FaceRound(b.Y), FaceRound(b.X + b.Width), FaceRound(b.Y + b.Height)};
}

// Where the caption's layout box and the picture go when both share a face,
// by the picture's position. The face routines measure the caption first
// (m); GdiText adds the small shifts that DrawText's own line box needs.
void PlaceCaptionAndPicture(controls::TButtonLayout Layout, bool GdiText, int L, int T, int TW, int TH, int imgW,
                            int imgH, const TGPFloatRect& m, TGPFloatRect& layout, int& px, int& py) {
  // Each layout changes one axis of the layout box and leaves the other as the caller set it. The
  // caller's box must therefore already cover the whole caption area.
  switch (Layout) {
    case controls::blGlyphLeft:
    case controls::blGlyphLeftAdjusted: {
      // Only the plain left layout follows DrawText's own line box.
      const bool gdiBox = GdiText && Layout == controls::blGlyphLeft;
      // On the GDI path m.X is already the left edge of picture and caption taken as one block, so
      // the caption starts imgW after it. Otherwise the box is the space right of the picture, and
      // the caption is aligned within it by the string format.
      layout.X = gdiBox ? m.X + imgW : L + imgW + 2;
      layout.Width = TW - imgW - 2;
      // For a centred GDI+ caption, moving left by half the picture keeps the two together. With L
      // 0, TW 100, imgW 16 and a caption 40 wide, m.X is 30 and px is 22; the caption, centred in
      // 18..100, starts at 39, just after the picture ends at 38.
      px = std::max(2, gdiBox ? FaceRound(m.X) : FaceRound(m.X - imgW / 2));
      // The max pins a picture taller than the area to its top edge instead of letting it start
      // above it.
      py = T + std::max(0, (TH - imgH) / 2);
      break;
    }
    case controls::blGlyphTop:
      layout.Y = T + imgH;
      layout.Height = TH - imgH - 2;
      px = L + std::max(0, (TW - imgW) / 2);
      // Puts the picture directly above the centred caption. With T 0, TH 60, imgH 32 and a
      // caption 14 high, the box is 32..58, half the spare height is 6, and py is 6; the picture
      // ends at 38, where the caption begins. The GDI path lifts it by 4 more.
      py = FaceRound(layout.Y) - imgH + std::max(0, FaceRound(layout.Height - m.Height) / 2) - (GdiText ? 4 : 0);
      py = std::max(2, py);
      break;
    case controls::blGlyphRight:
    case controls::blGlyphRightAdjusted:
      layout.X = 2;
      layout.Width = TW - imgW - 4;
      if (Layout == controls::blGlyphRightAdjusted) {
        px = TW - imgW - 2;
      } else {
        // The caption is centred in a box starting at 2, so its right end is 2 plus half the spare
        // width plus its own width, and the picture follows 2 pixels later. With TW 100, imgW 16
        // and a caption 40 wide, the box is 80 wide, the caption ends at 62 and px is 64.
        px = FaceRound(m.Width) + 4 + std::max(0, FaceRound(layout.Width - m.Width) / 2);
        // A caption that fills the box would push the picture past the right edge, so it is held 2
        // pixels inside it.
        if (px > TW - imgW) px = TW - imgW - 2;
      }
      py = T + std::max(0, (TH - imgH) / 2);
      break;
    case controls::blGlyphBottom:
      layout.Y = 2;
      layout.Height = TH - imgH - 2;
      px = L + std::max(0, (TW - imgW) / 2);
      // Mirrors the top layout: the picture starts where the centred caption ends. With TH 60,
      // imgH 16 and a caption 14 high, the box is 42 high, half the spare height is 14, and py is
      // 14 + 16 = 30, or 35 on the GDI path.
      py = std::max(0, FaceRound(layout.Height - m.Height) / 2) + FaceRound(m.Height + 2) + (GdiText ? 5 : 0);
      if (py > TH - imgH) py = TH - imgH - 2;
      break;
    case controls::blGlyphTopAdjusted:
      layout.Y = T + imgH;
      layout.Height = TH - imgH - 2;
      px = L + std::max(0, (TW - imgW) / 2);
      py = std::max(2, T);
      break;
    case controls::blGlyphBottomAdjusted:
      layout.Y = 2;
      layout.Height = GdiText ? TH - imgH - 4 : TH - imgH - 2;
      px = L + std::max(0, (TW - imgW) / 2);
      // DrawText sets the caption at the bottom of its box, so the picture takes the fixed place
      // below it. The GDI+ path starts from the middle of the area and uses that same place only
      // as its limit.
      if (GdiText) {
        py = TH - imgH - 2;
      } else {
        py = TH / 2 + FaceRound(m.Height + 2);
        if (py > TH - imgH) py = TH - imgH - 2;
      }
      break;
  }
}

// Returns the address of the caller's own path, so ownership stays with the caller.
controls::TGPGraphicsPath* FaceEllipse(controls::TGPGraphicsPath& path, float x, float y, float w, float h) {
  path.AddEllipse(x, y, w, h);
  return &path;
}

// One half of a Vista face: the solid colour over the half, then the
// gradient on its fill rectangle.
void FaceVistaHalf(TGPGraphics& g, controls::TGDIPGradient gradient, float ellipseY, float w, float h, float left,
                   vcl::TPoint centre, TColor centreColor, TColor surround, const TGPFloatRect& linear,
                   TColor from, TColor to, const TGPFloatRect& fill) {
  // The ellipse only shapes the radial brush. It is as tall as the whole face, so each half shows
  // just the part of it that falls inside the fill rectangle.
  controls::TGPGraphicsPath ellipse;
  FaceEllipse(ellipse, left, ellipseY, w, h);
  std::unique_ptr<controls::TGPBrush> brush;
  // The two kinds use separate arguments: radial reads centre, centreColor and surround, while the
  // linear kinds read linear, from and to. Callers pass empty values for the set that is not used.
  if (gradient == controls::ggRadial) {
    // A path gradient brush paints nothing outside its path, so the corners beyond the ellipse
    // keep the solid colour the caller laid down first. That fill has to come before this call.
    auto radial = std::make_unique<controls::TGPPathGradientBrush>(&ellipse);
    radial->SetCenterPointI(controls::MakeGPPoint(centre.X, centre.Y));
    radial->SetCenterColor(OpaqueARGB(centreColor));
    vcl::ARGB s = OpaqueARGB(surround);
    // One surround colour serves the whole outline of the ellipse.
    int32_t count = 1;
    radial->SetSurroundColors(&s, count);
    brush = std::move(radial);
  } else {
    // Any gradient other than radial, vertical or forward diagonal ends up as backward diagonal.
    const vcl::LinearGradientMode mode = gradient == controls::ggVertical ? vcl::LinearGradientModeVertical
                                         : gradient == controls::ggDiagonalForward
                                             ? vcl::LinearGradientModeForwardDiagonal
                                             : vcl::LinearGradientModeBackwardDiagonal;
    brush = std::make_unique<controls::TGPLinearGradientBrush>(linear, OpaqueARGB(from), OpaqueARGB(to), mode);
  }
  g.FillRect(brush.get(), fill);
}

void FaceArrow(vcl::TCanvas* c, const TRect& dd, bool enabled) {
  // Centres a 5 by 3 arrow in the drop-down part. For a part 14 wide starting at 86, x is 86 + 4 =
  // 90.
  const int x = dd.Left + (dd.Right - dd.Left - 5) / 2, y = dd.Top + (dd.Bottom - dd.Top - 3) / 2 + 1;
  const TColor color = enabled ? vcl::clBlack : kFaceGrey;
  c->Pen()->SetColor(color);
  c->MoveTo(x, y);
  // LineTo leaves out its end pixel, so the rows cover 5 and 3 pixels and the single pixel set
  // last forms the tip.
  c->LineTo(x + 5, y);
  c->MoveTo(x + 1, y + 1);
  c->LineTo(x + 4, y + 1);
  c->SetPixels(x + 2, y + 2, color);
}

// The line between the main and the drop-down part.
void FaceSplitLine(vcl::TCanvas* c, const TRect& dd, bool bottom, TColor border) {
  c->Pen()->SetColor(border);
  // A drop-down part at the bottom is divided off along its top edge, one at the right along its
  // left edge.
  if (bottom) {
    c->MoveTo(dd.Left, dd.Top);
    c->LineTo(dd.Right, dd.Top);
  } else {
    c->MoveTo(dd.Left, dd.Top);
    c->LineTo(dd.Left, dd.Bottom);
  }
}

// A glyph that is null, empty or under 2 pixels in either direction counts as absent, which lets
// DrawGlowFace go on to the picture or the image list.
bool FaceGlyphValid(vcl::TGraphic* g) { return g && !g->Empty() && g->Width() >= 2 && g->Height() >= 2; }

}  // namespace

void DrawGPText(vcl::TCanvas* Canvas, vcl::TAlignment Alignment, rtl::Cardinal DTFormat, const TRect& Rect,
                const rtl::AnsiString& Caption, const rtl::WideString&, vcl::TFont* Font, bool Enabled, bool RealDraw,
                TAntiAlias AntiAlias, bool Ellipsis, bool WordWrap, TRect& TextRect) {
  // Set before the early return, so an empty caption reports an empty rectangle rather than
  // whatever the caller had there.
  TextRect = TRect{0, 0, 0, 0};
  if (Caption.empty()) return;
  // IsGDIPlusFont is given the canvas and not the font, so the name has to be on the canvas before
  // the test.
  Canvas->Font()->SetName(Font->Name());
  if (AntiAlias == controls::aaNone || !IsGDIPlusFont(Canvas)) {
    // On this path TextRect is the text's size anchored at 0, 0. The GDI+ path below reports the
    // position inside Rect instead, so callers cannot treat the two alike.
    TextRect = TRect{0, 0, 1000, 100};
    Canvas->DrawText(Caption, TextRect, vcl::DT_CALCRECT | vcl::DT_SINGLELINE);
    if (RealDraw) {
      TRect r = Rect;
      Canvas->DrawText(Caption, r, DTFormat);
    }
    return;
  }
  TGPGraphics g(Canvas);
  auto family = FaceFamily(Font->Name());
  controls::TGPFont font(family.get(), static_cast<float>(Font->Size()), FaceStyleBits(Font, true), vcl::UnitPoint);
  g.SetSmoothingMode(vcl::SmoothingModeAntiAlias);
  controls::TGPStringFormat format(0, 0);
  controls::TGPSolidBrush brush(Enabled ? OpaqueARGB(Font->Color()) : OpaqueARGB(kFaceGrey));
  format.SetAlignment(Alignment == vcl::taLeftJustify    ? vcl::StringAlignmentNear
                      : Alignment == vcl::taRightJustify ? vcl::StringAlignmentFar
                                                         : vcl::StringAlignmentCenter);
  format.SetLineAlignment(vcl::StringAlignmentCenter);
  format.SetHotkeyPrefix(vcl::HotkeyPrefixShow);
  FaceTextHint(g, AntiAlias);
  const TGPFloatRect inRect = FaceLayout(Rect);
  // Same origin and height as Rect but 1000 wide, so that a caption too long for Rect is measured
  // at its full width instead of being wrapped.
  const TGPFloatRect wide1000 = controls::MakeGPRectF(Rect.Left, Rect.Top, 1000, Rect.Bottom - Rect.Top);
  rtl::WideString text = rtl::Utf8ToWide(Caption);
  TGPFloatRect box;
  // The real rectangle serves for measuring only and for wrapped text without an ellipsis. Every
  // other case needs the unwrapped width, because the shortening below compares it with the
  // available width.
  g.MeasureString(text, static_cast<int32_t>(text.size()), &font, (!RealDraw || (!Ellipsis && WordWrap)) ? inRect
                                                                                                     : wide1000,
                  &format, box);
  // Taken before any shortening, so TextRect describes the full caption even when a shorter one is
  // drawn.
  TextRect = FaceRounded(box);
  if (!RealDraw) return;
  const float width = Rect.Right - Rect.Left;
  // Shortens from the end until the text and its suffix fit on one line. Without Ellipsis the
  // suffix is empty and the caption is simply cut.
  if (box.Width > width && (Ellipsis || !WordWrap)) {
    const rtl::WideString suffix = Ellipsis ? rtl::WideString(u"...") : rtl::WideString();
    // Enough tries to remove every unit and test the empty text once more: 5 units allow 6 rounds.
    // If even the dots are too wide, they are still drawn alone.
    const size_t rounds = text.size() + 1;
    for (size_t i = 0; i < rounds; ++i) {
      const rtl::WideString tried = text + suffix;
      TGPFloatRect b;
      // The suffix is measured together with the text, so the room for the dots is already counted
      // when the loop stops.
      g.MeasureString(tried, static_cast<int32_t>(tried.size()), &font, wide1000, &format, b);
      if (b.Width <= width || text.empty()) break;
      text.pop_back();
    }
    text += suffix;
  }
  g.DrawString(text, static_cast<int32_t>(text.size()), &font, inRect, &format, &brush);
}

void DrawGPWrapText(vcl::TCanvas* Canvas, int Alignment, const TRect& Rect, const rtl::AnsiString& Caption,
                    const rtl::WideString& WideCaption, vcl::TFont* Font, bool Enabled, bool RealDraw,
                    TAntiAlias AntiAlias, TRect& TextRect) {
  TextRect = TRect{0, 0, 0, 0};
  if (Caption.empty() && WideCaption.empty()) return;
  // Caption wins when both are given. Both encodings are prepared because GDI+ takes the wide text
  // and the canvas takes the narrow one.
  const rtl::WideString text = Caption.empty() ? WideCaption : rtl::Utf8ToWide(Caption);
  const rtl::AnsiString narrow = Caption.empty() ? rtl::WideToUtf8(WideCaption) : Caption;
  TGPGraphics g(Canvas);
  auto family = FaceFamily(Font->Name());
  controls::TGPFont font(family.get(), static_cast<float>(Font->Size()), FaceStyleBits(Font, false),
                         vcl::UnitPoint);
  g.SetSmoothingMode(vcl::SmoothingModeAntiAlias);
  const TGPFloatRect layout = FaceLayout(Rect);
  controls::TGPStringFormat format(0, 0);
  controls::TGPSolidBrush brush(Enabled ? OpaqueARGB(Font->Color()) : OpaqueARGB(kFaceGrey));
  // 0 is left, 1 is right and 2 is centre. Other values leave the format's own alignment in place.
  if (Alignment == 0) format.SetAlignment(vcl::StringAlignmentNear);
  if (Alignment == 1) format.SetAlignment(vcl::StringAlignmentFar);
  if (Alignment == 2) format.SetAlignment(vcl::StringAlignmentCenter);
  format.SetLineAlignment(vcl::StringAlignmentCenter);
  format.SetHotkeyPrefix(vcl::HotkeyPrefixShow);
  format.SetTrimming(vcl::StringTrimmingNone);
  FaceTextHint(g, AntiAlias);
  if (AntiAlias != controls::aaNone) {
    TGPFloatRect box;
    g.MeasureString(text, static_cast<int32_t>(text.size()), &font, layout, &format, box);
    TextRect = FaceRounded(box);
  } else {
    // A width of 2 pixels makes DT_WORDBREAK break at every chance, and DT_CALCRECT then widens
    // the rectangle to the longest word.
    TRect r{Rect.Left, Rect.Top, Rect.Left + 2, Rect.Top};
    r.Bottom = Canvas->DrawText(narrow, r, vcl::DT_CALCRECT | vcl::DT_WORDBREAK);
    TextRect = r;
  }
  if (!RealDraw) return;
  if (AntiAlias != controls::aaNone) {
    g.DrawString(text, static_cast<int32_t>(text.size()), &font, layout, &format, &brush);
    return;
  }
  // A clear brush keeps DrawText from painting a background box over the face.
  Canvas->Brush()->SetStyle(vcl::bsClear);
  // DT_VCENTER takes effect only together with DT_SINGLELINE, so the two flags belong together.
  rtl::Cardinal flags = vcl::DT_VCENTER | vcl::DT_SINGLELINE;
  if (Alignment == 1) flags |= vcl::DT_RIGHT;
  if (Alignment == 2) flags |= vcl::DT_CENTER;
  TRect r = Rect;
  Canvas->DrawText(narrow, r, flags);
}

void DrawVistaButton(vcl::TCanvas* Canvas, const TRect& Rect, TColor Color, TColor ColorTo, TColor ColorMirror,
                     TColor ColorMirrorTo, TColor BorderColor, controls::TGDIPGradient Gradient,
                     controls::TGDIPGradient GradientMirror, const rtl::AnsiString& Caption, vcl::TFont* Font,
                     vcl::TImageList* Images, int ImageIndex, bool ImageEnabled, controls::TButtonLayout Layout,
                     bool DropDown, bool DropDownSplit, bool Enabled, bool Focus, bool DropDownBottom,
                     controls::TGDIPPicture* Picture, TAntiAlias AntiAlias, bool Rounded) {
  const int L = Rect.Left, T = Rect.Top, R = Rect.Right, B = Rect.Bottom;
  const int W = R - L, H = B - T;
  int half = H / 2;
  // The drop-down part is a 14 pixel strip at the bottom or right edge. It is computed even
  // without DropDown, but used only when that is set.
  const TRect dd = DropDownBottom ? TRect{L, B - 14, R, B} : TRect{R - 14, T, R, B};
  TRect text = Rect;
  if (DropDown) {
    if (DropDownBottom)
      text.Bottom = dd.Top;
    else
      text.Right = dd.Left;
  }
  TGPGraphics g(Canvas);
  g.SetSmoothingMode(vcl::SmoothingModeAntiAlias);

  // Lower half.
  Canvas->Brush()->SetStyle(vcl::bsSolid);
  Canvas->Brush()->SetColor(ColorMirror);
  // With H 23, half is 11 and this covers the lower 12 rows. The upper fill stops at the same row,
  // so the solid halves meet without a gap.
  Canvas->FillRect(TRect{L, T + half, R, B});
  if (GradientMirror == controls::ggRadial)
    FaceVistaHalf(g, GradientMirror, T + half, W, H, L, {L + W / 2, B}, ColorMirrorTo, ColorMirror, {}, 0, 0,
                  controls::MakeGPRectF(L + 1, T + half, W - 1, half + 1));
  else
    FaceVistaHalf(g, GradientMirror, T + half, W, H, L, {}, 0, 0, controls::MakeGPRectF(L, T + half, W, half),
                  ColorMirror, ColorMirrorTo, controls::MakeGPRectF(L + 1, T + half + 1, W - 1, half + 1));
  // Upper half.
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(TRect{L, T, R, T + half});
  // Taken before half is adjusted. An ellipse of height H starting here has its middle at about
  // the top edge, which is where the radial centre of the upper half lies.
  const int upperEllipseY = T - half;
  // Keeps the upper gradient off the lower half when the height is odd. With H 23, half becomes 12
  // and the gradient is 23 - 12 - 1 = 10 high, covering rows 1 to 10; the lower half starts at row
  // 11.
  if (H % 2 == 1) ++half;
  const TGPFloatRect upperFill = controls::MakeGPRectF(L + 1, T + 1, W - 1, H - half - 1);
  // A vertical gradient runs its full range within the upper half, while a diagonal one is
  // stretched over the whole face, so the upper half shows only part of it.
  if (Gradient == controls::ggRadial)
    FaceVistaHalf(g, Gradient, upperEllipseY, W, H, L, {L + W / 2, T}, ColorTo, Color, {}, 0, 0, upperFill);
  else
    FaceVistaHalf(g, Gradient, upperEllipseY, W, H, L, {}, 0, 0,
                  Gradient == controls::ggVertical ? controls::MakeGPRectF(L, T, W, half)
                                                   : controls::MakeGPRectF(L, T, W, H),
                  Color, ColorTo, upperFill);
  // Frame.
  if (BorderColor != vcl::clNone) {
    controls::TGPPen pen(OpaqueARGB(BorderColor));
    if (Rounded)
      DrawRoundRect(&g, &pen, L, T, W - 1, H - 1, 3);
    else
      DrawRectPath(&g, &pen, L, T, W - 1, H - 1);
  }
  if (Focus) {
    DrawSolidRoundRect(&g, kFaceFocusBlue, L + 1, T + 1, R - 3, B - 3, 3);
    DrawDottedRoundRect(&g, kFaceGrey, L + 2, T + 2, R - 5, B - 5, 3);
  }
  // Picture size.
  int imgW = 0, imgH = 0;
  // The picture takes precedence over the image list, and the drawing step further down tests it
  // first as well. Keep both in the same order, or the caption is placed for the wrong size.
  if (Picture && !Picture->Empty()) {
    imgW = Picture->Width();
    imgH = Picture->Height();
  } else if (Images && ImageIndex >= 0) {
    imgW = Images->Width();
    imgH = Images->Height();
  }
  int TW = text.Right - text.Left, TH = text.Bottom - text.Top;
  int px = 0, py = 0;
  if (!Caption.empty()) {
    // Without a picture this box stays as it is, and the caption is centred in the whole text
    // part.
    TGPFloatRect layout = controls::MakeGPRectF(L, T, TW, TH);
    auto family = FaceFamily(Font->Name());
    controls::TGPFont font(family.get(), static_cast<float>(Font->Size()), FaceStyleBits(Font, false),
                           vcl::UnitPoint);
    controls::TGPStringFormat format(0, 0);
    controls::TGPSolidBrush brush(Enabled ? OpaqueARGB(Font->Color()) : OpaqueARGB(kFaceGrey));
    format.SetAlignment(vcl::StringAlignmentCenter);
    format.SetLineAlignment(vcl::StringAlignmentCenter);
    format.SetHotkeyPrefix(vcl::HotkeyPrefixShow);
    FaceTextHint(g, AntiAlias);
    const rtl::WideString wide = rtl::Utf8ToWide(Caption);
    TGPFloatRect m;
    if (AntiAlias != controls::aaNone) {
      g.MeasureString(wide, static_cast<int32_t>(wide.size()), &font, layout, &format, m);
    } else {
      TRect r{L, T, L + 2, T};
      const int got = Canvas->DrawText(Caption, r, vcl::DT_CALCRECT | vcl::DT_WORDBREAK);
      m = controls::MakeGPRectF(r.Left, r.Top, r.Right - r.Left, got - r.Top);
    }
    // The picture's place follows the caption's GDI+ measure on both text
    // paths here.
    if (imgW > 0) PlaceCaptionAndPicture(Layout, false, L, T, TW, TH, imgW, imgH, m, layout, px, py);
    if (AntiAlias != controls::aaNone) {
      g.DrawString(wide, static_cast<int32_t>(wide.size()), &font, layout, &format, &brush);
    } else {
      Canvas->Brush()->SetStyle(vcl::bsClear);
      TRect r = FaceRounded(layout);
      Canvas->DrawText(Caption, r, vcl::DT_SINGLELINE | vcl::DT_VCENTER | vcl::DT_CENTER);
    }
  }
  // The picture area.
  if (DropDown) {
    if (!Caption.empty()) {
      if (DropDownBottom)
        TH -= 8;
      else
        TW -= 8;
    }
  }
  // With no caption the picture is centred in the face less 8 pixels on the drop-down side. For W
  // 60, a drop-down at the right and a picture 16 wide, the area is 52 and the picture starts at L
  // + 18.
  int areaW = Caption.empty() ? (DropDown && !DropDownBottom ? W - 8 : W) : TW;
  int areaH = Caption.empty() ? (DropDown && DropDownBottom ? H - 8 : H) : TH;
  const vcl::TPoint centred{L + std::max(0, (areaW - imgW) / 2), T + std::max(0, (areaH - imgH) / 2)};
  // px and py are only worked out along with a caption, so a face without one uses the centred
  // point.
  const vcl::TPoint at = Caption.empty() ? centred : vcl::TPoint{px, py};
  if (Picture && !Picture->Empty())
    controls::glow::DrawPictureAt(&g, at, Picture);
  else if (ImageIndex != -1)
    DrawImageListImage(&g, Canvas, at, Images, ImageIndex, ImageEnabled);
  Canvas->Brush()->SetStyle(vcl::bsClear);
  if (DropDown) {
    if (DropDownSplit) FaceSplitLine(Canvas, dd, DropDownBottom, BorderColor);
    FaceArrow(Canvas, dd, Enabled);
  }
}

void DrawVistaButtonText(vcl::TCanvas* Canvas, const TRect& Rect, TColor Color, TColor ColorTo, TColor ColorMirror,
                         TColor ColorMirrorTo, TColor BorderColor, controls::TGDIPGradient Gradient,
                         controls::TGDIPGradient GradientMirror, const rtl::AnsiString& Caption, vcl::TFont* Font,
                         bool Enabled, bool Focus, TAntiAlias AntiAlias, bool Rounded) {
  // With no images, no picture and index -1 the picture width stays 0, so PlaceCaptionAndPicture
  // is not called and the layout passed here has no effect; the caption is centred.
  DrawVistaButton(Canvas, Rect, Color, ColorTo, ColorMirror, ColorMirrorTo, BorderColor, Gradient, GradientMirror,
                  Caption, Font, nullptr, -1, true, controls::blGlyphLeft, false, false, Enabled, Focus, false,
                  nullptr, AntiAlias, Rounded);
}

void DrawGlowFace(vcl::TCanvas* Canvas, const TRect& Rect, TColor Color, const TGlowFace& F, vcl::TPoint& Size) {
  const int L = Rect.Left, T = Rect.Top, R = Rect.Right, B = Rect.Bottom;
  const int H = B - T, half = H / 2;
  const float radius = F.Rounded ? 3 : 0;
  const TRect dd = F.DropDownBottom ? TRect{L, B - 14, R, B} : TRect{R - 14, T, R, B};
  TRect area = Rect;
  if (F.DropDownButton) {
    if (F.DropDownBottom)
      area.Bottom = dd.Top;
    else
      area.Right = dd.Left;
  }
  int TW = area.Right - area.Left, TH = area.Bottom - area.Top;
  TGPGraphics g(Canvas);
  g.SetSmoothingMode(vcl::SmoothingModeAntiAlias);
  const int grad = static_cast<int>(F.Gradient), gradMirror = static_cast<int>(F.GradientMirror);

  // Background.
  if (!F.Transparent) {
    if (F.DropDownButton && F.DropDownActive && F.DropDownSplit) {
      // Value 2 lights the main part and any other value lights the drop-down part. The part that
      // is not lit has its colours passed through DimColor with -10.
      const bool mainLit = F.SplitState == 2;
      auto dim = [](TColor c, bool d) { return d ? DimColor(c, -10) : c; };
      // The main part.
      const TRect mainLower = F.DropDownBottom ? TRect{L, T + (H - 12) / 2 - 1, R, B - 12}
                                               : TRect{L, T + half - 1, R - 12, B};
      const TRect mainUpper = F.DropDownBottom ? TRect{L, T, R, B - 12 - (H - 12) / 2} : TRect{L, T, R - 12, B - half};
      FillGlowHalf(Canvas, &g, mainLower, dim(F.ColorMirrorTo, !mainLit), dim(F.ColorMirror, !mainLit), gradMirror,
                   false);
      FillGlowHalf(Canvas, &g, mainUpper, dim(Color, !mainLit), dim(F.ColorTo, !mainLit), grad, true);
      // The drop-down part, lit when the main part is not.
      const int ddUpperGrad = mainLit ? grad : 0;
      // A drop-down strip at the bottom is painted in one piece with the upper colours, while one
      // at the right gets both halves like the main part.
      if (F.DropDownBottom) {
        FillGlowHalf(Canvas, &g, TRect{L, B - 12, R, B}, dim(Color, mainLit), dim(F.ColorTo, mainLit), ddUpperGrad,
                     true);
      } else {
        FillGlowHalf(Canvas, &g, TRect{R - 12, T + half - 1, R, B}, dim(F.ColorMirrorTo, mainLit),
                     dim(F.ColorMirror, mainLit), gradMirror, false);
        FillGlowHalf(Canvas, &g, TRect{R - 12, T, R, B - half}, dim(Color, mainLit), dim(F.ColorTo, mainLit),
                     ddUpperGrad, true);
      }
    } else {
      FillGlowHalf(Canvas, &g, TRect{L, T + half - 1, R, B}, F.ColorMirrorTo, F.ColorMirror, gradMirror, false);
      FillGlowHalf(Canvas, &g, TRect{L, T, R, B - half}, Color, F.ColorTo, grad, true);
    }
  }
  // Frame.
  if (!F.Transparent && F.DrawBorder) {
    const float w = R - 1, h = B - 1;
    switch (F.ButtonPosition) {
      case controls::bpLeft: DrawLeftButtonFrame(&g, F.BorderColor, L, T, w, h, radius); break;
      case controls::bpMiddle: DrawMiddleButtonFrame(&g, F.BorderColor, L, T, w, h, radius, F.Shaded); break;
      case controls::bpRight: DrawRightButtonFrame(&g, F.BorderColor, L, T, w, h, radius, F.Shaded); break;
      default: DrawSolidRoundRect(&g, F.BorderColor, L, T, w, h, radius); break;
    }
  }
  if (F.Focus) {
    DrawSolidRoundRect(&g, kFaceFocusBlue, L + 1, T + 1, R - 3, B - 3, radius);
    DrawDottedRoundRect(&g, kFaceGrey, L + 2, T + 2, R - 5, B - 5, radius);
  }
  // Picture size.
  int imgW = 0, imgH = 0;
  const bool glyphValid = FaceGlyphValid(F.Glyph);
  const bool pictureValid = F.Picture && !F.Picture->Empty();
  // Glyph first, then picture, then image list. The drawing chain near the end follows the same
  // order, so the measured size belongs to what is drawn.
  if (glyphValid) {
    imgW = F.Glyph->Width();
    imgH = F.Glyph->Height();
  } else if (pictureValid) {
    imgW = F.Picture->Width();
    imgH = F.Picture->Height();
  } else if (F.Images && F.ImageIndex >= 0) {
    imgW = F.Images->Width();
    imgH = F.Images->Height();
  }
  // Spacing is folded into the width so that caption placement leaves the gap by itself: 16 with a
  // spacing of 4 counts as 20. With no picture no gap is added.
  if (imgW > 0) imgW += F.Spacing;
  // This is the final answer for a face without a caption; otherwise it is replaced once the
  // caption is measured.
  Size = vcl::TPoint{imgW, imgH};
  const bool hasCaption = !F.Caption.empty() || !F.WideCaption.empty();
  int px = 0, py = 0;
  if (hasCaption) {
    Canvas->Font()->SetName(F.Font->Name());
    const bool gdip = F.AntiAlias != controls::aaNone && IsGDIPlusFont(Canvas);
    // When only measuring, the large box keeps the face's present size from limiting the caption.
    TGPFloatRect layout = F.MeasureOnly ? controls::MakeGPRectF(L, T, 4096, 4096) : controls::MakeGPRectF(L, T, TW, TH);
    auto family = FaceFamily(F.Font->Name());
    controls::TGPFont font(family.get(), static_cast<float>(F.Font->Size()), FaceStyleBits(F.Font, false),
                           vcl::UnitPoint);
    controls::TGPStringFormat format(F.WordWrap ? 0 : vcl::StringFormatFlagsNoWrap, 0);
    controls::TGPSolidBrush brush(F.Enabled ? OpaqueARGB(F.Font->Color()) : OpaqueARGB(kFaceGrey));
    // The adjusted layouts push the caption against an edge, here sideways and below vertically;
    // the others centre it.
    format.SetAlignment(F.Layout == controls::blGlyphLeftAdjusted    ? vcl::StringAlignmentNear
                        : F.Layout == controls::blGlyphRightAdjusted ? vcl::StringAlignmentFar
                                                                     : vcl::StringAlignmentCenter);
    format.SetLineAlignment(F.Layout == controls::blGlyphTopAdjusted      ? vcl::StringAlignmentNear
                            : F.Layout == controls::blGlyphBottomAdjusted ? vcl::StringAlignmentFar
                                                                          : vcl::StringAlignmentCenter);
    format.SetHotkeyPrefix(vcl::HotkeyPrefixShow);
    format.SetTrimming(F.Trimming);
    FaceTextHint(g, F.AntiAlias);
    const rtl::WideString wide = F.Caption.empty() ? F.WideCaption : rtl::Utf8ToWide(F.Caption);
    TGPFloatRect m;
    if (gdip) {
      g.MeasureString(wide, static_cast<int32_t>(wide.size()), &font, layout, &format, m);
    } else {
      Canvas->Font()->Assign(F.Font);
      TRect r{FaceRound(layout.X), FaceRound(layout.Y), FaceRound(layout.X) + 2, FaceRound(layout.Y)};
      const int got = Canvas->DrawText(F.Caption, r, vcl::DT_CALCRECT | vcl::DT_SINGLELINE | vcl::DT_VCENTER);
      m = controls::MakeGPRectF(r.Left, r.Top, r.Right - r.Left, got - r.Top);
      // DrawText measures from the corner of the box, so the centred start must be worked out here
      // for PlaceCaptionAndPicture. With TW 100, a caption 40 wide and imgW 20, m.X is 20: the
      // picture starts at 20 and the caption at 40.
      if (F.Layout == controls::blGlyphLeft) m.X = (TW + r.Left - r.Right - imgW) / 2;
      if (F.Layout == controls::blGlyphTop) m.Y = (TH + r.Top - got - imgH - 2) / 2;
    }
    // A 40 by 14 caption with a 16 by 16 picture and a spacing of 4 gives 40 + 20 + 4 = 64 wide
    // and max(18, 20) = 20 high.
    Size = vcl::TPoint{FaceRound(m.Width) + imgW + F.Spacing,
                       std::max(FaceRound(m.Height) + F.Spacing, imgH + F.Spacing)};
    if (!F.MeasureOnly) {
      if (!F.WordWrap) layout = controls::MakeGPRectF(L, T, TW, TH);
      // Called even without a picture, unlike in DrawVistaButton. The small insets then still
      // apply: on the GDI+ path blGlyphLeft moves the box to L + 2.
      PlaceCaptionAndPicture(F.Layout, !gdip, L, T, TW, TH, imgW, imgH, m, layout, px, py);
      // The glyph has to be painted before the caption to lie beneath it. The later picture step
      // skips GlyphUnderText faces, so it is not painted again over the text.
      if (F.GlyphUnderText) {
        layout = controls::MakeGPRectF(L, T, R, B);
        if (F.ShowGlyph && glyphValid) DrawGraphicImage(&g, Canvas, vcl::TPoint{px, py}, F.Glyph, true);
      }
      if (F.ShowCaption) {
        if (gdip) {
          g.DrawString(wide, static_cast<int32_t>(wide.size()), &font, layout, &format, &brush);
        } else {
          Canvas->Brush()->SetStyle(vcl::bsClear);
          TRect r = FaceRounded(layout);
          rtl::Cardinal flags = vcl::DT_SINGLELINE | vcl::DT_VCENTER;
          switch (F.Layout) {
            // No DT_CENTER here: the box already starts at the computed caption position, and
            // centring would move the text away from the picture.
            case controls::blGlyphLeft: break;
            case controls::blGlyphLeftAdjusted: r.Left += 2; break;
            case controls::blGlyphRightAdjusted: flags |= vcl::DT_RIGHT; break;
            // The flags are replaced, not extended, because DT_VCENTER must not be combined with
            // top or bottom alignment.
            case controls::blGlyphTopAdjusted: flags = vcl::DT_SINGLELINE | vcl::DT_CENTER | vcl::DT_TOP; break;
            case controls::blGlyphBottomAdjusted:
              flags = vcl::DT_SINGLELINE | vcl::DT_CENTER | vcl::DT_BOTTOM;
              break;
            default: flags |= vcl::DT_CENTER; break;
          }
          Canvas->DrawText(F.Caption, r, flags);
        }
      }
    }
  }
  // Size is complete at this point. The background, frame and focus steps above depend on their
  // own flags and not on MeasureOnly.
  if (F.MeasureOnly) return;
  // px and py are already fixed, so this narrowing only moves pictures on faces without a caption.
  if (F.DropDownButton) {
    if (F.DropDownBottom)
      TH -= 8;
    else
      TW -= 8;
  }
  if (F.ShowGlyph && !F.GlyphUnderText) {
    auto centred = [&](int w, int h) {
      // A picture larger than the area is pinned to the top left corner rather than given a
      // negative offset.
      return vcl::TPoint{L + std::max(0, (TW - w) / 2), T + std::max(0, (TH - h) / 2)};
    };
    if (glyphValid)
      DrawGraphicImage(&g, Canvas, hasCaption ? vcl::TPoint{px, py} : centred(imgW, imgH), F.Glyph, true);
    else if (pictureValid)
      controls::glow::DrawPictureAt(&g, hasCaption ? vcl::TPoint{px, py} : centred(imgW, imgH), F.Picture);
    else if (F.ImageIndex != -1 && F.Images)
      DrawImageListImage(&g, Canvas,
                         hasCaption ? vcl::TPoint{px, py} : centred(F.Images->Width(), F.Images->Height()),
                         F.Images, F.ImageIndex, F.ImageEnabled);
  }
  Canvas->Brush()->SetStyle(vcl::bsClear);
  if (F.DropDownButton) {
    if (F.DropDownActive && F.DropDownSplit) FaceSplitLine(Canvas, dd, F.DropDownBottom, F.BorderColor);
    // The same 5 by 3 centring as in FaceArrow, so arrows sit alike on both kinds of face.
    const vcl::TPoint p{dd.Left + (dd.Right - dd.Left - 5) / 2, dd.Top + (dd.Bottom - dd.Top - 3) / 2 + 1};
    DrawDropArrow(Canvas, p, F.Enabled ? vcl::clBlack : kFaceGrey, vcl::clWhite, F.ArrowDown);
  }
}

}  // namespace ribbon
