// The cell drawing routines as pixel tables on a fake-metrics canvas (a
// real bitmap canvas whose characters are boxes of known size).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "griddraw/GridDraw.h"
#include "vcl/Pictures.h"
#include "vcl/Resources.h"
#include "vcl/TestCanvases.h"
#include "../testkit/PixelCases.h"

using namespace grid;
using vcl::TFakeMetricsCanvas;
using vcl::TRecordingCanvas;

namespace {

// TColor keeps red in the low byte and blue in the third, so 0x0000FF in these tables is red and
// 0x800000 a dark blue. White reads the same either way.
constexpr TColor White = 0xFFFFFF;

using testkit::PixelCase;

// Passes on a function that makes a canvas with a black pen and a white brush instead of one
// shared canvas. The call needs its testkit qualifier, since this wrapper has the same name.
void CheckPixelCases(const std::vector<PixelCase>& cases, Integer w = 120, Integer h = 40) {
  testkit::CheckPixelCases(cases, [&] {
    auto canvas = std::make_unique<TFakeMetricsCanvas>(w, h);
    canvas->Pen()->SetColor(0);
    canvas->Brush()->SetColor(White);
    return canvas;
  });
}

// Distinct colours for the selection box's parts.
constexpr TColor Fill = 0x00A000, FillTo = 0x00B000, Mirror = 0x00C000, MirrorTo = 0x00D000;
constexpr TColor InnerTop = 0x1111EE, InnerBottom = 0x2222DD, Border = 0x3333CC, Corner = 0x4444BB,
                 Outer = 0x5555AA;

// The part code says which ends are closed: 0 both, 1 the left, 2 the right, 3 neither. For the
// rectangle 20 by 12 the box occupies columns 0 to 18 and rows 0 to 10, so column 19 and row 11
// must stay white.
void Box(TCanvas* c, Byte part, TColor to = clNone, TColor mirror = clNone) {
  // MirrorTo is passed even when mirror is clNone; the flat cases rely on it having no effect
  // then.
  DrawSelectionBox(c, Fill, to, mirror, MirrorTo, InnerTop, InnerBottom, Border, Corner, Outer, {0, 0, 20, 12}, part);
}

// Puts the same value in all three channels: Gray(100) is 0x646464. It has to lie in 0 to 255, as
// a larger one would spill into the next channel.
TColor Gray(Integer v) { return static_cast<TColor>(v | (v << 8) | (v << 16)); }

}  // namespace

TEST(GridDraw, SelectionBox) {
  // Where an end is open, its corner and side pixels give way to the lines and fill running
  // through: (18, 0) is Outer with a right end and Border without. In the mirrored case green
  // rises by 0x10 over 16 bands, one per band, so the third band is 0xA2 in the upper half and
  // 0xC2 in the lower.
  CheckPixelCases({
      {"both ends",
       [](TCanvas* c) { Box(c, 0); },
       {{5, 1, InnerTop}, {1, 3, InnerTop}, {17, 3, InnerTop}, {5, 9, InnerBottom}, {1, 6, InnerBottom},
        {17, 7, InnerBottom}, {5, 0, Border}, {5, 10, Border}, {0, 5, Border}, {18, 5, Border},
        {1, 0, Corner}, {1, 1, Corner}, {0, 1, Corner}, {1, 10, Corner}, {0, 9, Corner}, {17, 0, Corner},
        {18, 1, Corner}, {17, 10, Corner}, {0, 0, Outer}, {0, 10, Outer}, {18, 0, Outer}, {18, 10, Outer},
        {5, 4, Fill}, {2, 2, Fill}, {16, 7, Fill}, {19, 5, White}, {5, 11, White}}},
      {"left end only",
       [](TCanvas* c) { Box(c, 1); },
       {{0, 5, Border}, {0, 0, Outer}, {18, 5, Fill}, {18, 0, Border}, {18, 1, InnerTop}}},
      {"right end only",
       [](TCanvas* c) { Box(c, 2); },
       {{18, 5, Border}, {18, 0, Outer}, {0, 5, Fill}, {0, 0, Border}, {1, 3, Fill}}},
      {"middle piece: top and bottom lines and the fill across the width",
       [](TCanvas* c) { Box(c, 3); },
       {{0, 0, Border}, {18, 0, Border}, {0, 10, Border}, {0, 1, InnerTop}, {0, 9, InnerBottom},
        {0, 5, Fill}, {18, 5, Fill}, {19, 5, White}}},
      {"no colour-to: flat whatever the mirror colours",
       [](TCanvas* c) { Box(c, 0, clNone, Mirror); },
       {{5, 2, Fill}, {5, 7, Fill}}},
      // 16 bands over 3 rows: each row shows the last band drawn over it,
      // the third (two steps on from the start colour).
      {"mirrored: upper half from the colour, lower half from the mirror colour",
       [](TCanvas* c) { Box(c, 0, FillTo, Mirror); },
       {{5, 2, 0x00A200}, {5, 5, 0x00C200}}},
  });
}

