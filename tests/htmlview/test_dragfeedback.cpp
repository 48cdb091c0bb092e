// Drag and resize feedback in pixels: on a randomly patterned buffer the
// overlays change nothing outside what they show and leave the buffer as
// it was once hidden; the frame draws exactly its outline; the resize
// preview's opacity and composed redraws.
#include <gtest/gtest.h>

#include <QImage>
#include <random>

#include "ViewFixture.h"
#include "htmledit/view/psBlending.h"
#include "htmledit/view/psDragFeedback.h"
#include "testkit/BuildOutput.h"

namespace {

using namespace htmlview;

// Writes three bytes per pixel of a 24-bit row. The seed is fixed, so the same buffer comes back
// on each run, and neighbouring pixels differ enough for a misplaced restore to show up.
std::unique_ptr<vcl::TBitmap> Noise(Integer w, Integer h, unsigned seed) {
  auto b = Create24BitBitmap(nullptr, w, h);
  std::mt19937 rng(seed);
  for (Integer y = 0; y < h; ++y) {
    auto* row = static_cast<uint8_t*>(b->ScanLine(y));
    for (Integer i = 0; i < w * 3; ++i) row[i] = static_cast<uint8_t>(rng());
  }
  return b;
}

std::unique_ptr<vcl::TBitmap> Solid(Integer w, Integer h, vcl::TColor c) {
  auto b = std::make_unique<vcl::TBitmap>(w, h);
  b->Canvas()->Brush()->SetColor(c);
  b->Canvas()->FillRect(vcl::Rect(0, 0, w, h));
  return b;
}

// Pixels that differ between two images, outside the rectangle (exclusive).
Integer DiffOutside(const QImage& a, const QImage& b, const vcl::TRect& r) {
  // Both images must have the same size, since b is read at a's coordinates. An empty rectangle
  // excludes nothing, so it turns this into a comparison of the whole image.
  Integer n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) continue;
      if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    }
  return n;
}

enum class Kind { Plain, Blended, Frame, Bar };

// The overlay takes over its picture. The sizes differ from kind to kind, and the bar is given its
// height, 60, before its width, 3.
std::unique_ptr<TpsMovableBitmap> Make(Kind k, vcl::TCanvas* c) {
  switch (k) {
    case Kind::Plain: return std::make_unique<TpsMovableBitmap>(c, Solid(30, 20, vcl::clRed));
    case Kind::Blended: return std::make_unique<TpsAlphaBlendedMovableBitmap>(c, Solid(25, 35, vcl::clBlue));
    case Kind::Frame: return std::make_unique<TpsSelectionFrameMovableBitmap>(c, Solid(40, 15, vcl::clGreen));
    case Kind::Bar: return std::make_unique<TpsVerticalResizingBar>(c, 60, 3);
  }
  return nullptr;
}

TEST(DragFeedback, RandomMovesKeepEverythingOutsideTheOverlay) {
  for (Kind kind : {Kind::Plain, Kind::Blended, Kind::Frame, Kind::Bar}) {
    SCOPED_TRACE(static_cast<int>(kind));
    auto buffer = Noise(160, 120, 7);
    // A deep copy, so later drawing into the buffer cannot change the reference.
    const QImage original = buffer->Pixels().copy();
    auto overlay = Make(kind, buffer->Canvas());
    const Integer w = overlay->Picture().Width(), h = overlay->Picture().Height();
    std::mt19937 rng(11 + static_cast<unsigned>(kind));
    for (int step = 0; step < 60; ++step) {
      // 0 hides, 1 shows, 2 makes a near move and 3 or 4 a far one, so moves come up more often
      // than the rest.
      const int action = static_cast<int>(rng() % 5);
      if (action == 0) {
        overlay->Hide();
      } else if (action == 1) {
        overlay->Show();
      } else {
        // Near moves overlap, far ones do not; some stick out of the buffer.
        const Integer dx = action == 2 ? static_cast<Integer>(rng() % 7) - 3 : static_cast<Integer>(rng() % 200) - 40;
        // Near steps run from -3 to 3 and are added to the current place. Far ones are places of
        // their own: x from -40 to 159 and y from -40 to 119, on a buffer of 160 by 120.
        const Integer dy = action == 2 ? static_cast<Integer>(rng() % 7) - 3 : static_cast<Integer>(rng() % 160) - 40;
        overlay->MoveTo(action == 2 ? overlay->X() + dx : dx, action == 2 ? overlay->Y() + dy : dy);
      }
      const QImage now = buffer->Pixels();
      // The overlay is asked for its state instead of the test tracking it, so hides, shows and
      // moves may follow each other in whatever order comes up.
      if (overlay->Shown()) {
        ASSERT_EQ(DiffOutside(now, original, vcl::Rect(overlay->X(), overlay->Y(), overlay->X() + w,
                                                       overlay->Y() + h)), 0) << step;
      } else {
        ASSERT_EQ(DiffOutside(now, original, vcl::Rect(0, 0, 0, 0)), 0) << step;
      }
    }
    overlay->Hide();
    overlay->Hide();  // twice restores once
    EXPECT_EQ(buffer->Pixels(), original);
    overlay->MoveTo(5, 5);
    overlay.reset();  // destruction hides
    EXPECT_EQ(buffer->Pixels(), original);
  }
}

