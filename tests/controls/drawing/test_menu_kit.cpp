// The menu drawing kit in pixels: gradients row by row, clipped pieces,
// split lines, boxes, background pictures, and its helpers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controls/LumMenuUtil.h"
#include "vcl/Pictures.h"
#include "vcl/WinApi.h"

using namespace controls;
using vcl::TBitmap;
using vcl::TColor;

namespace {

// Returns an owned bitmap filled with one colour. Tests choose a fill that the drawing under test
// does not use, so a pixel that was never touched can be told from a painted one.
std::unique_ptr<TBitmap> Sheet(int w, int h, TColor fill = vcl::clWhite) {
  auto b = std::make_unique<TBitmap>(w, h);
  b->Canvas()->Brush()->SetColor(fill);
  b->Canvas()->FillRect(vcl::Rect(0, 0, w, h));
  return b;
}

TColor KitAt(TBitmap& b, int x, int y) { return b.Canvas()->Pixels(x, y); }

// A background as the menu styler's is: a picture, its place, a fill.
class TestBackground : public IMenuBackground {
 public:
  vcl::TPicture picture;
  TBackgroundPosition position = TBackgroundPosition::bpCenter;
  Integer offsetX = 0, offsetY = 0, marginX = 0, marginY = 0;
  TColor color = vcl::clWhite, colorTo = vcl::clNone;
  TGradientDirection direction = gdVertical;
  // Stays null until WorkBitmap is first called, so a test has to check it before reading its size
  // unless a draw is known to have asked for it.
  std::unique_ptr<TBitmap> work;

  vcl::TPicture* Image() override { return &picture; }
  TBackgroundPosition Position() const override { return position; }
  Integer OffsetX() const override { return offsetX; }
  Integer OffsetY() const override { return offsetY; }
  Integer MarginX() const override { return marginX; }
  Integer MarginY() const override { return marginY; }
  TColor Color() const override { return color; }
  TColor ColorTo() const override { return colorTo; }
  TGradientDirection GradientDirection() const override { return direction; }
  // Creates the bitmap on the first call and hands out the same one afterwards. The background
  // keeps ownership, so callers must not delete it, and tests can read its size after a draw.
  TBitmap* WorkBitmap() override {
    if (!work) work = std::make_unique<TBitmap>();
    return work.get();
  }
};

// A 4 x 3 bitmap picture with a colour per pixel.
std::unique_ptr<TBitmap> Pattern() {
  auto p = std::make_unique<TBitmap>(4, 3);
  // Red runs 0 to 180 by column and green 0 to 200 by row, so all twelve pixels differ and a
  // shifted, swapped or mirrored copy shows up.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) p->Canvas()->SetPixels(x, y, vcl::RGB(x * 60, y * 100, 7));
  return p;
}

}  // namespace

TEST(MenuKit, AFourRowGradientStepsAQuarterPerRow) {
  auto b = Sheet(10, 4);
  // Each row is from + (to - from) * row / height. The divisor is the row count, not the count
  // less one, so the last row is 150, 75, 30 and the end colour itself is not reached.
  FillMenuGradient(b->Canvas(), vcl::Rect(0, 0, 10, 4), gdVertical, vcl::RGB(0, 0, 0), vcl::RGB(200, 100, 40));
  // Looking at the first and last column proves that each line spans the full width.
  for (int row = 0; row < 4; ++row)
    for (int x : {0, 9}) EXPECT_EQ(KitAt(*b, x, row), vcl::RGB(50 * row, 25 * row, 10 * row)) << row;
  // Falling channels truncate towards zero: 200 - 200 * 1 / 3 = 134.
  auto h = Sheet(3, 2);
  FillMenuGradient(h->Canvas(), vcl::Rect(0, 0, 3, 2), gdHorizontal, vcl::RGB(200, 0, 0), vcl::RGB(0, 0, 0));
  EXPECT_EQ(KitAt(*h, 0, 1), vcl::RGB(200, 0, 0));
  EXPECT_EQ(KitAt(*h, 1, 1), vcl::RGB(134, 0, 0));
  // 200 * 2 / 3 is cut to 133, which leaves 67. Rounding the result down instead of the step would
  // give 66.
  EXPECT_EQ(KitAt(*h, 2, 0), vcl::RGB(67, 0, 0));
  // System colours are resolved first.
  auto s = Sheet(1, 2);
  // Row 0 holds the start colour unmixed, so it can be compared directly with system colour 15,
  // the value behind clBtnFace.
  FillMenuGradient(s->Canvas(), vcl::Rect(0, 0, 1, 2), gdVertical, vcl::clBtnFace, vcl::clBlack);
  EXPECT_EQ(KitAt(*s, 0, 0), vcl::GetSysColor(15));
}