TEST(GridDraw, Gradients) {
  // A band's colour is from + (to - from) * band / steps, so the to colour itself is not reached.
  // Red 0 to 200 in four steps gives 0, 50, 100 and 150, which are 0x00, 0x32, 0x64 and 0x96. In
  // the mirrored backgrounds band 6 of 128 gives 100 * 6 / 128 = 4.7, drawn as 5, and 200 + 50 * 6
  // / 128 = 202.3, drawn as 202.
  CheckPixelCases({
      {"one step fills with the from colour",
       [](TCanvas* c) { FillGradientRect(c, 0x102030, 0xFFFFFF, 1, {0, 0, 40, 10}, true); },
       // Each band's rectangle reaches one pixel past its share.
       {{0, 0, 0x102030}, {39, 9, 0x102030}, {40, 0, 0x102030}, {41, 0, White}}},
      {"four horizontal steps, the last one step short",
       [](TCanvas* c) { FillGradientRect(c, 0x000000, 0x0000C8, 4, {0, 0, 40, 10}, true); },
       {{5, 5, 0x000000}, {15, 5, 0x000032}, {25, 5, 0x000064}, {35, 5, 0x000096}, {40, 9, 0x000096},
        {41, 5, White}}},
      {"vertical steps",
       [](TCanvas* c) { FillGradientRect(c, Gray(0), Gray(200), 2, {0, 0, 10, 20}, false); },
       {{5, 5, Gray(0)}, {5, 15, Gray(100)}}},
      {"no to colour: one solid rectangle",
       [](TCanvas* c) { FillGradientRect(c, 0x00FF00, clNone, 64, {2, 2, 8, 8}, true); },
       {{2, 2, 0x00FF00}, {7, 7, 0x00FF00}, {8, 8, White}}},
      {"background without fill only draws the border",
       [](TCanvas* c) { DrawCellBackground(c, {0, 0, 10, 10}, 0x00FF00, clNone, clNone, clNone, true, 0x0000FF, false, false); },
       {{0, 0, 0x0000FF}, {9, 9, 0x0000FF}, {5, 5, White}}},
      {"background with side lines only",
       [](TCanvas* c) { DrawCellBackground(c, {0, 0, 10, 10}, 0x00FF00, clNone, clNone, clNone, true, 0x0000FF, true, true); },
       {{0, 5, 0x0000FF}, {9, 5, 0x0000FF}, {5, 0, 0x00FF00}, {5, 5, 0x00FF00}, {5, 10, 0x00FF00}}},
      // 128 bands over 10 pixels: the first pixel shows band 6.
      {"mirrored background across the height",
       [](TCanvas* c) { DrawCellBackground(c, {0, 0, 10, 20}, Gray(0), Gray(100), Gray(200), Gray(250), true, clNone, false, true); },
       {{5, 0, Gray(5)}, {5, 10, Gray(202)}, {5, 9, Gray(95)}}},
      {"mirrored background across the width",
       [](TCanvas* c) { DrawCellBackground(c, {0, 0, 20, 10}, Gray(0), Gray(100), Gray(200), Gray(250), false, clNone, false, true); },
       {{0, 5, Gray(5)}, {10, 5, Gray(202)}}},
  });
  // Position 5 between 0 and 10 is halfway: 255 * 5 / 10 = 127.5, which comes out as 128, or 0x80.
  EXPECT_EQ(BlendColorStep(0x000000, 0x0000FF, 0, 10, 5), 0x000080u);
  // With clNone as the target there is nothing to blend towards, and the first colour comes back
  // at any position.
  EXPECT_EQ(BlendColorStep(0x123456, clNone, 0, 10, 5), 0x123456u);
  // Each channel is halved on its own and rounded down: 0x80 to 0x40, 0xFF to 0x7F, 0x41 to 0x20.
  EXPECT_EQ(DimColor(0x80FF41), 0x407F20u);
}