TEST(DragFeedback, TheFrameDrawsExactlyTheOutline) {
  auto buffer = Solid(40, 30, vcl::clWhite);
  // Differs from the black outline, so the check at the end can tell that the pen's colour was put
  // back.
  buffer->Canvas()->Pen()->SetColor(vcl::clRed);
  // The picture gives the frame its size; its green must not appear. At (2, 3) the 6 by 4 frame
  // covers columns 2 to 7 and rows 3 to 6, and the rectangle read below adds a margin of one
  // pixel.
  TpsSelectionFrameMovableBitmap frame(buffer->Canvas(), Solid(6, 4, vcl::clGreen));
  frame.MoveTo(2, 3);
  EXPECT_EQ(htmlview::testing::PixelRows(*buffer, vcl::Rect(1, 2, 9, 8), {{vcl::clWhite, '.'}, {vcl::clBlack, '#'}}),
            "........|.######.|.#....#.|.#....#.|.######.|........");
  EXPECT_EQ(buffer->Canvas()->Pen()->Color(), vcl::clRed);  // the pen is given back
  buffer->Pixels().save(BuildOutputPath("htmlview_drag_frame.png"));
}

TEST(DragFeedback, TheResizingBarIsDottedColumns) {
  // No canvas is needed, because just the picture is looked at: 6 rows of 2 columns, black and
  // white by turns.
  TpsVerticalResizingBar bar(nullptr, 6, 2);
  EXPECT_EQ(bar.Picture().PixelFormat(), vcl::pf24bit);
  EXPECT_EQ(htmlview::testing::PixelRows(bar.Picture(), vcl::Rect(0, 0, 2, 6), {{vcl::clWhite, '.'}, {vcl::clBlack, '#'}}),
            "##|..|##|..|##|..");
}

TEST(ResizePreview, OpacityFromPercent) {
  struct Row {
    Integer percent;
    Byte opacity;
  };
  // The percentage is taken of 255 and held at 255 above 100. 25 gives 63.75 and becomes 64, 1
  // gives 2.55 and becomes 3, but 50 gives 127.5 and becomes 127.
  for (const Row& r : {Row{25, 64}, Row{50, 127}, Row{100, 255}, Row{200, 255}, Row{0, 0}, Row{1, 3}})
    EXPECT_EQ(ResizeOpacity(r.percent), r.opacity) << r.percent;
}

TEST(ResizePreview, ShrinkingRestoresTheUncoveredPixelsAndHideRestoresAll) {
  auto buffer = Noise(120, 100, 3);
  const QImage original = buffer->Pixels().copy();
  TpsScrollCanvas surface;
  surface.BeginPaint(buffer->Canvas());
  // The view rectangle includes its edges: 10 to 129 is 120 columns and 20 to 119 is 100 rows, the
  // buffer's size.
  surface.SetViewRect({10, 20, 129, 119});  // document (10, 20) is the buffer's (0, 0)
  for (bool withPicture : {false, true}) {
    SCOPED_TRACE(withPicture);
    auto picture = Solid(10, 10, vcl::clBlue);
    // The picture is declared first and so outlives the preview, which gets a plain pointer to it.
    // Without a picture the preview draws a frame.
    TpsImageResizingObject preview(&surface, withPicture ? picture.get() : nullptr, 100);
    preview.DrawAt({30, 40, 89, 79});  // buffer 20..79, 20..59
    EXPECT_TRUE(preview.Shown());
    EXPECT_EQ(DiffOutside(buffer->Pixels(), original, vcl::Rect(20, 20, 80, 60)), 0);
    if (withPicture) {
      // The middle of the stretched picture; at 100 percent nothing beneath it shines through.
      EXPECT_EQ(buffer->Canvas()->Pixels(50, 40), vcl::clBlue);
    }
    preview.DrawAt({30, 40, 59, 59});  // smaller: the rest comes back
    EXPECT_EQ(DiffOutside(buffer->Pixels(), original, vcl::Rect(20, 20, 50, 40)), 0);
    if (!withPicture) {
      // The frame is dotted, starting with black in the corner.
      EXPECT_EQ(buffer->Canvas()->Pixels(20, 20), vcl::clBlack);
      EXPECT_EQ(buffer->Canvas()->Pixels(21, 20), vcl::clWhite);
      // Only the frame: the inside shows what lies beneath.
      EXPECT_EQ(buffer->Pixels().pixel(30, 30), original.pixel(30, 30));
    }
    // Buffer columns 25 to 84 and rows 25 to 64, partly over the last place and partly beside it.
    preview.DrawAt({35, 45, 94, 84});  // grows again elsewhere
    EXPECT_EQ(DiffOutside(buffer->Pixels(), original, vcl::Rect(25, 25, 85, 65)), 0);
    preview.Hide();
    preview.Hide();
    EXPECT_FALSE(preview.Shown());
    EXPECT_EQ(buffer->Pixels(), original);
  }
  surface.EndPaint();
}

}  // namespace
