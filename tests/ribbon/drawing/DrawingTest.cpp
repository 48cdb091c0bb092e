// The toolbar unit's colour arithmetic and banded gradients, checked on
// the resolved values and on the pixels a bitmap canvas receives.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ribbon/RorIvezEviDraw.h"
#include "vcl/Pictures.h"
#include "vcl/TestCanvases.h"

namespace {

using vcl::RGB;
using vcl::TColor;

std::unique_ptr<vcl::TBitmap> DrawingRigBitmap(int w, int h, TColor fill) {
  auto b = std::make_unique<vcl::TBitmap>();
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(fill);
  b->Canvas()->FillRect(vcl::TRect{0, 0, w, h});
  return b;
}

TEST(RibbonDrawing, RibbonMetricsFollowTheScenicLook) {
  controls::SetGlobalWin7ScenicRibbon(false);
  EXPECT_EQ(ribbon::RibbonPageMargin(), 4);
  EXPECT_EQ(ribbon::RibbonCornerRadius(), 3);
  controls::SetGlobalWin7ScenicRibbon(true);
  EXPECT_EQ(ribbon::RibbonPageMargin(), 0);
  EXPECT_EQ(ribbon::RibbonCornerRadius(), 0);
  controls::SetGlobalWin7ScenicRibbon(false);
}

TEST(RibbonDrawing, ColourArithmeticTable) {
  const TColor face = vcl::ColorToRGB(vcl::clBtnFace);
  struct Case {
    const char* what;
    TColor got, want;
  };
  const Case cases[] = {
      {"Mix 100 keeps a system colour", ribbon::MixColors(vcl::clBtnFace, vcl::clWhite, 100), vcl::clBtnFace},
      {"Mix 150 likewise", ribbon::MixColors(vcl::clBtnFace, vcl::clWhite, 150), vcl::clBtnFace},
      {"Mix 0 answers Color2", ribbon::MixColors(vcl::clWhite, vcl::clBtnShadow, 0), vcl::clBtnShadow},
      {"Mix 50 rounds halves to even", ribbon::MixColors(RGB(255, 255, 255), RGB(0, 0, 0), 50), RGB(128, 128, 128)},
      {"Mix 50 small channels", ribbon::MixColors(RGB(1, 3, 5), RGB(0, 0, 0), 50), RGB(0, 2, 2)},
      {"Mix 50 resolves system colours", ribbon::MixColors(vcl::clBtnFace, vcl::clBtnFace, 50), face},
      {"Mix 25", ribbon::MixColors(RGB(200, 0, 100), RGB(0, 200, 100), 25), RGB(50, 150, 100)},
      {"Shade 10", ribbon::ShadeColor(RGB(200, 100, 50), 10), RGB(180, 90, 45)},
      {"Shade -10 lightens", ribbon::ShadeColor(RGB(100, 50, 0), -10), RGB(110, 55, 0)},
      {"Shade -20 stops at white", ribbon::ShadeColor(RGB(238, 214, 195), -20), RGB(255, 255, 234)},
      {"Dim white -10", ribbon::DimColor(vcl::clWhite, -10), RGB(230, 230, 230)},
      {"Dim black -5 stays black", ribbon::DimColor(vcl::clBlack, -5), RGB(0, 0, 0)},
      {"Dim +20 lifts zero channels", ribbon::DimColor(RGB(100, 0, 50), 20), RGB(100, 20, 50)},
      {"Dim -5", ribbon::DimColor(RGB(200, 100, 10), -5), RGB(190, 95, 10)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(ribbon::OpaqueARGB(RGB(1, 2, 3)), 0xFF010203u);
  EXPECT_EQ(ribbon::OpaqueARGB(vcl::clBtnFace),
            0xFF000000u | (vcl::GetRValue(face) << 16) | (vcl::GetGValue(face) << 8) | vcl::GetBValue(face));
}

TEST(RibbonDrawing, CenterRect) {
  vcl::TRect r{10, 20, 30, 40};
  ribbon::CenterRect(r, 6, 4);
  EXPECT_EQ(r.Left, 17);
  EXPECT_EQ(r.Top, 28);
  EXPECT_EQ(r.Right, 23);
  EXPECT_EQ(r.Bottom, 32);
  vcl::TRect odd{0, 0, 15, 15};
  ribbon::CenterRect(odd, 8, 8);
  EXPECT_EQ(odd.Left, 3);
  EXPECT_EQ(odd.Right, 11);
}

TEST(RibbonDrawing, StepGradientBandsInPixels) {
  const TColor magenta = RGB(255, 0, 255);
  struct Case {
    const char* what;
    TColor from, to;
    int steps;
    bool horizontal;
    // (position along the gradient, expected colour)
    std::vector<std::pair<int, TColor>> probes;
  };
  const std::vector<Case> cases = {
      // 40 wide, shortened to 39: bands of 9.75 at 0, 10, 20 (19.5 to even) and 29, each 11 wide.
      {"horizontal 4 steps",
       RGB(0, 0, 0),
       RGB(100, 0, 200),
       4,
       true,
       {{0, RGB(0, 0, 0)}, {9, RGB(0, 0, 0)}, {10, RGB(25, 0, 50)}, {19, RGB(25, 0, 50)}, {20, RGB(50, 0, 100)},
        {28, RGB(50, 0, 100)}, {29, RGB(75, 0, 150)}, {39, RGB(75, 0, 150)}}},
      {"vertical 4 steps",
       RGB(100, 0, 200),
       RGB(0, 0, 0),
       4,
       false,
       {{0, RGB(100, 0, 200)}, {10, RGB(75, 0, 150)}, {20, RGB(50, 0, 100)}, {29, RGB(25, 0, 50)},
        {39, RGB(25, 0, 50)}}},
      {"steps 0 is one band of FromColor",
       RGB(10, 20, 30),
       RGB(200, 200, 200),
       0,
       true,
       {{0, RGB(10, 20, 30)}, {20, RGB(10, 20, 30)}, {39, RGB(10, 20, 30)}}},
      {"equal colours", RGB(7, 8, 9), RGB(7, 8, 9), 16, false, {{0, RGB(7, 8, 9)}, {17, RGB(7, 8, 9)}, {39, RGB(7, 8, 9)}}},
      // More steps than pixels: bands of 39/256 drawn one pixel wide, so a
      // pixel shows the last band that starts on it (band 3 on 0, band 9 on
      // 1, band 255 on 39).
      {"256 steps on 39 pixels",
       RGB(0, 0, 0),
       RGB(255, 0, 0),
       256,
       true,
       {{0, RGB(3, 0, 0)}, {1, RGB(9, 0, 0)}, {5, RGB(36, 0, 0)}, {13, RGB(88, 0, 0)}, {20, RGB(133, 0, 0)},
        {38, RGB(251, 0, 0)}, {39, RGB(254, 0, 0)}}},
      {"256 steps down 39 pixels",
       RGB(0, 0, 0),
       RGB(0, 0, 255),
       256,
       false,
       {{0, RGB(0, 0, 3)}, {1, RGB(0, 0, 9)}, {20, RGB(0, 0, 133)}, {39, RGB(0, 0, 254)}}},
  };
  for (const Case& c : cases) {
    auto bmp = DrawingRigBitmap(50, 50, magenta);
    ribbon::DrawStepGradient(bmp->Canvas(), c.from, c.to, c.steps, vcl::TRect{0, 0, 40, 40}, c.horizontal);
    for (auto [pos, want] : c.probes) {
      const int x = c.horizontal ? pos : 5, y = c.horizontal ? 5 : pos;
      EXPECT_EQ(bmp->Canvas()->Pixels(x, y), want) << c.what << " at " << pos;
    }
    // Nothing past the rectangle.
    EXPECT_EQ(bmp->Canvas()->Pixels(40, 5), magenta) << c.what;
    EXPECT_EQ(bmp->Canvas()->Pixels(5, 40), magenta) << c.what;
  }
}

// A canvas bound to pixels may lay a stepped gradient down as one picture
// of its bands, kept for the next drawing of the same gradient: every
// pixel, inside and outside the rectangle and the clipping, is the one the
// bands themselves would leave, however often and in whatever order the
// gradients are drawn, and the pen and brush are left as the bands leave
// them. The bands are what a recording canvas receives.
TEST(RibbonDrawing, AStepGradientLaysDownWhatItsBandsLay) {
  const TColor magenta = RGB(255, 0, 255);
  struct Case {
    const char* what;
    TColor from, to;
    int steps;
    vcl::TRect rect;
    bool horizontal;
    vcl::TRect clip;  // empty: none
  };
  const std::vector<Case> cases = {
      {"a toolbar's 40 bands down 31 rows", RGB(250, 250, 253), RGB(196, 205, 218), 40, {0, 0, 60, 31}, false, {}},
      {"the same, held to a button's place", RGB(250, 250, 253), RGB(196, 205, 218), 40, {0, 0, 60, 31}, false,
       {10, 4, 40, 26}},
      {"across, away from the corner", RGB(0, 0, 0), RGB(100, 0, 200), 4, {5, 3, 45, 20}, true, {}},
      {"more steps than pixels", RGB(0, 0, 0), RGB(255, 0, 0), 256, {2, 2, 41, 12}, true, {}},
      {"one step", RGB(10, 20, 30), RGB(200, 200, 200), 0, {0, 0, 30, 30}, false, {}},
      {"a line one pixel wide", RGB(0, 80, 0), RGB(0, 0, 80), 40, {7, 0, 8, 40}, false, {}},
      {"one pixel long", RGB(0, 80, 0), RGB(0, 0, 80), 40, {0, 7, 1, 8}, true, {}},
      {"reaching past the picture", RGB(90, 90, 0), RGB(0, 90, 90), 16, {30, 30, 80, 70}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // What the bands lay, replayed from a recording canvas.
    vcl::TRecordingCanvas recording;
    ribbon::DrawStepGradient(&recording, c.from, c.to, c.steps, c.rect, c.horizontal);
    auto want = DrawingRigBitmap(50, 50, magenta);
    if (!c.clip.IsEmpty()) want->Canvas()->IntersectClipRect(c.clip);
    ASSERT_FALSE(recording.Records().empty());
    for (const vcl::TCanvasRecord& r : recording.Records()) {
      ASSERT_EQ(r.Op, "Rectangle");
      want->Canvas()->Pen()->SetColor(r.PenColor);
      want->Canvas()->Brush()->SetColor(r.BrushColor);
      want->Canvas()->Rectangle(r.Args[0], r.Args[1], r.Args[2], r.Args[3]);
    }
    // Drawn again after another gradient of the same size, so the second
    // drawing may take a kept picture and must take the right one.
    for (int round = 0; round < 3; ++round) {
      auto got = DrawingRigBitmap(50, 50, magenta);
      if (!c.clip.IsEmpty()) got->Canvas()->IntersectClipRect(c.clip);
      if (round == 1)
        ribbon::DrawStepGradient(got->Canvas(), c.to, c.from, c.steps, c.rect, c.horizontal);
      ribbon::DrawStepGradient(got->Canvas(), c.from, c.to, c.steps, c.rect, c.horizontal);
      for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
          ASSERT_EQ(got->Canvas()->Pixels(x, y), want->Canvas()->Pixels(x, y))
              << "round " << round << " at " << x << "," << y;
      EXPECT_EQ(got->Canvas()->Pen()->Color(), recording.Records().back().PenColor);
      EXPECT_EQ(got->Canvas()->Brush()->Color(), recording.Records().back().BrushColor);
      EXPECT_EQ(got->Canvas()->Brush()->Style(), vcl::bsSolid);
    }
  }
}

}  // namespace
