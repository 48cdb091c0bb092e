/*
 * Paints the surfaces of the styled menus: gradients, frames, split lines and backgrounds with a
 * picture. The painters build on FillMenuGradient, which draws line by line with colours from
 * Step, while TMenuGradientCache keeps finished gradients as bitmaps and copies them.
 * DrawMenuBackground composes gradient and picture in a work bitmap lent by the background, then
 * draws the result once. The painters change the canvas's pen or brush and do not restore them.
 * The layered-window entries are looked up by StartUpMenuUtil, which has to run before
 * LayeredWindowsAvailable can report true.
 */
#include "controls/LumMenuUtil.h"

#include <algorithm>

#include "rtl/Format.h"
#include "vcl/Pictures.h"
#include "vcl/WinApi.h"

namespace controls {

using vcl::TCanvas;

EInvalidPropertyIndex::EInvalidPropertyIndex(Integer index)
    : rtl::Exception(rtl::Format("Invalid property index %d.", {index})) {}

namespace {

// The pointer types are taken from the declarations, so they follow the real signatures. Null
// means not looked up yet or not exported by user32.
struct LayeredEntries {
  decltype(&vcl::UpdateLayeredWindow) update = nullptr;
  decltype(&vcl::SetLayeredWindowAttributes) setAttributes = nullptr;
};

LayeredEntries& Layered() {
  static LayeredEntries* e = new LayeredEntries;  // lives as long as the process
  return *e;
}

// Multiplies before dividing, so small steps are not lost: from 200 with d -100, step 1 of 4 gives
// 200 - 25 = 175. n must not be zero.
uint8_t Part(Integer from, Integer d, Integer i, Integer n) { return static_cast<uint8_t>((from + d * i / n) & 0xFF); }

// Step 0 is exactly a, and b is reached only at i = n. A fill that stops at n - 1 ends just short
// of it: from 0 to 100 over 10 rows, the last row has 90.
TColor Step(const TColorParts& a, const TColorParts& b, Integer i, Integer n) {
  return vcl::RGB(Part(a.R, b.R - a.R, i, n), Part(a.G, b.G - a.G, i, n), Part(a.B, b.B - a.B, i, n));
}

void Fill(TCanvas* canvas, const TRect& r, TColor color) {
  canvas->Brush()->SetColor(color);
  canvas->FillRect(r);
}

}  // namespace

// --- Geometry and colour ---

TRect BitmapRect(vcl::TBitmap* bitmap) {
  if (!bitmap) return {};
  return vcl::Rect(0, 0, bitmap->Width(), bitmap->Height());
}

TColorParts ColorParts(TColor color) {
  // System colours are index values and not red, green and blue bytes, so they must be resolved
  // before being split.
  TColor c = vcl::ColorToRGB(color);
  return {vcl::GetRValue(c), vcl::GetGValue(c), vcl::GetBValue(c)};
}

vcl::HFONT CreateRotatedFont(vcl::TFont* font, Integer angle) {
  vcl::LOGFONT lf;
  lf.lfHeight = font->Height();
  lf.lfWidth = 0;
  // GDI counts the escapement in tenths of a degree, so 90 degrees becomes 900.
  lf.lfEscapement = angle * 10;
  lf.lfOrientation = 0;
  lf.lfWeight = font->Style().Contains(vcl::fsBold) ? vcl::FW_BOLD : vcl::FW_NORMAL;
  lf.lfItalic = font->Style().Contains(vcl::fsItalic);
  lf.lfUnderline = font->Style().Contains(vcl::fsUnderline);
  lf.lfStrikeOut = font->Style().Contains(vcl::fsStrikeOut);
  lf.lfCharSet = vcl::DEFAULT_CHARSET;
  lf.lfFaceName = font->Name();
  lf.lfQuality = 0;
  lf.lfOutPrecision = 0;
  lf.lfClipPrecision = 0;
  lf.lfPitchAndFamily = font->Pitch() == vcl::fpVariable ? vcl::VARIABLE_PITCH
                        : font->Pitch() == vcl::fpFixed  ? vcl::FIXED_PITCH
                                                         : vcl::DEFAULT_PITCH;
  return vcl::CreateFontIndirect(lf);
}

// --- Painters ---

void FillMenuGradient(TCanvas* canvas, const TRect& r, TGradientDirection direction, TColor from, TColor to) {
  if (to == vcl::clNone) to = from;
  if (from == to) {
    Fill(canvas, r, from);
    return;
  }
  TColorParts a = ColorParts(from), b = ColorParts(to);
  Integer height = RectHeight(r), width = RectWidth(r);
  // Step divides by the height or the width, but each loop runs only when its own span is
  // positive, so neither divisor is zero there.
  if (height <= 0) return;
  vcl::TPen* pen = canvas->Pen();
  pen->SetWidth(1);
  pen->SetStyle(vcl::psSolid);
  if (direction == gdVertical) {
    for (Integer y = r.Top; y < r.Bottom; ++y) {
      pen->SetColor(Step(a, b, y - r.Top, height));
      canvas->MoveTo(r.Left, y);
      // LineTo leaves out its end point, so the line is aimed one past the last column to cover
      // it.
      canvas->LineTo(r.Left + width, y);
    }
  } else {
    for (Integer x = r.Left; x < r.Right; ++x) {
      pen->SetColor(Step(a, b, x - r.Left, width));
      canvas->MoveTo(x, r.Top);
      canvas->LineTo(x, r.Bottom);
    }
  }
}

TMenuGradientCache::TMenuGradientCache() = default;

TMenuGradientCache::~TMenuGradientCache() = default;

// Looks for a kept bitmap with the same size, direction and colours, draws one if there is none,
// and copies it to r. Position is not part of the match, so equal strips at different places share
// a bitmap.
void TMenuGradientCache::Fill(TCanvas* canvas, const TRect& r, TGradientDirection direction, TColor from, TColor to) {
  if (to == vcl::clNone) to = from;
  const Integer width = RectWidth(r), height = RectHeight(r);
  // Equal colours are one fill already; a pen that mixes with the pixels
  // below draws its own lines.
  if (from == to || width <= 0 || height <= 0 || canvas->Pen()->Mode() != vcl::pmCopy) {
    FillMenuGradient(canvas, r, direction, from, to);
    return;
  }
  // The match uses resolved colours, so after a change of system colours the old bitmap no longer
  // fits and a new one is drawn.
  const TColor first = vcl::ColorToRGB(from), last = vcl::ColorToRGB(to);
  Kept* use = nullptr;
  for (Kept& k : kept_)
    if (k.bitmap->Width() == width && k.bitmap->Height() == height && k.direction == direction && k.from == first &&
        k.to == last)
      use = &k;
  if (!use) {
    if (kept_.size() < kKept) {
      kept_.push_back({std::make_unique<vcl::TBitmap>()});
      use = &kept_.back();
    } else {
      // With all four places taken, the one used longest ago is overwritten. After fills A, B, C,
      // D, A the counters are 5, 2, 3, 4, so a new gradient E replaces B.
      use = &*std::min_element(kept_.begin(), kept_.end(),
                               [](const Kept& a, const Kept& b) { return a.used < b.used; });
    }
    use->bitmap->SetSize(width, height);
    use->bitmap->Canvas()->Pen()->SetMode(vcl::pmCopy);
    FillMenuGradient(use->bitmap->Canvas(), vcl::Rect(0, 0, width, height), direction, first, last);
    use->direction = direction;
    use->from = first;
    use->to = last;
  }
  use->used = ++uses_;
  canvas->BlitFrom(r, use->bitmap->Canvas(), vcl::Rect(0, 0, width, height), vcl::SRCCOPY, vcl::clNone);
  // The pen as the last line leaves it.
  vcl::TPen* pen = canvas->Pen();
  pen->SetWidth(1);
  pen->SetStyle(vcl::psSolid);
  const bool vertical = direction == gdVertical;
  const Integer n = vertical ? height : width;
  // n - 1 is the last step of the loop in FillMenuGradient: for 20 rows, the colour of row 19.
  pen->SetColor(Step(ColorParts(first), ColorParts(last), n - 1, n));
  if (vertical)
    canvas->MoveTo(r.Left + width, r.Bottom - 1);
  else
    canvas->MoveTo(r.Right - 1, r.Bottom);
}

void FillMenuGradientClipped(TCanvas* canvas, const TRect& r, TGradientDirection direction, TColor from, TColor to,
                             const TRect& clip, TMenuGradientCache* cache) {
  TRect piece;
  // Stops when r and clip do not overlap; past this point r has a positive size, so n is not zero.
  if (!vcl::IntersectRect(piece, r, clip)) return;
  if (to == vcl::clNone) to = from;
  bool vertical = direction == gdVertical;
  Integer n = vertical ? RectHeight(r) : RectWidth(r);
  // Positions are measured from r and not from the piece, so the piece starts and ends with the
  // colours the whole gradient has there. For 0 to 200 over 100 rows, a clip of rows 40 to 60 runs
  // from 80 to 120, and row 50 is 100 either way.
  Integer s = vertical ? piece.Top - r.Top : piece.Left - r.Left;
  Integer e = vertical ? piece.Bottom - r.Top : piece.Right - r.Left;
  TColorParts a = ColorParts(from), b = ColorParts(to);
  if (cache)
    cache->Fill(canvas, piece, direction, Step(a, b, s, n), Step(a, b, e, n));
  else
    FillMenuGradient(canvas, piece, direction, Step(a, b, s, n), Step(a, b, e, n));
}

void DrawMenuBox(TCanvas* canvas, const TRect& r, bool fill, TColor border, TGradientDirection direction,
                 TColor from, TColor to) {
  if (fill && from != vcl::clNone) FillMenuGradient(canvas, r, direction, from, to);
  // The frame comes after the fill, which covers the whole of r and would paint over it.
  if (border != vcl::clNone) {
    canvas->Brush()->SetColor(border);
    canvas->FrameRect(r);
  }
}

void DrawMenuMirrorBox(TCanvas* canvas, const TRect& r, bool fill, TColor border, TGradientDirection direction,
                       TColor color, TColor colorTo, TColor mirror, TColor mirrorTo) {
  if (fill && color != vcl::clNone) {
    if (mirror != vcl::clNone) {
      // An odd row goes to the lower half: with Top 10 and height 25 the middle is 22, giving 12
      // rows above and 13 below.
      Integer middle = r.Top + RectHeight(r) / 2;
      FillMenuGradient(canvas, vcl::Rect(r.Left, r.Top, r.Right, middle), direction, color, colorTo);
      FillMenuGradient(canvas, vcl::Rect(r.Left, middle, r.Right, r.Bottom), direction, mirror, mirrorTo);
    } else {
      FillMenuGradient(canvas, r, direction, color, colorTo);
    }
  }
  // The halves are already filled, so fill is false and this call adds only the frame around both.
  DrawMenuBox(canvas, r, false, border, direction, color, colorTo);
}

void DrawMenuSplitLine(TCanvas* canvas, const TRect& rect, Integer margin, Integer gradientWidth,
                       TGradientType gradientType, bool horizontal, TColor color, TColor colorTo) {
  TColor c = color;
  // Without an end colour both are equal, so the fading parts become plain fills and the line has
  // one colour throughout.
  TColor t = colorTo == vcl::clNone ? color : colorTo;
  Integer g = gradientWidth;
  TRect r = rect;
  // Along the line: a from..to span of the rectangle, across it: the whole.
  auto span = [&](Integer a, Integer b) {
    // Reads r when called, after the margins have been taken off, so only the ends along the line
    // are shortened.
    return horizontal ? vcl::Rect(a, r.Top, b, r.Bottom) : vcl::Rect(r.Left, a, r.Right, b);
  };
  TGradientDirection along = horizontal ? gdHorizontal : gdVertical;
  Integer start, end;
  if (horizontal) {
    r.Left += margin;
    r.Right -= margin;
    start = r.Left;
    end = r.Right;
  } else {
    r.Top += margin;
    r.Bottom -= margin;
    start = r.Top;
    end = r.Bottom;
    // The width is halved again for gtBoth below, so a vertical line fades over the full
    // gradientWidth at each end, a horizontal one over half of it.
    if (gradientType == gtBoth) g *= 2;
  }
  Integer length = end - start;
  bool solid = true, fades = true;
  // A fade at least as long as the line takes all of it and leaves no solid body: 100 on a line of
  // 60 becomes 60. A width of zero or less gives the solid body alone.
  if (g >= length) {
    g = length;
    solid = false;
  } else if (g <= 0) {
    fades = false;
  }
  // A horizontal line's "left" end is its start; a vertical line fades at
  // its bottom for gtLeft and at its top for gtRight.
  bool fadeAtStart = horizontal ? gradientType == gtLeft : gradientType == gtRight;
  switch (gradientType) {
    case gtLeft:
    case gtRight:
      if (fadeAtStart) {
        // For a line from 0 to 100 with g 30, the solid part is 30 to 100 and the fade covers 0 to
        // 30, ending in the colour of the body so that they join.
        if (solid) Fill(canvas, span(start + g, end), t);
        if (fades) FillMenuGradient(canvas, span(start, start + g), along, c, t);
      } else {
        if (solid) Fill(canvas, span(start, end - g), t);
        if (fades) FillMenuGradient(canvas, span(end - g, end), along, t, c);
      }
      break;
    case gtBoth: {
      // Here the body has colour c and the ends run out to t. With length 100 and g 40, the body
      // is 20 to 80 and each end takes 20.
      Integer half = g / 2;
      if (solid) Fill(canvas, span(start + half, end - half), c);
      if (fades) {
        FillMenuGradient(canvas, span(start, start + half), along, t, c);
        FillMenuGradient(canvas, span(end - half, end), along, c, t);
      }
      break;
    }
  }
}

// Works out the two axes separately, one switch for X and one for Y. In a rectangle 200 wide, a
// picture of 50 with offset 5 lands at 155 for the right positions and at 80 for the centred ones.
// Without a picture, and for positions neither switch handles, the corner of r is returned.
vcl::TPoint GetBackgroundImagePosition(IMenuBackground* background, const TRect& r) {
  vcl::TPoint p = r.TopLeft();
  vcl::TPicture* picture = background ? background->Image() : nullptr;
  vcl::TGraphic* graphic = picture ? picture->Graphic() : nullptr;
  if (!graphic || graphic->Empty()) return p;
  Integer pw = graphic->Width(), ph = graphic->Height();
  Integer ox = background->OffsetX(), oy = background->OffsetY();
  using enum TBackgroundPosition;
  switch (background->Position()) {
    case bpTopLeft:
    case bpBottomLeft: p.X += ox; break;
    case bpTopRight:
    case bpBottomRight: p.X += RectWidth(r) + ox - pw; break;
    case bpTopCenter:
    case bpBottomCenter:
    case bpCenter: p.X += (RectWidth(r) - pw) / 2 + ox; break;
    default: break;
  }
  switch (background->Position()) {
    case bpTopLeft:
    case bpTopRight:
    case bpTopCenter: p.Y += oy; break;
    case bpBottomLeft:
    case bpBottomRight:
    case bpBottomCenter: p.Y += RectHeight(r) + oy - ph; break;
    case bpCenter: p.Y += (RectHeight(r) - ph) / 2 + oy; break;
    default: break;
  }
  return p;
}

void DrawMenuBackground(TCanvas* canvas, const TRect& rect, IMenuBackground* background, bool withGradient) {
  TRect r = rect;
  r.Left += background->MarginX();
  r.Right -= background->MarginX();
  r.Top += background->MarginY();
  r.Bottom -= background->MarginY();
  // Margins that eat the whole rectangle leave nothing to draw: the work
  // bitmap is never sized below nothing.
  if (RectWidth(r) <= 0 || RectHeight(r) <= 0) return;
  vcl::TBitmap* work = background->WorkBitmap();
  work->SetSize(RectWidth(r), RectHeight(r));
  // From here on coordinates are relative to the work bitmap, whose origin is the corner inside
  // the margins.
  TRect all = BitmapRect(work);
  vcl::TPicture* picture = background->Image();
  vcl::TGraphic* graphic = picture ? picture->Graphic() : nullptr;
  bool present = graphic && !graphic->Empty();
  using enum TBackgroundPosition;
  TBackgroundPosition position = background->Position();
  // The gradient is left out only when an opaque picture, tiled or stretched, would cover it
  // completely; in other positions it can show around the picture.
  if (withGradient && (!present || (position != bpTiled && position != bpStretched) || graphic->Transparent()))
    FillMenuGradient(work->Canvas(), all, background->GradientDirection(), background->Color(),
                     background->ColorTo());
  if (present) {
    TCanvas* c = work->Canvas();
    switch (position) {
      case bpTiled: {
        Integer pw = graphic->Width(), ph = graphic->Height();
        // A picture without width or height would keep the loops from advancing. At width 100 with
        // tiles of 30, columns start at 0, 30, 60 and 90, and the bitmap's edge cuts the last.
        if (pw >= 1 && ph >= 1)
          for (Integer y = 0; y < all.Bottom; y += ph)
            for (Integer x = 0; x < all.Right; x += pw) c->Draw(x, y, graphic);
        break;
      }
      case bpStretched: c->StretchDraw(all, graphic); break;
      case bpXY: c->Draw(background->OffsetX(), background->OffsetY(), graphic); break;
      default: {
        // Passes the bitmap's rectangle and not r, because the point is used on the bitmap's
        // canvas.
        vcl::TPoint at = GetBackgroundImagePosition(background, all);
        c->Draw(at.X, at.Y, graphic);
      }
    }
  }
  canvas->Draw(r.Left, r.Top, work);
}

// --- Start-up ---

bool LayeredWindowsAvailable() { return Layered().setAttributes != nullptr; }

// If user32 cannot be loaded both entries stay null, and LayeredWindowsAvailable goes on answering
// false.
void StartUpMenuUtil() {
  vcl::HMODULE user = vcl::LoadLibrary("user32.dll");
  if (user == 0) return;
  Layered().update = reinterpret_cast<decltype(&vcl::UpdateLayeredWindow)>(
      vcl::GetProcAddress(user, "UpdateLayeredWindow"));
  Layered().setAttributes = reinterpret_cast<decltype(&vcl::SetLayeredWindowAttributes)>(
      vcl::GetProcAddress(user, "SetLayeredWindowAttributes"));
  // Gives back the reference that LoadLibrary took above.
  vcl::FreeLibrary(user);
}

}  // namespace controls
