// The GDI+ wrappers over the layer's flat interface: pixels of lines,
// shapes, gradients, arcs and dashes; the wrappers' statuses; text layout
// measured exactly on the fake-metrics canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "controls/ControlsLibrary.h"
#include "controls/LumGDIP.h"
#include "vcl/Pictures.h"
#include "vcl/TestCanvases.h"

using namespace controls;
using vcl::TBitmap;
using vcl::TColor;

namespace {

// A white sheet makes each pixel that is not white count as ink. The caller owns the bitmap and
// must keep it longer than a graphics object on its canvas; declaring the graphics after it gives
// that order of destruction.
std::unique_ptr<TBitmap> White(int w, int h) {
  auto b = std::make_unique<TBitmap>(w, h);
  b->Canvas()->Brush()->SetColor(vcl::clWhite);
  b->Canvas()->FillRect(vcl::Rect(0, 0, w, h));
  return b;
}

TColor At(TBitmap& b, int x, int y) { return b.Canvas()->Pixels(x, y); }

// A colour keeps red in its lowest byte, so channel 0 is red, 1 green and 2 blue.
int Channel(TColor c, int i) { return (c >> (8 * i)) & 0xFF; }

// The largest difference in one channel, not a sum: RGB(128, 0, 128) and RGB(120, 4, 130) are 8
// apart. The tolerances in the tests below are in these units.
int Distance(TColor a, TColor b) {
  int d = 0;
  for (int i = 0; i < 3; ++i) d = std::max(d, std::abs(Channel(a, i) - Channel(b, i)));
  return d;
}

}  // namespace

TEST(GdiplusPixels, AOnePixelLineAtAnIntegerRowCoversThatRowOnly) {
  auto b = White(20, 10);
  TGPGraphics g(b->Canvas());
  g.SetSmoothingMode(vcl::SmoothingModeAntiAlias);
  TGPPen pen(MakeOpaqueARGB(0, 0, 0));
  ASSERT_EQ(g.DrawLine(&pen, 2, 5, 17, 5), vcl::Ok);
  // Integer coordinates are pixel centres, so a pen one pixel wide on row 5 reaches from 4.5 to
  // 5.5 and blends nothing into rows 4 and 6, even with smoothing on. The end pixels are checked
  // apart.
  for (int x = 3; x <= 16; ++x) {
    EXPECT_EQ(At(*b, x, 5), vcl::clBlack) << x;
    EXPECT_EQ(At(*b, x, 4), vcl::clWhite) << x;
    EXPECT_EQ(At(*b, x, 6), vcl::clWhite) << x;
  }
  // The ends stop at 2 and 17: half of those pixels.
  EXPECT_NE(At(*b, 2, 5), vcl::clBlack);
  // Together with the line before it this says the end pixel is a blend, without fixing its exact
  // shade.
  EXPECT_NE(At(*b, 2, 5), vcl::clWhite);
  EXPECT_EQ(At(*b, 0, 5), vcl::clWhite);
}

TEST(GdiplusPixels, AnAntiAliasedEllipseBlendsOnlyItsEdge) {
  for (bool smooth : {true, false}) {
    auto b = White(60, 50);
    TGPGraphics g(b->Canvas());
    g.SetSmoothingMode(smooth ? vcl::SmoothingModeAntiAlias : vcl::SmoothingModeNone);
    TGPSolidBrush red(MakeOpaqueARGB(255, 0, 0));
    ASSERT_EQ(g.FillEllipse(&red, 10, 10, 40, 30), vcl::Ok);
    int blended = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 60; ++x) {
        TColor c = At(*b, x, y);
        // The ellipse's box runs from 10 to 50 across and 10 to 40 down; one more pixel on each
        // side is allowed for the blended edge.
        bool outsideBox = x < 9 || x > 51 || y < 9 || y > 41;
        if (outsideBox) {
          ASSERT_EQ(c, vcl::clWhite) << x << "," << y;
        }
        // Anything but the two pure colours is a blend. White outside the box was asserted above,
        // so the count comes from the edge or the inside.
        if (c != vcl::clWhite && c != vcl::clRed) ++blended;
      }
    EXPECT_EQ(At(*b, 30, 25), vcl::clRed);
    EXPECT_EQ(At(*b, 12, 25), vcl::clRed);
    if (smooth)
      EXPECT_GT(blended, 20) << "the edge is blended";
    else
      EXPECT_EQ(blended, 0) << "without smoothing only the two colours";
  }
}

TEST(GdiplusPixels, ALinearGradientRunsCornerToCornerOfItsRectangle) {
  auto b = White(100, 20);
  TGPGraphics g(b->Canvas());
  TGPLinearGradientBrush diag(MakeGPRectF(0, 0, 100, 20), MakeOpaqueARGB(255, 0, 0), MakeOpaqueARGB(0, 0, 255),
                              vcl::LinearGradientModeForwardDiagonal);
  g.FillRectangle(&diag, 0, 0, 100, 20);
  EXPECT_LE(Distance(At(*b, 0, 0), vcl::clRed), 2);
  // The last pixel lies just short of the far corner: (0.99 + 0.95) / 2 is 0.97 of the way, which
  // leaves about 8 of red. That is why the tolerance is wider than at the first corner.
  EXPECT_LE(Distance(At(*b, 99, 19), vcl::clBlue), 10);
  TColor topRight = At(*b, 99, 0), bottomLeft = At(*b, 0, 19);
  EXPECT_LE(Distance(topRight, bottomLeft), 8) << "both off-diagonal corners get the middle colour";
  EXPECT_LE(Distance(topRight, vcl::RGB(128, 0, 128)), 8);

  // Horizontal, and tiled beyond the rectangle.
  auto h = White(250, 4);
  TGPGraphics gh(h->Canvas());
  TGPLinearGradientBrush across(MakeGPRectF(0, 0, 100, 4), MakeOpaqueARGB(0, 0, 0), MakeOpaqueARGB(255, 255, 255),
                                vcl::LinearGradientModeHorizontal);
  // The fill is two and a half times as wide as the brush's rectangle, so columns from 100 on show
  // the repeated tile: column 101 has the place of column 1, column 150 that of column 50.
  gh.FillRectangle(&across, 0, 0, 250, 4);
  EXPECT_LE(Distance(At(*h, 0, 2), vcl::clBlack), 2);
  EXPECT_LE(Distance(At(*h, 50, 2), vcl::RGB(128, 128, 128)), 3);
  EXPECT_LE(Distance(At(*h, 99, 2), vcl::clWhite), 5);
  EXPECT_LE(Distance(At(*h, 101, 2), At(*h, 1, 2)), 2) << "the tile starts again";
  EXPECT_LE(Distance(At(*h, 150, 2), At(*h, 50, 2)), 2);
}