TEST(MenuKit, AGradientToNoneFillsSolidAndAnEmptyOneDrawsNothing) {
  auto b = Sheet(6, 6);
  // Right and Bottom are exclusive: the fill covers 1 to 4 both ways, so (4, 4) is red and (5, 5)
  // keeps the sheet's white.
  FillMenuGradient(b->Canvas(), vcl::Rect(1, 1, 5, 5), gdHorizontal, vcl::clRed, vcl::clNone);
  EXPECT_EQ(KitAt(*b, 1, 1), vcl::clRed);
  EXPECT_EQ(KitAt(*b, 4, 4), vcl::clRed);
  EXPECT_EQ(KitAt(*b, 5, 5), vcl::clWhite);
  // Top equals Bottom, so there are no rows to divide the colour range by. Column 0 lies outside
  // the red square above, so it must still be white.
  FillMenuGradient(b->Canvas(), vcl::Rect(0, 3, 6, 3), gdVertical, vcl::clBlue, vcl::clLime);
  EXPECT_EQ(KitAt(*b, 0, 3), vcl::clWhite);
}

// The kept gradient puts down what the lines put down, pixel for pixel and
// pen for pen, also when it is reused at another place, under a clip,
// after a change of size or colour, with system colours, and when it must
// draw the lines itself.
TEST(MenuKit, AKeptGradientFillsAsItsLinesDo) {
  // One call's arguments, given unchanged to both the plain function and the cache.
  struct Fill {
    vcl::TRect r;
    TGradientDirection direction;
    TColor from, to;
  };
  struct Case {
    const char* name;
    std::vector<Fill> fills;  // one after another through the same cache
    // Sets the same clip on both canvases before the first fill.
    bool clipped = false;
    vcl::TPenMode mode = vcl::pmCopy;
  };
  const TColor a = vcl::RGB(250, 10, 0), b = vcl::RGB(3, 200, 90);
  // Every rectangle fits the 32 x 48 sheet. In the longest list the heights run 3 to 8, go back to
  // 3, 4 and 8, and end with 8 in swapped colours, so a lookup that confused sizes or colours
  // would leave wrong pixels.
  const Case cases[] = {
      {"vertical, then kept and put elsewhere",
       {{vcl::Rect(0, 0, 20, 9), gdVertical, a, b}, {vcl::Rect(5, 12, 25, 21), gdVertical, a, b}}},
      {"horizontal strips down a column, as a pop-up's icon bar",
       {{vcl::Rect(2, 0, 26, 20), gdHorizontal, b, a},
        {vcl::Rect(2, 20, 26, 40), gdHorizontal, b, a},
        {vcl::Rect(2, 40, 26, 45), gdHorizontal, b, a}}},
      {"a change of colour, direction and system colours",
       {{vcl::Rect(0, 0, 10, 10), gdVertical, a, b},
        {vcl::Rect(0, 10, 10, 20), gdVertical, a, vcl::clBtnFace},
        {vcl::Rect(10, 0, 20, 10), gdHorizontal, a, vcl::clBtnFace},
        {vcl::Rect(10, 10, 20, 20), gdHorizontal, vcl::clHighlight, vcl::clBtnFace}}},
      {"more sizes in turn than are kept",
       {{vcl::Rect(0, 0, 8, 3), gdVertical, a, b},
        {vcl::Rect(0, 3, 8, 7), gdVertical, a, b},
        {vcl::Rect(0, 7, 8, 12), gdVertical, a, b},
        {vcl::Rect(0, 12, 8, 18), gdVertical, a, b},
        {vcl::Rect(0, 18, 8, 25), gdVertical, a, b},
        {vcl::Rect(0, 25, 8, 33), gdVertical, a, b},
        {vcl::Rect(8, 0, 16, 3), gdVertical, a, b},
        {vcl::Rect(8, 3, 16, 7), gdVertical, a, b},
        {vcl::Rect(8, 25, 16, 33), gdVertical, a, b},
        {vcl::Rect(16, 25, 24, 33), gdVertical, b, a}}},
      {"under a clip", {{vcl::Rect(0, 0, 30, 30), gdVertical, a, b}, {vcl::Rect(0, 0, 30, 30), gdVertical, a, b}}, true},
      {"one colour, none and nothing to fill",
       {{vcl::Rect(0, 0, 10, 10), gdVertical, a, a},
        {vcl::Rect(0, 10, 10, 20), gdHorizontal, b, vcl::clNone},
        {vcl::Rect(5, 5, 5, 15), gdVertical, a, b}}},
      {"a pen that mixes", {{vcl::Rect(0, 0, 12, 12), gdVertical, a, b}, {vcl::Rect(3, 3, 15, 15), gdVertical, a, b}},
       false, vcl::pmXor},
  };
  for (const Case& c : cases) {
    // Both sheets must start with the same grey: under pmXor the result depends on what lies
    // beneath, and the second fill of that case overlaps the first.
    auto lines = Sheet(32, 48, vcl::RGB(90, 90, 90));
    auto kept = Sheet(32, 48, vcl::RGB(90, 90, 90));
    // A new cache per case, so whatever is reused comes from an earlier fill of the same case and
    // the cases do not depend on their order.
    TMenuGradientCache cache;
    // Mode and clip go on both canvases, or the comparison means nothing. The clip leaves columns
    // 4 to 18 and rows 7 to 22, which cuts the 30 x 30 fill on all four sides.
    for (vcl::TCanvas* canvas : {lines->Canvas(), kept->Canvas()}) {
      canvas->Pen()->SetMode(c.mode);
      if (c.clipped) canvas->IntersectClipRect(vcl::Rect(4, 7, 19, 23));
    }
    for (const Fill& f : c.fills) {
      FillMenuGradient(lines->Canvas(), f.r, f.direction, f.from, f.to);
      cache.Fill(kept->Canvas(), f.r, f.direction, f.from, f.to);
      // Drawing lines changes the pen colour and moves the pen. Code that draws afterwards could
      // notice, so the cache has to leave both as the lines would, even for the fill with no
      // width.
      EXPECT_EQ(kept->Canvas()->Pen()->Color(), lines->Canvas()->Pen()->Color()) << c.name;
      EXPECT_EQ(kept->Canvas()->PenPos().X, lines->Canvas()->PenPos().X) << c.name;
      EXPECT_EQ(kept->Canvas()->PenPos().Y, lines->Canvas()->PenPos().Y) << c.name;
    }
    // Counting first gives one failure per case instead of up to 1536, one for each pixel.
    int differing = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 32; ++x) differing += KitAt(*kept, x, y) != KitAt(*lines, x, y);
    EXPECT_EQ(differing, 0) << c.name;
  }
}

