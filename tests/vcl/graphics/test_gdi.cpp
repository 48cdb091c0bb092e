// The desktop's drawing rules, checked pixel by pixel on a bitmap canvas.
#include <gtest/gtest.h>

#include <functional>

#include "vcl/Gdi.h"
#include "vcl/Pictures.h"
#include "vcl/Regions.h"
#include "../../testkit/PixelCases.h"

namespace {

using namespace vcl;

using testkit::PixelCase;
using testkit::Px;

// A white 20 by 20 bitmap, black pen, red brush.
std::unique_ptr<TBitmap> Blank(Integer w = 20, Integer h = 20) {
  // Nothing here paints the background: the white that the tests expect around their figures is
  // what a newly made bitmap holds. Black outlines, red fills and white ground differ, so one
  // pixel's colour tells which of the three produced it.
  auto b = std::make_unique<TBitmap>(w, h);
  b->Canvas()->Pen()->SetColor(clBlack);
  b->Canvas()->Brush()->SetColor(clRed);
  return b;
}

// Draws each case on a fresh blank bitmap and checks the listed pixels.
void CheckPixelCases(const std::vector<PixelCase>& cases) {
  // Clipping left selected would hide pixels from reading too.
  testkit::CheckPixelCases(cases, [] { return Blank(); }, [](TCanvas* c) { c->SelectClipRegion(nullptr); });
}

// Pins the edge rules of the basic calls. The listed points sit in pairs on either side of an
// edge, so a figure one pixel too large or too small fails on a named pixel.
TEST(GdiRules, PixelTable) {
  // Rectangles are half open. Rect(2, 2, 6, 5) covers columns 2 to 5 and rows 2 to 4, so (5, 4) is
  // its last red pixel while (6, 4) and (5, 5) stay white.
  const std::vector<PixelCase> cases = {
      {"FillRect leaves out right and bottom",
       [](TCanvas* c) { c->FillRect(Rect(2, 2, 6, 5)); },
       {{2, 2, clRed}, {5, 4, clRed}, {6, 4, clWhite}, {5, 5, clWhite}, {1, 2, clWhite}, {2, 1, clWhite}}},
      {"FillRect of an empty rectangle draws nothing",
       [](TCanvas* c) { c->FillRect(Rect(6, 6, 6, 9)); },
       {{6, 6, clWhite}, {5, 6, clWhite}}},
      {"Rectangle outlines inside its bounds and fills the rest",
       [](TCanvas* c) { c->Rectangle(2, 2, 8, 6); },
       {{2, 2, clBlack}, {7, 2, clBlack}, {8, 2, clWhite}, {7, 5, clBlack}, {7, 6, clWhite}, {2, 5, clBlack},
        {3, 3, clRed}, {6, 4, clRed}}},
      {"Rectangle without a pen fills one pixel short",
       [](TCanvas* c) {
         // With no outline the fill does not grow into the outline's place at right and bottom.
         // The bounds 2, 2, 8, 6 reach column 7 and row 5 with a pen, but the bare fill ends at
         // column 6 and row 4.
         c->Pen()->SetStyle(psClear);
         c->Rectangle(2, 2, 8, 6);
       },
       {{2, 2, clRed}, {6, 4, clRed}, {7, 4, clWhite}, {6, 5, clWhite}}},
      {"LineTo leaves out its end point (horizontal)",
       [](TCanvas* c) {
         // From (1, 1) to (6, 1) the painted columns are 1 to 5. Leaving out the end lets a
         // following LineTo start there without drawing that pixel twice, which matters for
         // inverting pens.
         c->MoveTo(1, 1);
         c->LineTo(6, 1);
       },
       {{1, 1, clBlack}, {5, 1, clBlack}, {6, 1, clWhite}, {0, 1, clWhite}}},
      {"LineTo leaves out its end point (vertical, upwards)",
       [](TCanvas* c) {
         // The omitted pixel belongs to the end of the movement, not to the larger coordinate:
         // going up from row 9 to row 4 paints rows 9 to 5.
         c->MoveTo(3, 9);
         c->LineTo(3, 4);
       },
       {{3, 9, clBlack}, {3, 5, clBlack}, {3, 4, clWhite}}},
      {"LineTo leaves out its end point (diagonal)",
       [](TCanvas* c) {
         c->MoveTo(0, 0);
         c->LineTo(4, 4);
       },
       {{0, 0, clBlack}, {3, 3, clBlack}, {4, 4, clWhite}}},
      {"Polyline leaves out only its last point",
       [](TCanvas* c) { c->Polyline({{1, 1}, {5, 1}, {5, 5}}); },
       {{1, 1, clBlack}, {5, 1, clBlack}, {5, 4, clBlack}, {5, 5, clWhite}}},
      {"FrameRect is one pixel just inside, in the brush colour",
       [](TCanvas* c) {
         // Blue differs from both the black pen and the red brush of the blank bitmap, so a frame
         // drawn with the pen or with an old brush colour would be noticed.
         c->Brush()->SetColor(clBlue);
         c->FrameRect(Rect(2, 2, 7, 6));
       },
       {{2, 2, clBlue}, {6, 2, clBlue}, {6, 5, clBlue}, {2, 5, clBlue}, {3, 3, clWhite}, {7, 2, clWhite},
        {2, 6, clWhite}}},
      {"Pixels write and read back",
       [](TCanvas* c) { c->SetPixels(4, 7, clLime); },
       {{4, 7, clLime}, {5, 7, clWhite}}},
      {"Clipping holds drawing inside and save and restore undo it",
       [](TCanvas* c) {
         // SaveDC returns the number of the level it has just stored, and the first one is 1.
         Integer level = c->SaveDC();
         EXPECT_EQ(level, 1);
         c->IntersectClipRect(Rect(5, 5, 10, 10));
         c->FillRect(Rect(0, 0, 20, 20));
         // A negative argument counts back from the latest save, so -1 undoes the clip to columns
         // and rows 5 to 9. The blue square at the origin, outside that clip, can be painted only
         // if this worked.
         EXPECT_TRUE(c->RestoreDC(-1));
         c->Brush()->SetColor(clBlue);
         c->FillRect(Rect(0, 0, 2, 2));
       },
       {{5, 5, clRed}, {9, 9, clRed}, {4, 5, clWhite}, {10, 5, clWhite}, {5, 10, clWhite}, {0, 0, clBlue},
        {1, 1, clBlue}}},
      {"Excluded rectangles stay untouched",
       [](TCanvas* c) {
         // The hole covers columns and rows 3 to 5, so in row 5 the pixel at column 5 stays white
         // and the one at column 6 is filled.
         c->ExcludeClipRect(Rect(3, 3, 6, 6));
         c->FillRect(Rect(0, 0, 10, 10));
       },
       {{2, 3, clRed}, {3, 3, clWhite}, {5, 5, clWhite}, {6, 5, clRed}}},
      {"Nested saves restore to the level asked for",
       [](TCanvas* c) {
         // Level 1 stores the unclipped state, level 2 the 0 to 10 clip and level 3 the 0 to 5
         // clip. Returning to level 2 skips the innermost state, which is why (7, 7) gets painted
         // and (10, 7) does not.
         c->SaveDC();
         c->IntersectClipRect(Rect(0, 0, 10, 10));
         c->SaveDC();
         c->IntersectClipRect(Rect(0, 0, 5, 5));
         c->SaveDC();
         EXPECT_TRUE(c->RestoreDC(2));  // back to the 0..10 clipping
         c->FillRect(Rect(0, 0, 20, 20));
         // Three levels were the most ever stored here, so 5 names none and the call must report
         // failure.
         EXPECT_FALSE(c->RestoreDC(5));
       },
       {{7, 7, clRed}, {10, 7, clWhite}}},
      {"A selected region clips; none removes clipping",
       [](TCanvas* c) {
         // The two squares lie apart on purpose. (4, 4) and (9, 10) fall inside the rectangle
         // around both but in neither square, so clipping to the bounding rectangle alone would
         // paint them.
         TRegion rgn = TRegion(Rect(0, 0, 4, 4)).Union(TRegion(Rect(10, 10, 14, 14)));
         c->SelectClipRegion(&rgn);
         c->FillRect(Rect(0, 0, 20, 20));
         c->SelectClipRegion(nullptr);
         c->Brush()->SetColor(clBlue);
         // This corner lies outside both squares, so blue appears at (19, 1) only when the region
         // is really gone.
         c->FillRect(Rect(18, 0, 20, 2));
       },
       {{3, 3, clRed}, {4, 4, clWhite}, {10, 10, clRed}, {9, 10, clWhite}, {19, 1, clBlue}}},
      {"Focus rectangle inverts every other pixel of its frame",
       [](TCanvas* c) { c->DrawFocusRect(Rect(2, 2, 8, 6)); },
       {{2, 2, clBlack}, {3, 2, clWhite}, {4, 2, clBlack}, {3, 3, clWhite}}},
      {"Flood fill to a border stops at it",
       [](TCanvas* c) {
         // The clear brush keeps the inside white, leaving a gray ring on rows and columns 2 and
         // 9. Setting a colour afterwards makes the brush paint again, and the fill spreads from
         // (5, 5) until it meets gray.
         c->Pen()->SetColor(clGray);
         c->Brush()->SetStyle(bsClear);
         c->Rectangle(2, 2, 10, 10);
         c->Brush()->SetColor(clGreen);
         c->FloodFill(5, 5, clGray, fsBorder);
       },
       {{5, 5, clGreen}, {3, 3, clGreen}, {8, 8, clGreen}, {2, 2, clGray}, {1, 1, clWhite}, {11, 5, clWhite}}},
      {"Flood fill of a surface colour",
       [](TCanvas* c) {
         // A surface fill spreads over pixels of the given colour rather than up to a border. It
         // starts on red at (1, 1), recolours the 5 by 5 block and stops where white begins.
         c->FillRect(Rect(0, 0, 5, 5));
         c->Brush()->SetColor(clBlue);
         c->FloodFill(1, 1, clRed, fsSurface);
       },
       {{0, 0, clBlue}, {4, 4, clBlue}, {5, 5, clWhite}}},
  };
  CheckPixelCases(cases);
}

// Straight solid lines are filled as spans rather than plotted: each must
// still cover exactly its start up to the pixel before its end, whichever
// way it runs, and leave everything else alone.
// 32-bit bitmaps take plain fills straight into their pixels; a 24-bit one
// goes through a painter. Both must give every pixel alike, whatever the
// pen, brush, window origin and clipping.
TEST(GdiRules, PlainFiguresGiveTheSamePixelsOnEveryPixelFormat) {
  // A case carries no expected pixels, because the bitmaps are compared with one another. What the
  // right pixels are is left to the table of single pixels and the line tests.
  struct Case {
    const char* name;
    std::function<void(TCanvas*)> draw;
  };
  const std::vector<Case> cases = {
      {"FillRect partly outside the bitmap", [](TCanvas* c) { c->FillRect(Rect(-3, 15, 8, 40)); }},
      {"FrameRect, and one two pixels high",
       [](TCanvas* c) {
         // The second frame spans just rows 10 and 11, so its top and bottom edges touch and no
         // inside is left between them.
         c->FrameRect(Rect(2, 2, 9, 7));
         c->FrameRect(Rect(10, 10, 18, 12));
       }},
      {"Rectangle with a thin pen, given corners reversed", [](TCanvas* c) { c->Rectangle(12, 9, 3, 2); }},
      {"Rectangle with a wide pen", [](TCanvas* c) {
         c->Pen()->SetWidth(3);
         c->Rectangle(1, 1, 15, 12);
       }},
      {"Rectangle whose pen is wider than half of it", [](TCanvas* c) {
         // The bounds are 5 wide and 12 high, so a pen of 6 is wider than the whole figure and its
         // left and right edges overlap.
         c->Pen()->SetWidth(6);
         c->Rectangle(4, 4, 9, 16);
       }},
      {"Rectangle one pixel wide, with and without a pen", [](TCanvas* c) {
         // The first figure is column 3 alone, where the left and right edges coincide. Without a
         // pen the fill stops one short, so bounds from 6 to 8 are needed to get a single column,
         // 6.
         c->Rectangle(3, 3, 4, 15);
         c->Pen()->SetStyle(psClear);
         c->Rectangle(6, 3, 8, 15);
       }},
      {"Rectangle without a pen fills one pixel short", [](TCanvas* c) {
         c->Pen()->SetStyle(psClear);
         c->Rectangle(2, 3, 17, 11);
       }},
      {"Rectangle with a clear brush draws only its outline", [](TCanvas* c) {
         c->Brush()->SetStyle(bsClear);
         c->Rectangle(2, 3, 17, 11);
       }},
      {"Rectangle with an XOR pen", [](TCanvas* c) {
         // Red lies under columns 0 to 9 and the rectangle spans 5 to 14, so the XOR meets two
         // different destination colours in one figure.
         c->FillRect(Rect(0, 0, 10, 20));
         c->Pen()->SetMode(pmXor);
         c->Rectangle(5, 5, 15, 15);
       }},
      {"Rectangle with a dashed pen", [](TCanvas* c) {
         c->Pen()->SetStyle(psDot);
         c->Rectangle(1, 1, 19, 19);
       }},
      {"Straight lines either way, and a slanted one", [](TCanvas* c) {
         // Each LineTo starts where the last one ended. The corner (17, 3), left out by the first
         // line, is drawn as the start of the second.
         c->MoveTo(2, 3);
         c->LineTo(17, 3);
         c->LineTo(17, 15);
         c->LineTo(1, 15);
         c->LineTo(1, 4);
         c->LineTo(12, 9);
         c->Pen()->SetColor(clBlue);
         // Both ends lie outside the bitmap, so the line has to be cut at the left and at the
         // right edge.
         c->MoveTo(-5, 7);
         c->LineTo(30, 7);
       }},
      {"Inside a two-part clipping region", [](TCanvas* c) {
         // The parts leave columns 6 to 8 uncovered between them, and the figures below run across
         // that gap, so a single span has to be split.
         TRegion rgn = TRegion(Rect(0, 0, 6, 6)).Union(TRegion(Rect(9, 4, 14, 18)));
         c->SelectClipRegion(&rgn);
         c->FillRect(Rect(2, 2, 12, 12));
         c->Pen()->SetWidth(2);
         c->Rectangle(3, 1, 19, 19);
         c->Brush()->SetColor(clLime);
         c->FrameRect(Rect(1, 1, 18, 18));
         c->MoveTo(0, 5);
         c->LineTo(20, 5);
         c->MoveTo(11, 0);
         c->LineTo(11, 20);
       }},
      {"Through a moved window origin and a clip rectangle", [](TCanvas* c) {
         // The origin (3, -2) moves drawing 3 to the left and 2 down: the fill's corner (1, 1)
         // lands on bitmap pixel (-2, 3), already past the left edge.
         SetWindowOrgEx(c, 3, -2, nullptr);
         IntersectClipRect(c, 0, 0, 12, 14);
         c->FillRect(Rect(1, 1, 30, 30));
         c->Brush()->SetColor(clBlue);
         c->Rectangle(4, 4, 11, 9);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<std::unique_ptr<TBitmap>> bitmaps;
    // The 24-bit format must stay first, since bitmaps[0] is the reference that the other two are
    // compared with.
    for (TPixelFormat f : {pf24bit, pfDevice, pf32bit}) {
      auto b = Blank();
      b->SetPixelFormat(f);
      // The white ground is painted again after the format change, so the comparison does not
      // depend on what that change leaves in the pixels. The brush then returns to red, the state
      // Blank gives.
      b->Canvas()->Brush()->SetColor(clWhite);
      b->Canvas()->FillRect(Rect(0, 0, 20, 20));
      b->Canvas()->Brush()->SetColor(clRed);
      k.draw(b->Canvas());
      // Clipping and origin are undone before reading. Pixels outside a clip read as CLR_INVALID
      // on every format, so a stray pixel there would compare equal and go unseen; a moved origin
      // would shift the reads.
      b->Canvas()->SelectClipRegion(nullptr);
      SetWindowOrgEx(b->Canvas(), 0, 0, nullptr);
      bitmaps.push_back(std::move(b));
    }
    // The counter rises only where two pixels differ, because the increment stands behind the
    // comparison. The first three places are reported one by one, and the final check gives the
    // total without flooding the log.
    int differing = 0;
    for (size_t i = 1; i < bitmaps.size(); ++i)
      for (Integer y = 0; y < 20; ++y)
        for (Integer x = 0; x < 20; ++x)
          if (bitmaps[i]->Canvas()->Pixels(x, y) != bitmaps[0]->Canvas()->Pixels(x, y) && ++differing <= 3)
            ADD_FAILURE() << "format " << i << " differs at " << x << "," << y;
    EXPECT_EQ(differing, 0);
  }
}

// Compares all 400 pixels with a separate walk along the line, so both a missing pixel and a stray
// one anywhere on the bitmap are caught.
TEST(GdiRules, StraightLinesCoverStartToBeforeEndExactly) {
  struct Case {
    const char* name;
    TPoint from, to;
    TPenStyle style;
  };
  const Case cases[] = {
      {"rightwards", {2, 3}, {9, 3}, psSolid},
      {"leftwards", {9, 5}, {2, 5}, psSolid},
      {"downwards", {4, 1}, {4, 8}, psSolid},
      {"upwards", {6, 12}, {6, 7}, psSolid},
      {"one pixel long", {10, 10}, {11, 10}, psSolid},
      {"no length draws nothing", {12, 12}, {12, 12}, psSolid},
      {"running off the bitmap", {15, 2}, {30, 2}, psSolid},
      {"inside-frame pen", {1, 18}, {8, 18}, psInsideFrame},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto b = Blank();
    TCanvas* c = b->Canvas();
    c->MoveTo(k.from.X, k.from.Y);
    c->LineTo(k.to.X, k.to.Y);
    // The pen position moves to the end point although that pixel is not painted, even when it
    // lies off the bitmap, as (30, 2) does.
    EXPECT_EQ(c->PenPos().X, k.to.X);
    EXPECT_EQ(c->PenPos().Y, k.to.Y);
    // One step of the walk, -1, 0 or 1 along each axis. This suits lines that are horizontal,
    // vertical or exactly diagonal; with a slope such as (0, 0) to (5, 3) the walk would pass the
    // end point and not stop there.
    const Integer dx = k.to.X > k.from.X ? 1 : k.to.X < k.from.X ? -1 : 0;
    const Integer dy = k.to.Y > k.from.Y ? 1 : k.to.Y < k.from.Y ? -1 : 0;
    auto onLine = [&](Integer x, Integer y) {
      // The loop ends before the end point is tested. From (2, 3) to (9, 3) it accepts columns 2
      // to 8, and with equal start and end it accepts nothing.
      for (TPoint p = k.from; p.X != k.to.X || p.Y != k.to.Y; p.X += dx, p.Y += dy)
        if (p.X == x && p.Y == y) return true;
      return false;
    };
    // The line running off the bitmap is checked on columns 15 to 19, the part that exists.
    // ASSERT_EQ leaves the whole test at the first wrong pixel, so later cases do not run after a
    // failure.
    for (Integer y = 0; y < 20; ++y)
      for (Integer x = 0; x < 20; ++x)
        ASSERT_EQ(c->Pixels(x, y), onLine(x, y) ? clBlack : clWhite) << "at " << x << "," << y;
  }
}

// A clipped straight line stops at the clipping like any other drawing.
TEST(GdiRules, StraightLinesKeepToTheClipping) {
  auto b = Blank();
  TCanvas* c = b->Canvas();
  // The clip admits columns 5 to 9. The horizontal line must be cut at both ends, while the
  // vertical one at column 12 lies wholly outside and must leave no trace.
  c->IntersectClipRect(Rect(5, 0, 10, 20));
  c->MoveTo(0, 4);
  c->LineTo(20, 4);
  c->MoveTo(12, 0);
  c->LineTo(12, 20);
  // Without this the pixels outside the clip would read as CLR_INVALID instead of white.
  c->SelectClipRegion(nullptr);
  for (Integer x = 0; x < 20; ++x) EXPECT_EQ(c->Pixels(x, 4), x >= 5 && x < 10 ? clBlack : clWhite) << x;
  for (Integer y = 0; y < 20; ++y) EXPECT_EQ(c->Pixels(12, y), clWhite) << y;
}

// Reading obeys clipping just as drawing does: (6, 6) exists on the bitmap yet becomes unreadable
// under a 5 by 5 clip. Tests that clip must therefore remove the clip before they look at pixels
// outside it.
TEST(GdiRules, PixelsOutsideSurfaceOrClippingAreInvalid) {
  auto bmp = Blank();
  TCanvas* c = bmp->Canvas();
  EXPECT_EQ(c->Pixels(20, 0), CLR_INVALID);
  EXPECT_EQ(c->Pixels(-1, 5), CLR_INVALID);
  c->IntersectClipRect(Rect(0, 0, 5, 5));
  EXPECT_EQ(c->Pixels(6, 6), CLR_INVALID);
  EXPECT_EQ(c->Pixels(4, 4), clWhite);
  EXPECT_EQ(c->ClipRect(), Rect(0, 0, 5, 5));
}

// Fills the bitmap with a pattern of many colours, so that an operation
// that does not undo itself shows.
void Pattern(TBitmap* b) {
  // The casts keep the low byte, so large products wrap instead of spilling into the next colour
  // channel. At (19, 19) the parts are 247, 323 - 256 = 67 and 361 - 256 = 105.
  for (Integer y = 0; y < b->Height(); ++y)
    for (Integer x = 0; x < b->Width(); ++x)
      b->Canvas()->SetPixels(x, y, RGB(static_cast<Byte>(x * 13), static_cast<Byte>(y * 17), static_cast<Byte>(x * y)));
}

// Takes a snapshot row by row through the canvas, so two snapshots match only if all pixels do.
// Clipping must be off, or the hidden pixels would be stored as CLR_INVALID.
std::vector<TColor> All(TBitmap* b) {
  std::vector<TColor> v;
  for (Integer y = 0; y < b->Height(); ++y)
    for (Integer x = 0; x < b->Width(); ++x) v.push_back(b->Canvas()->Pixels(x, y));
  return v;
}

// XOR with the same colour twice gives back the old value, and so does NOT twice. The test holds
// the figures to that, which requires the second drawing to touch each pixel as often as the
// first.
TEST(GdiRules, InvertingModesDrawnTwiceRestoreEveryPixel) {
  struct Case {
    const char* name;
    TPenMode mode;
    TBrushStyle brush;
    std::function<void(TCanvas*)> draw;
  };
  // The figures overlap on purpose. A pixel hit three times in one pass is hit six times in two,
  // an even number, so it still returns to its old colour. MoveTo comes first because the pass
  // must not depend on where the previous one left the pen.
  auto shapes = [](TCanvas* c) {
    c->MoveTo(1, 1);
    c->LineTo(18, 13);
    c->Rectangle(3, 3, 15, 12);
    c->Ellipse(2, 5, 17, 19);
    c->Polygon({{0, 19}, {10, 2}, {19, 19}});
    c->RoundRect(4, 4, 16, 16, 6, 6);
    c->Arc(1, 1, 19, 19, 19, 10, 10, 1);
    c->Polyline({{0, 10}, {19, 10}, {19, 0}});
  };
  const std::vector<Case> cases = {
      {"XOR pen, clear brush", pmXor, bsClear, shapes},
      {"XOR pen, solid brush", pmXor, bsSolid, shapes},
      {"NOT pen, clear brush", pmNot, bsClear, shapes},
      {"XOR wide pen", pmXor, bsClear, [](TCanvas* c) {
         c->Pen()->SetWidth(3);
         c->MoveTo(2, 2);
         c->LineTo(17, 15);
       }},
  };
  // Every pixel format of a bitmap.
  std::vector<std::pair<TPixelFormat, const Case*>> runs;
  // The runs hold pointers into cases, which stay valid because that vector is constant and
  // outlives them. Three formats by four cases make twelve runs.
  for (TPixelFormat format : {pfDevice, pf24bit, pf32bit})
    for (const Case& k : cases) runs.push_back({format, &k});
  for (auto [format, kp] : runs) {
    const Case& k = *kp;
    SCOPED_TRACE(k.name);
    SCOPED_TRACE(static_cast<int>(format));
    auto bmp = Blank();
    // The format is set before the pattern is drawn and the snapshot is read back, so the
    // comparison uses the colours as this format stores them.
    bmp->SetPixelFormat(format);
    Pattern(bmp.get());
    std::vector<TColor> before = All(bmp.get());
    TCanvas* c = bmp->Canvas();
    c->Pen()->SetColor(clYellow);
    c->Pen()->SetMode(k.mode);
    c->Brush()->SetColor(clAqua);
    c->Brush()->SetStyle(k.brush);
    k.draw(c);
    // Without this check a mode that draws nothing at all would pass the restoring check below.
    EXPECT_NE(All(bmp.get()), before) << "the first drawing changed nothing";
    // The wide-pen case sets its width inside its own drawing, so going back to 1 here makes both
    // passes start from the same pen.
    c->Pen()->SetWidth(1);
    k.draw(c);
    EXPECT_EQ(All(bmp.get()), before);
  }
}

TEST(GdiRules, FocusRectDrawnTwiceLeavesNothing) {
  auto bmp = Blank();
  Pattern(bmp.get());
  std::vector<TColor> before = All(bmp.get());
  // Both calls need the same rectangle, since erasing works by inverting the same dots again. The
  // coloured pattern shows that the old pixels come back, not merely white.
  bmp->Canvas()->DrawFocusRect(Rect(1, 2, 17, 15));
  EXPECT_NE(All(bmp.get()), before);
  bmp->Canvas()->DrawFocusRect(Rect(1, 2, 17, 15));
  EXPECT_EQ(All(bmp.get()), before);
}

// The rectangle around every pixel that is not white.
TRect GdiInk(TBitmap* b, TColor background = clWhite) {
  // Starts with the limits reversed so that the first ink pixel sets all four. Right and Bottom
  // lie one past the ink: a lone pixel at (3, 4) gives 3, 4, 4, 5. With no ink the reversed limits
  // are returned, and the width is negative.
  TRect r{b->Width(), b->Height(), -1, -1};
  for (Integer y = 0; y < b->Height(); ++y)
    for (Integer x = 0; x < b->Width(); ++x)
      if (b->Canvas()->Pixels(x, y) != background) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}

TEST(GdiRules, ShapesStayInsideTheirBounds) {
  struct Case {
    const char* name;
    std::function<void(TCanvas*)> draw;
    TRect ink;
  };
  // The ink must fill the bounds exactly, touching all four sides. A polygon is given by points it
  // passes through rather than by bounds, so points reaching column 12 and row 10 give ink ending
  // at 13 and 11.
  const std::vector<Case> cases = {
      {"Ellipse", [](TCanvas* c) { c->Ellipse(2, 3, 14, 11); }, Rect(2, 3, 14, 11)},
      {"RoundRect", [](TCanvas* c) { c->RoundRect(1, 1, 15, 9, 6, 6); }, Rect(1, 1, 15, 9)},
      {"Polygon through its points", [](TCanvas* c) { c->Polygon({{3, 2}, {12, 2}, {7, 10}}); }, Rect(3, 2, 13, 11)},
      {"Rectangle", [](TCanvas* c) { c->Rectangle(4, 5, 9, 7); }, Rect(4, 5, 9, 7)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto bmp = Blank();
    k.draw(bmp->Canvas());
    EXPECT_EQ(GdiInk(bmp.get()), k.ink);
  }
}

TEST(GdiRules, ShapesNeitherUseNorMoveThePenPosition) {
  auto bmp = Blank();
  TCanvas* c = bmp->Canvas();
  // A recognisable position away from the figures' own points, so that any of them moving the pen
  // would show. Only the LineTo at the end may change it.
  c->MoveTo(3, 4);
  c->Rectangle(10, 10, 15, 15);
  c->Ellipse(10, 10, 15, 15);
  c->RoundRect(10, 10, 15, 15, 2, 2);
  c->Polygon({{0, 0}, {5, 0}, {0, 5}});
  c->Polyline({{0, 0}, {5, 5}});
  c->Arc(0, 0, 9, 9, 9, 4, 4, 0);
  EXPECT_EQ(c->PenPos(), Point(3, 4));
  c->LineTo(6, 4);
  EXPECT_EQ(c->PenPos(), Point(6, 4));
}

TEST(GdiRules, EllipseIsFilledWithTheBrushAndOutlinedWithThePen) {
  auto bmp = Blank();
  bmp->Canvas()->Ellipse(0, 0, 20, 20);
  // The centre shows the brush, the top of the curve the pen, and the corner of the bounding box
  // lies outside the curve and stays untouched.
  EXPECT_EQ(bmp->Canvas()->Pixels(10, 10), clRed);
  EXPECT_EQ(bmp->Canvas()->Pixels(10, 0), clBlack);
  EXPECT_EQ(bmp->Canvas()->Pixels(0, 0), clWhite);
}

TEST(GdiRules, CopiesBetweenCanvases) {
  // Source: red with a blue 2 by 2 square at (1, 1).
  TBitmap src(4, 4);
  // The cases share this source by reference, so it has to outlive them and no case may draw on it
  // without changing what the later ones copy.
  src.Canvas()->Brush()->SetColor(clRed);
  src.Canvas()->FillRect(Rect(0, 0, 4, 4));
  src.Canvas()->Brush()->SetColor(clBlue);
  src.Canvas()->FillRect(Rect(1, 1, 3, 3));

  // In the case running past the source, only source columns and rows 2 and 3 exist, so (2, 2)
  // arrives at (0, 0) as blue and (3, 3) at (1, 1) as red.
  const std::vector<PixelCase> cases = {
      {"CopyRect copies the pixels",
       [&](TCanvas* c) { c->CopyRect(Rect(10, 10, 14, 14), src.Canvas(), Rect(0, 0, 4, 4)); },
       {{10, 10, clRed}, {11, 11, clBlue}, {13, 13, clRed}, {14, 14, clWhite}}},
      {"A part of the source lands at the destination",
       [&](TCanvas* c) { c->CopyRect(Rect(5, 10, 7, 13), src.Canvas(), Rect(1, 0, 3, 3)); },
       {{5, 10, clRed}, {5, 11, clBlue}, {6, 12, clBlue}, {7, 10, clWhite}, {5, 13, clWhite}}},
      {"A block running past the source copies what the source has",
       [&](TCanvas* c) { c->CopyRect(Rect(0, 0, 4, 4), src.Canvas(), Rect(2, 2, 6, 6)); },
       {{0, 0, clBlue}, {1, 1, clRed}}},
      {"A copy within one canvas reads the pixels as they were",
       [&](TCanvas* c) {
         c->Draw(0, 0, &src);
         // Source and destination overlap, shifted by one column. Row 1 reads red, blue, blue, red
         // and must arrive so at columns 1 to 4; copying left to right in place would smear the
         // first red along the row.
         c->CopyRect(Rect(1, 0, 5, 4), c, Rect(0, 0, 4, 4));
       },
       {{0, 1, clRed}, {1, 1, clRed}, {2, 1, clBlue}, {3, 1, clBlue}, {4, 1, clRed}}},
      {"CopyRect stretches",
       [&](TCanvas* c) { c->CopyRect(Rect(0, 0, 8, 8), src.Canvas(), Rect(0, 0, 4, 4)); },
       {{1, 1, clRed}, {2, 2, clBlue}, {5, 5, clBlue}, {6, 6, clRed}}},
      {"A transparent colour is left out",
       [&](TCanvas* c) { c->BlitFrom(Rect(0, 0, 4, 4), src.Canvas(), Rect(0, 0, 4, 4), SRCCOPY, clRed); },
       {{0, 0, clWhite}, {1, 1, clBlue}, {3, 3, clWhite}}},
      {"BrushCopy puts the brush where the transparent colour was",
       [&](TCanvas* c) {
         c->Brush()->SetColor(clLime);
         c->BrushCopy(Rect(0, 0, 4, 4), &src, Rect(0, 0, 4, 4), clRed);
       },
       {{0, 0, clLime}, {1, 1, clBlue}, {3, 0, clLime}}},
      {"Raster operations combine source and destination",
       [&](TCanvas* c) {
         // The left two columns are made black first. Black AND anything stays black, hiding the
         // blue at (1, 1), while white AND the source gives the source itself on the right.
         c->Brush()->SetColor(clBlack);
         c->FillRect(Rect(0, 0, 2, 4));
         c->BlitFrom(Rect(0, 0, 4, 4), src.Canvas(), Rect(0, 0, 4, 4), SRCAND);
       },
       {{0, 0, clBlack}, {1, 1, clBlack}, {2, 2, clBlue}, {3, 3, clRed}}},
      {"Copy mode applies to CopyRect",
       [&](TCanvas* c) {
         // The mode inverts every colour channel of the source, so red arrives as aqua and blue as
         // yellow.
         c->SetCopyMode(cmNotSrcCopy);
         c->CopyRect(Rect(0, 0, 4, 4), src.Canvas(), Rect(0, 0, 4, 4));
       },
       {{0, 0, clAqua}, {1, 1, clYellow}}},
      {"A copy respects clipping",
       [&](TCanvas* c) {
         c->IntersectClipRect(Rect(0, 0, 2, 2));
         c->CopyRect(Rect(0, 0, 4, 4), src.Canvas(), Rect(0, 0, 4, 4));
       },
       {{0, 0, clRed}, {1, 1, clBlue}, {2, 2, clWhite}}},
      {"Draw puts a bitmap at its natural size",
       [&](TCanvas* c) { c->Draw(5, 6, &src); },
       {{5, 6, clRed}, {6, 7, clBlue}, {8, 9, clRed}, {9, 10, clWhite}}},
      {"StretchDraw scales a bitmap",
       [&](TCanvas* c) { c->StretchDraw(Rect(0, 0, 12, 12), &src); },
       {{2, 2, clRed}, {3, 3, clBlue}, {8, 8, clBlue}, {9, 9, clRed}, {12, 12, clWhite}}},
  };
  CheckPixelCases(cases);
}

TEST(GdiRules, SourceInvertTwiceRestores) {
  auto bmp = Blank();
  Pattern(bmp.get());
  std::vector<TColor> before = All(bmp.get());
  TBitmap src(20, 20);
  Pattern(&src);
  // Elsewhere the source holds the same pattern as the destination, so the first XOR leaves black
  // there. The fuchsia block makes the two differ, which gives other intermediate values to undo.
  src.Canvas()->Brush()->SetColor(clFuchsia);
  src.Canvas()->FillRect(Rect(3, 3, 9, 9));
  bmp->Canvas()->BlitFrom(Rect(0, 0, 20, 20), src.Canvas(), Rect(0, 0, 20, 20), SRCINVERT);
  bmp->Canvas()->BlitFrom(Rect(0, 0, 20, 20), src.Canvas(), Rect(0, 0, 20, 20), SRCINVERT);
  EXPECT_EQ(All(bmp.get()), before);
}

TEST(GdiRules, RasterOperationTruthTable) {
  struct Case {
    Cardinal rop;
    Cardinal expect;  // for pattern 0xF0, source 0xCC, destination 0xAA
  };
  // The three inputs together hold every combination of a pattern, source and destination bit, so
  // the result byte is the operation's whole truth table. SRCERASE is source AND NOT destination:
  // 0xCC AND 0x55 gives 0x44.
  const Case cases[] = {{SRCCOPY, 0xCC}, {SRCPAINT, 0xEE}, {SRCAND, 0x88}, {SRCINVERT, 0x66},
                        {NOTSRCCOPY, 0x33}, {DSTINVERT, 0x55}, {PATCOPY, 0xF0}, {BLACKNESS, 0x00},
                        {WHITENESS, 0xFF}, {SRCERASE, 0x44}, {MERGEPAINT, 0xBB}, {PATINVERT, 0x5A}};
  // Inverting operations may also set the bits above the low byte, so only that byte is compared.
  for (const Case& k : cases) EXPECT_EQ(ApplyRop3(k.rop, 0xF0, 0xCC, 0xAA) & 0xFF, k.expect) << std::hex << k.rop;
}

TEST(GdiRules, RaisedAndSunkenEdges) {
  struct Case {
    const char* name;
    Cardinal edge;
    Cardinal flags;
    std::vector<Px> expect;
    TRect adjusted;
  };
  // Expected colours are looked up by system colour index rather than written out, so the test
  // follows whatever values GetSysColor returns.
  auto sys = [](int i) { return GetSysColor(i); };
  // An edge has an outer ring at 0 and 9 and an inner one at 1 and 8. BF_ADJUST shrinks the
  // rectangle by what was drawn: both rings give 2, 2, 8, 8, and the outer top side alone moves
  // just Top to 1. Without that flag the rectangle keeps its size.
  const std::vector<Case> cases = {
      {"raised: light top-left, dark bottom-right, both rings",
       EDGE_RAISED, BF_RECT | BF_ADJUST,
       {{0, 0, sys(22)}, {8, 0, sys(22)}, {9, 0, sys(21)}, {0, 9, sys(21)}, {9, 9, sys(21)}, {1, 1, sys(20)},
        {8, 8, sys(16)}, {2, 2, clWhite}},
       Rect(2, 2, 8, 8)},
      {"sunken: shadow top-left, highlight bottom-right",
       EDGE_SUNKEN, BF_RECT | BF_MIDDLE,
       {{0, 0, sys(16)}, {9, 9, sys(20)}, {1, 1, sys(21)}, {8, 8, sys(22)}, {4, 4, sys(15)}},
       Rect(0, 0, 10, 10)},
      {"only the sides asked for",
       BDR_RAISEDOUTER, BF_TOP | BF_ADJUST,
       {{0, 0, sys(22)}, {0, 1, clWhite}, {9, 9, clWhite}},
       Rect(0, 1, 10, 10)},
      {"flat: shadow all round",
       EDGE_SUNKEN, BF_RECT | BF_FLAT,
       {{0, 0, sys(16)}, {9, 9, sys(16)}, {1, 1, sys(15)}},
       Rect(0, 0, 10, 10)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto bmp = Blank();
    // DrawEdge may change the rectangle it is given, so each case starts with a new one.
    TRect r = Rect(0, 0, 10, 10);
    EXPECT_TRUE(bmp->Canvas()->DrawEdge(r, k.edge, k.flags));
    EXPECT_EQ(r, k.adjusted);
    for (const Px& p : k.expect)
      EXPECT_EQ(bmp->Canvas()->Pixels(p.x, p.y), p.color) << "at " << p.x << "," << p.y;
  }
}

TEST(GdiRules, FrameControls) {
  auto sys = [](int i) { return GetSysColor(i); };
  {
    SCOPED_TRACE("flat combo-box button: shadow frame, face, dark arrow in the middle");
    auto bmp = Blank(17, 17);
    TRect r = Rect(0, 0, 17, 17);
    EXPECT_TRUE(bmp->Canvas()->DrawFrameControl(r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT));
    EXPECT_EQ(bmp->Canvas()->Pixels(0, 0), sys(16));
    EXPECT_EQ(bmp->Canvas()->Pixels(16, 16), sys(16));
    EXPECT_EQ(bmp->Canvas()->Pixels(2, 2), sys(15));
    EXPECT_EQ(bmp->Canvas()->Pixels(8, 7), sys(18));
    // A downward arrow is wider at its top than at its bottom.
    auto row = [&](Integer y) {
      // Each comparison adds 1 or 0, so n is the number of arrow-coloured pixels in the row.
      Integer n = 0;
      for (Integer x = 0; x < 17; ++x) n += bmp->Canvas()->Pixels(x, y) == sys(18);
      return n;
    };
    // Finds the first row holding arrow pixels, then the first row after them without any. With no
    // arrow at all both end at 17, and the height check below fails.
    Integer top = 0;
    while (top < 17 && row(top) == 0) ++top;
    Integer bottom = top;
    while (bottom < 17 && row(bottom) > 0) ++bottom;
    EXPECT_GT(bottom - top, 1);
    EXPECT_GT(row(top), row(bottom - 1));
  }
  {
    SCOPED_TRACE("checked check box shows its mark; unchecked does not");
    auto on = Blank(13, 13);
    auto off = Blank(13, 13);
    TRect r = Rect(0, 0, 13, 13);
    on->Canvas()->DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    off->Canvas()->DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONCHECK);
    EXPECT_EQ(off->Canvas()->Pixels(6, 6), sys(5));
    EXPECT_EQ(GdiInk(on.get(), sys(5)).Width() > 0, true);
    Integer marks = 0;
    // The two outermost pixels on each side are left out, so the box's own border cannot add to
    // the count of mark pixels.
    for (Integer y = 2; y < 11; ++y)
      for (Integer x = 2; x < 11; ++x) marks += on->Canvas()->Pixels(x, y) == sys(8);
    EXPECT_EQ(marks, 21);  // seven columns of three
  }
  {
    SCOPED_TRACE("push button: raised edge, adjusted rectangle");
    auto bmp = Blank();
    TRect r = Rect(0, 0, 20, 10);
    bmp->Canvas()->DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
    // The adjusted rectangle is the room left for a caption: two pixels of edge come off each side
    // of 20 by 10.
    EXPECT_EQ(r, Rect(2, 2, 18, 8));
    EXPECT_EQ(bmp->Canvas()->Pixels(19, 9), sys(21));
    EXPECT_EQ(bmp->Canvas()->Pixels(5, 5), sys(15));
  }
  auto bmp = Blank();
  TRect r = Rect(0, 0, 10, 10);
  // An unknown kind of control must be refused through the return value.
  EXPECT_FALSE(bmp->Canvas()->DrawFrameControl(r, 99, 0));
}

TEST(GdiRules, AnEmptyBitmapHasNoDrawingArea) {
  // A bitmap without a size still hands out a canvas, and its clip rectangle is all zero.
  TBitmap empty;
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(empty.Canvas()->ClipRect(), TRect{});
}

TEST(Regions, Combine) {
  // The squares overlap in columns and rows 5 to 9. (7, 7) therefore lies in both, (2, 7) only in
  // a and (12, 12) only in b, while (12, 2) is inside the bounds of the union but in neither
  // square.
  TRegion a(Rect(0, 0, 10, 10));
  TRegion b(Rect(5, 5, 15, 15));
  EXPECT_EQ(a.Union(b).Bounds(), Rect(0, 0, 15, 15));
  EXPECT_TRUE(a.Union(b).Contains({12, 12}));
  EXPECT_FALSE(a.Union(b).Contains({12, 2}));
  EXPECT_EQ(a.Intersect(b), TRegion(Rect(5, 5, 10, 10)));
  EXPECT_FALSE(a.Subtract(b).Contains({7, 7}));
  EXPECT_TRUE(a.Subtract(b).Contains({2, 7}));
  EXPECT_TRUE(a.Xor(b).Contains({12, 12}));
  EXPECT_FALSE(a.Xor(b).Contains({7, 7}));
  // Left equals Right, so no column is covered and the region is empty despite its height.
  EXPECT_TRUE(TRegion(Rect(3, 3, 3, 9)).IsEmpty());
  TRegion c = a;
  // Offset changes the region itself, unlike the combining calls above, which return a new one and
  // leave a usable for the next check.
  c.Offset(5, 5);
  EXPECT_EQ(c.Bounds(), Rect(5, 5, 15, 15));
}

}  // namespace

namespace {

// A sheet of the drawing calls, saved into the build folder as
// vcl_drawing_gallery.png for a person to look at.
TEST(GdiRules, GallerySheetForPeople) {
  // No pixel of the sheet is checked. The test proves only that the calls run and that the saved
  // picture loads again at the same size.
  TBitmap sheet(320, 200);
  TCanvas* c = sheet.Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(Rect(0, 0, 320, 200));
  TRect r = Rect(10, 10, 60, 40);
  c->DrawEdge(r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  r = Rect(70, 10, 120, 40);
  c->DrawEdge(r, EDGE_SUNKEN, BF_RECT);
  r = Rect(130, 10, 180, 40);
  c->DrawEdge(r, EDGE_ETCHED, BF_RECT);
  Cardinal parts[] = {DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT, DFCS_SCROLLRIGHT, DFCS_SCROLLCOMBOBOX | DFCS_FLAT};
  for (int i = 0; i < 5; ++i) {
    // Bounds takes a width and a height, not a right and bottom edge. Steps of 22 leave 5 pixels
    // between the buttons, and the last ends at 295, inside the sheet. The loop count has to match
    // the array above.
    r = Bounds(190 + i * 22, 10, 17, 17);
    c->DrawFrameControl(r, DFC_SCROLL, parts[i]);
  }
  Cardinal boxes[] = {DFCS_BUTTONCHECK, DFCS_BUTTONCHECK | DFCS_CHECKED, DFCS_BUTTONRADIO,
                      DFCS_BUTTONRADIO | DFCS_CHECKED, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE};
  for (int i = 0; i < 5; ++i) {
    r = Bounds(10 + i * 20, 50, 13, 13);
    c->DrawFrameControl(r, DFC_BUTTON, boxes[i]);
  }
  Cardinal captions[] = {DFCS_CAPTIONCLOSE, DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE, DFCS_CAPTIONHELP};
  for (int i = 0; i < 5; ++i) {
    r = Bounds(120 + i * 20, 48, 16, 14);
    c->DrawFrameControl(r, DFC_CAPTION, captions[i]);
  }
  c->Pen()->SetColor(clNavy);
  c->Brush()->SetColor(clSkyBlue);
  c->Ellipse(10, 75, 60, 115);
  c->RoundRect(70, 75, 120, 115, 12, 12);
  c->Polygon({{130, 115}, {155, 75}, {180, 115}});
  c->Arc(190, 75, 240, 115, 240, 95, 215, 75);
  c->DrawFocusRect(Rect(250, 75, 300, 115));
  c->Font()->SetName("Tahoma");
  c->Font()->SetColor(clBlack);
  // A clear brush lets the text be drawn without a filled box behind it.
  c->Brush()->SetStyle(bsClear);
  r = Rect(10, 125, 150, 190);
  c->DrawText("Word-broken text in a rectangle, with an &accelerator.", r, DT_WORDBREAK);
  r = Rect(160, 125, 310, 145);
  c->DrawText("An ellipsis ends text that does not fit", r, DT_SINGLELINE | DT_END_ELLIPSIS);
  // DT_VCENTER takes effect only together with DT_SINGLELINE. The gray frame drawn afterwards uses
  // the same rectangle, so a person can judge the centring.
  r = Rect(160, 150, 310, 190);
  c->DrawText("Centred", r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  c->Brush()->SetColor(clGray);
  c->FrameRect(Rect(160, 150, 310, 190));

  TPngImage png;
  png.Assign(&sheet);
  AnsiString file = AnsiString(TOLVANE_BIN_DIR) + "/../vcl_drawing_gallery.png";
  png.SaveToFile(file);
  // Reading the file back through TPicture takes the picture through both the PNG writer and the
  // reader.
  TPicture back;
  back.LoadFromFile(file);
  EXPECT_EQ(back.Width(), 320);
  EXPECT_EQ(back.Height(), 200);
}

}  // namespace

namespace {

TEST(GdiCalls, DesktopCallsReachTheCanvas) {
  TBitmap src(4, 4);
  src.Canvas()->Brush()->SetColor(clRed);
  src.Canvas()->FillRect(Rect(0, 0, 4, 4));
  // One blue pixel off the corner acts as a marker: where it turns up shows whether a copy landed
  // at the right place.
  src.Canvas()->SetPixels(1, 1, clBlue);
  TBitmap dst(10, 10);
  TCanvas* c = dst.Canvas();
  EXPECT_TRUE(BitBlt(c, 2, 2, 4, 4, src.Canvas(), 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(c, 3, 3), clBlue);
  EXPECT_EQ(GetPixel(c, 2, 2), clRed);
  // Red is the colour left out, so (6, 6) keeps the destination's white and just the blue marker
  // arrives, at (7, 7).
  EXPECT_TRUE(TransparentBlt(c, 6, 6, 4, 4, src.Canvas(), 0, 0, 4, 4, clRed));
  EXPECT_EQ(GetPixel(c, 6, 6), clWhite);
  EXPECT_EQ(GetPixel(c, 7, 7), clBlue);
  // Halving the size puts four source pixels, three red and one blue, behind destination pixel (0,
  // 0). Plain red is expected, so the colours must not be blended.
  EXPECT_TRUE(StretchBlt(c, 0, 0, 2, 2, src.Canvas(), 0, 0, 4, 4, SRCCOPY));
  EXPECT_EQ(GetPixel(c, 0, 0), clRed);
  c->Brush()->SetColor(clWhite);
  EXPECT_TRUE(PatBlt(c, 0, 8, 2, 2, PATINVERT));  // white pattern XOR white
  EXPECT_EQ(GetPixel(c, 0, 9), clBlack);
  // Only the single pixel (0, 8) is inverted back from black to white, and this operation needs
  // neither brush nor source.
  EXPECT_TRUE(PatBlt(c, 0, 8, 1, 1, DSTINVERT));
  EXPECT_EQ(GetPixel(c, 0, 8), clWhite);
  EXPECT_EQ(SaveDC(c), 1);
  IntersectClipRect(c, 0, 0, 1, 1);
  EXPECT_EQ(GetPixel(c, 5, 5), CLR_INVALID);
  // A positive argument names the level itself, here the 1 returned by SaveDC. The SetPixel that
  // follows lies outside the one-pixel clip, so it depends on this restore.
  EXPECT_TRUE(RestoreDC(c, 1));
  EXPECT_EQ(SetPixel(c, 5, 5, clLime), clLime);
  EXPECT_EQ(GetPixel(c, 5, 5), clLime);
}

}  // namespace