// A gradient along a side of a rectangle standing anywhere gives each
// pixel the colour of its centre's place along that side, inside the
// rectangle and, tiled, beyond it on either side.
TEST(GdiplusPixels, ALinearGradientAlongASideColoursEachPixelByItsPlaceAlongIt) {
  struct Case {
    const char* Name;
    vcl::LinearGradientMode Mode;
    double X, Y, Length;
  } cases[] = {
      {"horizontal", vcl::LinearGradientModeHorizontal, 30, 20, 40},
      {"horizontal, off the grid", vcl::LinearGradientModeHorizontal, 30.5, 7.25, 33.5},
      {"vertical", vcl::LinearGradientModeVertical, 30, 20, 40},
      {"vertical, off the grid", vcl::LinearGradientModeVertical, 12.25, 30.5, 33.5},
  };
  // From black to a colour whose channels run apart: red 0-200, green
  // 0-100, blue 0-50.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto b = White(130, 110);
    TGPGraphics g(b->Canvas());
    // The length serves as both width and height, so one table can describe gradients in either
    // direction.
    TGPLinearGradientBrush brush(MakeGPRectF(c.X, c.Y, c.Length, c.Length), MakeOpaqueARGB(0, 0, 0),
                                 MakeOpaqueARGB(200, 100, 50), c.Mode);
    g.FillRectangle(&brush, 0, 0, 130, 110);
    int worst = 0, seen = 0;
    for (int y = 0; y < 110; y += 3)
      for (int x = 0; x < 130; x += 3) {
        // GDI+ puts a pixel's centre on its integer coordinates.
        double t = ((c.Mode == vcl::LinearGradientModeHorizontal ? x - c.X : y - c.Y)) / c.Length;
        // Brings a place outside the rectangle back into its tile. For a start of 30 and a length
        // of 40, x 6 gives -0.6, the floor is -1 and the place becomes 0.4, so the colour wanted
        // is (80, 40, 20).
        t -= std::floor(t);
        // Where a tile starts again either neighbour's colour is right.
        if (t < 0.03 || t > 0.97) continue;
        const TColor want = vcl::RGB(static_cast<unsigned char>(std::lround(200 * t)),
                                     static_cast<unsigned char>(std::lround(100 * t)),
                                     static_cast<unsigned char>(std::lround(50 * t)));
        worst = std::max(worst, Distance(At(*b, x, y), want));
        ++seen;
      }
    EXPECT_LE(worst, 3);
    // Guards the loop itself: a step of 3 samples 44 columns by 37 rows, 1628 pixels, and the
    // skipped tile seams must leave most of them compared.
    EXPECT_GT(seen, 1000);
  }
}

TEST(GdiplusPixels, APathGradientRunsFromItsCentreToItsBoundary) {
  auto b = White(80, 60);
  TGPGraphics g(b->Canvas());
  TGPGraphicsPath path;
  path.AddEllipse(10, 10, 60, 40);
  TGPPathGradientBrush brush(&path);
  // A start point and three more for each of four quarters make 13. This number is also the limit
  // on how many surround colours the brush takes.
  EXPECT_EQ(brush.GetPointCount(), 13) << "an ellipse is four Bezier quarters";
  brush.SetCenterColor(MakeOpaqueARGB(255, 255, 0));
  ARGB surround[] = {MakeOpaqueARGB(0, 0, 255)};
  // The count is passed by reference and read again after the call: the one colour given is the
  // one taken.
  int32_t count = 1;
  ASSERT_EQ(brush.SetSurroundColors(surround, count), vcl::Ok);
  EXPECT_EQ(count, 1);
  // This is the ellipse's own centre, 10 + 30 and 10 + 20, so the ray to the left is 30 pixels
  // long and the checks on row 30 can be worked out from it.
  brush.SetCenterPointI(MakeGPPoint(40, 30));
  g.FillPath(&brush, &path);
  EXPECT_LE(Distance(At(*b, 40, 30), vcl::clYellow), 4) << "centre colour at the centre";
  // Two pixels in from the boundary of a 30-pixel ray is a fifteenth of the way to yellow, about
  // 17 in each channel, hence the tolerance of 30.
  TColor nearEdge = At(*b, 12, 30);
  EXPECT_LE(Distance(nearEdge, vcl::clBlue), 30) << "surround colour at the boundary";
  TColor halfway = At(*b, 25, 30);
  EXPECT_LE(Distance(halfway, vcl::RGB(128, 128, 128)), 16) << "half way along the ray";
  EXPECT_EQ(At(*b, 5, 30), vcl::clWhite) << "outside the boundary nothing is painted";
  // This pixel is inside the ellipse's box but beyond its curve, so a fill of the whole box would
  // be caught.
  EXPECT_EQ(At(*b, 12, 12), vcl::clWhite);
}

// The hot glow of a button: the lower half of an ellipse whose centre
// point is the middle of the button's bottom edge, filled through a
// rectangle on a bitmap of the button's size.
void FillGlow(TGPGraphics& g, REAL dx, REAL dy) {
  // The offsets move the whole drawing, so the same glow can be placed partly off a bitmap. They
  // should be whole numbers: the centre point is cast to int while the ellipse and the rectangle
  // keep their fractions.
  g.SetSmoothingMode(vcl::SmoothingModeAntiAlias);
  TGPGraphicsPath ellipse;
  // The ellipse spans 20.5 to 61.5 below dy and the filled rectangle stops at 41, its middle, so
  // the part painted is the half above the glow's centre.
  ellipse.AddEllipse(dx, dy + 20.5f, 100, 41);
  TGPPathGradientBrush glow(&ellipse);
  glow.SetCenterPointI(MakeGPPoint(static_cast<int>(dx) + 50, static_cast<int>(dy) + 41));
  glow.SetCenterColor(MakeOpaqueARGB(0xFF, 0xE0, 0x80));
  ARGB around[] = {MakeOpaqueARGB(0xB9, 0xD1, 0xEA)};
  int32_t n = 1;
  glow.SetSurroundColors(around, n);
  // Filling a rectangle and not the path also colours the corners outside the ellipse, which take
  // the surround colour.
  g.FillRectangle(&glow, dx, dy + 20.5f, 100, 20.5f);
}