TEST(MenuKit, ClippedHalvesMatchOneGradient) {
  const vcl::TRect r = vcl::Rect(0, 0, 8, 100);
  TColor from = vcl::RGB(250, 10, 0), to = vcl::RGB(3, 200, 90);
  auto whole = Sheet(8, 100);
  FillMenuGradient(whole->Canvas(), r, gdVertical, from, to);
  auto pieces = Sheet(8, 100);
  // The clip sticks out at the left and right, so it must be cut to the rectangle. The two calls
  // meet at row 37 without gap or overlap.
  FillMenuGradientClipped(pieces->Canvas(), r, gdVertical, from, to, vcl::Rect(-5, 0, 20, 37));
  FillMenuGradientClipped(pieces->Canvas(), r, gdVertical, from, to, vcl::Rect(0, 37, 8, 200));
  for (int y = 0; y < 100; ++y) {
    TColor a = KitAt(*whole, 3, y), b = KitAt(*pieces, 3, y);
    // Takes the colour apart byte by byte. The casts to int keep a negative difference negative
    // before std::abs, and 2 steps per channel are allowed for rounding within a piece.
    for (int ch = 0; ch < 3; ++ch)
      EXPECT_LE(std::abs(static_cast<int>((a >> (8 * ch)) & 0xFF) - static_cast<int>((b >> (8 * ch)) & 0xFF)), 2)
          << "row " << y;
  }
  EXPECT_EQ(KitAt(*pieces, 3, 0), from);
  // At row 37 red is 250 - 247 * 37 / 100 = 159, green 10 + 70 = 80 and blue 33. No tolerance
  // here: the piece must begin on exactly that colour.
  EXPECT_EQ(KitAt(*pieces, 3, 37), KitAt(*whole, 3, 37)) << "the second piece starts where the whole is";
  // A clip that misses the rectangle draws nothing.
  auto none = Sheet(8, 10);
  // The clip starts at row 10, the rectangle's exclusive bottom, so they only touch and share no
  // row.
  FillMenuGradientClipped(none->Canvas(), vcl::Rect(0, 0, 8, 10), gdVertical, from, to, vcl::Rect(0, 10, 8, 20));
  EXPECT_EQ(KitAt(*none, 3, 9), vcl::clWhite);
}

