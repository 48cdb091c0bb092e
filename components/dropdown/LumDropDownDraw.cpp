/*
 * Paints gradients, bordered backgrounds, images with captions, bitmaps with a see-through colour
 * and HTML text on the caller's canvas, with the colour arithmetic and text measuring this needs.
 * DrawBackground builds on DrawGradient, and TruncateText on GetTextSize. Nothing is kept between
 * calls, but pen and brush settings stay changed on the canvas, so callers set their own before
 * drawing further.
 */
#include "dropdown/LumDropDownDraw.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "dropdown/HtmlText.h"
#include "vcl/ImgList.h"
#include "vcl/Pictures.h"

namespace dropdown {

namespace {

using vcl::Integer;
using vcl::TColor;
using vcl::TRect;

// Halves go to the even neighbour, as the floating-point unit rounds.
Integer Nearest(double v) { return static_cast<Integer>(std::nearbyint(v)); }

// Red sits in the lowest byte: 0xF5F0E1 has red 0xE1, green 0xF0 and blue 0xF5.
Integer Red(TColor c) { return static_cast<Integer>(c & 0xFF); }
Integer Green(TColor c) { return static_cast<Integer>((c >> 8) & 0xFF); }
Integer Blue(TColor c) { return static_cast<Integer>((c >> 16) & 0xFF); }
TColor Rgb(Integer r, Integer g, Integer b) {
  // Without the clamp, a value outside 0 to 255 would spill into the neighbouring channels.
  auto clamp = [](Integer v) { return static_cast<TColor>(std::clamp<Integer>(v, 0, 255)); };
  return clamp(r) | (clamp(g) << 8) | (clamp(b) << 16);
}

// Byte length of the first count characters of UTF-8 text.
size_t CharacterPrefix(const rtl::AnsiString& text, Integer count) {
  // Continuation bytes have 10 as their top bits and are skipped, so n counts characters. In a
  // text of a one-byte, a two-byte and a one-byte character, a count of 2 gives 3 bytes. A count
  // at or past the end gives the whole length.
  size_t i = 0;
  for (Integer n = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (n++ == count) return i;
  }
  return text.size();
}

// Must count by the same rule as CharacterPrefix, because TruncateText passes a number derived
// from this one to it.
Integer CharacterCount(const rtl::AnsiString& text) {
  Integer n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

void DrawGradient(vcl::TCanvas* canvas, TColor fromColor, TColor toColor, Integer steps, const TRect& r,
                  bool horizontal) {
  if (!canvas) return;
  // The step count is a divisor below, so zero and negative values become one band.
  if (steps <= 0) steps = 1;
  const TColor from = vcl::ColorToRGB(fromColor), to = vcl::ColorToRGB(toColor);
  // One less than the size, so band starts stay inside. At 22 rows and 80 steps a band is 21 / 80
  // = 0.2625 high; the last starts at row 21 and ends at 22, and earlier bands overlap, the later
  // one winning.
  const Integer extent = horizontal ? (r.Right - 1) - r.Left : (r.Bottom - 1) - r.Top;
  const double band = static_cast<double>(extent) / steps;
  const Integer dr = Red(to) - Red(from), dg = Green(to) - Green(from), db = Blue(to) - Blue(from);
  for (Integer n = 0; n < steps; ++n) {
    // The last band stops one step short of the end colour: with 80 steps and a difference of 80,
    // it adds 79.
    const TColor c = Rgb(Red(from) + Nearest(double(n) * dr / steps), Green(from) + Nearest(double(n) * dg / steps),
                         Blue(from) + Nearest(double(n) * db / steps));
    canvas->Pen()->SetColor(c);
    canvas->Brush()->SetColor(c);
    canvas->Brush()->SetStyle(vcl::bsSolid);
    // Rounded bands can stop a pixel short of the far edge or run a pixel
    // past it: none leaves the rectangle, and the last one reaches its edge.
    const bool last = n == steps - 1;
    if (horizontal) {
      const Integer x = r.Left + Nearest(n * band);
      const Integer end = last ? r.Right : std::min(r.Right, x + Nearest(band) + 1);
      canvas->FillRect(TRect{x, r.Top, end, r.Bottom});
    } else {
      const Integer y = r.Top + Nearest(n * band);
      const Integer end = last ? r.Bottom : std::min(r.Bottom, y + Nearest(band) + 1);
      canvas->FillRect(TRect{r.Left, y, r.Right, end});
    }
  }
}

// The percentage is color1's share: channels 200 and 100 at 25 give 125. At either end the
// argument comes back unresolved, so a system colour stays one; in between the result is plain
// RGB.
TColor BlendColor(TColor color1, TColor color2, Integer percent) {
  if (percent >= 100) return color1;
  if (percent <= 0) return color2;
  const double p = percent / 100.0;
  const TColor a = vcl::ColorToRGB(color1), b = vcl::ColorToRGB(color2);
  return Rgb(Nearest(p * Red(a) + (1 - p) * Red(b)), Nearest(p * Green(a) + (1 - p) * Green(b)),
             Nearest(p * Blue(a) + (1 - p) * Blue(b)));
}

TColor ScaleColor(TColor color, Integer redPct, Integer greenPct, Integer bluePct) {
  const TColor c = vcl::ColorToRGB(color);
  // At -50 a component of 200 becomes 100. The factor is capped at 1, so a positive percentage
  // leaves a non-zero component alone, while a zero component takes the percentage itself as its
  // value.
  auto scale = [](Integer component, Integer pct) {
    if (component == 0) return std::max(0, pct);
    return Nearest(std::min(100, pct + 100) / 100.0 * component);
  };
  return Rgb(scale(Red(c), redPct), scale(Green(c), greenPct), scale(Blue(c), bluePct));
}

void DrawBackground(vcl::TCanvas* canvas, const TRect& r, TColor color, TColor colorTo, TColor borderColor,
                    Integer borderWidth, TGradientDirection direction) {
  if (!canvas) return;
  // An end colour selects the gradient, otherwise the first colour fills plainly. With both clNone
  // nothing is filled and the existing background stays visible, as with a push button's default
  // normal colours.
  if (colorTo != vcl::clNone) {
    DrawGradient(canvas, color, colorTo, 80, r, direction == TGradientDirection::gdHorizontal);
  } else if (color != vcl::clNone) {
    canvas->Brush()->SetStyle(vcl::bsSolid);
    canvas->Brush()->SetColor(color);
    canvas->FillRect(r);
  }
  if (borderColor != vcl::clNone && borderWidth > 0) {
    // The clear brush keeps Rectangle from filling over the background just drawn.
    canvas->Brush()->SetStyle(vcl::bsClear);
    canvas->Pen()->SetWidth(borderWidth);
    canvas->Pen()->SetColor(borderColor);
    canvas->Rectangle(r.Left, r.Top, r.Right, r.Bottom);
  }
}

void DrawImageText(vcl::TCanvas* canvas, const TRect& r, const rtl::AnsiString& text, vcl::TImageList* images,
                   Integer imageIndex) {
  if (!canvas) return;
  TRect textRect = r;
  bool image = false;
  if (imageIndex >= 0 && images) {
    images->Draw(canvas, r.Left + 4, r.Top + (r.Height() - images->Height()) / 2, imageIndex, true);
    // A 16 pixel wide image covers 4 to 20 from the left edge and the text starts at 24, leaving
    // four pixels on both sides of the image.
    textRect.Left = r.Left + images->Width() + 8;
    image = true;
  }
  if (!text.empty()) {
    vcl::Cardinal flags = vcl::DT_SINGLELINE | vcl::DT_VCENTER | vcl::DT_END_ELLIPSIS;
    if (!image) flags |= vcl::DT_CENTER;
    canvas->DrawText(text, textRect, flags);
  }
}

void DrawTransparentBitmap(vcl::TCanvas* canvas, vcl::TBitmap* bitmap, TColor bkColor, const TRect& r) {
  if (!canvas || !bitmap) return;
  vcl::TBitmap work(bitmap->Width(), bitmap->Height());
  work.Canvas()->Brush()->SetColor(bkColor);
  work.Canvas()->Brush()->SetStyle(vcl::bsSolid);
  const TRect area{0, 0, r.Width(), r.Height()};
  // The bitmap's top left pixel names the see-through colour, which BrushCopy replaces with
  // bkColor.
  work.Canvas()->BrushCopy(area, bitmap, area, bitmap->Canvas()->Pixels(0, 0));
  canvas->CopyRect(r, work.Canvas(), area);
}

vcl::TSize GetTextSize(vcl::TCanvas* canvas, const rtl::AnsiString& text) {
  if (!canvas || text.empty()) return {0, 0};
  TRect r{0, 0, 1000, 500};
  // DT_CALCRECT draws nothing and writes the needed size back into r.
  canvas->DrawText(text, r, vcl::DT_CALCRECT | vcl::DT_SINGLELINE);
  return {r.Width(), r.Height()};
}

rtl::AnsiString TruncateText(vcl::TCanvas* canvas, const rtl::AnsiString& text, Integer maxWidth, bool ellipsis) {
  // Text that fits exactly is returned whole, but a shortened candidate must be strictly narrower
  // than maxWidth.
  if (!canvas || maxWidth >= GetTextSize(canvas, text).cx) return text;
  // Whole characters only: a cut inside a UTF-8 sequence would draw as a
  // broken character.
  const Integer length = CharacterCount(text);
  rtl::AnsiString candidate;
  // Drops one more character per round: "abcd" is tried as "abc...", "ab...", "a..." and "...". If
  // none fits, the result is empty.
  for (Integer i = 0; i < length; ++i) {
    candidate.assign(text, 0, CharacterPrefix(text, length - i - 1));
    if (ellipsis) candidate += "...";
    if (GetTextSize(canvas, candidate).cx < maxWidth) return candidate;
  }
  return {};
}

vcl::TSize DrawHTMLCaption(vcl::TCanvas* canvas, const rtl::AnsiString& text, const TRect& r,
                           vcl::TImageList* images, bool draw, vcl::HWND window) {
  if (!canvas || text.empty()) return {0, 0};
  THtmlTextOptions o;
  o.Images = images;
  o.PointX = 0;
  o.PointY = 0;
  o.FocusLinkIndex = -1;
  o.HotLinkIndex = 0;
  o.ShadowDepth = 1;
  // The other options are the same for measuring and drawing, so both lay the text out under equal
  // settings.
  o.MeasureOnly = !draw;
  o.SelectedText = true;
  o.BlinkPhase = true;
  o.WrapWords = false;
  o.LinkColor = 0xFF0000;
  o.HotBackColor = vcl::clNone;
  o.HotTextColor = vcl::clNone;
  o.ShadowTint = 0x808080;
  o.ThemeWindow = window;
  THtmlTextResult result;
  DrawHTMLText(canvas, text, r, o, result);
  return {result.ContentWidth, result.ContentHeight};
}

}  // namespace dropdown