TEST(GdiplusPixels, AGlowsRadialFillKeepsItsColours) {
  auto b = White(100, 41);
  TGPGraphics g(b->Canvas());
  FillGlow(g, 0, 0);
  // The colours are compared exactly, so a change in the brush's arithmetic or rounding shows
  // here. The pixel at (0, 25) can be worked out: the rectangle's edge halves it, and 0xB9 mixed
  // equally with white's 0xFF gives 0xDC.
  const struct {
    int x, y;
    TColor want;
    const char* what;
  } pixels[] = {
      {50, 40, vcl::RGB(0xFC, 0xDF, 0x85), "next to the centre"},
      {50, 30, vcl::RGB(0xD9, 0xD8, 0xB9), "half way up"},
      {50, 21, vcl::RGB(0xBB, 0xD1, 0xE7), "just inside the top"},
      {25, 35, vcl::RGB(0xD6, 0xD7, 0xBD), "left of the centre"},
      {75, 35, vcl::RGB(0xD6, 0xD7, 0xBD), "right of it, the same"},
      {10, 38, vcl::RGB(0xC6, 0xD4, 0xD6), "near the left end"},
      {99, 40, vcl::RGB(0xBA, 0xD1, 0xE8), "the last pixel"},
      {1, 25, vcl::RGB(0xB9, 0xD1, 0xEA), "outside the ellipse: the surround colour"},
      {0, 25, vcl::RGB(0xDC, 0xE8, 0xF4), "the rectangle's anti-aliased left edge"},
      {50, 20, vcl::clWhite, "above the rectangle"},
  };
  for (const auto& p : pixels) EXPECT_EQ(At(*b, p.x, p.y), p.want) << p.what << " (" << p.x << ", " << p.y << ")";
}

TEST(GdiplusPixels, APathGradientFillShowsTheSamePixelsWhereverItIsCut) {
  // The same glow drawn whole, half off a smaller bitmap, and under a clip:
  // each pixel either shows is the same, and nothing shows past the clip.
  auto whole = White(100, 41);
  {
    TGPGraphics g(whole->Canvas());
    FillGlow(g, 0, 0);
  }
  auto shifted = White(60, 30);
  {
    TGPGraphics g(shifted->Canvas());
    // Moved by -40 and -11, the 60 by 30 bitmap shows columns 40 to 99 and rows 11 to 40 of the
    // whole glow.
    FillGlow(g, -40, -11);
  }
  auto clipped = White(100, 41);
  {
    TGPGraphics g(clipped->Canvas());
    // Edges on half coordinates lie between pixels, so each pixel is wholly inside or wholly
    // outside and no blended rim disturbs the comparison.
    TGPRegion clip(MakeGPRectF(29.5f, 24.5f, 20, 10));  // pixels 30 to 49, 25 to 34
    g.SetClip(&clip, vcl::CombineModeReplace);
    FillGlow(g, 0, 0);
  }
  int compared = 0;
  for (int y = 0; y < 41; ++y)
    for (int x = 0; x < 100; ++x) {
      if (x >= 40 && y >= 11) {
        EXPECT_EQ(At(*shifted, x - 40, y - 11), At(*whole, x, y)) << x << ", " << y;
        ++compared;
      }
      const bool inClip = x >= 30 && x < 50 && y >= 25 && y < 35;
      // Checks both sides of the clip at once: inside it the whole glow's pixel, outside it the
      // untouched white.
      EXPECT_EQ(At(*clipped, x, y), inClip ? At(*whole, x, y) : vcl::clWhite) << x << ", " << y;
    }
  // Confirms that the smaller bitmap was compared in full, all 1800 pixels of it.
  EXPECT_EQ(compared, 60 * 30);
}

TEST(GdiplusPixels, AnArcTurnsClockwiseFromTheXAxis) {
  auto b = White(60, 60);
  TGPGraphics g(b->Canvas());
  TGPGraphicsPath pie;
  // The line runs from the centre to (50, 30), the point at angle 0 where the arc starts, so the
  // figure closes as a quarter of a pie.
  pie.AddLine(30, 30, 50, 30);
  ASSERT_EQ(pie.AddArc(10, 10, 40, 40, 0, 90), vcl::Ok);
  pie.CloseFigure();
  TGPSolidBrush black(MakeOpaqueARGB(0, 0, 0));
  g.FillPath(&black, &pie);
  EXPECT_EQ(At(*b, 40, 40), vcl::clBlack) << "lower right";
  EXPECT_EQ(At(*b, 20, 20), vcl::clWhite) << "upper left";
  EXPECT_EQ(At(*b, 40, 20), vcl::clWhite) << "upper right";
  EXPECT_EQ(At(*b, 20, 40), vcl::clWhite) << "lower left";
  // (46, 46) is about 22.6 from the centre, past the radius of 20, though it lies in the filled
  // quarter's direction.
  EXPECT_EQ(At(*b, 46, 46), vcl::clWhite) << "outside the circle";
  // Either dimension at zero is refused. The path was already painted, so these calls disturb none
  // of the pixel checks.
  EXPECT_EQ(pie.AddArc(10, 10, 0, 40, 0, 90), vcl::InvalidParameter) << "a zero-size arc is refused";
  EXPECT_EQ(pie.AddArc(10, 10, 40, 0, 0, 90), vcl::InvalidParameter);
  EXPECT_EQ(pie.GetLastStatus(), vcl::InvalidParameter);
}

TEST(GdiplusPixels, LinesRunningOnOrDoublingBackDrawAsTheirPoints) {
  // A line running straight on from the one before it draws as one line
  // from the first point to the last, dashes and all; one that doubles
  // back still reaches its far end.
  struct Case {
    // path holds the points to draw and same the shorter list that must give an identical picture.
    // An empty same skips that comparison and leaves the inked pixel as the check.
    const char* name;
    std::vector<vcl::GpPointF> path, same;
    vcl::DashStyle dash;
    vcl::GpPointF inked;  // a pixel the path reaches that a shortened one would not
  };
  const Case cases[] = {
      {"straight on", {{2, 10}, {12, 10}, {30, 10}}, {{2, 10}, {30, 10}}, vcl::DashStyleSolid, {29, 10}},
      {"straight on, dashed", {{2, 10}, {7, 10}, {9, 10}, {30, 10}}, {{2, 10}, {30, 10}}, vcl::DashStyleDash, {3, 10}},
      {"straight on, slanted", {{2, 2}, {10, 6}, {30, 16}}, {{2, 2}, {30, 16}}, vcl::DashStyleSolid, {28, 15}},
      // Its corner is a mitre of its own: only its reach is compared.
      {"doubling back", {{2, 10}, {30, 10}, {16, 10}}, {}, vcl::DashStyleSolid, {28, 10}},
  };
  auto draw = [](const std::vector<vcl::GpPointF>& points, vcl::DashStyle dash) {
    auto b = White(40, 40);
    TGPGraphics g(b->Canvas());
    g.SetSmoothingMode(vcl::SmoothingModeAntiAlias);
    TGPGraphicsPath path;
    // Each segment repeats the end of the one before as its start, which the path joins without a
    // new point. Starting at 1 also means that fewer than two points draw nothing.
    for (size_t i = 1; i < points.size(); ++i)
      path.AddLine(points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y);
    TGPPen pen(MakeOpaqueARGB(0, 0, 0), 3);
    pen.SetDashStyle(dash);
    g.DrawPath(&pen, &path);
    return b;
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto drawn = draw(k.path, k.dash);
    if (!k.same.empty()) {
      auto expected = draw(k.same, k.dash);
      int differing = 0;
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) differing += At(*drawn, x, y) != At(*expected, x, y);
      EXPECT_EQ(differing, 0);
    }
    // Runs for each case. When doubling back, the path ends at 16 but has been to 30, so a line
    // drawn just from the first point to the last would leave column 28 white.
    EXPECT_EQ(At(*drawn, static_cast<int>(k.inked.X), static_cast<int>(k.inked.Y)), vcl::clBlack);
  }
}