TEST(MenuKit, SplitLinesFadeByTheirType) {
  // The lines are drawn in black, white and greys on red sheets, so any red left over was not
  // drawn.
  const TColor c = vcl::clBlack, t = vcl::clWhite;
  // Horizontal gtBoth: the fades are g div 2 long.
  auto h = Sheet(100, 1, vcl::clRed);
  // With g = 20 each fade takes 10 pixels: 0 to 9 fade in, 10 to 89 are solid and 90 to 99 fade
  // out.
  DrawMenuSplitLine(h->Canvas(), vcl::Rect(0, 0, 100, 1), 0, 20, gtBoth, true, c, t);
  EXPECT_EQ(KitAt(*h, 0, 0), t);
  // The last step of the fade is 255 - 255 * 9 / 10 = 26, a dark grey that has not quite reached
  // black.
  EXPECT_NE(KitAt(*h, 9, 0), c);
  EXPECT_EQ(KitAt(*h, 10, 0), c);
  EXPECT_EQ(KitAt(*h, 89, 0), c);
  EXPECT_EQ(KitAt(*h, 90, 0), c) << "the last fade starts with the colour";
  EXPECT_NE(KitAt(*h, 91, 0), c);
  // Vertical gtBoth: g doubles, so the fades are g long.
  auto v = Sheet(1, 100, vcl::clRed);
  // Rows 0 to 19 fade in, 20 to 79 are solid and 80 to 99 fade out. Row 80 still has the full
  // colour, so the first changed row to test is 81.
  DrawMenuSplitLine(v->Canvas(), vcl::Rect(0, 0, 1, 100), 0, 20, gtBoth, false, c, t);
  EXPECT_EQ(KitAt(*v, 0, 0), t);
  EXPECT_NE(KitAt(*v, 0, 19), c);
  EXPECT_EQ(KitAt(*v, 0, 20), c);
  EXPECT_EQ(KitAt(*v, 0, 79), c);
  EXPECT_NE(KitAt(*v, 0, 81), c);
  // Width 0: solid colour, whatever the type asks.
  auto solid = Sheet(40, 1, vcl::clRed);
  // The margin of 5 is taken off both ends, which leaves columns 5 to 34.
  DrawMenuSplitLine(solid->Canvas(), vcl::Rect(0, 0, 40, 1), 5, 0, gtBoth, true, c, t);
  EXPECT_EQ(KitAt(*solid, 4, 0), vcl::clRed) << "the margin";
  for (int x = 5; x < 35; ++x) EXPECT_EQ(KitAt(*solid, x, 0), c) << x;
  EXPECT_EQ(KitAt(*solid, 35, 0), vcl::clRed);
  // gtLeft: the left end fades in from the colour; gtRight: the right end.
  auto left = Sheet(30, 1, vcl::clRed);
  DrawMenuSplitLine(left->Canvas(), vcl::Rect(0, 0, 30, 1), 0, 10, gtLeft, true, c, t);
  EXPECT_EQ(KitAt(*left, 0, 0), c);
  EXPECT_EQ(KitAt(*left, 10, 0), t);
  auto right = Sheet(30, 1, vcl::clRed);
  // The right fade covers 20 to 29 and begins with the end colour, so 19 and 20 look alike and
  // only pixels further on show the change.
  DrawMenuSplitLine(right->Canvas(), vcl::Rect(0, 0, 30, 1), 0, 10, gtRight, true, c, t);
  EXPECT_EQ(KitAt(*right, 19, 0), t);
  EXPECT_EQ(KitAt(*right, 20, 0), t);
  EXPECT_NE(KitAt(*right, 29, 0), t);
  // A fade as long as the line: only the fades.
  auto all = Sheet(10, 1, vcl::clRed);
  // The width of 50 exceeds the 10 pixels there are, so the fade must be cut to the line. Column 9
  // not being red shows that it still runs to the end.
  DrawMenuSplitLine(all->Canvas(), vcl::Rect(0, 0, 10, 1), 0, 50, gtLeft, true, c, t);
  EXPECT_EQ(KitAt(*all, 0, 0), c);
  EXPECT_NE(KitAt(*all, 9, 0), vcl::clRed);
}