TEST(GridDraw, ProgressBars) {
  constexpr TColor Bar = 0x00C000, Rest = 0xC0C0C0, Text = 0x000001, TextTo = 0x000002, Frame = 0x800000;
  // The bar runs from x = 5 over 100 pixels, so 40 percent ends at 44 and the rest starts at 45;
  // the frame lies one pixel outside, at 4 and 105. With borders of 2 the inside is 7 to 102, 96
  // pixels. The value 15 between 10 and 20 is half, 48 pixels, so the rest starts at 55.
  CheckPixelCases({
      {"40 percent",
       [](TCanvas* c) { DrawProgressBar(c, {5, 5, 105, 25}, Bar, Text, Rest, TextTo, 40, 0, 0, 0, 100, "", Frame, false); },
       {{6, 7, Bar}, {44, 7, Bar}, {45, 7, Rest}, {100, 7, Rest}, {4, 10, Frame}, {105, 10, Frame}, {3, 10, White}}},
      {"150 shows 150% but fills the whole bar",
       [](TCanvas* c) { DrawProgressBar(c, {5, 5, 105, 25}, Bar, Text, Rest, TextTo, 150, 0, 0, 0, 100, "", Frame, false); },
       {{100, 7, Bar}}},
      {"a format over a range",
       [](TCanvas* c) { DrawProgressBar(c, {5, 5, 105, 25}, Bar, Text, Rest, TextTo, 15, 2, 2, 10, 20, "%d", clNone, false); },
       {{8, 21, Bar}, {54, 21, Bar}, {55, 21, Rest}, {6, 10, White}}},
      {"a format without a range draws the bar empty",
       [](TCanvas* c) { DrawProgressBar(c, {5, 5, 105, 25}, Bar, Text, Rest, TextTo, 15, 0, 0, 10, 10, "%d", clNone, false); },
       {{6, 7, Rest}, {100, 7, Rest}}},
  });
  // Text is checked through the recorded calls instead of pixels.
  TRecordingCanvas recording;
  DrawProgressBar(&recording, {5, 5, 105, 25}, Bar, Text, Rest, TextTo, 15, 0, 0, 10, 10, "%d items", clNone, false);
  bool shown = false;
  // One matching record is enough. The value passed is 15, but with minimum and maximum both 10
  // the text shows 0, in step with the empty bar.
  for (const auto& r : recording.Records()) shown |= r.Op == "TextRect" && r.Text == "0 items";
  EXPECT_TRUE(shown);
}

TEST(GridDraw, XPProgressBlocks) {
  TProgressAppearance a;
  a.CompletionSmooth = false;
  // Gradient and percentage text are off so that each pixel of a block along the scanned row has
  // exactly Level0Color; either one would break the runs counted below.
  a.ShowGradient = false;
  a.ShowPercentage = false;
  a.BackgroundColor = White;
  // A bar 200 pixels long: 198 inside. Count the blocks along the middle.
  struct Case {
    // A block is 7 pixels and its gap 2, and the filled length is cut to whole pixels. 50 percent
    // of 198 is 99, eleven pitches of 9. 7 percent is 13, one full pitch and a block of 4. 5
    // percent is 9, so the second block has not begun, and 1 percent leaves a single pixel.
    Integer percent, blocks, lastLength;
  } cases[] = {{4, 1, 7}, {5, 1, 7}, {50, 11, 7}, {1, 1, 1}, {7, 2, 4}, {0, 0, 0}};
  for (const Case& k : cases) {
    TFakeMetricsCanvas canvas(220, 20);
    DrawXPProgress(&canvas, {0, 0, 200, 14}, k.percent, a);
    std::vector<Integer> runs;
    Integer run = 0;
    // Scans the inside only; columns 0 and 199 belong to the border.
    for (Integer x = 1; x < 199; ++x) {
      if (canvas.Pixels(x, 7) == a.Level0Color) {
        ++run;
      } else if (run > 0) {
        runs.push_back(run);
        run = 0;
      }
    }
    // A run is closed by the first pixel of another colour, so a block reaching the last scanned
    // column has to be added here.
    if (run > 0) runs.push_back(run);
    EXPECT_EQ(static_cast<Integer>(runs.size()), k.blocks) << k.percent;
    // At 0 percent there are no runs, and calling back() on an empty vector is undefined.
    if (!runs.empty()) {
      EXPECT_EQ(runs.back(), k.lastLength) << k.percent;
      EXPECT_EQ(canvas.Pixels(2, 7), a.Level0Color);
      EXPECT_EQ(canvas.Pixels(2, 1), White);  // two pixels in across the bar
      EXPECT_EQ(canvas.Pixels(2, 2), a.Level0Color);
    }
    EXPECT_EQ(canvas.Pixels(0, 7), a.BorderColor);
  }
}