TEST(GdiplusPixels, ShapesDrawnOverAndOverDrawAsTheirOwnPointsAndFillMode) {
  // Shapes a control would draw at every paint, each drawn many times in
  // turn (more of them than a painter remembers); a five-pointed star of
  // the same points filled by both rules, its middle outside by the
  // alternate rule and inside by the winding one.
  const TGPFloatPoint star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
  struct Shape {
    const char* name;
    vcl::FillMode mode;
    int corner;  // rounded rectangles: the corner's radius
    bool middleInked;
  };
  // The two stars differ in nothing but the fill mode, so anything that told shapes apart by
  // points alone would mix them up. A corner of 0 marks a star for the drawing function below.
  std::vector<Shape> shapes = {{"star, alternate", vcl::FillModeAlternate, 0, false},
                               {"star, winding", vcl::FillModeWinding, 0, true}};
  for (int r = 1; r <= 10; ++r) shapes.push_back({"rounded rectangle", vcl::FillModeAlternate, r, true});
  auto draw = [&](const Shape& shape) {
    auto b = White(40, 40);
    TGPGraphics g(b->Canvas());
    g.SetSmoothingMode(vcl::SmoothingModeAntiAlias);
    TGPGraphicsPath path(shape.mode);
    if (shape.corner == 0) {
      path.AddPolygon(star, 5);
    } else {
      // The same size and place for each radius, so neighbouring shapes differ in their corners
      // alone.
      const REAL d = 2.0f * shape.corner, x = 4, y = 6, w = 30, h = 26;
      path.AddLine(x + shape.corner, y, x + w - d, y);
      path.AddArc(x + w - d, y, d, d, 270, 90);
      path.AddLine(x + w, y + shape.corner, x + w, y + h - d);
      path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
      path.AddLine(x + w - d, y + h, x + shape.corner, y + h);
      path.AddArc(x, y + h - d, d, d, 90, 90);
      path.AddLine(x, y + h - d, x, y + shape.corner);
      path.AddArc(x, y, d, d, 180, 90);
      path.CloseFigure();
    }
    TGPSolidBrush fill(MakeOpaqueARGB(0, 0, 0xFF));
    g.FillPath(&fill, &path);
    TGPPen border(MakeOpaqueARGB(0xFF, 0, 0));
    g.DrawPath(&border, &path);
    return b;
  };
  std::vector<std::unique_ptr<TBitmap>> first;
  // The first drawing of each shape is the reference for the repeated rounds below.
  for (const Shape& shape : shapes) first.push_back(draw(shape));
  auto differing = [](TBitmap& a, TBitmap& b) {
    int n = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) n += At(a, x, y) != At(b, x, y);
    return n;
  };
  for (size_t s = 0; s < shapes.size(); ++s) {
    SCOPED_TRACE(::testing::Message() << shapes[s].name << " " << shapes[s].corner);
    // The middle must be the fill's blue when the shape is expected to cover it, and anything else
    // when it is not; the comparison of two truth values checks both.
    EXPECT_EQ(At(*first[s], 20, 21) == vcl::RGB(0, 0, 0xFF), shapes[s].middleInked);
    // Each shape is its own: every corner another curve.
    if (s > 0) {
      EXPECT_GT(differing(*first[s], *first[s - 1]), 0);
    }
  }
  // Each round draws the 12 shapes in the same order, so 11 others come between one drawing of a
  // shape and its next. A remembered shape that was mixed up or altered on the way would differ
  // from its first picture.
  for (int round = 0; round < 3; ++round)
    for (size_t s = 0; s < shapes.size(); ++s) {
      SCOPED_TRACE(::testing::Message() << "round " << round << ", " << shapes[s].name << " " << shapes[s].corner);
      auto again = draw(shapes[s]);
      EXPECT_EQ(differing(*again, *first[s]), 0);
    }
}

TEST(GdiplusPixels, ADottedPenAlternatesPixels) {
  auto b = White(24, 8);
  TGPGraphics g(b->Canvas());
  g.SetSmoothingMode(vcl::SmoothingModeNone);
  TGPPen pen(MakeOpaqueARGB(0, 0, 0));
  ASSERT_EQ(pen.SetDashStyle(vcl::DashStyleDot), vcl::Ok);
  g.DrawLine(&pen, 0, 4, 20, 4);
  // A dot and a gap are each as long as the pen is wide, here one pixel, so the pattern starts
  // with ink at 0 and even columns are black. The loop stops before 20, where the line ends.
  for (int x = 0; x < 20; ++x) EXPECT_EQ(At(*b, x, 4), x % 2 == 0 ? vcl::clBlack : vcl::clWhite) << x;
  EXPECT_EQ(At(*b, 1, 3), vcl::clWhite);
}

