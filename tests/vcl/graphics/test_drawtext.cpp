// Text in rectangles: layouts in exact numbers through the measuring
// canvases, and the same rules in pixels on a real font.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QString>

#include "rtl/CodePages.h"
#include "vcl/Pictures.h"
#include "vcl/QtCanvas.h"
#include "vcl/TestCanvases.h"

namespace {

using namespace vcl;

// Advance 8, ascent 10, descent 3: a line is 13 pixels high, a tab stop
// every 64 pixels.
struct LayoutCase {
  const char* name;
  // UTF-8 bytes, while the layout counts characters: the accented case below is five bytes but
  // three characters, so it is 24 pixels wide and centres at 38 just as "abc" does.
  AnsiString text;
  TRect rect;
  Cardinal flags;
  // What DrawText answers: the distance from the rectangle's top to the bottom of the text. For
  // text at the top that is the line count times 13; centred in a height of 40 it is 13 + 13 = 26,
  // and at the bottom it is the full 40.
  Integer result;
  // The complete list of canvas calls in order. Without DT_NOCLIP the text is wrapped in SaveDC,
  // IntersectClipRect and RestoreDC, so most rows pass DT_NOCLIP to leave only the drawing itself.
  std::vector<AnsiString> calls;
};

TEST(DrawText, LayoutThroughTheRecordingCanvas) {
  // The numbers follow from the advance of 8. "abc" is 24 wide, so centring in 100 starts at (100
  // - 24) / 2 = 38 and right alignment at 100 - 24 = 76. Vertical centring rounds down: (40 - 13)
  // / 2 = 13. A width of 50 holds six characters (48), hence three letters and three dots. A
  // prefix underline is one pixel high, one row below the baseline: 0 + 10 + 1 = 11, or 13 when
  // the text starts at y 2.
  const std::vector<LayoutCase> cases = {
      {"one line at the top left", "abc", Rect(0, 0, 100, 40), DT_SINGLELINE, 13,
       {"SaveDC()", "IntersectClipRect(0,0,100,40)", "TextOut(0,0) 'abc'", "RestoreDC(-1)"}},
      {"centred", "abc", Rect(0, 0, 100, 40), DT_SINGLELINE | DT_CENTER | DT_NOCLIP, 13, {"TextOut(38,0) 'abc'"}},
      {"right-aligned", "abc", Rect(10, 0, 100, 40), DT_SINGLELINE | DT_RIGHT | DT_NOCLIP, 13, {"TextOut(76,0) 'abc'"}},
      {"vertically centred: the offset to the text's bottom is answered", "abc", Rect(0, 0, 100, 40),
       DT_SINGLELINE | DT_VCENTER | DT_NOCLIP, 26, {"TextOut(0,13) 'abc'"}},
      {"at the bottom", "abc", Rect(0, 0, 100, 40), DT_SINGLELINE | DT_BOTTOM | DT_NOCLIP, 40,
       {"TextOut(0,27) 'abc'"}},
      {"vertical centring needs a single line", "abc", Rect(0, 0, 100, 40), DT_VCENTER | DT_NOCLIP, 13,
       {"TextOut(0,0) 'abc'"}},
      {"line breaks make lines", "one\r\ntwo\nsix", Rect(0, 0, 100, 60), DT_NOCLIP, 39,
       {"TextOut(0,0) 'one'", "TextOut(0,13) 'two'", "TextOut(0,26) 'six'"}},
      {"word breaks at spaces; spaces at a break vanish", "aaa bbb  ccc dd", Rect(0, 0, 60, 60),
       DT_WORDBREAK | DT_NOCLIP, 26, {"TextOut(0,0) 'aaa bbb'", "TextOut(0,13) 'ccc dd'"}},
      {"a word wider than the line stays whole", "abcdefghij k", Rect(0, 0, 40, 60), DT_WORDBREAK | DT_NOCLIP, 26,
       {"TextOut(0,0) 'abcdefghij'", "TextOut(0,13) 'k'"}},
      {"end ellipsis cuts characters until the dots fit", "abcdefghij", Rect(0, 0, 50, 20),
       DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP, 13, {"TextOut(0,0) 'abc...'"}},
      {"with word breaks only the end of the text gets the dots", "abcdefghij k abcdefghij", Rect(0, 0, 40, 60),
       DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOCLIP, 39,
       {"TextOut(0,0) 'abcdefghij'", "TextOut(0,13) 'k'", "TextOut(0,26) 'ab...'"}},
      {"text that fits keeps no ellipsis", "abcdef", Rect(0, 0, 50, 20), DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP,
       13, {"TextOut(0,0) 'abcdef'"}},
      {"a prefix underlines its character", "&File", Rect(0, 0, 100, 20), DT_SINGLELINE | DT_NOCLIP, 13,
       {"TextOut(0,0) 'File'", "FillRect(0,11,8,12)"}},
      {"the prefix of a later character", "Sa&ve", Rect(4, 2, 100, 20), DT_SINGLELINE | DT_NOCLIP, 13,
       {"TextOut(4,2) 'Save'", "FillRect(20,13,28,14)"}},
      {"a doubled ampersand is one", "a&&b", Rect(0, 0, 100, 20), DT_SINGLELINE | DT_NOCLIP, 13,
       {"TextOut(0,0) 'a&b'"}},
      {"no prefix processing", "&File", Rect(0, 0, 100, 20), DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP, 13,
       {"TextOut(0,0) '&File'"}},
      {"hidden prefix: stripped, not underlined", "&File", Rect(0, 0, 100, 20),
       DT_SINGLELINE | DT_HIDEPREFIX | DT_NOCLIP, 13, {"TextOut(0,0) 'File'"}},
      {"tabs expand to stops of eight average characters", "a\tbb\tc", Rect(0, 0, 300, 20),
       DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP, 13,
       {"TextOut(0,0) 'a'", "TextOut(64,0) 'bb'", "TextOut(128,0) 'c'"}},
      {"characters, not bytes, are measured", "\xC3\xA9t\xC3\xA9", Rect(0, 0, 100, 20),
       DT_SINGLELINE | DT_CENTER | DT_NOCLIP, 13, {"TextOut(38,0) '\xC3\xA9t\xC3\xA9'"}},
      {"empty text draws nothing", "", Rect(0, 0, 100, 20), DT_SINGLELINE, 0, {}},
  };
  for (const LayoutCase& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh canvas for each row, because the recorded calls are compared as a whole list.
    TRecordingCanvas c;
    // DrawText takes the rectangle by reference and rewrites it under DT_CALCRECT, so it gets a
    // copy and the row stays available for the comparison.
    TRect r = k.rect;
    EXPECT_EQ(c.DrawText(k.text, r, k.flags), k.result);
    EXPECT_EQ(c.Calls(), k.calls);
    EXPECT_EQ(r, k.rect) << "drawing leaves the rectangle alone";
  }
}

TEST(DrawText, CalcRectGivesTheSpaceNeeded) {
  struct Case {
    const char* name;
    AnsiString text;
    TRect rect;
    Cardinal flags;
    TRect expect;
  };
  // The top left corner stays put and the other two sides move. "abcd" is 32 wide and 13 high, so
  // (5,5) grows to (37,18). In a width of 40, "aaa bbb" would need 56, so each word takes its own
  // line: 24 wide and 3 * 13 = 39 high. Empty text collapses the rectangle onto its corner.
  const std::vector<Case> cases = {
      {"single line", "abcd", Rect(5, 5, 100, 100), DT_SINGLELINE, Rect(5, 5, 37, 18)},
      {"word-broken lines narrow the rectangle to the widest", "aaa bbb ccc", Rect(0, 0, 40, 0), DT_WORDBREAK,
       Rect(0, 0, 24, 39)},
      {"lines by line breaks", "a\r\nbbbbb", Rect(0, 0, 10, 0), 0, Rect(0, 0, 40, 26)},
      {"a long word widens the rectangle", "abcdefgh", Rect(0, 0, 16, 0), DT_WORDBREAK, Rect(0, 0, 64, 13)},
      {"ellipsis holds the width", "abcdefghij", Rect(0, 0, 50, 0), DT_SINGLELINE | DT_END_ELLIPSIS,
       Rect(0, 0, 48, 13)},
      {"empty text needs nothing", "", Rect(3, 3, 50, 50), DT_WORDBREAK, Rect(3, 3, 3, 3)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TRecordingCanvas c;
    TRect r = k.rect;
    Integer h = c.DrawText(k.text, r, k.flags | DT_CALCRECT);
    EXPECT_EQ(r, k.expect);
    // The answer equals the rectangle's new height because each row here lays its text out from
    // the top; with DT_VCENTER or DT_BOTTOM the answer would include the offset as well.
    EXPECT_EQ(h, k.expect.Height());
    EXPECT_TRUE(c.Calls().empty()) << "measuring draws nothing";
  }
}

// The rectangle around every pixel that is not white.
TRect Ink(TBitmap* b) {
  // Starts inside out so that the first inked pixel sets all four sides. A page without ink comes
  // back that way, with Right and Bottom at -1.
  TRect r{b->Width(), b->Height(), -1, -1};
  for (Integer y = 0; y < b->Height(); ++y)
    for (Integer x = 0; x < b->Width(); ++x)
      if (b->Canvas()->Pixels(x, y) != clWhite) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        // Right and Bottom are exclusive, as in other rectangles: ink in column 59 gives a Right
        // of 60. Callers that want the last inked column read Right - 1.
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}

// A page for the real-font tests. The clear brush matters: text then paints only its glyphs, so
// Ink measures letters rather than filled cells, and one character's cell can't cover its
// neighbour's overhang. The negative height asks for a character height of 13 pixels rather than a
// cell height.
std::unique_ptr<TBitmap> Page() {
  auto b = std::make_unique<TBitmap>(200, 120);
  b->Canvas()->Font()->SetName("Arial");
  b->Canvas()->Font()->SetHeight(-13);
  b->Canvas()->Font()->SetColor(clBlack);
  b->Canvas()->Brush()->SetStyle(bsClear);
  return b;
}

TEST(DrawText, RealFontDrawsInTheRectangleCalcRectGave) {
  auto page = Page();
  TCanvas* c = page->Canvas();
  const AnsiString text = "The quick brown fox jumps over the lazy dog";
  // Only the width of 80 goes into the measurement; the height starts at zero and comes from the
  // wrapped lines.
  TRect r = Rect(10, 10, 90, 10);
  Integer h = c->DrawText(text, r, DT_WORDBREAK | DT_CALCRECT);
  // The line height is read from the canvas because it depends on the font the machine supplies
  // for the name; the checks below are therefore in whole lines, not fixed pixels.
  Integer line = c->GetTextMetrics().Height;
  EXPECT_EQ(r.Left, 10);
  EXPECT_EQ(r.Top, 10);
  EXPECT_LE(r.Right, 90);
  EXPECT_EQ(h, r.Height());
  EXPECT_EQ(h % line, 0);
  // At least three lines proves that the text really wrapped, which the later check on the last
  // line relies on.
  EXPECT_GE(h / line, 3);

  // Drawn with the measured rectangle and the same word breaking, so both calls must break lines
  // alike. Clipping is in force, so a rectangle measured too low would show as a missing last
  // line.
  c->DrawText(text, r, DT_WORDBREAK);
  TRect ink = Ink(page.get());
  EXPECT_GE(ink.Left, r.Left);
  EXPECT_GE(ink.Top, r.Top);
  EXPECT_LE(ink.Right, r.Right);
  EXPECT_LE(ink.Bottom, r.Bottom);
  // The last line is there: ink reaches into the last line's band.
  EXPECT_GT(ink.Bottom, r.Bottom - line);
}

// Right-to-left reading changes the line's base direction only: the
// letters keep their order, the full stop after them moves to their left,
// the line covers the same pixels and keeps its alignment, and the canvas
// reads left to right again afterwards.
TEST(DrawText, RealFontRightToLeftReading) {
  // The span from the first to the last inked pixel of one column, gaps included, or 0 for a blank
  // column. It tells a full stop, a few pixels high, from the stem of an H.
  auto inkHeight = [](TBitmap* b, Integer x) {
    Integer top = -1, bottom = -1;
    for (Integer y = 0; y < b->Height(); ++y)
      if (b->Canvas()->Pixels(x, y) != clWhite) {
        if (top < 0) top = y;
        bottom = y;
      }
    return top < 0 ? 0 : bottom - top + 1;
  };
  for (const Cardinal align : {DT_LEFT, DT_RIGHT}) {
    SCOPED_TRACE(align == DT_LEFT ? "left" : "right");
    auto ltr = Page();
    auto rtl = Page();
    TRect r = Rect(10, 10, 190, 40);
    // The letters have a direction of their own, but a trailing full stop takes the line's base
    // direction, so it alone changes sides between the two pages.
    ltr->Canvas()->DrawText("HHH.", r, DT_SINGLELINE | align);
    rtl->Canvas()->DrawText("HHH.", r, DT_SINGLELINE | align | DT_RTLREADING);
    const TRect a = Ink(ltr.get()), b = Ink(rtl.get());
    // The edges may differ by two pixels because a different glyph stands there, and a stop and an
    // H leave different blank margins inside their advances.
    EXPECT_NEAR(b.Left, a.Left, 2);
    EXPECT_NEAR(b.Right, a.Right, 2);
    EXPECT_EQ(b.Top, a.Top);
    EXPECT_LT(inkHeight(rtl.get(), b.Left), 4);        // the stop
    EXPECT_GT(inkHeight(rtl.get(), b.Right - 1), 6);   // an H
    EXPECT_GT(inkHeight(ltr.get(), a.Left), 6);
    // The reading flag belongs to the single call; if it stayed set, the next text on this canvas
    // would also be laid out right to left.
    EXPECT_EQ(rtl->Canvas()->TextFlags() & ETO_RTLREADING, 0u);
  }
}

TEST(DrawText, RealFontEllipsisAndVerticalCentring) {
  {
    SCOPED_TRACE("end ellipsis keeps the text inside a narrow rectangle");
    auto page = Page();
    TRect r = Rect(0, 0, 60, 30);
    // DT_NOCLIP is on so that only the shortening can keep the ink within 60 pixels. The lower
    // bound of 40 then shows that the text was cut no further than needed.
    page->Canvas()->DrawText("A long caption that cannot fit", r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    TRect ink = Ink(page.get());
    EXPECT_LE(ink.Right, 60);
    EXPECT_GT(ink.Right, 40);
  }
  {
    SCOPED_TRACE("without the ellipsis it runs on and is clipped at the edge");
    auto page = Page();
    TRect r = Rect(0, 0, 60, 30);
    page->Canvas()->DrawText("A long caption that cannot fit", r, DT_SINGLELINE);
    // Exactly 60 means that column 59 is inked: the text reaches the edge and stops there.
    EXPECT_EQ(Ink(page.get()).Right, 60);
  }
  {
    SCOPED_TRACE("vertical centring puts the line's cell in the middle");
    auto page = Page();
    TRect r = Rect(0, 0, 200, 100);
    // Page left the brush clear; the yellow expected below depends on setting a colour making the
    // brush solid again.
    page->Canvas()->Brush()->SetColor(clYellow);  // the cell shows
    page->Canvas()->DrawText("Centre", r, DT_SINGLELINE | DT_VCENTER);
    Integer line = page->Canvas()->GetTextMetrics().Height;
    Integer top = (100 - line) / 2;
    // Four pixels in column 0 bracket the cell: its first and last rows are yellow, the rows just
    // above and below it still white.
    EXPECT_EQ(page->Canvas()->Pixels(0, top), clYellow);
    EXPECT_EQ(page->Canvas()->Pixels(0, top - 1), clWhite);
    EXPECT_EQ(page->Canvas()->Pixels(0, top + line - 1), clYellow);
    EXPECT_EQ(page->Canvas()->Pixels(0, top + line), clWhite);
  }
}

TEST(DrawText, FakeMetricsLayoutInPixels) {
  // Boxes 7 pixels wide and 10 high every 8 pixels, on the 13-pixel cell.
  TFakeMetricsCanvas c(100, 40);
  c.Font()->SetColor(clBlack);
  c.Brush()->SetColor(clYellow);
  TRect r = Rect(0, 0, 100, 40);
  c.DrawText("ab c", r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  // 4 characters: 32 wide, from x 34; line 13 high from y 13.
  struct Case {
    Integer x, y;
    TColor color;
  };
  // Across, "a" fills x 34 to 40 with its gap at 41, "b" starts at 42, the blank covers 50 to 57,
  // and "c" runs from 58 to 64 with its gap at 65; 66 is outside. Down, the boxes fill y 13 to 22,
  // the rest of the cell is yellow to 25, and 26 is white again.
  const Case cases[] = {{34, 13, clBlack}, {40, 22, clBlack}, {41, 13, clYellow}, {42, 13, clBlack},
                        {34, 23, clYellow}, {50, 13, clYellow}, {58, 13, clBlack}, {64, 13, clBlack},
                        {65, 13, clYellow}, {66, 13, clWhite}, {33, 13, clWhite}, {34, 12, clWhite},
                        {34, 25, clYellow}, {34, 26, clWhite}};
  for (const Case& k : cases) EXPECT_EQ(c.Pixels(k.x, k.y), k.color) << k.x << "," << k.y;
}

}  // namespace

namespace {

// The bitmap's pixels as a row-major list, for whole-picture comparisons.
std::vector<TColor> PixelsOf(TBitmap* b) {
  std::vector<TColor> out;
  for (Integer y = 0; y < b->Height(); ++y)
    for (Integer x = 0; x < b->Width(); ++x) out.push_back(b->Canvas()->Pixels(x, y));
  return out;
}

}  // namespace

// Characters placed by an advance list stand exactly where each would
// stand drawn alone at its place, whatever the font's own (fractional)
// advance; characters past the list take their own advance; an underline
// runs unbroken under the whole width.
TEST(DrawText, RealFontTextOutDxPlacesEveryCharacter) {
  for (const char* face : {"FixedSys", "Arial"}) {
    SCOPED_TRACE(face);
    auto placed = Page();
    auto alone = Page();
    for (TBitmap* b : {placed.get(), alone.get()}) {
      b->Canvas()->Font()->SetName(face);
      b->Canvas()->Font()->SetStyle({fsBold});
    }
    const AnsiString text = "logo.png W";
    // Nine advances for ten characters, so the final "W" is placed by the list but moves the pen
    // by its own width.
    const std::vector<Integer> dx(text.size() - 1, 11);  // the last character has none
    placed->Canvas()->TextOutDx(7, 20, text, dx);
    // Character i belongs at 7 + 11 * i, which puts the "W" at 7 + 99 = 106.
    for (size_t i = 0; i < text.size(); ++i)
      alone->Canvas()->TextOut(7 + 11 * static_cast<Integer>(i), 20, AnsiString(1, text[i]));
    EXPECT_EQ(PixelsOf(placed.get()), PixelsOf(alone.get()));
    const Integer own = placed->Canvas()->TextWidth("W");
    EXPECT_EQ(placed->Canvas()->PenPos().X, 7 + 11 * static_cast<Integer>(dx.size()) + own);

    auto underlined = Page();
    TCanvas* c = underlined->Canvas();
    c->Font()->SetName(face);
    c->Font()->SetStyle({fsUnderline});
    // Three advances of 13 make a run of 39 pixels, from x 7 up to but not including 46.
    c->TextOutDx(7, 20, "a b", {13, 13, 13});
    int fullRows = 0;
    // Looks for a row inked in all 39 columns. Glyphs leave gaps, above all at the blank, so only
    // an unbroken underline can fill one.
    for (Integer y = 20; y < 20 + c->GetTextMetrics().Height; ++y) {
      bool full = true;
      for (Integer x = 7; x < 7 + 39 && full; ++x) full = c->Pixels(x, y) != clWhite;
      fullRows += full ? 1 : 0;
    }
    EXPECT_GE(fullRows, 1) << "the line runs under the blank and between the cells";
    EXPECT_EQ(Ink(underlined.get()).Left, 7);
    EXPECT_EQ(Ink(underlined.get()).Right, 7 + 39);
  }
}

namespace {

struct FontCase {
  const char* name;
  Integer height;
  TFontStyles style;
  TFontPitch pitch;
};

// What TextExtentW promises, measured straight through Qt: every character
// at its own integer advance, the cell's height.
TSize ExtentMeasuredAlone(const TFont& aFont, const WideString& aText) {
  // Goes through the same font conversion that vcl offers, so expected and measured widths refer
  // to one Qt font.
  const QFontMetrics metrics(ToQFont(aFont));
  const QString text = QString::fromUtf16(aText.data(), static_cast<qsizetype>(aText.size()));
  Integer width = 0;
  for (qsizetype i = 0; i < text.size();) {
    // A surrogate pair is measured as one character: "a", U+1D400, "b" is four units but three
    // steps. The bound keeps a lone high surrogate at the end from reading past the text.
    const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    // Measuring each character alone leaves out kerning and rounds each advance separately, so the
    // sum can differ from Qt's width for the whole string.
    width += metrics.horizontalAdvance(text.mid(i, length));
    i += length;
  }
  return {width, metrics.height()};
}

}  // namespace

// The advances are kept per font between calls; every change of face,
// size (zoom), style or pitch must measure with the new font's advances,
// also when the page switches back and forth among more fonts than are
// kept, and characters past the first 256 and surrogate pairs too.
TEST(DrawText, RealFontTextExtentWMeasuresWithTheFontOfTheCall) {
  // Many rows differ from another in a single property, such as bold against plain Arial or fixed
  // against default pitch in Courier New, so advances looked up without that property could be
  // caught.
  const FontCase fonts[] = {
      {"Arial", -13, {}, fpDefault},           {"Arial", -13, {fsBold}, fpDefault},
      {"Arial", -13, {fsItalic}, fpDefault},   {"Arial", -13, {fsBold, fsItalic}, fpDefault},
      {"Arial", -11, {}, fpDefault},           {"Arial", -16, {}, fpDefault},
      {"Arial", -20, {}, fpDefault},           {"Arial", 18, {}, fpDefault},
      {"Courier New", -13, {}, fpDefault},     {"Courier New", -13, {}, fpFixed},
      {"Times New Roman", -13, {}, fpDefault}, {"Verdana", -13, {fsUnderline}, fpDefault},
  };
  // The first text stays in ASCII, the second mixes a character below 256 with three above it, and
  // the third holds a surrogate pair.
  const WideString texts[] = {u"Wim MMM iii", u"\u00e9t\u00e9 \u20ac\u03a9\u0416", u"a\U0001D400b"};
  auto page = Page();
  // One canvas serves all the rows, since advances left over from an earlier font can only show
  // when the font changes between calls.
  TCanvas* c = page->Canvas();
  // The second pass comes back to each font after all the others have been used, so both kept and
  // dropped advances are asked for again.
  for (int pass = 0; pass < 2; ++pass)
    for (const FontCase& f : fonts) {
      c->Font()->SetName(f.name);
      c->Font()->SetHeight(f.height);
      c->Font()->SetStyle(f.style);
      c->Font()->SetPitch(f.pitch);
      for (const WideString& text : texts) {
        SCOPED_TRACE(testing::Message() << "pass " << pass << ", " << f.name << " " << f.height << " "
                                        << rtl::WideToUtf8(text));
        const TSize expected = ExtentMeasuredAlone(*c->Font(), text);
        const TSize measured = c->TextExtentW(text);
        EXPECT_EQ(measured.cx, expected.cx);
        EXPECT_EQ(measured.cy, expected.cy);
      }
    }
  // The table is worth its rows only if the fonts measure apart.
  c->Font()->SetName("Arial");
  // The loop leaves the font as underlined Verdana, so face, style and height are all set anew;
  // the pitch is already the default.
  c->Font()->SetStyle({});
  c->Font()->SetHeight(-11);
  const Integer small = c->TextExtentW(u"MMM").cx;
  c->Font()->SetHeight(-20);
  EXPECT_GT(c->TextExtentW(u"MMM").cx, small);
}
