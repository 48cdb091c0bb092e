// A bitmap's canvas leaves its painter open from one drawing call to the
// next: what each call sets on it must not reach the next, the pixels must
// be those of painters begun afresh for every call, and the bitmap may be
// resized, copied or freed at any point.
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Gdi.h"
#include "vcl/GdiPlus.h"
#include "vcl/Pictures.h"
#include "vcl/QtCanvas.h"

namespace {

using namespace vcl;

struct Step {
  const char* name;
  std::function<void(TCanvas*)> draw;
};

// GDI+ on the canvas: an anti-aliased ellipse, held to clip when one is
// given, outlined with a pen of one pixel when outline is not 0.
void GdipEllipse(TCanvas* c, ARGB color, GpRectF box, const GpRectF* clip = nullptr, ARGB outline = 0) {
  uintptr_t token = 0;
  GdiplusStartupInput input;
  ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(c, &g), Ok);
  GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
  GpRegion* region = nullptr;
  if (clip) {
    GdipCreateRegionRect(clip, &region);
    GdipSetClipRegion(g, region, CombineModeReplace);
  }
  GpPath* path = nullptr;
  GdipCreatePath(FillModeAlternate, &path);
  GdipAddPathEllipse(path, box.X, box.Y, box.Width, box.Height);
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(color, &brush);
  GdipFillPath(g, brush, path);
  GdipDeleteBrush(brush);
  if (outline) {
    GpPen* pen = nullptr;
    GdipCreatePen1(outline, 1, UnitPixel, &pen);
    GdipDrawPath(g, pen, path);
    GdipDeletePen(pen);
  }
  GdipDeletePath(path);
  if (region) GdipDeleteRegion(region);
  GdipDeleteGraphics(g);
  GdiplusShutdown(token);
}

// Calls that each set something on the painter (a composition mode, a
// clip, a turn, a translation, anti-aliasing) between calls that write
// the pixels directly.
const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {"an ellipse",
       [](TCanvas* c) {
         c->Pen()->SetColor(clNavy);
         c->Brush()->SetColor(clYellow);
         c->Ellipse(3, 4, 40, 30);
       }},
      {"a plain fill",
       [](TCanvas* c) {
         c->Brush()->SetColor(clTeal);
         c->FillRect(Rect(30, 2, 50, 12));
       }},
      {"an inverting diagonal line",
       [](TCanvas* c) {
         c->Pen()->SetMode(pmXor);
         c->Pen()->SetColor(clWhite);
         c->MoveTo(0, 0);
         c->LineTo(60, 44);
         c->Pen()->SetMode(pmCopy);
       }},
      {"text held to a rectangle",
       [](TCanvas* c) {
         c->Brush()->SetColor(clAqua);
         c->Font()->SetColor(clMaroon);
         c->TextRect(Rect(10, 10, 24, 18), 8, 8, "Clipped text");
       }},
      {"an ellipse after the text",
       [](TCanvas* c) {
         c->Brush()->SetColor(clFuchsia);
         c->Ellipse(20, 14, 58, 40);
       }},
      {"turned text",
       [](TCanvas* c) {
         c->Font()->SetOrientation(450);
         c->Brush()->SetStyle(bsClear);
         c->TextOut(12, 40, "Wg");
         c->Font()->SetOrientation(0);
       }},
      {"a wide line",
       [](TCanvas* c) {
         c->Pen()->SetWidth(3);
         c->Pen()->SetColor(clGreen);
         c->MoveTo(5, 40);
         c->LineTo(55, 20);
         c->Pen()->SetWidth(1);
       }},
      {"a pixel",
       [](TCanvas* c) { c->SetPixels(1, 1, clRed); }},
      {"a clipped GDI+ ellipse",
       [](TCanvas* c) {
         const GpRectF box{0, 0, 64, 48}, clip{8, 8, 20, 20};
         GdipEllipse(c, 0xFF2040C0, box, &clip);
       }},
      {"a GDI+ ellipse",
       [](TCanvas* c) { GdipEllipse(c, 0x80C04020, GpRectF{30, 6, 30, 30}); }},
      {"an outlined GDI+ ellipse",
       [](TCanvas* c) { GdipEllipse(c, 0xFF60A0E0, GpRectF{4.5f, 20, 22, 17}, nullptr, 0xFF202080); }},
      {"an ellipse inside a selected clip",
       [](TCanvas* c) {
         c->SaveDC();
         c->IntersectClipRect(Rect(0, 20, 64, 30));
         c->Brush()->SetColor(clOlive);
         c->Ellipse(0, 0, 64, 48);
         c->RestoreDC(-1);
       }},
      {"an ellipse after the clip is gone",
       [](TCanvas* c) {
         c->Brush()->SetColor(clSilver);
         c->Ellipse(44, 30, 62, 46);
       }},
      {"a copy from another bitmap",
       [](TCanvas* c) {
         TBitmap other(8, 8);
         other.Canvas()->Brush()->SetColor(clPurple);
         other.Canvas()->Ellipse(0, 0, 8, 8);
         c->CopyRect(Rect(50, 36, 58, 44), other.Canvas(), Rect(0, 0, 8, 8));
       }},
      {"a rounded rectangle",
       [](TCanvas* c) {
         c->Brush()->SetColor(clLime);
         c->RoundRect(2, 30, 30, 46, 8, 8);
       }},
  };
  return steps;
}