TEST(GdiplusPixels, AClipRegionHoldsTheDrawing) {
  auto b = White(40, 40);
  TGPGraphics g(b->Canvas());
  // The region is put together in order: the left 20 columns, less a round hole centred on (10,
  // 10), plus a square at the lower right. The one fill over the whole bitmap then shows its
  // shape.
  TGPRegion region(MakeGPRectF(0, 0, 20, 40));
  TGPGraphicsPath hole;
  hole.AddEllipse(5, 5, 10, 10);
  region.ExcludePath(&hole);
  TGPRegion more(MakeGPRectF(30, 30, 10, 10));
  region.UnionRegion(&more);
  ASSERT_EQ(g.SetClip(&region, vcl::CombineModeReplace), vcl::Ok);
  TGPSolidBrush black(MakeOpaqueARGB(0, 0, 0));
  g.FillRectangle(&black, 0, 0, 40, 40);
  EXPECT_EQ(At(*b, 2, 30), vcl::clBlack);
  EXPECT_EQ(At(*b, 10, 10), vcl::clWhite) << "the excluded hole";
  EXPECT_EQ(At(*b, 25, 10), vcl::clWhite) << "outside the region";
  EXPECT_EQ(At(*b, 35, 35), vcl::clBlack) << "the united part";
}

TEST(GdiplusWrappers, StatusesAsTheWrapperRuleKeepsThem) {
  auto b = White(10, 10);
  TGPGraphics g(b->Canvas());
  EXPECT_EQ(g.GetLastStatus(), vcl::Ok);
  TGPGraphicsPath path;
  path.AddLine(0, 0, 5, 5);
  TGPPen pen(MakeOpaqueARGB(1, 2, 3), 2);
  // The calls run from top to bottom as the table is built, each status kept beside its expected
  // value. The good call comes after two failures and still answers Ok, so a call's own result is
  // not the remembered one.
  struct Case {
    const char* what;
    GpStatus status;
    GpStatus expected;
  } cases[] = {
      {"nil pen passes null", g.DrawPath(nullptr, &path), vcl::InvalidParameter},
      {"nil path passes null", g.DrawPath(&pen, nullptr), vcl::InvalidParameter},
      {"a good call", g.DrawPath(&pen, &path), vcl::Ok},
      {"nil brush", g.FillRectangle(nullptr, 0, 0, 1, 1), vcl::InvalidParameter},
      {"nil image", g.DrawImage(nullptr, 0, 0), vcl::InvalidParameter},
      {"nil region", g.SetClip(nullptr, vcl::CombineModeReplace), vcl::InvalidParameter},
      {"bad smoothing", g.SetSmoothingMode(static_cast<vcl::SmoothingMode>(9)), vcl::InvalidParameter},
  };
  for (const Case& c : cases) EXPECT_EQ(c.status, c.expected) << c.what;
  // GetLastStatus on this object was Ok before the table ran; it now reports a failure although
  // one of the calls between succeeded.
  EXPECT_EQ(g.GetLastStatus(), vcl::InvalidParameter) << "an Ok call leaves the last failure";

  // Construction without a canvas does not throw. The object keeps a failing status, and a draw
  // through it with a good pen and path is refused.
  TGPGraphics none(nullptr);
  EXPECT_NE(none.GetLastStatus(), vcl::Ok) << "no device context, no surface";
  EXPECT_EQ(none.DrawPath(&pen, &path), vcl::InvalidParameter);

  TGPFontFamily missing(u"No Such Family At All");
  EXPECT_EQ(missing.GetLastStatus(), vcl::FontFamilyNotFound);
  // The second lookup differs from the first in letter case alone, so a remembered failure has to
  // answer in the same way as a fresh one.
  TGPFontFamily missingAgain(u"NO SUCH FAMILY AT ALL");
  EXPECT_EQ(missingAgain.GetLastStatus(), vcl::FontFamilyNotFound) << "a name looked up before, in capitals";
  // The test needs this font family installed on the machine it runs on; each spelling must find
  // it.
  for (const char16_t* name : {u"DejaVu Sans", u"dejavu sans", u"DEJAVU SANS"}) {
    TGPFontFamily installed(name);
    EXPECT_EQ(installed.GetLastStatus(), vcl::Ok) << "letter case aside, again and again";
  }
  TGPFontFamily tahoma(u"Tahoma");
  EXPECT_EQ(tahoma.GetLastStatus(), vcl::Ok) << "the substitution table knows it";
  TGPFont font(&tahoma, 8, vcl::FontStyleBold, vcl::UnitPoint);
  EXPECT_EQ(font.GetLastStatus(), vcl::Ok);
  // A null family is not dereferenced by the wrapper; the refusal arrives as the font's status.
  TGPFont noFamily(nullptr, 8, 0, vcl::UnitPoint);
  EXPECT_EQ(noFamily.GetLastStatus(), vcl::InvalidParameter) << "nil family passes null";
}

TEST(GdiplusWrappers, SurroundColoursAreCheckedBeforeAnyCall) {
  TGPGraphicsPath path;
  path.AddEllipse(0, 0, 10, 10);
  TGPPathGradientBrush brush(&path);
  // The ellipse has 13 points, so 14 colours is one too many and 13 is the largest count accepted.
  // The array is longer than both, so no count used here reads past it.
  ARGB colors[20] = {};
  struct Case {
    const char* what;
    const ARGB* colors;
    int32_t count;
  } refused[] = {{"more colours than points", colors, 14}, {"no colours", nullptr, 1}, {"none counted", colors, 0}};
  for (const Case& c : refused) {
    // A copy is passed because the call takes the count by reference; the check after it shows
    // that a refused call leaves the number as it was.
    int32_t count = c.count;
    EXPECT_EQ(brush.SetSurroundColors(c.colors, count), vcl::InvalidParameter) << c.what;
    EXPECT_EQ(count, c.count) << c.what;
    EXPECT_EQ(brush.GetLastStatus(), vcl::InvalidParameter);
  }
  // SetCenterColor answers the last status, not its own call's.
  EXPECT_EQ(brush.SetCenterColor(MakeOpaqueARGB(1, 1, 1)), vcl::InvalidParameter);
  int32_t count = 13;
  // Unlike SetCenterColor above, this method returns its own result. A caller that wants to know
  // whether this very call worked must use the return value and not GetLastStatus.
  EXPECT_EQ(brush.SetSurroundColors(colors, count), vcl::Ok) << "the call's own status";
  EXPECT_EQ(brush.GetLastStatus(), vcl::InvalidParameter) << "the last failure is still kept";

  // A path without points gives a brush whose creation fails and whose point count is 0, so even
  // one colour is more than it can take.
  TGPGraphicsPath empty;
  TGPPathGradientBrush pointless(&empty);
  EXPECT_NE(pointless.GetLastStatus(), vcl::Ok);
  EXPECT_EQ(pointless.GetPointCount(), 0);
  int32_t one = 1;
  EXPECT_EQ(pointless.SetSurroundColors(colors, one), vcl::InvalidParameter);
  EXPECT_EQ(one, 1);
}