TEST(MenuKit, BoxesAndMirrorBoxes) {
  auto b = Sheet(20, 20);
  DrawMenuBox(b->Canvas(), vcl::Rect(0, 0, 20, 20), true, vcl::clBlue, gdVertical, vcl::clRed, vcl::clNone);
  EXPECT_EQ(KitAt(*b, 0, 0), vcl::clBlue);
  EXPECT_EQ(KitAt(*b, 19, 19), vcl::clBlue);
  EXPECT_EQ(KitAt(*b, 10, 10), vcl::clRed);
  auto frameOnly = Sheet(20, 20);
  // The first fill colour alone decides whether the box is filled: clNone there leaves the inside
  // untouched although the second colour is red. The border is drawn all the same.
  DrawMenuBox(frameOnly->Canvas(), vcl::Rect(0, 0, 20, 20), true, vcl::clBlue, gdVertical, vcl::clNone, vcl::clRed);
  EXPECT_EQ(KitAt(*frameOnly, 10, 10), vcl::clWhite) << "no fill colour, no fill";
  EXPECT_EQ(KitAt(*frameOnly, 0, 10), vcl::clBlue);

  // An odd height shows the rounding: 21 div 2 = 10, so the upper part has rows 0 to 9 and the
  // lower one rows 10 to 20. With clNone as border, row 20 keeps the fill colour.
  auto m = Sheet(10, 21);
  DrawMenuMirrorBox(m->Canvas(), vcl::Rect(0, 0, 10, 21), true, vcl::clNone, gdVertical, vcl::clRed, vcl::clNone,
                    vcl::clLime, vcl::clNone);
  EXPECT_EQ(KitAt(*m, 5, 9), vcl::clRed);
  EXPECT_EQ(KitAt(*m, 5, 10), vcl::clLime) << "the lower half starts at Top + height div 2";
  EXPECT_EQ(KitAt(*m, 5, 20), vcl::clLime);
  auto plain = Sheet(10, 21);
  // Here too the first colour of the pair decides: the mirror start is clNone, so the lime end
  // colour is ignored and red reaches the lower half.
  DrawMenuMirrorBox(plain->Canvas(), vcl::Rect(0, 0, 10, 21), true, vcl::clBlack, gdVertical, vcl::clRed,
                    vcl::clNone, vcl::clNone, vcl::clLime);
  EXPECT_EQ(KitAt(*plain, 5, 15), vcl::clRed) << "without a mirror colour one gradient";
  EXPECT_EQ(KitAt(*plain, 0, 15), vcl::clBlack);
}