TEST(GridDraw, XPProgressLevelsAndStacking) {
  TProgressAppearance a;
  a.ShowGradient = false;
  a.ShowPercentage = false;
  // The rectangle is 102 wide with a border on each side, leaving 100 pixels, so percentage and x
  // coincide: 80 percent fills 1 to 80. Smooth filling gives the whole bar the colour of its
  // level, while stacking colours by position: 1 to 70 level 0, 71 to 90 level 1, 91 to 95 level
  // 3.
  CheckPixelCases(
      {
          {"smooth, level by percentage",
           [&](TCanvas* c) { DrawXPProgress(c, {0, 0, 102, 10}, 80, a); },
           {{1, 5, a.Level1Color}, {80, 5, a.Level1Color}, {81, 5, a.BackgroundColor}, {1, 0, a.BorderColor}}},
          {"smooth at 100 percent uses level 3",
           [&](TCanvas* c) { DrawXPProgress(c, {0, 0, 102, 10}, 100, a); },
           {{50, 5, a.Level3Color}}},
          {"stacked segments",
           [&](TCanvas* c) {
             // A copy, because the other cases hold the same appearance by reference and must not
             // see it become stacked.
             TProgressAppearance s = a;
             s.Stacked = true;
             DrawXPProgress(c, {0, 0, 102, 10}, 95, s);
           },
           {{1, 5, a.Level0Color}, {70, 5, a.Level0Color}, {71, 5, a.Level1Color}, {90, 5, a.Level1Color},
            {91, 5, a.Level3Color}, {95, 5, a.Level3Color}, {96, 5, a.BackgroundColor}}},
      },
      120, 20);
}