TEST(GdiplusWrappers, PathsHoldTheDesktopsPoints) {
  TGPGraphicsPath p;
  p.AddLine(0, 0, 10, 0);
  p.AddLine(10, 0, 10, 10);  // continues from where the last ended: no new point
  // The arc's box puts its start at (10, 0) while the path stands at (10, 10), so a joining line
  // adds a point. The sum is 2 for the first line, 1 for the second, 1 for the join and 3 for the
  // curve: 7.
  p.AddArc(0, 0, 20, 20, 270, 90);  // runs on with a line, then one Bezier quarter
  int32_t n = 0;
  vcl::GdipGetPointCount(p.Native(), &n);
  // Stops the test on a wrong count, because the two buffers below are sized for exactly 7.
  ASSERT_EQ(n, 7);
  std::vector<vcl::Byte> types(7);
  vcl::GdipGetPathTypes(p.Native(), types.data(), 7);
  // 0 starts a figure, 1 ends a line and 3 is a Bezier point; the single 0 shows that the three
  // pieces form one connected figure.
  EXPECT_EQ(types, (std::vector<vcl::Byte>{0, 1, 1, 1, 3, 3, 3}));
  std::vector<vcl::GpPointF> pts(7);
  vcl::GdipGetPathPoints(p.Native(), pts.data(), 7);
  EXPECT_NEAR(pts[3].X, 10, 1e-4) << "the arc starts at the top of its circle";
  EXPECT_NEAR(pts[3].Y, 0, 1e-4);
  EXPECT_NEAR(pts[6].X, 20, 1e-4) << "and turns clockwise to its right";
  EXPECT_NEAR(pts[6].Y, 10, 1e-4);
  p.CloseFigure();
  p.AddEllipse(0, 0, 4, 4);
  vcl::GdipGetPointCount(p.Native(), &n);
  // Closing the figure adds no point, so the 7 grow by the ellipse's 13.
  EXPECT_EQ(n, 20);
  TGPIntPoint tri[] = {{0, 0}, {5, 0}, {0, 5}};
  EXPECT_EQ(p.AddPolygonI(tri, 3), vcl::Ok);
  // Two points make no polygon and one point makes no curve; the same array with a count of 3 is
  // accepted by both calls.
  EXPECT_EQ(p.AddPolygonI(tri, 2), vcl::InvalidParameter);
  EXPECT_EQ(p.AddCurve(tri, 3, 0.5f), vcl::Ok);
  EXPECT_EQ(p.AddCurve(tri, 1, 0.5f), vcl::InvalidParameter);
}

TEST(GdiplusWrappers, NothingIsMadeWhileGdiplusIsStopped) {
  // Stops GDI+ for the whole process, so it must be started again before the test ends or later
  // tests could make no object.
  ShutDownGdiplus();
  EXPECT_FALSE(vcl::GdiplusRunning());
  {
    // The objects made while GDI+ is stopped live in their own scope and are destroyed before it
    // starts again; the pen that must work is a new one.
    TGPPen pen(MakeOpaqueARGB(0, 0, 0));
    EXPECT_EQ(pen.GetLastStatus(), vcl::GdiplusNotInitialized);
    TGPSolidBrush brush(0);
    EXPECT_EQ(brush.GetLastStatus(), vcl::GdiplusNotInitialized);
  }
  StartUpGdiplus();
  EXPECT_TRUE(vcl::GdiplusRunning());
  TGPPen pen(MakeOpaqueARGB(0, 0, 0));
  EXPECT_EQ(pen.GetLastStatus(), vcl::Ok);
}

TEST(GdiplusColours, ClassLibraryColoursBecomeArgb) {
  // The class library's colour has red in its low byte and ARGB has it above green and blue, so
  // the conversion swaps red and blue and sets alpha to 0xFF.
  EXPECT_EQ(ColorToOpaqueARGB(0x0000FF), 0xFFFF0000u) << "pure red";
  // System colours are constants that stand for a setting, so they must be looked up before their
  // bytes are moved.
  EXPECT_EQ(ColorToOpaqueARGB(vcl::clBtnFace), 0xFF000000u | 0xF0F0F0u);
  EXPECT_EQ(ColorToOpaqueARGB(vcl::clHighlight), 0xFF3399FFu) << "the system colour's RGB";
  EXPECT_EQ(AlphaColorToARGB(0x80, vcl::RGB(1, 2, 3)), 0x80010203u);
  // The first argument is alpha, followed by red, green and blue; the four different values would
  // show two that were exchanged.
  EXPECT_EQ(MakeARGB(1, 2, 3, 4), 0x01020304u);
  EXPECT_EQ(MakeOpaqueARGB(0x10, 0x20, 0x30), 0xFF102030u);
  EXPECT_EQ(ARGBRed(0x80102030) & 0xFF, 0x10u);
  EXPECT_EQ(ARGBGreen(0x80102030) & 0xFF, 0x20u);
  EXPECT_EQ(ARGBBlue(0x80102030) & 0xFF, 0x30u);
  TGPIntPoint p = MakeGPPoint(3, -4);
  EXPECT_EQ(p.X, 3);
  EXPECT_EQ(p.Y, -4);
  TGPFloatRect r = MakeGPRectF(1.5f, 2, 3, 4);
  EXPECT_EQ(r.X, 1.5f);
  EXPECT_EQ(r.Height, 4);
  EXPECT_FALSE(GetGlobalWin7ScenicRibbon());
  // The setting is global, so the test puts it back to false for the tests that run after it.
  SetGlobalWin7ScenicRibbon(true);
  EXPECT_TRUE(GetGlobalWin7ScenicRibbon());
  SetGlobalWin7ScenicRibbon(false);
}

// --- Text, measured with the fake metrics: every character 8 wide, lines
// 13 high (ascent 10, descent 3); a 9-point font is 12 pixels, so the
// padding is 2 at each end. ---

namespace {

// The members are made in the order declared: the graphics takes the canvas's address and the font
// takes the family's, so neither pair may be swapped.
struct TextFixture {
  vcl::TFakeMetricsCanvas canvas;
  TGPGraphics g{&canvas};
  TGPFontFamily family{u"Arial"};
  TGPFont font{&family, 9, 0, vcl::UnitPoint};

  TGPFloatRect Measure(const rtl::WideString& text, TGPFloatRect layout, TGPStringFormat* format = nullptr,
                       int32_t* fitted = nullptr, int32_t* lines = nullptr) {
    TGPFloatRect box;
    // Length -1 measures up to the terminating null. A failed status is reported here and the box
    // is returned all the same, so the caller's own checks still run.
    EXPECT_EQ(g.MeasureString(text, -1, &font, layout, format, box, fitted, lines), vcl::Ok);
    return box;
  }
};

void ExpectBox(const TGPFloatRect& box, REAL x, REAL y, REAL w, REAL h, const char* what) {
  EXPECT_FLOAT_EQ(box.X, x) << what;
  EXPECT_FLOAT_EQ(box.Y, y) << what;
  EXPECT_FLOAT_EQ(box.Width, w) << what;
  EXPECT_FLOAT_EQ(box.Height, h) << what;
}

}  // namespace

