// Painting a laid-out page on the fake-metrics canvas: block backgrounds,
// floats over the flow, selected words white on the highlight colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "htmledit/view/psTextWalk.h"
#include "testkit/BuildOutput.h"

namespace {

using namespace htmlview;
using namespace htmlview::testing;

void PaintPage(LayoutPage& aPage) {
  aPage.Host.Canvas.BeginPaint(&aPage.Fake);
  aPage.Body->Paint(aPage.Host.Canvas, true);
  aPage.Host.Canvas.EndPaint();
}

vcl::TColor PixelAt(LayoutPage& aPage, Integer aX, Integer aY) {
  const QRgb rgb = aPage.Fake.Bitmap()->Pixels().pixel(aX, aY);
  return vcl::RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// One yellow box with room around it, styled by aCss on top, laid out and
// painted: the box's node, or null.
TpsDocumentNode* PaintBorderedBox(LayoutPage& aPage, const std::string& aCss) {
  aPage.Load("<html><body><div class=\"b\">ab</div></body></html>",
             ".b { margin: 2px; padding: 6px; background-color: #FFFF00 } " + aCss);
  PaintPage(aPage);
  return dynamic_cast<TpsDocumentNode*>(aPage.Body->Child(0));
}

TEST(LayoutPaint, BackgroundsFloatsAndSelection) {
  LayoutPage page(200, 100);
  page.Load("<html><body><div class=\"y\"><p><img src=\"a\" align=\"right\" width=\"40\" height=\"30\">ab cd</p></div>"
            "</body></html>",
            ".y { background-color: #FFFF00; }");
  // The second word selected.
  TpsTextNode* line = dynamic_cast<TpsTextNode*>(page.Body->Child(0)->Child(0)->Child(0));
  ASSERT_TRUE(line);
  for (htmldoc::TpsChunkElement* e = line->GetLineChunk()->First(); e; e = e->Next)
    if (e->Kind == htmldoc::ceChar && (e->Char == u'c' || e->Char == u'd')) e->Selected = true;
  PaintPage(page);
  page.Fake.Bitmap()->Pixels().save(BuildOutputPath("layout_paint.png"));
  const vcl::TColor yellow = vcl::RGB(255, 255, 0);
  // The block's background around the text.
  EXPECT_EQ(PixelAt(page, 100, 5), yellow);
  // The first word's glyph boxes in the font colour on the yellow.
  EXPECT_EQ(PixelAt(page, 2, 5), vcl::clBlack);
  EXPECT_EQ(PixelAt(page, 7, 5), yellow);
  // The selected word: its cell in the highlight colour, its glyphs white.
  const TColor highlight = 0x6A240A;
  EXPECT_EQ(PixelAt(page, 31, 5), highlight);
  EXPECT_EQ(PixelAt(page, 26, 5), vcl::clWhite);
  // The float is painted after the flow: its placeholder covers the
  // block's background (button face inside a black frame).
  EXPECT_EQ(PixelAt(page, 160, 0), vcl::clBlack);
  EXPECT_NE(PixelAt(page, 170, 10), yellow);
}

// A background colour the model keeps as text but cannot read (rgba())
// is no background of its own, on a block and on a run of text alike:
// what lies beneath shows through instead of black.
TEST(LayoutPaint, AColourTheModelCannotReadIsNoBackground) {
  LayoutPage page(200, 100);
  page.Load("<html><body><div class=\"g\"><p class=\"u\">ab <span class=\"u\">cd</span></p>"
            "<p class=\"w\">ef</p></div></body></html>",
            ".g { background-color: #00FF00; } .u { background-color: rgba(10, 20, 30, 0.5); }"
            " .w { background-color: #0000FF; }");
  PaintPage(page);
  const vcl::TColor green = vcl::RGB(0, 255, 0), blue = vcl::RGB(0, 0, 255);
  TpsWindow* unreadable = page.Body->Child(0)->Child(0);
  TpsWindow* readable = page.Body->Child(0)->Child(1);
  const Integer y1 = unreadable->GetAbsoluteTop() + 5, y2 = readable->GetAbsoluteTop() + 5;
  // Beside the text and in the gaps between glyph boxes: the div's green.
  EXPECT_EQ(PixelAt(page, 100, y1), green);
  EXPECT_EQ(PixelAt(page, 7, y1), green);
  EXPECT_EQ(PixelAt(page, 31, y1), green);
  EXPECT_EQ(PixelAt(page, 2, y1), vcl::clBlack);
  // A colour the model reads still paints.
  EXPECT_EQ(PixelAt(page, 100, y2), blue);
  EXPECT_EQ(PixelAt(page, 7, y2), blue);
}

// The fake canvas counting how often each of its pixels is filled.
class FillCountingCanvas : public vcl::TFakeMetricsCanvas {
 public:
  FillCountingCanvas(Integer aWidth, Integer aHeight)
      : TFakeMetricsCanvas(aWidth, aHeight), FWidth(aWidth), FHeight(aHeight),
        FFills(static_cast<size_t>(aWidth * aHeight), 0) {}
  // The glyph boxes the fake draws for text are no background.
  void TextOut(Integer x, Integer y, const AnsiString& t) override {
    InText text(*this);
    TFakeMetricsCanvas::TextOut(x, y, t);
  }
  void TextOutW(Integer x, Integer y, const WideString& t) override {
    InText text(*this);
    TFakeMetricsCanvas::TextOutW(x, y, t);
  }
  void TextRect(const vcl::TRect& r, Integer x, Integer y, const AnsiString& t) override {
    InText text(*this);
    TFakeMetricsCanvas::TextRect(r, x, y, t);
  }
  void GdipDrawTextLine(const vcl::GpGraphics* g, const vcl::GpFont* font, const vcl::GpBrush* brush, double x,
                        double top, const WideString& t, Integer underlined, const vcl::GpRectF* clip) override {
    InText text(*this);
    TFakeMetricsCanvas::GdipDrawTextLine(g, font, brush, x, top, t, underlined, clip);
  }
  void FillRect(const vcl::TRect& r) override {
    if (FInText) {
      TFakeMetricsCanvas::FillRect(r);
      return;
    }
    for (Integer y = std::max<Integer>(r.Top, 0); y < std::min(r.Bottom, FHeight); ++y)
      for (Integer x = std::max<Integer>(r.Left, 0); x < std::min(r.Right, FWidth); ++x) ++FFills[At(x, y)];
    TFakeMetricsCanvas::FillRect(r);
  }
  int MostFills() const { return *std::max_element(FFills.begin(), FFills.end()); }

 private:
  struct InText {
    explicit InText(FillCountingCanvas& aCanvas) : Canvas(aCanvas) { Canvas.FInText = true; }
    ~InText() { Canvas.FInText = false; }
    FillCountingCanvas& Canvas;
  };
  size_t At(Integer aX, Integer aY) const { return static_cast<size_t>(aY * FWidth + aX); }
  bool FInText = false;
  Integer FWidth, FHeight;
  std::vector<int> FFills;
};

// A repaint of the page fills each pixel of its background once, however
// deep in divs without a background of their own its lines stand: the
// body fills the page (on paper, the sheet), and neither a plain div nor a
// line fills again what the block around it has just filled; a coloured
// div fills its box a second time, and nothing in it a third. The pixels
// are those of each line painted on its own.
TEST(LayoutPaint, ARepaintFillsEachPixelOfTheBackgroundOnce) {
  const std::string lines = "<p>ab cd</p><p>ef gh ij</p><h1>kl</h1>";
  const std::string list = "<ul><li>ab cd</li><li>ef</li></ul><ol><li>gh</li></ol>";
  struct Row {
    const char* Name;
    std::string Html;
    bool Paper;
    int MostFills;
  } rows[] = {
      {"lines in the body", lines, false, 1},
      {"lines three divs deep", "<div><blockquote><div>" + lines + "</div></blockquote></div>", false, 1},
      {"the body's own lines beside a quote", "ab cd<blockquote>" + lines + "</blockquote>ef<br>gh", false, 1},
      {"paper: lines in the body", lines, true, 1},
      {"paper: lines three divs deep", "<div><blockquote><div>" + lines + "</div></blockquote></div>", true, 1},
      {"lists in the body", list, false, 1},
      {"lines in a coloured div", "<div class=\"y\">" + lines + "</div>", false, 2},
      {"lines two divs deep in a coloured div", "<div class=\"y\"><div><blockquote>" + lines + "</blockquote></div></div>", false, 2},
      {"lists in a coloured div", "<div class=\"y\">" + list + "</div>", false, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    LayoutPage page(200, 150);
    if (row.Paper) {
      page.Host.Options["IsPrintPreview"] = 1;
      page.Host.Options["PageWidth"] = 200;
      page.Host.Options["PageHeight"] = 1000;
      page.Host.Options["FramesPrintPage"] = 0;
      page.Host.Margins = {0, 0, 0, 0};
    }
    page.Load("<html><body>" + row.Html + "</body></html>", ".y { background-color: #FFFF00; }");
    FillCountingCanvas counting(200, 150);
    page.Host.Canvas.BeginPaint(&counting);
    page.Body->Paint(page.Host.Canvas, true);
    page.Host.Canvas.EndPaint();
    EXPECT_EQ(counting.MostFills(), row.MostFills);
    // The page as the old paint drew it: each line painted alone over it,
    // filling its own box through the blocks around it, changes nothing.
    PaintPage(page);
    const QImage whole = page.Fake.Bitmap()->Pixels().copy();
    page.Host.Canvas.BeginPaint(&page.Fake);
    for (TpsWindow* w = FollowingTextNode(page.Body); w; w = FollowingTextNode(w)) w->Paint(page.Host.Canvas, true);
    page.Host.Canvas.EndPaint();
    EXPECT_TRUE(page.Fake.Bitmap()->Pixels() == whole);
    EXPECT_TRUE(counting.Bitmap()->Pixels() == whole);
  }
}

// A line painted alone, outside its block's paint, clears its own box
// first, through the plain divs around it down to the page's background.
TEST(LayoutPaint, ALinePaintedAloneClearsItsBoxThroughTheDivsAroundIt) {
  struct Row {
    const char* Name;
    const char* Html;
    vcl::TColor Background;
  } rows[] = {
      {"in the body", "<p>ab cd</p><p>ef</p>", vcl::clWhite},
      {"three divs deep", "<div><blockquote><div><p>ab cd</p><p>ef</p></div></blockquote></div>", vcl::clWhite},
      {"in a coloured div", "<div class=\"y\"><p>ab cd</p><p>ef</p></div>", vcl::RGB(255, 255, 0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    LayoutPage page(200, 150);
    page.Load(std::string("<html><body>") + row.Html + "</body></html>", ".y { background-color: #FFFF00; }");
    PaintPage(page);
    auto* line = dynamic_cast<TpsTextNode*>(FollowingTextNode(page.Body));
    ASSERT_TRUE(line);
    const TpsRect box = line->GetAbsoluteRect();
    // A red smear over the line's box, then the line alone.
    page.Fake.Brush()->SetColor(vcl::RGB(255, 0, 0));
    page.Fake.FillRect({box.Left, box.Top, box.Right + 1, box.Bottom + 1});
    page.Host.Canvas.BeginPaint(&page.Fake);
    line->Paint(page.Host.Canvas, true);
    page.Host.Canvas.EndPaint();
    EXPECT_EQ(PixelAt(page, box.Right - 1, box.Top + 1), row.Background);
    EXPECT_EQ(PixelAt(page, box.Left + 2, box.Top + 5), vcl::clBlack);
  }
}

}  // namespace

namespace {

using namespace htmlview;
using namespace htmlview::testing;

// Written to table_paint.png in the build folder.
// Each side of a block's border is painted in its own style and colour, or
// not at all when it has none; "!important" decides between rules.
TEST(LayoutPaint, BorderSidesInTheirOwnStylesAndColours) {
  const vcl::TColor yellow = vcl::RGB(255, 255, 0), red = vcl::RGB(255, 0, 0), blue = vcl::RGB(0, 0, 255),
                    black = vcl::clBlack;
  struct Case {
    const char* css;
    vcl::TColor top, right, bottom, left;  // yellow: the background, no border
  };
  const Case cases[] = {
      {".b { border-bottom: 4px solid #FF0000 }", yellow, yellow, red, yellow},
      {".b { border-left: 4px solid black; border-right: none }", yellow, yellow, yellow, black},
      {".b { border-left: 4px solid #FF0000; border-right: 4px solid #0000FF }", yellow, blue, yellow, red},
      {".b { border: 4px solid #0000FF; border-top-style: none; border-left-color: #FF0000 }", yellow, blue, blue,
       red},
      {".b { border: 4px solid #0000FF !important; border-bottom-color: #FF0000 }", blue, blue, blue, blue},
      {"div { border-bottom: 4px solid #FF0000 !important } .b { border-bottom: 4px solid #0000FF }", yellow,
       yellow, red, yellow},
      // A border without a colour of its own is drawn in the text's colour,
      // the element's own or inherited, whatever an earlier rule gave it.
      {".b { color: #0000FF; border: 4px solid }", blue, blue, blue, blue},
      {".b { color: #FF0000; border-right: 4px solid #0000FF; border-left: 4px solid }", yellow, blue, yellow, red},
      {"div { border: 4px solid #FF0000 } .b { color: #0000FF; border-left: 4px solid }", red, red, red, blue},
      {".b { border-color: #FF0000; color: #0000FF; border: 4px solid }", blue, blue, blue, blue},
      {"body { color: #0000FF } .b { border-top: 4px solid }", blue, yellow, yellow, yellow},
      {".b { color: #0000FF; border: 4px solid currentColor }", blue, blue, blue, blue},
      {".b { border-style: solid; border-width: 4px }", black, black, black, black},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.css);
    LayoutPage page(60, 80);
    TpsDocumentNode* div = PaintBorderedBox(page, c.css);
    ASSERT_TRUE(div);
    const TpsRect r = div->GetAbsoluteRect();
    const Integer left = r.Left + div->MarginLeft + 1, right = r.Right - div->MarginRight - 1;
    const Integer top = r.Top + div->MarginTop + 1, bottom = r.Bottom - div->MarginBottom - 1;
    const Integer midX = (left + right) / 2, midY = (top + bottom) / 2;
    EXPECT_EQ(PixelAt(page, midX, top), c.top);
    EXPECT_EQ(PixelAt(page, right, midY), c.right);
    EXPECT_EQ(PixelAt(page, midX, bottom), c.bottom);
    EXPECT_EQ(PixelAt(page, left, midY), c.left);
  }
}

// A border is drawn as wide as its keyword says (thin 1, medium 3, thick
// 5 pixels), and a shorthand that gives no width draws a medium one,
// whatever an earlier declaration gave.
TEST(LayoutPaint, BorderWidthKeywordsAndShorthandResets) {
  const vcl::TColor blue = vcl::RGB(0, 0, 255);
  struct Case {
    const char* css;
    Integer pixels;  // left border, counted across the middle row
  };
  const Case cases[] = {
      {".b { border: thin solid #0000FF }", 1},
      {".b { border: medium solid #0000FF }", 3},
      {".b { border: thick solid #0000FF }", 5},
      {".b { border-width: 8px; border: solid #0000FF }", 3},
      {".b { border-width: 8px; border-style: solid; border-left: 2px #0000FF }", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.css);
    LayoutPage page(60, 80);
    TpsDocumentNode* div = PaintBorderedBox(page, c.css);
    ASSERT_TRUE(div);
    const TpsRect r = div->GetAbsoluteRect();
    const Integer midY = (r.Top + r.Bottom) / 2;
    Integer pixels = 0;
    for (Integer x = r.Left + div->MarginLeft; PixelAt(page, x, midY) == blue; ++x) ++pixels;
    EXPECT_EQ(pixels, c.pixels);
    EXPECT_EQ(div->BorderLeft, c.pixels);
  }
}

TEST(LayoutPaint, ATableWithItsBackgroundAndVirtualBorders) {
  LayoutPage page(200, 60);
  page.Load("<html><body><table bgcolor=\"#00FF00\" cellspacing=\"4\" width=\"100%\"><tr><td>ab</td><td class=\"c\">cd</td></tr>"
            "</table></body></html>",
            ".c { background-color: #FFFF00; }");
  PaintPage(page);
  page.Fake.Bitmap()->Pixels().save(BuildOutputPath("table_paint.png"));
  const std::map<vcl::TColor, char> key{{vcl::RGB(0, 255, 0), 'g'}, {vcl::RGB(255, 255, 0), 'y'},
                                        {vcl::clBlack, 'k'}, {vcl::clWhite, '.'}, {vcl::clGray, 'r'}};
  const auto row = [&](Integer y, Integer x0, Integer x1) { return PixelRows(*page.Fake.Bitmap(), {x0, y, x1, y + 1}, key); };
  // The table's own frame: grey dashes of three over the page, the
  // table's background inside it, the spacing of 4 around the cells.
  EXPECT_EQ(row(0, 0, 12), "rrr...rrr...");
  EXPECT_EQ(row(2, 0, 8), "rggggggg");
  // Each cell framed by its own dashed border, 4 pixels in; the text's
  // glyph boxes inside the first cell on the table's green, the second
  // cell on its class's yellow.
  EXPECT_EQ(row(5, 0, 14), ".ggggrrrgggrrr");
  EXPECT_EQ(row(6, 0, 22), "rggggrkkkkkkkgkkkkkkkg");
  EXPECT_EQ(row(6, 100, 125), "ggrkkkkkkkykkkkkkkyyyyyyy");
  EXPECT_EQ(row(24, 0, 12), "rrr...rrr...");
}

// The dashed lines round a table the page draws no borders for are there
// to edit its cells by: paper and its preview show the table without
// them, its own borders kept. Before, they were printed.
TEST(LayoutPaint, ATableOnPaperHasNoVirtualBordersAndKeepsItsOwn) {
  struct Case {
    const char* Name;
    bool Paper;
    std::string Table;
    Integer Grey;   // grey pixels painted: more than this many, or none
    bool Blue;      // the table's own blue border is painted
  } cases[] = {
      {"screen, borderless", false, "<table cellspacing=\"4\"><tr><td>ab</td><td>cd</td></tr></table>", 20, false},
      {"paper, borderless", true, "<table cellspacing=\"4\"><tr><td>ab</td><td>cd</td></tr></table>", 0, false},
      {"paper, a cell with its own border", true,
       "<table cellspacing=\"4\"><tr><td style=\"border: 1px solid #0000FF\">ab</td><td>cd</td></tr></table>", 0,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LayoutPage page(200, 60);
    if (c.Paper) {
      page.Host.Options["IsPrintPreview"] = 1;
      page.Host.Options["PageWidth"] = 200;
      page.Host.Options["PageHeight"] = 1000;
      page.Host.Margins = {0, 0, 0, 0};
    }
    page.Load("<html><body>" + c.Table + "</body></html>");
    PaintPage(page);
    ASSERT_EQ(page.Body->ChildCount(), 1);
    auto* table = dynamic_cast<TpsDocumentNode*>(page.Body->Child(0));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->BorderTop, c.Paper ? 0 : 1) << "a guide line takes a row of its own";
    // Over the table's box (a preview's page frame lies round the body).
    const TpsRect box = table->GetAbsoluteRect();
    ASSERT_LT(box.Bottom, 60);
    Integer grey = 0, blue = 0;
    for (Integer y = box.Top; y <= box.Bottom; ++y)
      for (Integer x = box.Left; x <= box.Right; ++x) {
        const vcl::TColor p = PixelAt(page, x, y);
        grey += p == vcl::clGray;
        blue += p == vcl::RGB(0, 0, 255);
      }
    if (c.Grey > 0) {
      EXPECT_GT(grey, c.Grey) << "the editor's guide lines";
    } else {
      EXPECT_EQ(grey, 0) << "guide lines on paper";
    }
    EXPECT_EQ(blue > 0, c.Blue);
  }
}

// A long page of coloured paragraphs, floats among them, a block of three
// paragraphs now and then.
std::string LongPage() {
  std::string html = "<html><body>";
  static const char* const kColours[] = {"#FF0000", "#00FF00", "#0000FF", "#FFFF00"};
  for (int i = 0; i < 60; ++i) {
    html += "<p style=\"background-color: " + std::string(kColours[i % 4]) + "\">line " + std::to_string(i);
    if (i % 7 == 3) html += "<img src=\"f\" align=\"right\" width=\"30\" height=\"45\">";
    html += "</p>";
    if (i % 11 == 5) html += "<div style=\"background-color: #00FFFF\"><p>a</p><p>b</p><p>c</p></div>";
  }
  return html + "</body></html>";
}

// The body paints only the children that reach the viewport, found by
// their place: a window onto any part of a long page (a block cut by its
// edge, one starting right at it, floats among the children, the last
// pixels, nothing but the page's end) shows what a paint of the whole page
// shows there.
TEST(LayoutPaint, AWindowOntoALongPageShowsWhatTheWholePageShowsThere) {
  const Integer width = 200, tall = 3000;
  LayoutPage page(width, tall);
  page.Load(LongPage());
  const Integer height = page.Body->Height;
  ASSERT_GT(height, 900);
  ASSERT_LT(height, tall);
  PaintPage(page);
  const QImage whole = page.Fake.Bitmap()->Pixels().copy();
  std::vector<Integer> starts{0, 1, height / 3, height / 2 + 7, height - 100, height - 1, height + 50};
  // A window starting right at a paragraph's top, and one right after its
  // last row.
  TpsWindow* middle = page.Body->Child(page.Body->ChildCount() / 2);
  starts.push_back(middle->GetAbsoluteTop());
  starts.push_back(middle->GetAbsoluteBottom() + 1);
  const Integer window = 120;
  for (const Integer top : starts) {
    SCOPED_TRACE(top);
    page.Fake.Bitmap()->Canvas()->Brush()->SetColor(vcl::clWhite);
    page.Fake.Bitmap()->Canvas()->FillRect(vcl::Rect(0, 0, width, tall));
    page.Host.Canvas.SetViewRect({0, top, width - 1, top + window - 1});
    PaintPage(page);
    const QImage shown = page.Fake.Bitmap()->Pixels();
    Integer differing = 0;
    for (Integer y = 0; y < window && top + y < height; ++y)
      for (Integer x = 0; x < width; ++x)
        if (shown.pixel(x, y) != whole.pixel(x, top + y)) ++differing;
    EXPECT_EQ(differing, 0);
  }
}

// The window under a point of a long page is found among the body's
// children by their place too: the middle of every line and of every
// float hits that line or float (or a window inside it), floats counted or
// not.
TEST(LayoutPaint, TheWindowUnderAPointOfALongPageIsTheOneDrawnThere) {
  LayoutPage page(200, 3000);
  page.Load(LongPage());
  std::vector<TpsWindow*> lines;
  for (TpsWindow* w = FollowingTextNode(page.Body); w; w = FollowingTextNode(w)) lines.push_back(w);
  ASSERT_GT(lines.size(), 70u);
  const auto within = [](TpsWindow* aHit, TpsWindow* aWindow) {
    return aHit && (aHit == aWindow || aWindow->IsAncestorOf(aHit));
  };
  for (TpsWindow* line : lines) {
    const TpsRect r = line->GetAbsoluteRect();
    const TpsPoint middle{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    Integer area = 0;
    TpsWindow* hit = page.Manager.WindowAtPoint(middle, area);
    // A float over the line's end takes the point.
    bool underFloat = false;
    for (TpsWindow* f : page.Body->FloatingWindows()) {
      const TpsRect fr = f->GetAbsoluteRect();
      underFloat = underFloat || (middle.X >= fr.Left && middle.X <= fr.Right && middle.Y >= fr.Top && middle.Y <= fr.Bottom);
    }
    EXPECT_TRUE(within(page.Body->ChildAt(middle.X, middle.Y, false), line)) << "line at " << r.Top;
    if (underFloat) continue;
    EXPECT_TRUE(within(hit, line)) << "line at " << r.Top;
  }
  ASSERT_FALSE(page.Body->FloatingWindows().empty());
  for (TpsWindow* f : page.Body->FloatingWindows()) {
    const TpsRect r = f->GetAbsoluteRect();
    Integer area = 0;
    EXPECT_TRUE(within(page.Manager.WindowAtPoint({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}, area), f));
  }
}

}  // namespace

namespace {

using namespace htmlview;
using namespace htmlview::testing;

// A 2 by 2 tile: red, green on top, blue, yellow below.
std::unique_ptr<vcl::TBitmap> Tile() {
  auto tile = std::make_unique<vcl::TBitmap>(2, 2);
  tile->Canvas()->SetPixels(0, 0, vcl::clRed);
  tile->Canvas()->SetPixels(1, 0, vcl::RGB(0, 255, 0));
  tile->Canvas()->SetPixels(0, 1, vcl::clBlue);
  tile->Canvas()->SetPixels(1, 1, vcl::RGB(255, 255, 0));
  return tile;
}

// Written to background_tiles.png in the build folder.
TEST(LayoutPaint, BackgroundImagesAreTiled) {
  const std::map<vcl::TColor, char> key{{vcl::clRed, 'r'},   {vcl::RGB(0, 255, 0), 'g'}, {vcl::clBlue, 'b'},
                                        {vcl::RGB(255, 255, 0), 'y'}, {vcl::clWhite, '.'},  {vcl::clBlack, '#'},
                                        {vcl::RGB(0, 128, 128), 't'}};
  struct Case {
    const char* Name;
    const char* Html;
    const char* Css;
    vcl::TRect Area;
    const char* Rows;
  } cases[] = {
      {"the body's tiles from its top-left corner, through a paragraph without a background of its own",
       "<p>ab</p>", "body { background-image: url(tile.png) } p { background-image: none }", vcl::Rect(16, 7, 22, 13),
       "bybyby|rgrgrg|bybyby|rgrgrg|bybyby|rgrgrg"},
      {"a div's tiles from its padding box, inside its margin and border",
       "<div class=\"t\">ab</div>",
       ".t { margin: 3px; border: 1px solid #000000; background-image: url(tile.png) }", vcl::Rect(30, 2, 36, 8),
       "......|######|rgrgrg|bybyby|rgrgrg|bybyby"},
      {"a picture with a zero side is not tiled: the colour shows",
       "<div class=\"t\">ab</div>",
       ".t { background-color: #008080; background-image: url(empty.png) }", vcl::Rect(20, 0, 24, 2),
       "tttt|tttt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TpsImageCache cache;
    cache.AddImage("tile.png", Tile(), nullptr);
    cache.AddImage("empty.png", std::make_unique<vcl::TBitmap>(0, 5), nullptr);
    {
      LayoutPage page(60, 40);
      page.Host.Images = &cache;
      page.Load(std::string("<html><body>") + c.Html + "</body></html>", c.Css);
      PaintPage(page);
      if (c.Rows[0] == 'b') page.Fake.Bitmap()->Pixels().save(BuildOutputPath("background_tiles.png"));
      EXPECT_EQ(PixelRows(*page.Fake.Bitmap(), c.Area, key), c.Rows);
      TpsImageCacheElement tile;
      ASSERT_TRUE(cache.FindBySource("tile.png", tile));
      // One use per block that shows it, held while the view lives.
      EXPECT_GE(tile.UseCount, c.Rows[0] == 't' ? 0 : 1);
    }
    TpsImageCacheElement tile;
    ASSERT_TRUE(cache.FindBySource("tile.png", tile));
    EXPECT_EQ(tile.UseCount, 0);
  }
}

}  // namespace

#include "htmledit/control/psSmartTags.h"

namespace {

using namespace htmlview;
using namespace htmlview::testing;

TpsTextNode* FirstTextLine(TpsWindow* aRoot) { return static_cast<TpsTextNode*>(FollowingTextNode(aRoot)); }

const std::map<vcl::TColor, char> kShapeKey{{vcl::clWhite, '.'}, {vcl::clBlack, '#'}, {vcl::clRed, 'r'}};

TEST(LayoutPaint, BulletsAreShapesInTheirMeasuredBox) {
  struct Case {
    const char* Name;
    const char* Type;
    const char* Rows;
  } cases[] = {
      {"a disc for the default type", "disc", ".......|..###..|.#####.|.#####.|.#####.|..###..|......."},
      // An open circle, as a browser draws the type.
      {"a circle", "circle", ".......|..###..|.#...#.|.#...#.|.#...#.|..###..|......."},
      {"a square", "square", ".......|.#####.|.#####.|.#####.|.#####.|.#####.|......."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LayoutPage page(120, 40);
    page.Load("<html><body><ul><li>ab</li></ul></body></html>",
              std::string("ul { padding-left: 20px; list-style-type: ") + c.Type + " } li { padding-left: 0px }");
    PaintPage(page);
    // The marker's box: 8 by 13 on the fake metrics, 9 pixels left of the
    // text and 2 lower; the shape 5 pixels across in its middle.
    TpsTextNode* line = FirstTextLine(page.Body);
    ASSERT_TRUE(line);
    const Integer x = line->GetAbsoluteLeft() + line->Items().GetItem(0).X - 8 - 9;
    const Integer y = line->GetAbsoluteTop() + 2;
    page.Fake.Bitmap()->Pixels().save(BuildOutputPath(QString::fromStdString(std::string("bullet_") + c.Type + ".png")));
    EXPECT_EQ(PixelRows(*page.Fake.Bitmap(), vcl::Rect(x, y + 3, x + 7, y + 10), kShapeKey), c.Rows);
  }
}

TEST(LayoutPaint, SmartTagMarksAreZigZagLinesInTheHandlersColour) {
  LayoutPage page(120, 40);
  page.Host.Options["SmartTagsActive"] = 1;
  page.Load("<html><body><p>ab cde f</p></body></html>");
  htmledit::TpsSmartTagHandler handler(true);
  handler.SetMarkColor(vcl::clRed);
  TpsTextNode* line = FirstTextLine(page.Body);
  ASSERT_TRUE(line);
  for (htmldoc::TpsChunkElement* e = line->GetLineChunk()->First(); e; e = e->Next)
    if (e->Kind == htmldoc::ceChar && (e->Char == u'c' || e->Char == u'd' || e->Char == u'e'))
      e->SetSmartTag({&handler, 7, true});
  PaintPage(page);
  page.Fake.Bitmap()->Pixels().save(BuildOutputPath("smarttag_marks.png"));
  // "cde" from 24 (the glyphs' last row above), the baseline of the line's
  // first item at 10: two
  // pixels right and two down, then two right and two up, while left of
  // the run's end.
  EXPECT_EQ(PixelRows(*page.Fake.Bitmap(), vcl::Rect(22, 9, 50, 14), kShapeKey),
            "..#######.#######.#######...|..r...r...r...r...r...r.....|...r.r.r.r.r.r.r.r.r.r.r.r..|"
            "....r...r...r...r...r...r...|............................");
  // Without active smart tags nothing is drawn.
  page.Host.Options["SmartTagsActive"] = 0;
  PaintPage(page);
  EXPECT_EQ(PixelRows(*page.Fake.Bitmap(), vcl::Rect(22, 12, 50, 13), kShapeKey), std::string(28, '.'));
}

}  // namespace