// The canvas's pixels read one by one, which leaves its painter open.
std::vector<TColor> Read(TCanvas* c, Integer w, Integer h) {
  std::vector<TColor> pixels;
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) pixels.push_back(c->Pixels(x, y));
  return pixels;
}

// The first pixel where two readings differ, or "" when none does.
std::string FirstDifference(const std::vector<TColor>& a, const std::vector<TColor>& b, Integer w) {
  if (a.size() != b.size()) return "sizes differ";
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i])
      return "(" + std::to_string(i % w) + ", " + std::to_string(i / w) + "): " + std::to_string(a[i]) + " vs " +
             std::to_string(b[i]);
  return {};
}

TEST(KeptPainter, CallsInARowGiveThePixelsOfAPainterPerCall) {
  constexpr Integer kW = 64, kH = 48;
  for (TPixelFormat format : {pfDevice, pf24bit, pf32bit}) {
    SCOPED_TRACE(static_cast<int>(format));
    // All the calls on one bitmap first, its painter left open throughout.
    TBitmap kept;
    kept.SetPixelFormat(format);
    kept.SetSize(kW, kH);
    std::vector<std::vector<TColor>> after;
    for (const Step& step : Steps()) {
      step.draw(kept.Canvas());
      after.push_back(Read(kept.Canvas(), kW, kH));
    }
    // Then on another, the picture taken after each call: that ends the
    // painter, and the next call begins one afresh.
    TBitmap fresh;
    fresh.SetPixelFormat(format);
    fresh.SetSize(kW, kH);
    for (size_t i = 0; i < Steps().size(); ++i) {
      SCOPED_TRACE(Steps()[i].name);
      Steps()[i].draw(fresh.Canvas());
      ASSERT_NE(fresh.Image(), nullptr);
      ASSERT_EQ(FirstDifference(after[i], Read(fresh.Canvas(), kW, kH), kW), "");
    }
  }
}

// A canvas over part of an image the test keeps: its (0, 0) at origin, held
// to clip (null: the whole image), sharing the image's painter or not.
class PartCanvas : public TCanvas {
 public:
  PartCanvas(QImage* image, QPoint origin, QRect clip, bool keepsPainter) {
    auto s = std::make_unique<TCanvasSurface>();
    s->image = image;
    s->origin = origin;
    s->clip = clip;
    s->keepsPainter = keepsPainter;
    SetSurface(std::move(s));
  }
};