TEST(GdiplusText, MeasureStringIsExactOnTheFakeMetricsCanvas) {
  TextFixture t;
  int32_t fitted = 0, lines = 0;
  // Five characters of 8 plus 2 at each end make 44. A layout width of 0 sets no limit, so nothing
  // wraps.
  ExpectBox(t.Measure(u"Hello", {0, 0, 0, 0}, nullptr, &fitted, &lines), 0, 0, 44, 13, "padding at both ends");
  EXPECT_EQ(fitted, 5);
  EXPECT_EQ(lines, 1);
  // Empty text keeps the layout's corner and gets no padding, so the width is 0 and not 4.
  ExpectBox(t.Measure(u"", {3, 4, 0, 0}, nullptr, &fitted, &lines), 3, 4, 0, 0, "empty");
  EXPECT_EQ(lines, 0);
  // A carriage return with its line feed is one break and a line feed alone is another: three
  // lines of 13 make 39, and two characters with padding make 20.
  ExpectBox(t.Measure(u"ab\r\ncd\nef", {0, 0, 0, 0}, nullptr, nullptr, &lines), 0, 0, 20, 39, "three lines");
  EXPECT_EQ(lines, 3);

  TGPStringFormat centred;
  centred.SetAlignment(vcl::StringAlignmentCenter);
  centred.SetLineAlignment(vcl::StringAlignmentCenter);
  // Centred, the box starts at (100 - 44) / 2 = 28 and (20 - 13) / 2 = 3.5; half pixels are kept.
  // At the far corner below the whole remainder goes in front, 56 and 7.
  ExpectBox(t.Measure(u"Hello", {0, 0, 100, 20}, &centred), 28, 3.5f, 44, 13, "centred in the layout");
  TGPStringFormat far;
  far.SetAlignment(vcl::StringAlignmentFar);
  far.SetLineAlignment(vcl::StringAlignmentFar);
  ExpectBox(t.Measure(u"Hello", {0, 0, 100, 20}, &far), 56, 7, 44, 13, "far corner");

  // Wrapping at blanks in a 60-wide layout: 56 for text.
  ExpectBox(t.Measure(u"aaa bbb ccc", {0, 0, 60, 0}, nullptr, &fitted, &lines), 0, 0, 60, 26, "wrapped");
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(fitted, 11);
  // 44 less the padding leaves room for five characters. A word of ten has no blank to break at,
  // so it is split in the middle.
  ExpectBox(t.Measure(u"aaaaaaaaaa", {0, 0, 44, 0}, nullptr, nullptr, &lines), 0, 0, 44, 26, "a long word breaks");
  EXPECT_EQ(lines, 2);
  TGPStringFormat noWrap(vcl::StringFormatFlagsNoWrap);
  noWrap.SetTrimming(vcl::StringTrimmingNone);
  // Eleven characters and the padding need 92. Without wrapping or trimming the box is wider than
  // the layout instead of being cut to 60.
  ExpectBox(t.Measure(u"aaa bbb ccc", {0, 0, 60, 0}, &noWrap, nullptr, &lines), 0, 0, 92, 13, "no wrap");

  // A height for two lines shows two of three; fitted counts what shows.
  t.Measure(u"aaa bbb ccc ddd eee", {0, 0, 60, 26}, nullptr, &fitted, &lines);
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(fitted, 16);
  // The hot-key prefix is not measured.
  TGPStringFormat prefix;
  prefix.SetHotkeyPrefix(vcl::HotkeyPrefixShow);
  ExpectBox(t.Measure(u"&File", {0, 0, 0, 0}, &prefix), 0, 0, 36, 13, "prefix dropped");
}

// A record holds the line's x, its y, the index of the underlined character (-1 for none) and the
// text as drawn. In the first, x is 10 plus the padding of 2, and the index 0 is the O after the
// dropped ampersand.
TEST(GdiplusText, DrawnLinesCarryTheirPlaceTrimmingAndHotKey) {
  vcl::TRecordingCanvas rec;
  TGPGraphics g(&rec);
  TGPFontFamily family(u"Arial");
  TGPFont font(&family, 9, 0, vcl::UnitPoint);
  TGPSolidBrush brush(MakeOpaqueARGB(0, 0, 0));
  TGPStringFormat format(vcl::StringFormatFlagsNoWrap);
  format.SetHotkeyPrefix(vcl::HotkeyPrefixShow);
  g.DrawString(u"&Open", -1, &font, MakeGPRectF(10, 20, 0, 0), &format, &brush);
  format.SetTrimming(vcl::StringTrimmingEllipsisCharacter);
  // Room for five characters, one of them taken by the ellipsis, leaves "abcd".
  g.DrawString(u"abcdefghij", -1, &font, MakeGPRectF(0, 0, 44, 13), &format, &brush);
  format.SetTrimming(vcl::StringTrimmingEllipsisWord);
  // Seven characters would fit, but a word is not cut: "efgh" goes as a whole and the ellipsis
  // follows "cd".
  g.DrawString(u"ab cd efgh", -1, &font, MakeGPRectF(0, 0, 60, 13), &format, &brush);
  format.SetTrimming(vcl::StringTrimmingEllipsisPath);
  // Fifteen characters fit. The last part with its backslash takes 9 and the ellipsis 1, so 5
  // remain for the start of the path.
  g.DrawString(u"C:\\dir\\sub\\file.txt", -1, &font, MakeGPRectF(0, 0, 124, 13), &format, &brush);
  std::vector<rtl::AnsiString> expected = {
      "GdipDrawTextLine(12,20,0) 'Open'",
      "GdipDrawTextLine(2,0,-1) 'abcd\xE2\x80\xA6'",
      "GdipDrawTextLine(2,0,-1) 'ab cd\xE2\x80\xA6'",
      "GdipDrawTextLine(2,0,-1) 'C:\\di\xE2\x80\xA6\\file.txt'",
  };
  EXPECT_EQ(rec.Calls(), expected);
}

