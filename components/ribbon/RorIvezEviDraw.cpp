// The toolbar unit's drawing routines (see RorIvezEviDraw.h).
#include "ribbon/RorIvezEviDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "ribbon/LumDWM.h"
#include "rtl/SystemInfo.h"
#include "vcl/Menus.h"
#include "vcl/Pictures.h"

namespace ribbon {

namespace {

// Does the colour arithmetic and draws the shapes that toolbars are made of. DrawStepGradient has
// StepBands cut one side into coloured bands, then paints them or copies a picture of them kept
// from an earlier call. The GDI+ outlines build a path and stroke it with an opaque pen, while the
// canvas glyphs set the pen's colour and draw plain lines. Between calls the code itself holds
// just the per-thread list of gradient pictures. Canvas pens and brushes are not put back, so a
// caller must set its own colours before drawing on.
void RibbonLine(vcl::TCanvas* c, int x1, int y1, int x2, int y2) {
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}

void RibbonPolyline(vcl::TCanvas* c, std::initializer_list<vcl::TPoint> points) {
  auto it = points.begin();
  c->MoveTo(it->X, it->Y);
  for (++it; it != points.end(); ++it) c->LineTo(it->X, it->Y);
}

// Rounding to the nearest, halves to the even neighbour.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

int RibbonPageMargin() { return controls::GetGlobalWin7ScenicRibbon() ? 0 : 4; }

int RibbonCornerRadius() { return controls::GetGlobalWin7ScenicRibbon() ? 0 : 3; }

bool IsComCtl6() {
  rtl::Cardinal handle = 0;
  const rtl::Cardinal size = rtl::GetFileVersionInfoSize("COMCTL32.DLL", &handle);
  if (size == 0) return false;
  std::vector<uint8_t> block(size);
  if (!rtl::GetFileVersionInfo("COMCTL32.DLL", handle, size, block.data())) return false;
  void* value = nullptr;
  rtl::Cardinal length = 0;
  if (!rtl::VerQueryValue(block.data(), "\\", &value, &length) || !value) return false;
  const auto* info = static_cast<const rtl::VS_FIXEDFILEINFO*>(value);
  // The high word of dwFileVersionMS is the major version: 0x00050052 (5.82) gives 5 and false,
  // 0x00060000 gives 6 and true. A failure at an earlier step also answers false.
  return ((info->dwFileVersionMS >> 16) & 0xFF) > 5;
}

bool IsCompositionEnabled() {
  bool on = false;
  return DwmIsCompositionEnabled(&on) == vcl::S_OK && on;
}

vcl::TColor MixColors(vcl::TColor Color1, vcl::TColor Color2, int Percent) {
  if (Percent >= 100) return Color1;
  if (Percent <= 0) return Color2;
  const vcl::TColor c1 = vcl::ColorToRGB(Color1), c2 = vcl::ColorToRGB(Color2);
  const double p = Percent / 100.0;
  // 25 per cent of 200 with 100 gives 50 + 75 = 125. Ties go to the even neighbour, so half of 2
  // and half of 3, which is 2.5, gives 2.
  auto mix = [p](int a, int b) { return std::min(255, RoundEven(p * a + (1 - p) * b)); };
  return vcl::RGB(static_cast<uint8_t>(mix(vcl::GetRValue(c1), vcl::GetRValue(c2))),
                  static_cast<uint8_t>(mix(vcl::GetGValue(c1), vcl::GetGValue(c2))),
                  static_cast<uint8_t>(mix(vcl::GetBValue(c1), vcl::GetBValue(c2))));
}

vcl::TColor ShadeColor(vcl::TColor Color, int Percent) {
  const vcl::TColor c = vcl::ColorToRGB(Color);
  // Lightening a bright channel stops at full brightness: wrapping round
  // would turn a light shadow line into a dark or coloured one.
  auto shade = [Percent](int v) {
    // A positive Percent darkens and a negative one lightens: 20 takes 200 to 160, while -20 takes
    // 240 to 288, which is held at 255 (cut to a byte it would be 32).
    return static_cast<uint8_t>(std::clamp(RoundEven(v * (100 - Percent) / 100.0), 0, 255));
  };
  return vcl::RGB(shade(vcl::GetRValue(c)), shade(vcl::GetGValue(c)), shade(vcl::GetBValue(c)));
}

vcl::TColor DimColor(vcl::TColor Color, int Percent) {
  const vcl::TColor c = vcl::ColorToRGB(Color);
  // The factor is capped at 100, so a positive Percent never brightens a non-zero channel; it only
  // lifts the zero ones: 20 turns (0, 100, 200) into (20, 100, 200). With -10 the factor is 90,
  // and 255 becomes 229.5, rounded to 230. A Percent from -100 to 255 keeps each result within a
  // byte.
  const int f = std::min(100, Percent + 100);
  auto dim = [Percent, f](int v) -> uint8_t {
    if (v == 0) return static_cast<uint8_t>(Percent >= 0 ? Percent : 0);
    return static_cast<uint8_t>(RoundEven(v * f / 100.0));
  };
  return vcl::RGB(dim(vcl::GetRValue(c)), dim(vcl::GetGValue(c)), dim(vcl::GetBValue(c)));
}

vcl::ARGB OpaqueARGB(vcl::TColor Color) {
  const vcl::TColor c = vcl::ColorToRGB(Color);
  return controls::MakeOpaqueARGB(vcl::GetRValue(c), vcl::GetGValue(c), vcl::GetBValue(c));
}

void CenterRect(vcl::TRect& Rect, int W, int H) {
  // Right and Bottom come first because they need the old Left and Top. Left and Top are then
  // counted back from them, so the size is exactly W x H even when the halving rounds: 10 to 30
  // with W = 7 gives Right 23 and Left 16. A size larger than the old rectangle sticks out on both
  // sides.
  Rect.Right = (Rect.Left + Rect.Right + W) / 2;
  Rect.Bottom = (Rect.Top + Rect.Bottom + H) / 2;
  Rect.Left = Rect.Right - W;
  Rect.Top = Rect.Bottom - H;
}

namespace {

// The bands of a stepped gradient along one side: where each starts and
// ends (in pixels from the rectangle's start, 16 bits wide as the
// positions on the rectangle are) and its colour, in the order they are
// drawn.
struct TStepBand {
  // To is exclusive, and lies past the next band's start where bands overlap.
  int From, To;
  vcl::TColor Color;
};

// Band i starts at the rounded i * size and takes the start colour plus i steps, so ToColor itself
// is not reached. For Length 99 and 4 steps, size is 24.75 and the bands are 0-26, 25-51, 50-76
// and 74-100; a channel going from 0 to 200 takes 0, 50, 100 and 150. Steps is a divisor, which is
// why the caller turns 0 into 1.
std::vector<TStepBand> StepBands(vcl::TColor FromColor, vcl::TColor ToColor, int Steps, int Length,
                                 bool Overdrawn) {
  const vcl::TColor from = vcl::ColorToRGB(FromColor), to = vcl::ColorToRGB(ToColor);
  const int r0 = vcl::GetRValue(from), g0 = vcl::GetGValue(from), b0 = vcl::GetBValue(from);
  const double dr = (vcl::GetRValue(to) - r0) / static_cast<double>(Steps);
  const double dg = (vcl::GetGValue(to) - g0) / static_cast<double>(Steps);
  const double db = (vcl::GetBValue(to) - b0) / static_cast<double>(Steps);
  const double size = Length / static_cast<double>(Steps);
  // The band counter is 16 bits wide, as are the band positions.
  const uint16_t count = static_cast<uint16_t>(Steps);
  auto start = [&](uint16_t i) { return static_cast<int16_t>(RoundEven(i * size)); };
  std::vector<TStepBand> bands;
  for (uint16_t i = 0; i < count; ++i) {
    // With more steps than pixels, bands that start where the next starts
    // are covered by it whole (every band is as long): only the last of
    // them shows, so only it is drawn.
    if (Overdrawn && i + 1 < count && start(static_cast<uint16_t>(i + 1)) == start(i)) continue;
    const vcl::TColor band = vcl::RGB(static_cast<uint8_t>(r0 + RoundEven(i * dr)),
                                      static_cast<uint8_t>(g0 + RoundEven(i * dg)),
                                      static_cast<uint8_t>(b0 + RoundEven(i * db)));
    bands.push_back({start(i), start(i) + RoundEven(size) + 1, band});
  }
  return bands;
}

void DrawBands(vcl::TCanvas* Canvas, const std::vector<TStepBand>& Bands, const vcl::TRect& Rect, bool Horizontal) {
  for (const TStepBand& b : Bands) {
    // Rectangle draws its edge with the pen and its inside with the brush, so both need the band's
    // colour.
    Canvas->Pen()->SetColor(b.Color);
    Canvas->Brush()->SetColor(b.Color);
    // The start is narrowed to 16 bits after the rectangle's own offset is added. The far end is
    // then counted from the narrowed start, so the band keeps its length.
    const int start = static_cast<int16_t>((Horizontal ? Rect.Left : Rect.Top) + b.From);
    if (Horizontal)
      Canvas->Rectangle(start, Rect.Top, start + b.To - b.From, Rect.Bottom);
    else
      Canvas->Rectangle(Rect.Left, start, Rect.Right, start + b.To - b.From);
  }
}

// Whether the bands, drawn in turn, cover exactly [0, Length): then a
// picture of them stands for them pixel for pixel.
bool BandsCoverExactly(const std::vector<TStepBand>& Bands, int Length) {
  // covered is the end of the unbroken run painted so far, and a band starting beyond it would
  // leave a gap. A side of 6 pixels in 2 steps gives the bands 0-3 and 2-5: the last pixel stays
  // unpainted, so the answer is false and the bands must be drawn straight onto the canvas.
  int covered = 0;
  for (const TStepBand& b : Bands) {
    if (b.From < 0 || b.To > Length || b.From > covered) return false;
    covered = std::max(covered, b.To);
  }
  return covered == Length;
}

// Pictures of the stepped gradients drawn lately. A toolbar paints its
// gradient behind every button that changes (the pointer entering it), a
// band at a time; its picture is one copy.
struct TKeptGradient {
  // The colours are stored resolved, so a system colour that changes its value makes a new key
  // instead of finding the old picture.
  vcl::TColor From, To;
  int Steps, Width, Height;
  bool Horizontal;
  // Shared, because entries are handed out as copies: a picture stays alive for whoever is drawing
  // it even after its entry leaves the list.
  std::shared_ptr<vcl::TBitmap> Picture;
  // Lets a found picture leave the pen and brush in the right colour without working out the bands
  // again.
  vcl::TColor Last;  // the last band's colour
};

std::vector<TKeptGradient>& KeptGradients() {
  // Each thread has its own list, so no lock is needed and bitmaps are not shared between threads
  // through it.
  thread_local std::vector<TKeptGradient> kept;  // newest last
  return kept;
}

// The kept picture of the gradient the key names, its Picture null when
// there is none.
TKeptGradient FindKeptGradient(const TKeptGradient& key) {
  std::vector<TKeptGradient>& kept = KeptGradients();
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->From == key.From && it->To == key.To && it->Steps == key.Steps && it->Width == key.Width &&
        it->Height == key.Height && it->Horizontal == key.Horizontal) {
      // The copy is taken before the rotation, which puts another entry in this place.
      const TKeptGradient found = *it;
      // Moving the entry just used to the end keeps the list in order of last use, so the front
      // one is the right one to drop.
      std::rotate(it, it + 1, kept.end());
      return found;
    }
  return key;
}

TKeptGradient KeepGradient(TKeptGradient key, const std::vector<TStepBand>& Bands) {
  constexpr size_t kMostKept = 24;
  key.Picture = std::make_shared<vcl::TBitmap>(key.Width, key.Height);
  // The picture is drawn from (0, 0), which makes it independent of where the gradient sits: the
  // same key serves a rectangle of that size anywhere.
  DrawBands(key.Picture->Canvas(), Bands, vcl::TRect{0, 0, key.Width, key.Height}, key.Horizontal);
  // Needs at least one band; DrawStepGradient returns before this when there are none.
  key.Last = Bands.back().Color;
  std::vector<TKeptGradient>& kept = KeptGradients();
  // Entries are added one at a time, so dropping the front one at the limit keeps the list at 24
  // or fewer.
  if (kept.size() == kMostKept) kept.erase(kept.begin());
  kept.push_back(key);
  return key;
}

}  // namespace

void DrawStepGradient(vcl::TCanvas* Canvas, vcl::TColor FromColor, vcl::TColor ToColor, int Steps, vcl::TRect Rect,
                      bool Horizontal) {
  if (Steps == 0) Steps = 1;
  const int width = Rect.Right - Rect.Left, height = Rect.Bottom - Rect.Top;
  // The bands are laid over one pixel less than the side is long, each one
  // pixel longer than its step.
  const int length = (Horizontal ? width : height) - 1;
  // (A band drawn through a raster operation would mix with the next.)
  const bool overdrawn = Canvas->Pen()->Mode() == vcl::pmCopy;
  // A plain band is one opaque fill of its colour: a canvas bound to
  // pixels takes a picture of the bands instead, when the picture covers
  // just what they cover (a picture is kept only then).
  vcl::TPen* pen = Canvas->Pen();
  vcl::TBrush* brush = Canvas->Brush();
  constexpr int kMostPixels = 128 * 1024;
  // Each test shuts out a case where a copied picture might not match the bands, or would be too
  // large to keep. The area limit is 131072 pixels, for example 512 x 256. The position limits
  // matter because DrawBands narrows each start to 16 bits, which would wrap beyond 32767 while a
  // copied picture would not.
  const bool plain = overdrawn && (pen->Style() == vcl::psSolid || pen->Style() == vcl::psInsideFrame) &&
                     (brush->Style() == vcl::bsSolid || brush->Style() == vcl::bsClear) && width > 0 &&
                     height > 0 && width * height <= kMostPixels && length < INT16_MAX &&
                     (Horizontal ? Rect.Left : Rect.Top) >= INT16_MIN &&
                     (Horizontal ? Rect.Right : Rect.Bottom) <= INT16_MAX && !Canvas->ClipRect().IsEmpty() &&
                     Canvas->Surface();
  TKeptGradient kept{vcl::ColorToRGB(FromColor), vcl::ColorToRGB(ToColor), Steps, width, height, Horizontal,
                     nullptr, vcl::clNone};
  // Until a picture is found, kept is just the search key; a miss hands the key back with its
  // Picture null.
  if (plain) kept = FindKeptGradient(kept);
  if (!kept.Picture) {
    const std::vector<TStepBand> bands = StepBands(FromColor, ToColor, Steps, length, overdrawn);
    // The band count is cut to 16 bits, so a Steps of 65536 gives no bands and nothing is drawn.
    if (bands.empty()) return;
    // StepBands works with one pixel less than the side, so the whole side to be covered is length
    // + 1.
    if (!plain || !BandsCoverExactly(bands, length + 1)) {
      DrawBands(Canvas, bands, Rect, Horizontal);
      return;
    }
    kept = KeepGradient(kept, bands);
  }
  Canvas->Draw(Rect.Left, Rect.Top, kept.Picture.get());
  // The canvas is left as the bands leave it.
  pen->SetColor(kept.Last);
  brush->SetColor(kept.Last);
}

void DrawRoundRect(controls::TGPGraphics* Graphics, controls::TGPPen* Pen, float X, float Y, float W, float H,
                   float R) {
  controls::TGPGraphicsPath path;
  // The straight lines stop short of the arcs, and the path joins each end to the next start by
  // itself. With W = 20 and R = 3 the top line ends at X + 14 and the arc begins at X + 17. Angles
  // run clockwise from the right, so 270 is the top of the corner's circle.
  path.AddLine(X + R, Y, X + W - 2 * R, Y);
  path.AddArc(X + W - 2 * R, Y, 2 * R, 2 * R, 270, 90);
  path.AddLine(X + W, Y + R, X + W, Y + H - 2 * R);
  path.AddArc(X + W - 2 * R, Y + H - 2 * R, 2 * R, 2 * R, 0, 90);
  path.AddLine(X + W - 2 * R, Y + H, X + R, Y + H);
  path.AddArc(X, Y + H - 2 * R, 2 * R, 2 * R, 90, 90);
  path.AddLine(X, Y + H - 2 * R, X, Y + R);
  path.AddArc(X, Y, 2 * R, 2 * R, 180, 90);
  path.CloseFigure();
  Graphics->DrawPath(Pen, &path);
}

void DrawSolidRoundRect(controls::TGPGraphics* Graphics, vcl::TColor Color, float X, float Y, float W, float H,
                        float R) {
  controls::TGPPen pen(OpaqueARGB(Color));
  DrawRoundRect(Graphics, &pen, X, Y, W, H, R);
}

void DrawDottedRoundRect(controls::TGPGraphics* Graphics, vcl::TColor Color, float X, float Y, float W, float H,
                         float R) {
  controls::TGPPen pen(OpaqueARGB(Color));
  pen.SetDashStyle(vcl::DashStyleDot);
  DrawRoundRect(Graphics, &pen, X, Y, W, H, R);
}

void DrawRectPath(controls::TGPGraphics* Graphics, controls::TGPPen* Pen, float X, float Y, float W, float H) {
  controls::TGPGraphicsPath path;
  path.AddLine(X, Y, X + W, Y);
  path.AddLine(X + W, Y, X + W, Y + H);
  path.AddLine(X + W, Y + H, X, Y + H);
  // Closing the figure draws the left side.
  path.CloseFigure();
  Graphics->DrawPath(Pen, &path);
}

void DrawRectOutline(controls::TGPGraphics* Graphics, vcl::TCanvas* Canvas, vcl::TColor Color,
                     const vcl::TRect& Rect) {
  if (!Graphics && !Canvas) return;
  std::unique_ptr<controls::TGPGraphics> own;
  // A graphics made here lives until the function returns. One passed in by the caller keeps its
  // own smoothing mode.
  if (!Graphics) {
    own = std::make_unique<controls::TGPGraphics>(Canvas);
    own->SetSmoothingMode(vcl::SmoothingModeAntiAlias);
    Graphics = own.get();
  }
  controls::TGPPen pen(OpaqueARGB(Color));
  controls::TGPGraphicsPath path;
  // The lines run through Right and Bottom themselves, one pixel beyond what a fill of the same
  // rectangle covers.
  path.AddLine(Rect.Left, Rect.Top, Rect.Right, Rect.Top);
  path.AddLine(Rect.Right, Rect.Top, Rect.Right, Rect.Bottom);
  path.AddLine(Rect.Right, Rect.Bottom, Rect.Left, Rect.Bottom);
  path.CloseFigure();
  Graphics->DrawPath(&pen, &path);
}

void DrawVistaGradient(vcl::TCanvas* Canvas, const vcl::TRect& Rect, int SplitHeight, vcl::TColor Color,
                       vcl::TColor ColorTo, vcl::TColor ColorMirror, vcl::TColor ColorMirrorTo, vcl::TColor BorderColor,
                       int Radius) {
  // The upper part reaches one row into the lower one, which is drawn second and covers that row.
  // With Top 0, SplitHeight 10 and Bottom 22, the upper part spans rows 0 to 10 and the lower part
  // rows 10 to 21, so no gap can show at the split.
  DrawStepGradient(Canvas, Color, ColorTo, 40, vcl::TRect{Rect.Left, Rect.Top, Rect.Right, Rect.Top + SplitHeight + 1},
                   false);
  DrawStepGradient(Canvas, ColorMirror, ColorMirrorTo, 40,
                   vcl::TRect{Rect.Left, Rect.Top + SplitHeight, Rect.Right, Rect.Bottom}, false);
  if (BorderColor == vcl::clNone) return;
  controls::TGPGraphics graphics(Canvas);
  graphics.SetSmoothingMode(vcl::SmoothingModeAntiAlias);
  controls::TGPPen pen(OpaqueARGB(BorderColor));
  // One less than the size, because the outline runs through X + W and Y + H: for 0 to 50 the
  // right side falls on column 49, the last one inside.
  const float w = Rect.Right - Rect.Left - 1, h = Rect.Bottom - Rect.Top - 1;
  // With a radius of 0 the corner arcs would have empty boxes, so the plain rectangle path is
  // used.
  if (Radius > 0)
    DrawRoundRect(&graphics, &pen, Rect.Left, Rect.Top, w, h, Radius);
  else
    DrawRectPath(&graphics, &pen, Rect.Left, Rect.Top, w, h);
}

void DrawSmallDropArrow(controls::TGPGraphics* Graphics, vcl::TCanvas* Canvas, vcl::TColor Color, vcl::TPoint P) {
  if (!Graphics && !Canvas) return;
  std::unique_ptr<controls::TGPGraphics> own;
  if (!Graphics) {
    own = std::make_unique<controls::TGPGraphics>(Canvas);
    own->SetSmoothingMode(vcl::SmoothingModeAntiAlias);
    Graphics = own.get();
  }
  controls::TGPPen pen(OpaqueARGB(Color));
  controls::TGPGraphicsPath path;
  const float x = P.X, y = P.Y;
  // The three rows form one figure: the path links each row's end to the next row's start, and
  // closing it leads from the tip back to (x, y). The last row is a single point, the tip.
  path.AddLine(x, y, x + 5, y);
  path.AddLine(x + 1, y + 1, x + 4, y + 1);
  path.AddLine(x + 2, y + 2, x + 2, y + 2);
  path.CloseFigure();
  Graphics->DrawPath(&pen, &path);
}

void DrawArcPath(controls::TGPGraphics* Graphics, controls::TGPPen* Pen, float X, float Y, float W, float H,
                 float StartAngle, float SweepAngle, bool Close) {
  controls::TGPGraphicsPath path;
  path.AddArc(X, Y, W, H, StartAngle, SweepAngle);
  // Closing adds the straight chord from the arc's end to its start.
  if (Close) path.CloseFigure();
  Graphics->DrawPath(Pen, &path);
}

void DrawPathLine(controls::TGPGraphics* Graphics, controls::TGPPen* Pen, float X, float Y, float DX, float DY) {
  controls::TGPGraphicsPath path;
  path.AddLine(X, Y, X + DX, Y + DY);
  // Closing leads back over the same line, so its ends are drawn as joins and not as open line
  // ends.
  path.CloseFigure();
  Graphics->DrawPath(Pen, &path);
}

namespace {

void RibbonStrokeLine(controls::TGPGraphics* g, vcl::TColor color, float x1, float y1, float x2, float y2) {
  controls::TGPPen pen(OpaqueARGB(color));
  controls::TGPGraphicsPath path;
  path.AddLine(x1, y1, x2, y2);
  g->DrawPath(&pen, &path);
}

// The left edge of a middle or right segment: shaded full height, or the
// light inset line.
void RibbonSegmentLeftEdge(controls::TGPGraphics* g, vcl::TColor color, float X, float Y, float H, bool Shaded) {
  // The light line is white at 90 per cent, (230, 230, 230), and stops 2 pixels short of the top
  // and bottom.
  if (Shaded)
    RibbonStrokeLine(g, DimColor(color, -5), X, Y, X, Y + H);
  else
    RibbonStrokeLine(g, DimColor(vcl::clWhite, -10), X, Y + 2, X, Y + H - 2);
}

}  // namespace

void DrawLeftButtonFrame(controls::TGPGraphics* Graphics, vcl::TColor Color, float X, float Y, float W, float H,
                         float R) {
  controls::TGPPen pen(OpaqueARGB(Color));
  controls::TGPGraphicsPath path;
  // The path runs from the bottom right round the left side to the top right and is left open.
  // Closing it would draw the right side in the full colour, but that side is stroked separately
  // at 95 per cent, so a channel of 200 becomes 190.
  path.AddLine(X + W, Y + H, X + R, Y + H);
  path.AddArc(X, Y + H - 2 * R, 2 * R, 2 * R, 90, 90);
  path.AddLine(X, Y + H - 2 * R, X, Y + R);
  path.AddArc(X, Y, 2 * R, 2 * R, 180, 90);
  path.AddLine(X + R, Y, X + W, Y);
  Graphics->DrawPath(&pen, &path);
  RibbonStrokeLine(Graphics, DimColor(Color, -5), X + W, Y, X + W, Y + H);
}

void DrawMiddleButtonFrame(controls::TGPGraphics* Graphics, vcl::TColor Color, float X, float Y, float W, float H,
                           float, bool Shaded) {
  // Top and bottom start one pixel left of X, so they reach into the column before this segment.
  // The sides are drawn after them and win where they meet. The radius is not read, as this frame
  // has no round corners.
  RibbonStrokeLine(Graphics, Color, X - 1, Y + H, X + W, Y + H);
  RibbonStrokeLine(Graphics, Color, X - 1, Y, X + W, Y);
  RibbonStrokeLine(Graphics, DimColor(Color, -5), X + W, Y, X + W, Y + H);
  RibbonSegmentLeftEdge(Graphics, Color, X, Y, H, Shaded);
}

void DrawRightButtonFrame(controls::TGPGraphics* Graphics, vcl::TColor Color, float X, float Y, float W, float H,
                          float R, bool Shaded) {
  controls::TGPPen pen(OpaqueARGB(Color));
  controls::TGPGraphicsPath path;
  // The path begins at the top left and is not closed, which leaves the left side to
  // RibbonSegmentLeftEdge and its two styles.
  path.AddLine(X, Y, X + W - 2 * R, Y);
  path.AddArc(X + W - 2 * R, Y, 2 * R, 2 * R, 270, 90);
  path.AddLine(X + W, Y + R, X + W, Y + H - 2 * R);
  path.AddArc(X + W - 2 * R, Y + H - 2 * R, 2 * R, 2 * R, 0, 90);
  path.AddLine(X + W, Y + H, X, Y + H);
  Graphics->DrawPath(&pen, &path);
  RibbonSegmentLeftEdge(Graphics, Color, X, Y, H, Shaded);
}

void DrawCloseGlyph(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TColor Color, int Size) {
  // In a 20 x 20 rectangle with Size 8 the slack is 12, so the cross starts 4 pixels in from the
  // left and top, with the larger part of the slack to its right and below.
  const int dx = (Rect.Right - Rect.Left - Size) / 3, dy = (Rect.Bottom - Rect.Top - Size) / 3;
  const int x0 = Rect.Left + dx, y0 = Rect.Top + dy;
  Canvas->Pen()->SetColor(Color);
  RibbonLine(Canvas, x0, y0 + Size, x0 + Size + 1, y0);
  RibbonLine(Canvas, x0 + 1, y0 + Size, x0 + Size, y0);
  RibbonLine(Canvas, x0, y0 + 1, x0 + Size + 1, y0 + Size + 1);
  RibbonLine(Canvas, x0 + 1, y0 + 1, x0 + Size, y0 + Size + 1);
}

void DrawRestoreGlyph(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TColor Color, bool Horizontal) {
  Canvas->Pen()->SetColor(Color);
  if (Horizontal) {
    // The glyph shows two overlapping windows. Of the back one only the top and right side are
    // drawn, the parts that the front one leaves in view.
    const int l = Rect.Left + (Rect.Right - Rect.Left - 8) / 3, t = Rect.Top + (Rect.Bottom - Rect.Top - 8) / 3;
    RibbonLine(Canvas, l + 2, t, l + 8, t);
    RibbonLine(Canvas, l + 2, t + 1, l + 8, t + 1);
    RibbonLine(Canvas, l + 8, t, l + 8, t + 6);
    RibbonLine(Canvas, l, t + 3, l + 7, t + 3);
    RibbonLine(Canvas, l, t + 4, l + 7, t + 4);
    // The polyline leaves out its last point, (l + 6, t + 4), but the title line above has already
    // painted it.
    RibbonPolyline(Canvas, {{l, t + 4}, {l, t + 8}, {l + 6, t + 8}, {l + 6, t + 4}});
    return;
  }
  // The vertical form turns the windows on their side, with upright title bars, and is placed from
  // the top right corner without any centring.
  const int r = Rect.Right, t = Rect.Top;
  RibbonLine(Canvas, r - 5, t + 2, r - 5, t + 8);
  RibbonLine(Canvas, r - 6, t + 2, r - 6, t + 8);
  RibbonLine(Canvas, r - 5, t + 8, r - 11, t + 8);
  RibbonLine(Canvas, r - 8, t, r - 8, t + 7);
  RibbonLine(Canvas, r - 9, t, r - 9, t + 7);
  RibbonPolyline(Canvas, {{r - 9, t}, {r - 13, t}, {r - 13, t + 6}, {r - 9, t + 6}});
}

void DrawMaximizeGlyph(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TColor Color, bool Horizontal) {
  Canvas->Pen()->SetColor(Color);
  if (Horizontal) {
    const int l = Rect.Left + (Rect.Right - Rect.Left - 8) / 3, d = (Rect.Bottom - Rect.Top - 8) / 3;
    const int top = Rect.Top + d;
    // The end point is left out, so this covers l to l + 8, the full width of the frame below. Two
    // such lines make the thick title bar.
    RibbonLine(Canvas, l, top + 1, l + 9, top + 1);
    RibbonLine(Canvas, l, top + 2, l + 9, top + 2);
    RibbonPolyline(Canvas, {{l, top + 2}, {l, top + 8}, {l + 8, top + 8}, {l + 8, top + 2}});
    return;
  }
  const int r = Rect.Right, t = Rect.Top;
  // These are the same strokes as the front window in DrawRestoreGlyph's vertical form; change
  // both together to keep the glyphs in line.
  RibbonLine(Canvas, r - 8, t, r - 8, t + 7);
  RibbonLine(Canvas, r - 9, t, r - 9, t + 7);
  RibbonPolyline(Canvas, {{r - 9, t}, {r - 13, t}, {r - 13, t + 6}, {r - 9, t + 6}});
}

void DrawMinimizeGlyph(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TColor Color, bool Horizontal) {
  Canvas->Pen()->SetColor(Color);
  if (Horizontal) {
    const int l = Rect.Left + (Rect.Right - Rect.Left - 6) / 3, t = Rect.Top + (Rect.Bottom - Rect.Top) / 2;
    RibbonLine(Canvas, l, t, l + 6, t);
    RibbonLine(Canvas, l, t + 1, l + 6, t + 1);
    return;
  }
  // The vertical bar stands at the rectangle's top left corner, 2 pixels wide and 6 long, and
  // ignores the rectangle's size.
  RibbonLine(Canvas, Rect.Left, Rect.Top, Rect.Left, Rect.Top + 6);
  RibbonLine(Canvas, Rect.Left + 1, Rect.Top, Rect.Left + 1, Rect.Top + 6);
}

// Inside this function the ShadeColor parameter hides the function of that name. The arrow's rows
// (columns when it points right) are 5, 3 and 1 pixels long; for the down arrow, the shade pixels
// sit directly under its stepped lower edge.
void DrawDropArrow(vcl::TCanvas* Canvas, vcl::TPoint P, vcl::TColor Color, vcl::TColor ShadeColor, bool Down) {
  const int x = P.X, y = P.Y;
  Canvas->Pen()->SetColor(Color);
  if (Down) {
    RibbonLine(Canvas, x, y, x + 5, y);
    RibbonLine(Canvas, x + 1, y + 1, x + 4, y + 1);
    Canvas->SetPixels(x + 2, y + 2, Color);
    for (vcl::TPoint s : {vcl::TPoint{x, y + 1}, vcl::TPoint{x + 4, y + 1}, vcl::TPoint{x + 1, y + 2},
                          vcl::TPoint{x + 3, y + 2}, vcl::TPoint{x + 2, y + 3}})
      Canvas->SetPixels(s.X, s.Y, ShadeColor);
    return;
  }
  RibbonLine(Canvas, x, y, x, y + 5);
  RibbonLine(Canvas, x + 1, y + 1, x + 1, y + 4);
  Canvas->SetPixels(x + 2, y + 2, Color);
  for (vcl::TPoint s : {vcl::TPoint{x + 2, y + 1}, vcl::TPoint{x + 1, y + 4}, vcl::TPoint{x + 3, y + 2}})
    Canvas->SetPixels(s.X, s.Y, ShadeColor);
}

void DrawEtchedLine(vcl::TCanvas* Canvas, vcl::TPoint P1, vcl::TPoint P2, bool Raised, bool Horizontal) {
  const vcl::TColor first = Raised ? vcl::clWhite : vcl::clBtnShadow;
  const vcl::TColor second = Raised ? vcl::clBtnShadow : vcl::clWhite;
  Canvas->Pen()->SetColor(first);
  if (Horizontal) {
    // This polyline leaves out its last point, which is where the second one starts, so that
    // corner takes the second colour. The vertical form below works the same way.
    RibbonPolyline(Canvas, {{P1.X - 1, P1.Y - 1}, {P2.X - 1, P2.Y}, {P2.X + 1, P2.Y}});
    Canvas->Pen()->SetColor(second);
    RibbonPolyline(Canvas, {{P2.X + 1, P2.Y}, {P2.X + 1, P1.Y}, {P2.X - 1, P1.Y}});
    return;
  }
  RibbonPolyline(Canvas, {{P1.X - 1, P1.Y + 1}, {P1.X - 1, P1.Y - 1}, {P2.X + 1, P2.Y - 1}});
  Canvas->Pen()->SetColor(second);
  RibbonPolyline(Canvas, {{P2.X + 1, P2.Y - 1}, {P2.X + 1, P2.Y + 1}, {P1.X, P1.Y + 1}});
}

void DrawVerticalHotkeyText(vcl::TCanvas* Canvas, const rtl::AnsiString& Text, vcl::TPoint P) {
  // Position (1-based) of the marked character in the text without markers.
  int hotPos = 0;
  // j counts the characters that remain once markers are removed. In "A&&B&C" the pair counts as
  // one, B is the third, and the single marker sets hotPos to 4, the place of C in "A&BC". A lone
  // marker at the end marks nothing.
  int j = 0;
  const size_t n = Text.size();
  for (size_t i = 0; i < n; ++i) {
    if (Text[i] == '&') {
      if (i + 1 < n && Text[i + 1] == '&') {
        ++j;
        ++i;
      } else if (i + 1 < n) {
        hotPos = j + 1;
      }
      continue;
    }
    ++j;
  }
  const rtl::AnsiString shown = vcl::StripHotkey(Text);
  Canvas->TextOut(P.X, P.Y, shown);
  // Without a marked character there is nothing to underline; the upper bound keeps the substr
  // calls below inside the text.
  if (hotPos <= 0 || static_cast<size_t>(hotPos) > shown.size()) return;
  // The rotated text runs downwards, so widths turn into distances along y and the text height
  // into a distance to the left of P. If each character is 7 wide and hotPos is 3, the underline
  // runs from P.Y + 14 to P.Y + 21.
  const int x = P.X - Canvas->TextHeight(shown) + 1;
  const int y1 = P.Y + Canvas->TextWidth(shown.substr(0, hotPos - 1));
  const int y2 = y1 + Canvas->TextWidth(shown.substr(hotPos - 1, 1));
  Canvas->Pen()->SetColor(Canvas->Font()->Color());
  RibbonLine(Canvas, x, y1, x, y2);
}

}  // namespace ribbon