TEST(GridDraw, PieRangeShapesAndTriangle) {
  // The pie starts at the top and runs clockwise, so 25 percent is the upper right quarter. The
  // range indicator grows from the middle, x = 22, with 20 pixels for the full range on either
  // side: -5 of 10 covers 12 to 21, and 50 is limited to 10 and covers 22 to 41. Shapes are chosen
  // by number, and a circle takes the shorter side as its diameter, placed at the left.
  CheckPixelCases({
      {"quarter pie",
       [](TCanvas* c) { DrawProgressPie(c, {0, 0, 21, 21}, 0x0000FF, 25, false); },
       {{14, 6, 0x0000FF}, {6, 6, White}, {6, 14, White}, {10, 0, 0x808080}}},
      {"range indicator negative",
       [](TCanvas* c) { DrawRangeIndicator(c, {0, 0, 44, 10}, -5, 10, false, 0x0000FF, 0x00FF00); },
       {{21, 5, 0x0000FF}, {12, 5, 0x0000FF}, {11, 5, White}, {22, 5, White}}},
      {"range indicator positive, limited to the range",
       [](TCanvas* c) { DrawRangeIndicator(c, {0, 0, 44, 10}, 50, 10, false, 0x0000FF, 0x00FF00); },
       {{22, 5, 0x00FF00}, {41, 5, 0x00FF00}, {42, 5, White}}},
      {"range 0 draws nothing",
       [](TCanvas* c) { DrawRangeIndicator(c, {0, 0, 44, 10}, 5, 0, false, 0x0000FF, 0x00FF00); },
       {{22, 5, White}, {21, 5, White}}},
      {"circle of 20 x 10 becomes 10 x 10",
       [](TCanvas* c) { DrawCellShape(c, 0, 0, 20, 10, 1, 0x00FF00, 0x000000); },
       {{5, 5, 0x00FF00}, {15, 5, White}}},
      {"square",
       [](TCanvas* c) { DrawCellShape(c, 0, 0, 10, 10, 11, 0x00FF00, 0x000000); },
       {{1, 1, 0x000000}, {5, 5, 0x00FF00}, {0, 0, White}}},
      {"code 19 draws nothing",
       [](TCanvas* c) { DrawCellShape(c, 0, 0, 10, 10, 19, 0x00FF00, 0x000000); },
       {{5, 5, White}}},
      {"vertical line",
       [](TCanvas* c) { DrawCellShape(c, 0, 0, 10, 10, 7, 0x00FF00, 0x000000); },
       {{5, 5, 0x000000}, {4, 5, White}, {6, 5, White}}},
      {"triangle pointing down",
       [](TCanvas* c) { DrawCellShape(c, 0, 0, 16, 16, 5, 0x00FF00, 0x000000); },
       {{8, 4, 0x00FF00}, {1, 12, White}}},
      {"full star",
       [](TCanvas* c) { DrawCellShape(c, 0, 0, 16, 16, 13, 0x00FFFF, 0x000000); },
       {{8, 8, 0x00FFFF}, {1, 1, White}, {8, 0, 0x000000}}},
      {"half star is the left half",
       [](TCanvas* c) { DrawCellShape(c, 0, 0, 16, 16, 18, 0x00FFFF, 0x000000); },
       {{6, 8, 0x00FFFF}, {11, 8, White}}},
      {"drop triangle",
       [](TCanvas* c) { DrawDropTriangle(c, 10, 10, 0x0000FF); },
       {{7, 10, 0x0000FF}, {13, 10, 0x0000FF}, {10, 12, 0x0000FF}, {10, 14, White}, {6, 10, White}}},
  });
}

TEST(GridDraw, ButtonsAndBitmaps) {
  TFakeMetricsCanvas canvas(60, 30);
  canvas.Brush()->SetColor(White);
  canvas.FillRect({0, 0, 60, 30});
  // For a width of 60 the button takes columns 41 to 57, so 50 lies on it while 30 and 59 lie
  // outside.
  DrawComboButton(&canvas, 0, {0, 0, 60, 20}, false);
  // The button stands 17 pixels wide, 2 pixels in from the right.
  EXPECT_NE(canvas.Pixels(50, 10), White);
  EXPECT_EQ(canvas.Pixels(59, 10), White);
  EXPECT_EQ(canvas.Pixels(30, 10), White);
  // Uses the same canvas as the combo button, which works because that one starts at column 41.
  // Column 30 was just found white, so a change there comes from this call.
  DrawSpinButtons(&canvas, 0, {0, 0, 40, 20}, false);
  EXPECT_NE(canvas.Pixels(30, 5), White);
  EXPECT_EQ(canvas.Pixels(39, 5), White);

  vcl::TBitmap glyph(4, 4);
  glyph.Canvas()->Brush()->SetColor(0x00FF00);  // the transparent colour: its top-left pixel
  glyph.Canvas()->FillRect({0, 0, 4, 4});
  glyph.Canvas()->SetPixels(2, 2, 0x0000FF);
  TFakeMetricsCanvas target(10, 10);
  // Pixels in the bitmap's transparent colour are drawn in the third argument, not left out, so
  // (3, 3) becomes 0x123456. The glyph's pixel (2, 2) lands at (5, 5).
  DrawTransparentBitmap(&target, &glyph, 0x123456, {3, 3, 10, 10});
  EXPECT_EQ(target.Pixels(3, 3), 0x123456u);
  EXPECT_EQ(target.Pixels(5, 5), 0x0000FFu);
  // The rectangle is larger than the bitmap but does not stretch it: four pixels from 3 end at 6.
  // The target was not painted beforehand, so this also relies on a new canvas being white.
  EXPECT_EQ(target.Pixels(7, 7), White);
}