// Canvases over one image with different origins and clips (a menu's items
// and its window frame, a control and its parent) take the painter left
// open on the image in turn: each call must draw where and as far as its
// own canvas says, as a painter begun for it alone would.
TEST(KeptPainter, CanvasesOverOneImageTakeItsPainterInTurn) {
  constexpr Integer kW = 64, kH = 48;
  struct Part {
    QPoint origin;
    QRect clip;
  };
  const std::vector<Part> parts = {
      {{0, 0}, {}},                    // the whole image
      {{6, 4}, QRect(6, 4, 40, 30)},   // moved and held to a rectangle
      {{-5, 3}, QRect(0, 10, 64, 20)}, // moved the other way, a band
      {{0, 0}, QRect(20, 0, 44, 48)},  // held only
  };
  // Each round of calls starts on the next canvas, so every call is made on
  // every canvas.
  auto Turn = [&](size_t i) { return (i + i / Steps().size()) % parts.size(); };
  auto draw = [&](bool keepsPainter) {
    QImage image(kW, kH, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::vector<std::unique_ptr<PartCanvas>> canvases;
    for (const Part& p : parts) canvases.push_back(std::make_unique<PartCanvas>(&image, p.origin, p.clip, keepsPainter));
    std::vector<QImage> after;
    // Every call on every canvas, the canvases taking turns.
    for (size_t i = 0; i < Steps().size() * parts.size(); ++i) {
      Steps()[i % Steps().size()].draw(canvases[Turn(i)].get());
      after.push_back(image.copy());
    }
    EndKeptPainter(&image);
    return after;
  };
  const std::vector<QImage> kept = draw(true), fresh = draw(false);
  ASSERT_EQ(kept.size(), fresh.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE(std::string(Steps()[i % Steps().size()].name) + " on canvas " + std::to_string(Turn(i)));
    std::vector<TColor> a, b;
    for (Integer y = 0; y < kH; ++y)
      for (Integer x = 0; x < kW; ++x) {
        a.push_back(kept[i].pixel(x, y) & 0xFFFFFF);
        b.push_back(fresh[i].pixel(x, y) & 0xFFFFFF);
      }
    ASSERT_EQ(FirstDifference(a, b, kW), "");
  }
}

TEST(KeptPainter, NothingACallSetsReachesTheNext) {
  struct Case {
    const char* name;
    std::function<void(TCanvas*)> before;
  };
  const std::vector<Case> cases = {
      {"a clip to a rectangle", [](TCanvas* c) { c->TextRect(Rect(2, 2, 6, 6), 2, 2, "x"); }},
      {"an inverting mode",
       [](TCanvas* c) {
         c->Pen()->SetMode(pmXor);
         c->Ellipse(0, 0, 20, 20);
         c->Pen()->SetMode(pmCopy);
       }},
      {"a turn", [](TCanvas* c) {
         c->Font()->SetOrientation(900);
         c->TextOut(10, 10, "W");
         c->Font()->SetOrientation(0);
       }},
      {"a GDI+ clip and smoothing", [](TCanvas* c) {
         const GpRectF clip{1, 1, 3, 3};
         GdipEllipse(c, 0xFF000000, GpRectF{0, 0, 20, 20}, &clip);
       }},
      {"GDI+ smoothing and its half-pixel offset, filling and outlining", [](TCanvas* c) {
         GdipEllipse(c, 0xFF000000, GpRectF{0, 0, 9, 9}, nullptr, 0xFF808080);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TBitmap b(20, 20);
    TCanvas* c = b.Canvas();
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetColor(clRed);
    k.before(c);
    // A rectangle drawn by the painter (an inverting pen takes the painter
    // path): its outline, inside and surroundings exactly where they belong.
    c->Pen()->SetColor(clBlue);
    c->Brush()->SetColor(clYellow);
    c->Rectangle(12, 12, 18, 17);
    EXPECT_EQ(c->Pixels(12, 12), clBlue);
    EXPECT_EQ(c->Pixels(17, 16), clBlue);
    EXPECT_EQ(c->Pixels(14, 14), clYellow);
    EXPECT_EQ(c->Pixels(18, 16), clWhite);
    EXPECT_EQ(c->Pixels(17, 17), clWhite);
    // The shape that needs the painter, anti-aliasing off: every pixel of
    // an ellipse's inside is the brush's own colour.
    c->Brush()->SetColor(clLime);
    c->Ellipse(2, 12, 10, 20);
    EXPECT_EQ(c->Pixels(6, 16), clLime);
    EXPECT_EQ(c->Pixels(5, 15), clLime);
  }
}

TEST(KeptPainter, ABitmapResizedOrReformattedAfterDrawingDrawsOnItsNewPixels) {
  struct Case {
    const char* name;
    std::function<void(TBitmap&)> change;
  };
  const std::vector<Case> cases = {
      {"larger", [](TBitmap& b) { b.SetSize(40, 30); }},
      {"smaller", [](TBitmap& b) { b.SetSize(12, 12); }},
      {"larger, for overwrite", [](TBitmap& b) { b.SetSizeForOverwrite(40, 30); }},
      {"24 bits", [](TBitmap& b) { b.SetPixelFormat(pf24bit); }},
      {"32 bits", [](TBitmap& b) { b.SetPixelFormat(pf32bit); }},
      {"another picture's pixels", [](TBitmap& b) {
         TBitmap other(30, 25);
         b.Assign(&other);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TBitmap b(20, 20);
    b.Canvas()->Brush()->SetColor(clRed);
    b.Canvas()->Ellipse(0, 0, 20, 20);
    k.change(b);
    TCanvas* c = b.Canvas();
    c->Pen()->SetColor(clBlue);
    c->Brush()->SetColor(clBlue);
    c->Ellipse(0, 0, b.Width(), b.Height());
    EXPECT_EQ(c->Pixels(b.Width() / 2, b.Height() / 2), clBlue);
    EXPECT_EQ(c->Pixels(b.Width() - 1, b.Height() / 2), clBlue) << "the ellipse reaches the new right edge";
  }
}

TEST(KeptPainter, ACopyTakenBetweenCallsKeepsWhatItWasGiven) {
  TBitmap drawn(16, 16);
  drawn.Canvas()->Brush()->SetColor(clRed);
  drawn.Canvas()->Ellipse(0, 0, 16, 16);
  TBitmap copy;
  copy.Assign(&drawn);
  const QImage picture = *drawn.Image();
  drawn.Canvas()->Brush()->SetColor(clBlue);
  drawn.Canvas()->Ellipse(0, 0, 16, 16);
  EXPECT_EQ(drawn.Canvas()->Pixels(8, 8), clBlue);
  EXPECT_EQ(copy.Canvas()->Pixels(8, 8), clRed);
  EXPECT_EQ(picture.pixel(8, 8) & 0xFFFFFF, 0xFF0000u);
}

TEST(KeptPainter, DrawingGoesOnAfterTheBitmapLastDrawnOnIsFreed) {
  TBitmap survivor(10, 10);
  for (int i = 0; i < 3; ++i) {
    {
      auto gone = std::make_unique<TBitmap>(10 + i, 10);
      gone->Canvas()->Brush()->SetColor(clGreen);
      gone->Canvas()->Ellipse(0, 0, 10, 10);
    }
    survivor.Canvas()->Brush()->SetColor(i == 2 ? clRed : clGreen);
    survivor.Canvas()->Ellipse(0, 0, 10, 10);
  }
  EXPECT_EQ(survivor.Canvas()->Pixels(5, 5), clRed);
}

TEST(KeptPainter, TwoBitmapsDrawnInTurnEachGetTheirOwnPixels) {
  TBitmap a(12, 12), b(12, 12);
  for (int i = 0; i < 4; ++i) {
    a.Canvas()->Brush()->SetColor(clRed);
    a.Canvas()->Ellipse(0, 0, 4 + i * 2, 12);
    b.Canvas()->Brush()->SetColor(clBlue);
    b.Canvas()->Ellipse(6 - i, 0, 12, 12);
  }
  EXPECT_EQ(a.Canvas()->Pixels(6, 6), clRed);
  EXPECT_EQ(a.Canvas()->Pixels(11, 6), clWhite);
  EXPECT_EQ(b.Canvas()->Pixels(6, 6), clBlue);
  EXPECT_EQ(b.Canvas()->Pixels(1, 6), clWhite);
}

}  // namespace