TEST(MenuKit, PicturePositionsInTheRectangle) {
  TestBackground bg;
  bg.picture.SetGraphic(std::make_unique<TBitmap>(16, 10).get());
  // Offsets of opposite sign show which axis each belongs to. Right is 100 - 16 - 2 = 82, bottom
  // 50 - 10 + 3 = 43, and the centre (84 div 2 - 2, 40 div 2 + 3) = (40, 23). Tiled, stretched and
  // bpXY expect no offset.
  bg.offsetX = -2;
  bg.offsetY = 3;
  const vcl::TRect r = vcl::Rect(0, 0, 100, 50);
  using P = TBackgroundPosition;
  struct Case {
    P position;
    vcl::TPoint expected;
  } cases[] = {
      {P::bpTopLeft, {-2, 3}},     {P::bpTopRight, {82, 3}},      {P::bpBottomLeft, {-2, 43}},
      {P::bpBottomRight, {82, 43}}, {P::bpTopCenter, {40, 3}},     {P::bpBottomCenter, {40, 43}},
      {P::bpCenter, {40, 23}},      {P::bpTiled, {0, 0}},          {P::bpStretched, {0, 0}},
      {P::bpXY, {0, 0}},
  };
  for (const Case& c : cases) {
    bg.position = c.position;
    EXPECT_EQ(GetBackgroundImagePosition(&bg, r), c.expected) << static_cast<int>(c.position);
  }
  bg.position = P::bpTopRight;
  // A rectangle away from the origin proves that its corner counts: 105 - 16 - 2 = 87 and 6 + 3 =
  // 9.
  EXPECT_EQ(GetBackgroundImagePosition(&bg, vcl::Rect(5, 6, 105, 56)), (vcl::TPoint{87, 9}));
  // Without a picture the answer is the rectangle's own corner, with neither the offsets nor
  // bpTopRight applied.
  bg.picture.Assign(nullptr);
  EXPECT_EQ(GetBackgroundImagePosition(&bg, vcl::Rect(5, 6, 105, 56)), (vcl::TPoint{5, 6})) << "no picture";
}