TEST(GridDraw, ResourceBitmapsAreTheNodeGlyphs) {
  // Each glyph at (2, 2) on a green background: its corner takes the
  // background, its box or triangle is drawn, nothing lies past its size.
  struct Case {
    const char* name;
    Integer size;
    // Counted from the glyph's own corner, so 2 is added for the position on the canvas. One name
    // in the table is in lower case, since lookup must not depend on case.
    Integer markX, markY;  // a pixel of the drawing
  } cases[] = {{"XPNODEC", 10, 4, 2}, {"XPNODEO", 10, 4, 4}, {"VOELEAFCLOSE", 12, 3, 6}, {"voeleafopen", 12, 6, 3}};
  const TColor Green = 0x00FF00;
  for (const auto& k : cases) {
    TFakeMetricsCanvas canvas(20, 20);
    canvas.Brush()->SetColor(White);
    canvas.FillRect({0, 0, 20, 20});
    DrawResourceBitmap(&canvas, Green, {2, 2, 20, 20}, k.name);
    EXPECT_EQ(canvas.Pixels(2, 2), Green) << k.name;
    EXPECT_NE(canvas.Pixels(2 + k.markX, 2 + k.markY), Green) << k.name;
    // Together with the check above, this shows a pixel the glyph itself drew: neither the green
    // background nor the untouched canvas.
    EXPECT_NE(canvas.Pixels(2 + k.markX, 2 + k.markY), White) << k.name;
    EXPECT_EQ(canvas.Pixels(2 + k.size, 2 + k.size), White) << k.name;
    EXPECT_EQ(canvas.Pixels(1, 1), White) << k.name;
  }
  // The collapsed node has the plus bar the open one lacks.
  TFakeMetricsCanvas open(12, 12), closed(12, 12);
  DrawResourceBitmap(&open, White, {0, 0, 12, 12}, "XPNODEO");
  DrawResourceBitmap(&closed, White, {0, 0, 12, 12}, "XPNODEC");
  // Pixel (4, 2) lies on the upright bar of the plus. In the open node it has to look like its
  // neighbour inside the box, while (4, 4), on the level bar, is black in both.
  EXPECT_EQ(open.Pixels(4, 2), open.Pixels(2, 2));
  EXPECT_EQ(closed.Pixels(4, 2), 0u);
  EXPECT_EQ(closed.Pixels(4, 4), 0u);
  EXPECT_EQ(open.Pixels(4, 4), 0u);

  TFakeMetricsCanvas canvas(10, 10);
  // An unknown name raises an exception instead of leaving the canvas quietly unpainted.
  EXPECT_THROW(DrawResourceBitmap(&canvas, White, {0, 0, 10, 10}, "NOSUCHGLYPH"), vcl::EResNotFound);
}

TEST(GridDraw, ErrorUnderlineRunsUnderTheRange) {
  TFakeMetricsCanvas canvas(200, 30);
  canvas.Brush()->SetColor(White);
  canvas.FillRect({0, 0, 200, 30});
  // The range is given as a zero-based start of 6 and a length of 5, the word "world". It covers
  // characters 6 to 10, which is why the last one starts at 10 * 8 = 80.
  DrawErrorUnderline(nullptr, &canvas, "hello world", {0, 0, 200, 20}, 10, 6, 5);
  // Characters are 8 pixels: the range starts at 48 and its last character at 80.
  Integer first = 200, last = -1;
  // Finds the leftmost and rightmost red pixel over the full height, so the test does not depend
  // on the row or shape of the underline. If nothing is drawn, first stays 200 and last stays -1,
  // and the bounds below fail.
  for (Integer x = 0; x < 200; ++x)
    for (Integer y = 0; y < 30; ++y)
      if (canvas.Pixels(x, y) == 0x0000FF) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  // The start may be off by a pixel either way. The end has to reach the last character, which
  // covers 80 to 87, and may run slightly past it.
  EXPECT_GE(first, 47);
  EXPECT_LE(first, 49);
  EXPECT_GE(last, 80);
  EXPECT_LE(last, 90);
}