TEST(GdiplusText, AnsiStringsAreConvertedWithTheirOwnLength) {
  vcl::TRecordingCanvas rec;
  TGPGraphics g(&rec);
  TGPFontFamily family(u"Arial");
  TGPFont font(&family, 9, 0, vcl::UnitPoint);
  TGPSolidBrush brush(MakeOpaqueARGB(0, 0, 0));
  // The literal is split before the "e" because a hex escape takes each hex digit that follows;
  // joined, the e would be read as part of the last byte.
  rtl::AnsiString text = "Gr\xC3\xBC\xC3\x9F" "e";  // seven bytes, five characters
  EXPECT_EQ(g.DrawAnsiString(text, static_cast<int32_t>(text.size()), &font, MakeGPRectF(0, 0, 0, 0), nullptr, &brush),
            vcl::Ok);
  // The length counts bytes and not characters: 4 covers two one-byte letters and one letter of
  // two bytes, so three characters are drawn.
  EXPECT_EQ(g.DrawAnsiString(text, 4, &font, MakeGPRectF(0, 0, 0, 0), nullptr, &brush), vcl::Ok);
  // Zero characters are a success that draws nothing, which is why the expected list has two
  // records for three calls.
  EXPECT_EQ(g.DrawAnsiString("", 0, &font, MakeGPRectF(0, 0, 0, 0), nullptr, &brush), vcl::Ok);
  std::vector<rtl::AnsiString> expected = {"GdipDrawTextLine(2,0,-1) 'Gr\xC3\xBC\xC3\x9F" "e'",
                                           "GdipDrawTextLine(2,0,-1) 'Gr\xC3\xBC'"};
  EXPECT_EQ(rec.Calls(), expected);
  EXPECT_EQ(g.DrawAnsiString(text, 7, nullptr, MakeGPRectF(0, 0, 0, 0), nullptr, &brush), vcl::InvalidParameter)
      << "nil font passes null";
}

TEST(GdiplusText, RealTextDrawsInsideItsLayoutInTheBrushColour) {
  auto b = White(120, 30);
  TGPGraphics g(b->Canvas());
  g.SetTextRenderingHint(vcl::TextRenderingHintSingleBitPerPixelGridFit);
  TGPFontFamily family(u"Tahoma");
  TGPFont font(&family, 10, vcl::FontStyleBold, vcl::UnitPoint);
  TGPSolidBrush red(MakeOpaqueARGB(255, 0, 0));
  // The text is too wide for the 60-pixel box, so it would run over the edge if the layout did not
  // hold it.
  g.DrawString(u"Wide WWW text", -1, &font, MakeGPRectF(10, 5, 60, 20), nullptr, &red);
  int inside = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) {
      TColor c = At(*b, x, y);
      // The layout covers columns 10 to 69 and rows 5 to 24. A single mark outside stops the test,
      // while wrong colours inside are each reported.
      if (x < 10 || x >= 70 || y < 5 || y >= 25) {
        ASSERT_EQ(c, vcl::clWhite) << x << "," << y;
      } else if (c != vcl::clWhite) {
        EXPECT_EQ(c, vcl::clRed) << "aliased text: one colour";
        ++inside;
      }
    }
  EXPECT_GT(inside, 30);
}

// Which smoothing modes blend the edge of a shape: HighQuality, AntiAlias
// and the two 8 x n modes; Default, HighSpeed and None leave two colours.
TEST(GdiplusPixels, SmoothingModesThatAntiAlias) {
  struct Case {
    int mode;
    bool blends;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, true}, {5, true}, {6, true}};
  // The numbers are cast straight to the enumeration, so the table covers the values 0 to 6
  // without a gap.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    auto b = White(40, 40);
    TGPGraphics g(b->Canvas());
    ASSERT_EQ(g.SetSmoothingMode(static_cast<vcl::SmoothingMode>(c.mode)), vcl::Ok);
    TGPSolidBrush black(MakeOpaqueARGB(0, 0, 0));
    ASSERT_EQ(g.FillEllipse(&black, 5, 5, 29, 23), vcl::Ok);
    int blended = 0, inked = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        TColor p = At(*b, x, y);
        if (p == vcl::clBlack) ++inked;
        else if (p != vcl::clWhite) ++blended;
      }
    // The ellipse covers roughly 520 pixels; more than 300 solid ones show that it was really
    // filled, so that a blend count of 0 means a hard edge and not an empty sheet.
    EXPECT_GT(inked, 300);
    if (c.blends)
      EXPECT_GT(blended, 20);
    else
      EXPECT_EQ(blended, 0);
  }
}

// Text hints 1 and 2 draw aliased text in the brush colour alone; the
// system default, the anti-aliased hints and ClearType draw grey-scale
// anti-aliased text (a back buffer has no sub-pixel order): its blended
// pixels are shades between the brush and the background, never coloured.
TEST(GdiplusText, RenderingHintsAsATable) {
  for (int hint = 0; hint <= 5; ++hint) {
    SCOPED_TRACE(hint);
    auto b = White(140, 30);
    TGPGraphics g(b->Canvas());
    ASSERT_EQ(g.SetTextRenderingHint(static_cast<vcl::TextRenderingHint>(hint)), vcl::Ok);
    TGPFontFamily family(u"Tahoma");
    TGPFont font(&family, 11, 0, vcl::UnitPoint);
    TGPSolidBrush black(MakeOpaqueARGB(0, 0, 0));
    ASSERT_EQ(g.DrawString(u"Rounded sample", -1, &font, MakeGPRectF(2, 2, 136, 26), nullptr, &black), vcl::Ok);
    int ink = 0, grey = 0, coloured = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 140; ++x) {
        TColor p = At(*b, x, y);
        if (p == vcl::clWhite) continue;
        ++ink;
        if (p == vcl::clBlack) continue;
        // Black text on white blends to equal red, green and blue. Unequal channels would be the
        // colour fringes of sub-pixel rendering.
        if (Channel(p, 0) == Channel(p, 1) && Channel(p, 1) == Channel(p, 2))
          ++grey;
        else
          ++coloured;
      }
    // Without enough ink the two zero checks below would pass on a blank bitmap.
    EXPECT_GT(ink, 60);
    EXPECT_EQ(coloured, 0) << "no sub-pixel colour fringes";
    if (hint == 1 || hint == 2)
      EXPECT_EQ(grey, 0) << "aliased";
    else
      EXPECT_GT(grey, 20) << "anti-aliased";
  }
  auto b = White(4, 4);
  TGPGraphics g(b->Canvas());
  // 6 is the first number past the six hints drawn above and is refused with a status, not an
  // exception.
  EXPECT_EQ(g.SetTextRenderingHint(static_cast<vcl::TextRenderingHint>(6)), vcl::InvalidParameter);
}