TEST(MenuKit, TiledAndStretchedBackgrounds) {
  auto pattern = Pattern();
  TestBackground bg;
  bg.picture.SetGraphic(pattern.get());
  // Margins come off both sides, so the 24 x 12 rectangle leaves 20 x 10, the size the work bitmap
  // must take.
  bg.marginX = 2;
  bg.marginY = 1;
  bg.color = vcl::clRed;
  bg.position = TBackgroundPosition::bpTiled;
  auto b = Sheet(24, 12, vcl::clBlue);
  DrawMenuBackground(b->Canvas(), vcl::Rect(0, 0, 24, 12), &bg, true);
  EXPECT_EQ(bg.work->Width(), 20);
  EXPECT_EQ(bg.work->Height(), 10);
  EXPECT_EQ(KitAt(*b, 1, 5), vcl::clBlue) << "the margin";
  // Tiling starts inside the margins, so sheet pixel (2, 1) is pattern pixel (0, 0). Five tiles
  // fit across, while the fourth row of tiles is cut after one pixel row.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(KitAt(*b, x + 2, y + 1), pattern->Canvas()->Pixels(x % 4, y % 3)) << x << "," << y;

  bg.position = TBackgroundPosition::bpStretched;
  auto s = Sheet(24, 12, vcl::clBlue);
  DrawMenuBackground(s->Canvas(), vcl::Rect(0, 0, 24, 12), &bg, true);
  // 4 x 3 stretched to 20 x 10: each picture pixel covers 5 columns.
  EXPECT_EQ(KitAt(*s, 2, 1), pattern->Canvas()->Pixels(0, 0));
  // The last pixel inside the margins is (19, 9) of the area: 19 div 5 = 3 and 9 * 3 div 10 = 2,
  // the picture's last pixel.
  EXPECT_EQ(KitAt(*s, 21, 10), pattern->Canvas()->Pixels(3, 2));
  EXPECT_EQ(KitAt(*s, 12, 1), pattern->Canvas()->Pixels(2, 0));

  // A centred picture on the gradient fill.
  bg.position = TBackgroundPosition::bpCenter;
  auto c = Sheet(24, 12, vcl::clBlue);
  DrawMenuBackground(c->Canvas(), vcl::Rect(0, 0, 24, 12), &bg, true);
  EXPECT_EQ(KitAt(*c, 2, 1), vcl::clRed) << "the fill around the picture";
  // The picture starts at (20 - 4) div 2 = 8 and (10 - 3) div 2 = 3 within the area, and the
  // margins 2 and 1 are added to that.
  EXPECT_EQ(KitAt(*c, 2 + 8, 1 + 3), pattern->Canvas()->Pixels(0, 0));
}

TEST(MenuKit, MarginsThatLeaveNoRoomDrawNothing) {
  TestBackground bg;
  bg.color = vcl::clRed;
  // Twice 6 uses up the whole width of 12, leaving zero. Further down, twice 9 from a height of 8
  // gives -10, so both the empty and the negative case are tried.
  bg.marginX = 6;
  auto b = Sheet(12, 8, vcl::clBlue);
  DrawMenuBackground(b->Canvas(), vcl::Rect(0, 0, 12, 8), &bg, true);
  EXPECT_EQ(KitAt(*b, 6, 4), vcl::clBlue);
  // The draw may return before asking for the work bitmap, so null is accepted too.
  EXPECT_TRUE(!bg.work || bg.work->Width() >= 0);
  bg.marginX = 0;
  bg.marginY = 9;
  DrawMenuBackground(b->Canvas(), vcl::Rect(0, 0, 12, 8), &bg, true);
  EXPECT_EQ(KitAt(*b, 6, 4), vcl::clBlue);
  if (bg.work) {
    EXPECT_GE(bg.work->Width(), 0);
    EXPECT_GE(bg.work->Height(), 0);
  }
}

