/*
 * Paints the parts of a grid on a canvas: cell backgrounds, the selection box, progress displays,
 * shapes, resource bitmaps, error underlines and editor buttons, and wraps two calls for layered
 * windows. Two-colour fills end in FillGradientRect, which lays bands of mixed colour side by
 * side, and clNone as a colour generally switches a gradient, a mirror half or a border off.
 * Drawing goes through the brush, pen and font of the canvas, and many functions leave these
 * changed, so a caller should set its own before it draws on. What is drawn later covers what came
 * before, which makes the order of steps matter.
 */
#include "griddraw/GridDraw.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "rtl/Convert.h"
#include "rtl/Format.h"
#include "rtl/Strings.h"
#include "vcl/Gdi.h"
#include "vcl/Pictures.h"
#include "vcl/Resources.h"
#include "vcl/UxTheme.h"

namespace grid {

using vcl::TPoint;

namespace {

struct Rgb {
  Integer r, g, b;
};

// ColorToRGB turns system colours into real ones first. Red sits in the low byte, so 0x0000FF
// splits into 255, 0, 0.
Rgb Split(TColor c) {
  const TColor rgb = vcl::ColorToRGB(c);
  return {static_cast<Integer>(rgb & 0xFF), static_cast<Integer>((rgb >> 8) & 0xFF),
          static_cast<Integer>((rgb >> 16) & 0xFF)};
}

// The clamp keeps a channel from spilling into the next: a green of 256 would otherwise set the
// lowest bit of blue.
TColor Join(Integer r, Integer g, Integer b) {
  auto clamp = [](Integer v) { return static_cast<TColor>(std::clamp(v, 0, 255)); };
  return clamp(r) | (clamp(g) << 8) | (clamp(b) << 16);
}

Integer RoundInt(double v) { return static_cast<Integer>(rtl::Round(v)); }

void Line(TCanvas* c, Integer x1, Integer y1, Integer x2, Integer y2) {
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}

// Rectangle outlines with the pen and fills with the brush, so one colour for both gives a plain
// block without an edge.
void SolidColors(TCanvas* c, TColor color) {
  c->Brush()->SetColor(color);
  c->Pen()->SetColor(color);
}

}  // namespace

TColor DimColor(TColor color) {
  const TColor rgb = vcl::ColorToRGB(color);
  // Halves each channel separately, so that no bit slips into its neighbour: 0xFF8040 becomes
  // 0x7F4020.
  return ((rgb & 0xFF) >> 1) | ((((rgb >> 8) & 0xFF) >> 1) << 8) | ((((rgb >> 16) & 0xFF) >> 1) << 16);
}

void FillGradientRect(TCanvas* canvas, TColor fromColor, TColor toColor, Integer steps, const TRect& r,
                      bool horizontal) {
  // Without an end colour there is nothing to mix, and the whole rectangle takes the start colour.
  // Callers rely on this when just one of two halves is a gradient.
  if (toColor == clNone) {
    SolidColors(canvas, vcl::ColorToRGB(fromColor));
    canvas->Rectangle(r);
    return;
  }
  if (steps <= 0) steps = 1;
  const Rgb from = Split(fromColor);
  const Rgb to = Split(toColor);
  // Band i is i steps away from the start colour, so the last band stays one step short of
  // toColor: 0 to 160 in 16 steps runs 0, 10 .. 150.
  const double stepR = static_cast<double>(to.r - from.r) / steps;
  const double stepG = static_cast<double>(to.g - from.g) / steps;
  const double stepB = static_cast<double>(to.b - from.b) / steps;
  const double band = static_cast<double>(horizontal ? r.Right - r.Left : r.Bottom - r.Top) / steps;
  // Bands start at rounded multiples of the exact width but are drawn one pixel wider than the
  // rounded width, so rounding opens no gaps and the next band covers the overlap. 100 pixels in
  // 16 steps make 6.25 a band: each is drawn 7 wide, and the fourth starts at 19.
  const Integer bandSize = RoundInt(band);
  for (Integer i = 0; i < steps; ++i) {
    SolidColors(canvas, Join(from.r + RoundInt(i * stepR), from.g + RoundInt(i * stepG), from.b + RoundInt(i * stepB)));
    const Integer p = static_cast<Word>(RoundInt(i * band));
    if (horizontal)
      canvas->Rectangle(r.Left + p, r.Top, r.Left + p + bandSize + 1, r.Bottom);
    else
      canvas->Rectangle(r.Left, r.Top + p, r.Right, r.Top + p + bandSize + 1);
  }
}

void DrawCellBackground(TCanvas* canvas, const TRect& r, TColor color, TColor colorTo, TColor mirrorColor,
                        TColor mirrorColorTo, bool direction, TColor borderColor, bool sideLinesOnly, bool fill) {
  // The colours choose the fill: neither colorTo nor mirrorColor gives a plain one, colorTo alone
  // one gradient, and mirrorColor two gradients in two halves. With direction set the colours run
  // from top to bottom, otherwise from left to right.
  if (fill && color != clNone) {
    if (mirrorColor == clNone && colorTo == clNone) {
      SolidColors(canvas, color);
      canvas->Brush()->SetStyle(vcl::bsSolid);
      canvas->Pen()->SetWidth(1);
      canvas->Pen()->SetStyle(vcl::psSolid);
      canvas->FillRect({r.Left, r.Top, r.Right, r.Bottom + 1});
    } else if (mirrorColor == clNone) {
      FillGradientRect(canvas, color, colorTo, 128, r, !direction);
    } else {
      TRect first = r, second = r;
      if (direction) {
        // The second half starts where the first ends, so an odd size loses no row: a height of 21
        // splits into 10 and 11.
        first.Bottom = r.Top + (r.Bottom - r.Top) / 2;
        second.Top = first.Bottom;
      } else {
        first.Right = r.Left + (r.Right - r.Left) / 2;
        second.Left = first.Right;
      }
      FillGradientRect(canvas, color, colorTo, 128, first, !direction);
      FillGradientRect(canvas, mirrorColor, mirrorColorTo, 128, second, !direction);
    }
  }
  // The border comes after the fill, which would otherwise paint over it.
  if (borderColor != clNone) {
    if (sideLinesOnly) {
      canvas->Pen()->SetColor(borderColor);
      Line(canvas, r.Left, r.Top, r.Left, r.Bottom);
      // Right is exclusive, so the last column inside the cell is Right - 1.
      Line(canvas, r.Right - 1, r.Top, r.Right - 1, r.Bottom);
    } else {
      // FrameRect draws with the brush, not with the pen.
      canvas->Brush()->SetColor(borderColor);
      canvas->FrameRect(r);
    }
  }
}

void DrawSelectionBox(TCanvas* canvas, TColor color, TColor colorTo, TColor mirrorColor, TColor mirrorColorTo,
                      TColor innerTopColor, TColor innerBottomColor, TColor borderColor, TColor cornerColor,
                      TColor outerCornerColor, const TRect& rect, Byte part) {
  const TRect r{rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 2};
  // part tells which ends this piece closes: 0 both, 1 the left, 2 the right. Another value draws
  // a middle piece with top and bottom lines only, so a selection across several cells can be put
  // together from pieces.
  const bool leftEnd = part == 0 || part == 1;
  const bool rightEnd = part == 0 || part == 2;
  // The inner line changes from innerTopColor to innerBottomColor at this height.
  const Integer m = r.Top + (r.Bottom - r.Top) / 2;

  canvas->Pen()->SetColor(innerTopColor);
  Line(canvas, r.Left, r.Top + 1, r.Right, r.Top + 1);
  if (leftEnd) Line(canvas, r.Left + 1, r.Top + 1, r.Left + 1, m);
  if (rightEnd) Line(canvas, r.Right - 2, r.Top + 1, r.Right - 2, m);

  canvas->Pen()->SetColor(innerBottomColor);
  Line(canvas, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
  if (leftEnd) Line(canvas, r.Left + 1, m, r.Left + 1, r.Bottom - 1);
  if (rightEnd) Line(canvas, r.Right - 2, m, r.Right - 2, r.Bottom - 1);

  // A closed end leaves two pixels free for the corner; an open end runs to the edge, so that its
  // lines meet those of the next piece.
  const Integer dl = leftEnd ? 2 : 0;
  const Integer dr = rightEnd ? 2 : 0;
  canvas->Pen()->SetColor(borderColor);
  Line(canvas, r.Left + dl, r.Top, r.Right - dr, r.Top);
  Line(canvas, r.Left + dl, r.Bottom, r.Right - dr, r.Bottom);
  if (rightEnd) Line(canvas, r.Right - 1, r.Top + 2, r.Right - 1, r.Bottom - 1);
  if (leftEnd) Line(canvas, r.Left, r.Top + 2, r.Left, r.Bottom - 1);

  if (leftEnd) {
    // Three pixels round off each corner and the outermost one gets a colour of its own. They must
    // follow the lines, since the inner line has already painted the pixels at Left + 1.
    for (TPoint p : {TPoint{r.Left + 1, r.Top}, TPoint{r.Left + 1, r.Top + 1}, TPoint{r.Left, r.Top + 1},
                     TPoint{r.Left + 1, r.Bottom}, TPoint{r.Left + 1, r.Bottom - 1}, TPoint{r.Left, r.Bottom - 1}})
      canvas->SetPixels(p.X, p.Y, cornerColor);
    canvas->SetPixels(r.Left, r.Top, outerCornerColor);
    canvas->SetPixels(r.Left, r.Bottom, outerCornerColor);
  }
  if (rightEnd) {
    for (TPoint p : {TPoint{r.Right - 2, r.Top}, TPoint{r.Right - 2, r.Top + 1}, TPoint{r.Right - 1, r.Top + 1},
                     TPoint{r.Right - 2, r.Bottom}, TPoint{r.Right - 2, r.Bottom - 1},
                     TPoint{r.Right - 1, r.Bottom - 1}})
      canvas->SetPixels(p.X, p.Y, cornerColor);
    canvas->SetPixels(r.Right - 1, r.Top, outerCornerColor);
    canvas->SetPixels(r.Right - 1, r.Bottom, outerCornerColor);
  }

  // The interior begins inside the border and the inner line, and at an open end it reaches the
  // edge like the lines do.
  const TRect f{r.Left + dl, r.Top + 2, r.Right - dr, r.Bottom - 2};
  if (colorTo == clNone) {
    SolidColors(canvas, color);
    canvas->FillRect(f);
  } else if (mirrorColor == clNone) {
    FillGradientRect(canvas, color, colorTo, 16, f, false);
  } else {
    // As in DrawCellBackground, a mirror colour splits the area, here into an upper and a lower
    // gradient of 16 steps.
    const Integer middle = f.Top + (f.Bottom - f.Top) / 2;
    FillGradientRect(canvas, color, colorTo, 16, {f.Left, f.Top, f.Right, middle}, false);
    FillGradientRect(canvas, mirrorColor, mirrorColorTo, 16, {f.Left, middle, f.Right, f.Bottom}, false);
  }
}

TColor BlendColorStep(TColor fromColor, TColor toColor, Integer rangeStart, Integer rangeEnd, Integer position) {
  if (toColor == clNone) return fromColor;
  const Rgb from = Split(fromColor);
  const Rgb to = Split(toColor);
  // Only the width of the range enters the result, and position counts from 0 at fromColor: with a
  // range of 10 to 20 and position 5, a channel going from 0 to 200 becomes 100. A position beyond
  // the span is held within 0..255 by Join.
  const Integer span = rangeEnd - rangeStart;
  // An empty range would divide by zero, so the start colour stands for it.
  if (span == 0) return vcl::ColorToRGB(fromColor);
  auto channel = [&](Integer a, Integer b) { return a + RoundInt(static_cast<double>(b - a) / span * position); };
  return Join(channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b));
}

void FillRectColor(TCanvas* canvas, const TRect& r, TColor color) {
  canvas->Brush()->SetColor(color);
  canvas->FillRect(r);
}

void DrawProgressBar(TCanvas* canvas, TRect r, TColor color, TColor textColor, TColor colorTo, TColor textColorTo,
                     double value, Integer horizontalMargin, Integer verticalMargin, double minimum, double maximum,
                     const AnsiString& formatText, TColor borderColor, bool upwardText) {
  const TColor oldBrush = canvas->Brush()->Color();
  SolidColors(canvas, color);
  canvas->Font()->SetColor(textColor);
  Integer v = RoundInt(value);
  AnsiString text;
  Integer percent = 0;
  // Without a format the value itself is the percentage, and minimum and maximum are not used.
  if (formatText.empty()) {
    text = rtl::IntToStr(v) + "%";
    percent = v;
  } else {
    // Without a range there is no share to show: an empty bar, and 0.
    const bool noRange = maximum == minimum;
    if (noRange) {
      v = 0;
      value = 0;
    }
    // The format decides which argument it gets: the rounded integer when it contains a 'd' or
    // 'u', the double otherwise.
    const bool integral = rtl::Pos('d', formatText) > 0 || rtl::Pos('u', formatText) > 0;
    try {
      text = integral ? rtl::Format(formatText, v) : rtl::Format(formatText, value);
    } catch (const rtl::Exception&) {
      text = formatText;  // a format the value does not fit draws as written
    }
    // The share of the range: 45 between 20 and 70 gives 25 * 100 / 50 = 50.
    percent = noRange ? 0 : RoundInt((value - minimum) * 100 / (maximum - minimum));
  }
  // Limits the bar, not the text: a value of 120 without a format still reads "120%" over a full
  // bar.
  percent = std::clamp(percent, 0, 100);

  r = {r.Left + horizontalMargin, r.Top + verticalMargin, r.Right - horizontalMargin, r.Bottom - verticalMargin};
  // The text is drawn twice at the same place, once clipped to the done part and once to the rest,
  // so its colour changes exactly where the bar ends, even within a letter.
  const TRect done{r.Left, r.Top, r.Left + RoundInt((r.Right - r.Left) * percent / 100.0), r.Bottom};
  const vcl::TSize extent = canvas->TextExtent(text);
  // Upward text grows from its starting point towards the top, so the negative height moves that
  // point down: in a bar 20 high, text 12 high starts at 16 instead of 4.
  const Integer h = upwardText ? -extent.cy : extent.cy;
  const Integer x = r.Left + ((r.Right - r.Left) - extent.cx) / 2;
  const Integer y = r.Top + ((r.Bottom - r.Top) - h) / 2;
  canvas->TextRect(done, x, y, text);
  SolidColors(canvas, colorTo);
  canvas->Font()->SetColor(textColorTo);
  canvas->TextRect({done.Right, r.Top, r.Right, r.Bottom}, x, y, text);

  const TColor oldPen = canvas->Pen()->Color();
  canvas->Brush()->SetColor(borderColor);
  canvas->Pen()->SetColor(oldPen);
  // Two frames surround the bar: the first one pixel outside it in the border colour, the second
  // one pixel further out in the brush colour the canvas had on entry. Setting that colour also
  // restores the caller's brush colour.
  vcl::InflateRect(r, 1, 1);
  if (borderColor != clNone) canvas->FrameRect(r);
  canvas->Brush()->SetColor(oldBrush);
  vcl::InflateRect(r, 1, 1);
  canvas->FrameRect(r);
}

namespace {

// One segment of a themed bar, across the bar from its edges to its middle
// when gradients are on.
void XPSegment(TCanvas* canvas, const TRect& s, TColor color, TColor colorTo, const TProgressAppearance& a) {
  // An empty segment must stop here, because FillGradientRect draws its bands one pixel wider than
  // computed and would leave a visible line.
  if (s.Right <= s.Left || s.Bottom <= s.Top) return;
  if (!a.ShowGradient) {
    FillRectColor(canvas, s, color);
    return;
  }
  if (a.Vertical) {
    const Integer middle = s.Left + (s.Right - s.Left) / 2;
    // The halves run in opposite order, so colorTo lies on both edges and color meets itself in
    // the middle.
    FillGradientRect(canvas, colorTo, color, a.Steps, {s.Left, s.Top, middle, s.Bottom}, true);
    FillGradientRect(canvas, color, colorTo, a.Steps, {middle, s.Top, s.Right, s.Bottom}, true);
  } else {
    const Integer middle = s.Top + (s.Bottom - s.Top) / 2;
    FillGradientRect(canvas, colorTo, color, a.Steps, {s.Left, s.Top, s.Right, middle}, false);
    FillGradientRect(canvas, color, colorTo, a.Steps, {s.Left, middle, s.Right, s.Bottom}, false);
  }
}

}  // namespace

void DrawXPProgress(TCanvas* canvas, const TRect& r, Integer percent, const TProgressAppearance& a) {
  // The length of a full bar, less one pixel of frame at both ends.
  const Integer length = a.Vertical ? r.Bottom - r.Top - 2 : r.Right - r.Left - 2;
  // Without a border the frame is still drawn, but in the background colour, where it does not
  // show.
  const TColor frame = a.ShowBorder ? a.BorderColor : a.BackgroundColor;
  canvas->Brush()->SetColor(a.BackgroundColor);
  canvas->Brush()->SetStyle(vcl::bsSolid);
  canvas->Pen()->SetColor(frame);
  canvas->Rectangle(r);

  // A segment [from, to) along the bar, inset by inset pixels across it.
  auto along = [&](Integer from, Integer to, Integer inset) -> TRect {
    // A vertical bar grows upwards, so from and to count from the bottom: with Top 0 and Bottom
    // 102, the stretch 0 to 25 covers rows 76 to 100.
    if (a.Vertical) return {r.Left + inset, r.Bottom - 1 - to, r.Right - inset, r.Bottom - 1 - from};
    return {r.Left + 1 + from, r.Top + inset, r.Left + 1 + to, r.Bottom - inset};
  };
  if (percent > 0) {
    if (a.Stacked) {
      // Stacked segments follow one another, each as long as its share. With levels 50 and 80, 90
      // percent and a length of 200, they end at 100, 160 and 180.
      const Integer first = std::min(percent, a.Level1Perc);
      Integer end = RoundInt(first / 100.0 * length);
      XPSegment(canvas, along(0, end, 1), a.Level0Color, a.Level0ColorTo, a);
      if (percent > a.Level1Perc) {
        const Integer second = std::min(percent, a.Level2Perc) - a.Level1Perc;
        const Integer start = end;
        end = start + RoundInt(second / 100.0 * length);
        XPSegment(canvas, along(start, end, 1), a.Level1Color, a.Level1ColorTo, a);
      }
      if (percent > a.Level2Perc) {
        const Integer start = end;
        // At 100 percent the end is set to the full length, since three rounded pieces may add up
        // to a pixel more or less.
        end = percent >= 100 ? length : start + RoundInt((percent - a.Level2Perc) / 100.0 * length);
        // The third segment of a vertical bar stands one pixel further up.
        const Integer shift = a.Vertical ? 1 : 0;
        XPSegment(canvas, along(start + shift, end + shift, 1), a.Level3Color, a.Level3ColorTo, a);
      }
    } else {
      // Unstacked, the whole bar wears one pair of colours chosen by the percentage: with levels
      // 50 and 80, 49 takes Level0, 50 to 79 Level1, 80 to 99 Level2 and 100 Level3.
      TColor color = a.Level2Color, colorTo = a.Level2ColorTo;
      if (percent < a.Level1Perc) {
        color = a.Level0Color;
        colorTo = a.Level0ColorTo;
      } else if (percent < a.Level2Perc) {
        color = a.Level1Color;
        colorTo = a.Level1ColorTo;
      } else if (percent >= 100) {
        color = a.Level3Color;
        colorTo = a.Level3ColorTo;
      }
      if (a.CompletionSmooth) {
        XPSegment(canvas, along(0, RoundInt(percent / 100.0 * length), 1), color, colorTo, a);
      } else {
        canvas->Brush()->SetColor(a.BackgroundColor);
        const Integer n = RoundInt(percent * length / 100.0);
        // Blocks of 7 pixels with gaps of 2, from 1 pixel in.
        auto block = [&](Integer from, Integer size) { XPSegment(canvas, along(1 + from, 1 + from + size, 2), color, colorTo, a); };
        // A block and its gap take 9 pixels. For n = 30 the blocks start at 0, 9 and 18, and the
        // rest of 3 adds a last one of 2 pixels at 27.
        if (n > 9) {
          Integer at = 0;
          block(at, 7);
          for (Integer i = 0; i < n / 9 - 1; ++i) {
            at += 9;
            block(at, 7);
          }
          const Integer rest = n % 9;
          // A rest of 1 or 2 pixels is no more than a gap, so it draws nothing.
          if (rest > 2) block(at + 9, rest - 1);
          canvas->Brush()->SetStyle(vcl::bsClear);
        } else if (n > 1) {
          block(0, n - 1);
        }
      }
    }
  }
  if (a.ShowPercentage) {
    canvas->Brush()->SetStyle(vcl::bsClear);
    canvas->Font()->SetName(a.FontName);
    canvas->Font()->SetSize(a.FontSize);
    canvas->Font()->SetStyle(a.FontStyle);
    canvas->Font()->SetColor(a.TextColor);
    const AnsiString text = rtl::IntToStr(percent) + "%";
    const vcl::TSize extent = canvas->TextExtent(text);
    if (a.Vertical) {
      // Orientation is in tenths of a degree, so 900 turns the text to read upwards. The extent
      // was measured before the turn: its width now runs along the height, hence half of cx is
      // added to y and half of cy taken from x. The font goes back to 0 for later text.
      canvas->Font()->SetOrientation(900);
      canvas->TextOut(r.Left + (r.Right - r.Left) / 2 - extent.cy / 2, r.Top + (r.Bottom - r.Top) / 2 + extent.cx / 2,
                      text);
      canvas->Font()->SetOrientation(0);
    } else {
      canvas->TextOut(r.Left + (r.Right - r.Left) / 2 - extent.cx / 2, r.Top + (r.Bottom - r.Top) / 2 - extent.cy / 2,
                      text);
    }
  }
  // Gradient bands can reach onto the frame, so it is drawn once more, with a clear brush that
  // leaves the inside as it is.
  canvas->Pen()->SetColor(frame);
  canvas->Brush()->SetStyle(vcl::bsClear);
  canvas->Rectangle(r);
  canvas->Brush()->SetStyle(vcl::bsSolid);
}

void DrawProgressPie(TCanvas* canvas, const TRect& r, TColor color, double percent, bool textAbove) {
  constexpr TColor outline = 0x808080;
  canvas->Pen()->SetColor(outline);
  canvas->Pen()->SetWidth(1);
  canvas->Brush()->SetStyle(vcl::bsClear);
  canvas->Ellipse(r);
  canvas->Brush()->SetStyle(vcl::bsSolid);
  const Integer w = r.Right - r.Left, hw = w / 2, h = r.Bottom - r.Top, hh = h / 2;
  // The angle runs clockwise from the top, which is why x takes the sine and y the cosine: 25
  // percent points to the right.
  const double angle = percent / 100.0 * 2 * std::numbers::pi;
  // This line ends in the centre and leaves the pen there, so the following LineTo draws the
  // second radius from the centre.
  Line(canvas, r.Left + hw, r.Top, r.Left + hw, r.Top + hh);
  canvas->LineTo(r.Left + hw + RoundInt((w + 1) * 0.5 * std::sin(angle)),
                 r.Top + hh - RoundInt((h + 1) * 0.5 * std::cos(angle)));
  canvas->Brush()->SetColor(color);
  // fsBorder spreads the colour until it meets the outline colour, so the ellipse and both radii
  // must have been drawn in exactly that colour before. The start lies just right of the upright
  // radius, where the slice begins.
  canvas->FloodFill(r.Left + hw + 2, textAbove ? r.Top - 2 : r.Top + 2, outline, vcl::fsBorder);
}

void DrawRangeIndicator(TCanvas* canvas, const TRect& rect, Integer value, Integer range, bool showValue,
                        TColor negativeColor, TColor positiveColor) {
  const TRect r{rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2};
  const Integer half = (r.Right - r.Left) / 2;
  range = std::abs(range);
  // The limit keeps the bar within its half; the text below shows the limited value too.
  value = std::clamp(value, -range, range);
  // Without a range there is no share to draw: value 0, nothing filled.
  const Integer w = range == 0 ? 0 : RoundInt(static_cast<double>(half) * value / range);
  if (value < 0) {
    SolidColors(canvas, negativeColor);
    canvas->Rectangle(r.Left + half + w, r.Top, r.Left + half, r.Bottom);
  } else if (w > 0) {
    SolidColors(canvas, positiveColor);
    canvas->Rectangle(r.Left + half, r.Top, r.Left + half + w, r.Bottom);
  }
  if (showValue) {
    const AnsiString text = rtl::IntToStr(value);
    canvas->Brush()->SetStyle(vcl::bsClear);
    canvas->TextOut(r.Left + ((r.Right - r.Left) - canvas->TextWidth(text)) / 2, r.Top, text);
    canvas->Brush()->SetStyle(vcl::bsSolid);
  }
}

void DrawCellShape(TCanvas* canvas, Integer x, Integer y, Integer w, Integer h, Byte shape, TColor brushColor,
                   TColor penColor) {
  // An unknown shape returns before the brush and pen are touched.
  if (shape > 18) return;
  canvas->Brush()->SetColor(brushColor);
  canvas->Pen()->SetColor(penColor);
  // These three are the equal-sided forms of 10, 0 and 9. The smaller side counts for both, and
  // the shape stays at the upper left instead of being centred.
  if ((shape == 1 || shape == 11 || shape == 12) && w != h) w = h = std::min(w, h);
  const Integer x2 = x + w, y2 = y + h, cx = x + w / 2, cy = y + h / 2;
  // Builds points in steps of 36 degrees clockwise from the top. Even steps lie on the outer
  // radius, odd ones at a third of it, so steps 0 to 9 give a star with five points.
  auto star = [&](std::initializer_list<int> steps) {
    std::vector<TPoint> points;
    for (int k : steps) {
      const double a = k * 36 * std::numbers::pi / 180;
      const bool outer = k % 2 == 0;
      const double rx = outer ? w / 2 : (w / 2) / 3.0;
      const double ry = outer ? h / 2 : (h / 2) / 3.0;
      points.push_back({cx + RoundInt(std::sin(a) * rx), cy - RoundInt(std::cos(a) * ry)});
    }
    canvas->Polygon(points);
  };
  switch (shape) {
    case 0:
    case 11:
      canvas->Rectangle(x + 1, y + 1, x2 - 1, y2 - 1);
      break;
    case 1:
    case 10:
      canvas->Ellipse(x, y, x2, y2);
      break;
    case 2:
      canvas->Polygon({{x2, y}, {x2, y2}, {x, cy}});
      break;
    case 3:
      canvas->Polygon({{x, y}, {x, y2}, {x2, cy}});
      break;
    case 4:
      canvas->Polygon({{x, y2}, {x2, y2}, {cx, y}});
      break;
    case 5:
      canvas->Polygon({{x, y}, {x2, y}, {cx, y2}});
      break;
    case 6:
      // Doubling the halved sizes keeps the diamond symmetric: a width of 11 puts the tips at x
      // and x + 10, both 5 from the middle.
      canvas->Polygon({{x, y + h / 2}, {x + w / 2, y}, {x + 2 * (w / 2), y + h / 2}, {x + w / 2, y + 2 * (h / 2)}});
      break;
    case 7:
      canvas->Rectangle(cx, y, cx + 1, y2);
      break;
    case 8:
      canvas->Rectangle(x, cy, x2, cy + 1);
      break;
    case 9:
    case 12:
      canvas->RoundRect(x, y, x2, y2, 10, 10);
      break;
    case 13:
      star({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
      break;
    case 14:
    case 15: {
      // An arrow up (14) or down (15). The width is made even for a centred tip, and the shaft
      // covers the middle half: a width of 21 gives we = 20 and q = 5, with the tip at 10 and the
      // shaft from 5 to 15.
      const Integer we = w - w % 2, q = we / 4;
      if (shape == 14)
        canvas->Polygon({{x, cy}, {x + we / 2, y}, {x + we, cy}, {x + 3 * q, cy}, {x + 3 * q, y2}, {x + q, y2}, {x + q, cy}});
      else
        canvas->Polygon({{x, cy}, {x + we / 2, y2}, {x + we, cy}, {x + 3 * q, cy}, {x + 3 * q, y}, {x + q, y}, {x + q, cy}});
      break;
    }
    case 16:
    case 17: {
      // The same arrow turned to the left (16) or right (17): here the height is made even, and
      // the head takes the half of the width at the tip.
      const Integer he = h - h % 2, g = he / 4;
      if (shape == 16)
        canvas->Polygon({{x, y + he / 2}, {cx, y}, {cx, y + g}, {x2, y + g}, {x2, y + 3 * g}, {cx, y + 3 * g}, {cx, y + he}});
      else
        canvas->Polygon({{x2, y + he / 2}, {cx, y}, {cx, y + g}, {x, y + g}, {x, y + 3 * g}, {cx, y + 3 * g}, {cx, y + he}});
      break;
    }
    case 18:
      // Step 0 is the top and step 5 the inner point straight below the centre, so these steps
      // outline the left half of the star, closed by an upright line.
      star({0, 5, 6, 7, 8, 9});
      break;
    default:
      break;
  }
}

void DrawTransparentBitmap(TCanvas* canvas, vcl::TBitmap* bitmap, TColor backgroundColor, const TRect& r) {
  if (bitmap == nullptr || bitmap->Width() <= 0 || bitmap->Height() <= 0) return;
  vcl::TBitmap temp;
  temp.SetSize(bitmap->Width(), bitmap->Height());
  const TRect all{0, 0, bitmap->Width(), bitmap->Height()};
  temp.Canvas()->Brush()->SetColor(backgroundColor);
  // The pixel in the upper left corner names the transparent colour, which the copy replaces by
  // backgroundColor. A bitmap whose corner belongs to the picture would lose that colour
  // throughout.
  temp.Canvas()->BrushCopy(all, bitmap, all, bitmap->Canvas()->Pixels(0, 0));
  // The size comes from the bitmap, not from r, of which only the upper left corner is used, so
  // nothing is stretched.
  canvas->CopyRect({r.Left, r.Top, r.Left + all.Right, r.Top + all.Bottom}, temp.Canvas(), all);
}

void RegisterGridResources();  // generated from resources/grid

namespace {
void LoadGridResource(vcl::TBitmap& bitmap, const AnsiString& name) {
  // The resources must be registered before the first load by name; call_once does it a single
  // time even when several threads draw at once.
  static std::once_flag once;
  std::call_once(once, RegisterGridResources);
  bitmap.LoadFromResourceName(vcl::HInstance, name);
}
}  // namespace

void DrawResourceBitmap(TCanvas* canvas, TColor backgroundColor, const TRect& r, const AnsiString& name) {
  vcl::TBitmap bitmap;
  LoadGridResource(bitmap, name);
  DrawTransparentBitmap(canvas, &bitmap, backgroundColor, r);
}

Integer ResourceBitmapWidth(const AnsiString& name) {
  vcl::TBitmap bitmap;
  LoadGridResource(bitmap, name);
  return bitmap.Width();
}

void DrawErrorUnderline(vcl::TControl*, TCanvas* canvas, const AnsiString& text, const TRect& r,
                        Integer verticalOffset, Integer first, Integer count) {
  const Integer length = rtl::Length(text);
  // Where a character starts on the line, and past the end of the text.
  auto position = [&](Integer index) -> Integer {
    // index counts the characters in front of the position, so index 0 is the start of the line.
    // Past the end there is no character to measure, and 4 extra pixels keep the mark visible
    // there.
    if (index >= length) return canvas->TextWidth(text) + 4;
    return canvas->TextWidth(rtl::Copy(text, 1, index));
  };
  const Integer p1 = position(std::max(first, 0));
  // The last marked character, inclusive: first 2 and count 3 mark the indexes 2 to 4.
  const Integer last = first + count - 1;
  const Integer p2 = last >= length ? canvas->TextWidth(text) + 4 : position(last);
  canvas->Pen()->SetColor(0x0000FF);
  canvas->Pen()->SetWidth(2);
  canvas->MoveTo(r.Left + p1, r.Top + verticalOffset + 3);
  // d switches between 0 and 3 with every 3 pixels of x, which makes the zigzag.
  Integer d = 0;
  Integer x = p1;
  for (; x <= p2; x += 3) {
    canvas->LineTo(r.Left + x + 3, r.Top + verticalOffset + d);
    d = d == 0 ? 3 : 0;
  }
  canvas->LineTo(r.Left + x + 3, r.Top + verticalOffset + (d == 0 ? 3 : 0));
  // A width of 2 left on the pen would thicken later lines.
  canvas->Pen()->SetWidth(1);
}

void DrawComboButton(TCanvas* canvas, vcl::HWND, const TRect& rect, bool themed, Integer) {
  // The button is 17 pixels wide, set 2 in from the right edge and 1 from top and bottom. The
  // window and the last argument have no influence on it.
  TRect r{rect.Right - 17 - 2, rect.Top + 1, rect.Right - 2, rect.Bottom - 1};
  if (themed)
    canvas->DrawThemePart("combobox", vcl::CP_DROPDOWNBUTTON, 1, r, nullptr);
  else
    canvas->DrawFrameControl(r, vcl::DFC_SCROLL, vcl::DFCS_FLAT | vcl::DFCS_SCROLLCOMBOBOX);
}

void DrawSpinButtons(TCanvas* canvas, vcl::HWND, const TRect& rect, bool themed, Integer) {
  const TRect r{rect.Right - 15 - 1, rect.Top - 1, rect.Right - 1, rect.Bottom - 1};
  const Integer middle = r.Top + (r.Bottom - r.Top) / 2;
  TRect up{r.Left, r.Top, r.Right, middle};
  if (themed) {
    TRect down{r.Left, middle, r.Right, r.Bottom};
    canvas->DrawThemePart("spin", vcl::SPNP_UP, 1, up, nullptr);
    canvas->DrawThemePart("spin", vcl::SPNP_DOWN, 1, down, nullptr);
  } else {
    // Classic buttons leave one row free between the halves, whereas the themed ones meet at the
    // middle.
    TRect down{r.Left, middle + 1, r.Right, r.Bottom};
    canvas->DrawFrameControl(up, vcl::DFC_SCROLL, vcl::DFCS_FLAT | vcl::DFCS_SCROLLUP);
    canvas->DrawFrameControl(down, vcl::DFC_SCROLL, vcl::DFCS_FLAT | vcl::DFCS_SCROLLDOWN);
  }
}

void DrawDropTriangle(TCanvas* canvas, Integer x, Integer y, TColor color) {
  SolidColors(canvas, color);
  // Points down: 6 pixels wide at y, with its tip 3 below, centred on x.
  canvas->Polygon({{x - 3, y}, {x + 3, y}, {x, y + 3}});
}

// --- layered windows ---

namespace {

// The export of user32 by name, or null; the module stays loaded while the
// call runs.
template <typename F>
struct User32Export {
  explicit User32Export(const char* name) : module(vcl::LoadLibrary("USER32.DLL")) {
    // function stays null when the library or the export cannot be found, so callers test it
    // before the call.
    if (module != 0) function = reinterpret_cast<F>(vcl::GetProcAddress(module, name));
  }
  ~User32Export() {
    if (module != 0) vcl::FreeLibrary(module);
  }
  vcl::HMODULE module;
  F function = nullptr;
};

}  // namespace

bool CallUpdateLayeredWindow(vcl::HWND wnd, TCanvas* dcDst, const vcl::TPoint* pptDst, const vcl::TSize* psize,
                             TCanvas* dcSrc, const vcl::TPoint* pptSrc, TColor key,
                             const vcl::BLENDFUNCTION* blend, Cardinal flags) {
  // This object must live until the call has returned, because its destructor releases the module
  // that holds the function.
  User32Export<decltype(&vcl::UpdateLayeredWindow)> update("UpdateLayeredWindow");
  // A system without this export counts as success, so true does not prove that the window was
  // updated.
  if (update.function == nullptr) return true;
  return update.function(wnd, dcDst, pptDst, psize, dcSrc, pptSrc, key, blend, flags);
}

bool CallSetLayeredWindowAttributes(vcl::HWND wnd, TColor key, Byte alpha, Cardinal flags) {
  User32Export<decltype(&vcl::SetLayeredWindowAttributes)> set("SetLayeredWindowAttributes");
  if (set.function == nullptr) return true;
  return set.function(wnd, key, alpha, flags);
}

}  // namespace grid