TEST(MenuKit, HelpersAndTheRotatedFont) {
  vcl::TRect r = vcl::Rect(0, 0, 10, 10);
  // The new size is centred on the old middle: right is (0 + 10 + 4) div 2 = 7 and left is 4 less.
  ResizeRect(r, 4, 4);
  EXPECT_EQ(r, vcl::Rect(3, 3, 7, 7));
  vcl::TRect n = vcl::Rect(-7, -3, 0, 0);
  ResizeRect(n, 2, 2);  // (-7 + 0 + 2) div 2 = -2, truncated towards zero
  // Vertically (-3 + 0 + 2) div 2 = 0, so bottom is 0 and top -2. Rounding down instead would give
  // (-5, -3, -3, -1).
  EXPECT_EQ(n, vcl::Rect(-4, -2, -2, 0));
  EXPECT_EQ(RectWidth(vcl::Rect(3, 4, 10, 20)), 7);
  EXPECT_EQ(RectHeight(vcl::Rect(3, 4, 10, 20)), 16);
  TBitmap bmp(5, 6);
  EXPECT_EQ(BitmapRect(&bmp), vcl::Rect(0, 0, 5, 6));
  EXPECT_EQ(BitmapRect(nullptr), vcl::TRect{});
  // clHighlight stands for system colour 13, so it must be resolved before it is split into
  // channels.
  TColorParts p = ColorParts(vcl::clHighlight);
  EXPECT_EQ(vcl::RGB(p.R, p.G, p.B), vcl::GetSysColor(13));
  // The first argument lands in the lowest byte and the fourth in the highest.
  EXPECT_EQ(MakeColor(1, 2, 3, 4), 0x04030201u);
  EXPECT_EQ(EInvalidPropertyIndex(7).Message(), "Invalid property index 7.");

  vcl::TFont font;
  font.SetName("Tahoma");
  font.SetHeight(-14);
  font.SetStyle({vcl::fsBold, vcl::fsItalic});
  font.SetPitch(vcl::fpFixed);
  vcl::HFONT h = CreateRotatedFont(&font, 90);
  vcl::LOGFONT lf;
  // The checks below read lf, so the test stops here if the record could not be fetched.
  ASSERT_TRUE(vcl::GetObject(h, &lf));
  // The angle is passed in degrees but stored in tenths of a degree: 90 becomes 900, and -45 below
  // becomes -450.
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(lf.lfOrientation, 0);
  EXPECT_EQ(lf.lfHeight, -14);
  EXPECT_EQ(lf.lfWidth, 0);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfUnderline, 0);
  EXPECT_EQ(lf.lfCharSet, 1);
  EXPECT_EQ(lf.lfPitchAndFamily, 1);
  EXPECT_EQ(lf.lfFaceName, "Tahoma");
  vcl::TFont turned;
  vcl::AssignFontHandle(&turned, h);
  // The record's lfOrientation was 0, so the font's orientation has to come from the escapement.
  EXPECT_EQ(turned.Orientation(), 900);
  EXPECT_TRUE(turned.Style().Contains(vcl::fsBold));
  // The caller owns the handle that CreateRotatedFont returns. It is deleted here before h is used
  // for the second font.
  EXPECT_TRUE(vcl::DeleteObject(h));
  font.SetPitch(vcl::fpVariable);
  font.SetStyle({});
  h = CreateRotatedFont(&font, -45);
  vcl::GetObject(h, &lf);
  EXPECT_EQ(lf.lfEscapement, -450);
  EXPECT_EQ(lf.lfWeight, 400);
  EXPECT_EQ(lf.lfPitchAndFamily, 2);
  vcl::DeleteObject(h);
}

TEST(MenuKit, TheLayeredWindowProbeFollowsUser32) {
  EXPECT_TRUE(LayeredWindowsAvailable()) << "probed at start-up";
  vcl::SetExportHidden("user32", "SetLayeredWindowAttributes", true);
  // Hiding the export does not by itself run the probe again, so StartUpMenuUtil is called after
  // each change.
  StartUpMenuUtil();
  // EXPECT rather than ASSERT matters here: after a failure the lines below still run and put the
  // export back.
  EXPECT_FALSE(LayeredWindowsAvailable());
  // The hidden export and the probe's answer outlive this test, so both are restored for the tests
  // that run later.
  vcl::SetExportHidden("user32", "SetLayeredWindowAttributes", false);
  StartUpMenuUtil();
  EXPECT_TRUE(LayeredWindowsAvailable());
  // The probe ran twice in this test, so a count of zero means that no load was left without its
  // release, whether the export was found or not.
  EXPECT_EQ(vcl::ModuleLoadCount("user32"), 0) << "the library is released again";
}
