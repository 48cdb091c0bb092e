// Golden pictures: the golden layout pages, and the first screen of two
// pages of the Apache manual (the copy under tests/data/apache-manual, so
// that no installed release decides the picture), laid out and painted with
// real fonts (the Liberation and DejaVu files the tests carry) on Qt's
// offscreen platform. Each picture must equal
// tests/data/htmlview/pixels/x.png within the tolerance below; a mismatch,
// or a missing golden, writes x.png.new into the build folder's
// htmlview-pixels (the README beside the goldens says how to take one over).
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>

#include "RealFontPage.h"

namespace {

using namespace htmlview;
using namespace htmlview::testing;
namespace fs = std::filesystem;

// A pixel differs when one of its channels is more than kChannelTolerance
// away from the golden's; a picture matches when no more than
// kDifferingPerMille of its pixels differ. Glyph edges are where a
// rasteriser of another version moves a level or two; a moved word or a
// lost block changes far more.
constexpr int kChannelTolerance = 48;
constexpr int kDifferingPerMille = 3;

const fs::path kPixels = fs::path(TOLVANE_TEST_DATA) / "htmlview" / "pixels";
// Where a picture that differs is written: the build folder, never the
// source tree.
const fs::path kFreshPixels = fs::path(TOLVANE_BUILD_DIR) / "htmlview-pixels";

struct Difference {
  long long Pixels = 0;
  long long Total = 0;
  bool SizeDiffers = false;
};

Difference Compare(const QImage& aActual, const QImage& aGolden) {
  Difference d;
  d.Total = static_cast<long long>(aActual.width()) * aActual.height();
  if (aActual.size() != aGolden.size()) {
    d.SizeDiffers = true;
    return d;
  }
  const QImage a = aActual.convertToFormat(QImage::Format_RGB32);
  const QImage g = aGolden.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* rg = reinterpret_cast<const QRgb*>(g.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      const bool differs = std::abs(qRed(ra[x]) - qRed(rg[x])) > kChannelTolerance ||
                           std::abs(qGreen(ra[x]) - qGreen(rg[x])) > kChannelTolerance ||
                           std::abs(qBlue(ra[x]) - qBlue(rg[x])) > kChannelTolerance;
      d.Pixels += differs;
    }
  }
  return d;
}

// Compares the painted page with its golden; writes x.png.new on a
// mismatch and removes a stale one on a match.
void ExpectGolden(RealFontPage& aPage, const std::string& aName) {
  const QImage actual = aPage.Bitmap.Pixels().convertToFormat(QImage::Format_RGB32);
  const fs::path golden = kPixels / (aName + ".png");
  fs::create_directories(kFreshPixels);
  const std::string fresh = (kFreshPixels / (aName + ".png.new")).string();
  QImage expected;
  if (!fs::exists(golden) || !expected.load(QString::fromStdString(golden.string()), "PNG")) {
    actual.save(QString::fromStdString(fresh), "PNG");
    ADD_FAILURE() << aName << ": no golden picture (written to " << fresh << ")";
    return;
  }
  const Difference d = Compare(actual, expected);
  if (d.SizeDiffers || d.Pixels * 1000 > d.Total * kDifferingPerMille) {
    actual.save(QString::fromStdString(fresh), "PNG");
    ADD_FAILURE() << aName << ": " << (d.SizeDiffers ? "size differs" : std::to_string(d.Pixels) + " of " +
                                                                              std::to_string(d.Total) +
                                                                              " pixels differ")
                  << " (written to " << fresh << ")";
  } else {
    fs::remove(fresh);
  }
}

const fs::path kLayoutPages = fs::path(TOLVANE_TEST_DATA) / "htmlview" / "layout";

// A golden layout page with its style sheet, options and pictures.
void LoadLayoutPage(RealFontPage& aPage, const fs::path& aHtml) {
  fs::path options = aHtml;
  options.replace_extension(".options");
  if (fs::exists(options)) {
    std::istringstream in(ReadFileText(options));
    std::string key;
    Integer value;
    while (in >> key >> value) aPage.Host.Options[key] = value;
  }
  fs::path css = aHtml;
  css.replace_extension(".css");
  const std::string text = ReadFileText(aHtml);
  aPage.LoadPictures(text, aHtml.parent_path());
  aPage.Load(text, fs::exists(css) ? ReadFileText(css) : std::string());
}

class LayoutPixels : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadCarriedFonts()) << "the font files under " << kCarriedFonts; }
};

TEST_F(LayoutPixels, GoldenPagesInRealFonts) {
  bool any = false;
  for (const auto& entry : fs::directory_iterator(kLayoutPages)) {
    if (entry.path().extension() != ".html") continue;
    const fs::path html = entry.path();
    const std::string name = html.stem().string();
    SCOPED_TRACE(name);
    any = true;
    RealFontPage page(400, 300);
    LoadLayoutPage(page, html);
    page.Paint();
    ExpectGolden(page, name);
  }
  EXPECT_TRUE(any);
}

// The manual's own style sheet, as the page links it.
TEST_F(LayoutPixels, FirstScreenOfApacheManualPages) {
  const fs::path manual = kCarriedApacheManual / "en";
  const std::string css = ReadFileText(kCarriedApacheManual / "style" / "css" / "manual.css");
  ASSERT_FALSE(css.empty()) << "the style sheet under " << kCarriedApacheManual;
  struct Case {
    const char* Page;
    const char* Golden;
  } cases[] = {
      {"developer/modguide.html", "apache-modguide"},
      {"mod/mod_alias.html", "apache-mod_alias"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Page);
    const fs::path file = manual / c.Page;
    const std::string text = ReadFileText(file);
    ASSERT_FALSE(text.empty());
    RealFontPage page(800, 600);
    page.LoadPictures(text, file.parent_path());
    page.Load(text, css);
    page.Paint();
    ExpectGolden(page, c.Golden);
  }
}

}  // namespace

namespace {

using namespace htmlview;
using namespace htmlview::testing;

// The rightmost dark pixel in the rows of a line, or -1.
int InkRight(const QImage& aImage, TpsTextNode* aLine) {
  int right = -1;
  const Integer top = aLine->GetAbsoluteTop();
  for (int y = top; y < top + aLine->Height && y < aImage.height(); ++y)
    for (int x = 0; x < aImage.width(); ++x)
      if (qGray(aImage.pixel(x, y)) < 160) right = std::max(right, x);
  return right;
}

// The right edge of a line's last item, in page coordinates.
Integer MeasuredRight(TpsTextNode* aLine) {
  Integer right = 0;
  for (Integer i = 0; i < aLine->Items().Count(); ++i) {
    const TpsLineItem& item = aLine->Items().GetItem(i);
    right = std::max(right, aLine->GetAbsoluteLeft() + item.X + item.Width);
  }
  return right;
}

std::vector<TpsTextNode*> PageLines(TpsWindow* aRoot) {
  std::vector<TpsTextNode*> lines;
  for (TpsWindow* w = FollowingTextNode(aRoot); w; w = FollowingTextNode(w)) lines.push_back(static_cast<TpsTextNode*>(w));
  return lines;
}

// A cascade sets only the font properties it holds: the rest must not come
// from the line measured or painted before (a block in a big font, a bold
// run that has just closed), whatever the surface held. The line is
// measured as it is alone on a page, and painted as it was measured.
TEST_F(LayoutPixels, TextIsPaintedInTheFontItWasMeasuredIn) {
  struct Case {
    const char* Name;
    const char* Html;
    const char* Css;
    size_t Line;
    const char* Alone;  // the line's paragraph by itself
    Integer Skip;       // items before the run the paragraph by itself holds
  } cases[] = {
      {"a plain line before a block in a big font", "<p>MMMMMMMMMM</p><div class=\"big\"><p>x</p></div>",
       ".big { font-size: 30px; }", 0, "<p>MMMMMMMMMM</p>", 0},
      {"a plain line after a block in a big italic font", "<div class=\"big\"><p>x</p></div><p>ritritritrit</p>",
       ".big { font-size: 30px; font-style: italic; }", 1, "<p>ritritritrit</p>", 0},
      {"regular text after a bold run", "<p class=\"t\"><b>x</b>ritritritritritritrit</p>",
       ".t { font-size: 30px; } b { font-weight: bold; }", 0, "<p class=\"t\">ritritritritritritrit</p>", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    RealFontPage alone(600, 120);
    alone.Load(std::string("<html><body>") + c.Alone + "</body></html>", c.Css);
    const Integer aloneWidth = MeasuredRight(PageLines(alone.Body).at(0));
    RealFontPage page(600, 120);
    page.Load(std::string("<html><body>") + c.Html + "</body></html>", c.Css);
    const std::vector<TpsTextNode*> lines = PageLines(page.Body);
    ASSERT_GT(lines.size(), c.Line);
    TpsTextNode* line = lines[c.Line];
    const Integer measured = MeasuredRight(line);
    EXPECT_EQ(measured - line->GetAbsoluteLeft() - line->Items().GetItem(c.Skip).X, aloneWidth);
    // Twice: the second paint starts with the surface in the font the
    // first one ended with.
    for (int round = 0; round < 2; ++round) {
      page.Paint();
      const int ink = InkRight(page.Bitmap.Pixels(), line);
      EXPECT_LE(ink, measured + 1) << "round " << round;
      EXPECT_GE(ink, measured - 4) << "round " << round;
    }
  }
}

}  // namespace

namespace {

using namespace htmlview;
using namespace htmlview::testing;

TpsImageNode* FirstImageNodeIn(TpsWindow* aWindow) {
  if (auto* image = dynamic_cast<TpsImageNode*>(aWindow)) return image;
  for (TpsWindow* c : aWindow->ChildList())
    if (TpsImageNode* i = FirstImageNodeIn(c)) return i;
  return nullptr;
}

// The missing-picture word of a placeholder narrower than the word stays
// inside the frame: the image's margins beside it stay white, the frame's
// inside shows part of the word.
TEST_F(LayoutPixels, APlaceholderKeepsItsWordInsideItsFrame) {
  RealFontPage page(200, 40);
  page.Load("<html><body><p>ab <img src=\"missing.png\" width=\"20\" height=\"14\"> cd</p></body></html>",
            "img { margin-left: 6px; margin-right: 6px; }");
  page.Paint();
  TpsImageNode* image = FirstImageNodeIn(page.Body);
  ASSERT_TRUE(image);
  const TpsRect c = image->GetContentRect();
  const QImage& pixels = page.Bitmap.Pixels();
  const auto darkIn = [&](Integer aLeft, Integer aRight) {
    int n = 0;
    for (Integer y = c.Top + 1; y < c.Bottom; ++y)
      for (Integer x = aLeft; x <= aRight; ++x) n += qGray(pixels.pixel(x, y)) < 160;
    return n;
  };
  EXPECT_EQ(darkIn(c.Left - 6, c.Left - 1), 0);
  EXPECT_EQ(darkIn(c.Right + 1, c.Right + 6), 0);
  EXPECT_GT(darkIn(c.Left + 1, c.Right - 1), 0);
}

}  // namespace

namespace {

using namespace htmlview;
using namespace htmlview::testing;

// In real, proportional fonts the characters' boxes (where the caret
// stands and what a click hits) are where their glyphs are painted: every
// character's ink lies in its box, the gaps the blanks leave stay white,
// nothing lies past the last box, and a click left or right of a box's
// centre hits that character, before or after it.
TEST_F(LayoutPixels, CharacterBoxesHoldTheirGlyphs) {
  RealFontPage page(400, 60);
  page.Load("<html><body><p>il <b>WWm</b> imi</p></body></html>",
            "p { font-size: 24px; } b { font-weight: bold; }");
  page.Paint();
  TpsTextNode* line = static_cast<TpsTextNode*>(FollowingTextNode(page.Body));
  ASSERT_TRUE(line);
  const QImage& pixels = page.Bitmap.Pixels();
  const Integer ax = line->GetAbsoluteLeft(), top = line->GetAbsoluteTop();
  const auto inkIn = [&](Integer aLeft, Integer aRight) {
    int n = 0;
    for (Integer y = top; y < top + line->Height; ++y)
      for (Integer x = std::max<Integer>(aLeft, 0); x <= aRight && x < pixels.width(); ++x)
        n += qGray(pixels.pixel(x, y)) < 128;
    return n;
  };
  std::string hits;
  Integer boxesRight = -1;
  for (Integer i = 0; i < line->Items().Count(); ++i) {
    const TpsLineItem& item = line->Items().GetItem(i);
    if (item.Kind != loText || !item.Element || item.Element->Kind != htmldoc::ceChar) continue;
    const char ch = static_cast<char>(item.Element->Char);
    SCOPED_TRACE(std::string(1, ch));
    const Integer left = ax + item.X, right = ax + item.X + item.Width - 1;
    EXPECT_GT(inkIn(left + 1, right - 1), 0);
    // A blank's gap, less a pixel of anti-aliased edge on either side.
    if (boxesRight >= 0 && left - boxesRight > 3) {
      EXPECT_EQ(inkIn(boxesRight + 2, left - 2), 0);
    }
    boxesRight = std::max(boxesRight, right);
    const Integer centre = item.X + item.Width / 2;
    htmldoc::TpsChunkElement* e = nullptr;
    bool before = false;
    ASSERT_TRUE(line->HitTestCharacter(centre - 1, e, before));
    EXPECT_EQ(e, item.Element);
    EXPECT_TRUE(before);
    ASSERT_TRUE(line->HitTestCharacter(centre, e, before));
    EXPECT_EQ(e, item.Element);
    EXPECT_FALSE(before);
    hits += ch;
  }
  EXPECT_EQ(hits, "ilWWmimi");
  // Nothing painted past the last box.
  EXPECT_EQ(inkIn(boxesRight + 2, pixels.width() - 1), 0);
}

// A line invalidated alone and repainted by the window manager as the
// editor's tick repaints it, over the page's full paint (aFull): empty
// when every pixel stays as it was, else how many differ and the first.
std::string RepaintedAloneDiffers(RealFontPage& aPage, const QImage& aFull, TpsTextNode* aLine) {
  aPage.Manager.InvalidateWindow(aLine, false);
  aPage.Manager.PaintInvalidatedWindows();
  const QImage now = aPage.Bitmap.Pixels().convertToFormat(QImage::Format_RGB32);
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < now.height(); ++y)
    for (int x = 0; x < now.width(); ++x)
      if (now.pixel(x, y) != aFull.pixel(x, y) && differing++ == 0) {
        firstX = x;
        firstY = y;
      }
  if (differing == 0) return "";
  return std::to_string(differing) + " pixels differ, the first at " + std::to_string(firstX) + "," +
         std::to_string(firstY) + ": " + std::to_string(qGray(now.pixel(firstX, firstY))) + " instead of " +
         std::to_string(qGray(aFull.pixel(firstX, firstY)));
}

// Each line of each golden page, invalidated alone and repainted by the
// window manager as the editor's tick repaints it, over the page's full
// paint: the picture stays as it was, pixel for pixel. A glyph reaching
// past its line's rows (the mark of an accented capital above, a hinted
// descender below, the hook of a "j" left of it, a list number) would be
// drawn over itself and come out darker, or cut where a neighbour clears
// its own rows; a cell lying under a longer row's cells would be cleared
// over them.
TEST_F(LayoutPixels, ALineRepaintedAloneLeavesThePageAsItWas) {
  bool any = false;
  for (const auto& entry : fs::directory_iterator(kLayoutPages)) {
    if (entry.path().extension() != ".html") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    any = true;
    RealFontPage page(400, 300);
    LoadLayoutPage(page, entry.path());
    page.Paint();
    const QImage full = page.Bitmap.Pixels().convertToFormat(QImage::Format_RGB32);
    page.Manager.OnGetDC = [&page] { return page.Bitmap.Canvas(); };
    const std::vector<TpsTextNode*> lines = PageLines(page.Body);
    ASSERT_FALSE(lines.empty());
    int repainted = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i]->GetAbsoluteTop() >= 300) break;
      ++repainted;
      const std::string differs = RepaintedAloneDiffers(page, full, lines[i]);
      EXPECT_EQ(differs, "") << "line " << i << " at " << lines[i]->GetAbsoluteLeft() << ","
                             << lines[i]->GetAbsoluteTop();
      if (!differs.empty()) break;
    }
    EXPECT_GT(repainted, 0);
  }
  EXPECT_TRUE(any);
}

// A line is as tall as a browser makes it (the font's rounded ascent,
// descent and line gap), so the ink of some glyphs reaches past its rows:
// the marks of accented capitals into the row above, hinted descenders
// into the row below. That ink is painted over the neighbouring line, and
// a line repainted alone, above, beside or below it, leaves the page as
// the full paint drew it, pixel for pixel.
TEST_F(LayoutPixels, InkPastALineIsPaintedAndRepaintedWithItsNeighbours) {
  const char* const kPage =
      "<html><body><p>Hollow drums above<br>\xC3\x85ngstr\xC3\xB6m \xC3\x89" "clair \xC3\x85land"
      "<br>Jolly pygmy quay<br>\xC3\x89\xC3\x85 \xC3\x87" "a gypsy</p>"
      "<ul><li>Gypsy jug</li><li>\xC3\x89tude \xC3\x85re</li></ul></body></html>";
  struct Case {
    Integer Pixels;
    Integer Line;  // a line with capitals whose marks rise above its top; -1: none checked
  } cases[] = {{10, 1}, {12, 1}, {15, -1}, {16, 1}, {25, 1}, {27, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Pixels) + " px");
    RealFontPage page(400, 300);
    page.Load(kPage, "body { margin: 8px; } p, li { font-family: \"Liberation Sans\"; font-size: " +
                         std::to_string(c.Pixels) + "px; }");
    page.Paint();
    const QImage full = page.Bitmap.Pixels().convertToFormat(QImage::Format_RGB32);
    const std::vector<TpsTextNode*> lines = PageLines(page.Body);
    ASSERT_GE(lines.size(), 6u);
    if (c.Line >= 0) {
      // The marks stand in the row above the line, over the line before,
      // which has no descenders.
      TpsTextNode* line = lines[static_cast<size_t>(c.Line)];
      const Integer above = line->GetAbsoluteTop() - 1;
      ASSERT_EQ(lines[static_cast<size_t>(c.Line) - 1]->GetAbsoluteTop() + lines[static_cast<size_t>(c.Line) - 1]->Height - 1, above);
      int ink = 0;
      for (Integer x = line->GetAbsoluteLeft(); x < line->GetAbsoluteLeft() + line->Width; ++x)
        ink += qGray(full.pixel(static_cast<int>(x), static_cast<int>(above))) < 255;
      EXPECT_GT(ink, 0) << "no mark above the line's top at " << above;
    }
    page.Manager.OnGetDC = [&page] { return page.Bitmap.Canvas(); };
    for (size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE("line " + std::to_string(i));
      ASSERT_EQ(RepaintedAloneDiffers(page, full, lines[i]), "");
    }
  }
}

// The rows a font's glyphs can reach, which a text line makes room for:
// the ink of letters with ascenders and descenders, and of capitals with
// marks above and below, lies within them in each carried face, plain and
// bold, at every size from 6 to 48 pixels, while the rounded cell (ascent
// and descent) is one row short at many.
TEST_F(LayoutPixels, LettersLieWithinTheRowsTheirFontReaches) {
  const WideString letters = u"lhbdfkpgjyqLHBJQ\u00C9\u00C5\u00CA\u00D6\u00C7\u0104\u017B\u0160";
  int cellShort = 0;
  for (const char* face : {"Times New Roman", "Arial", "Courier New", "Verdana"})
    for (bool bold : {false, true})
      for (Integer px = 6; px <= 48; ++px) {
        SCOPED_TRACE(std::string(face) + (bold ? " bold " : " ") + std::to_string(px));
        vcl::TBitmap bitmap(400, 120);
        vcl::TCanvas* canvas = bitmap.Canvas();
        canvas->Brush()->SetColor(vcl::clWhite);
        canvas->FillRect(vcl::TRect{0, 0, 400, 120});
        canvas->Font()->SetName(face);
        canvas->Font()->SetHeight(-px);
        canvas->Font()->SetStyle(bold ? vcl::TFontStyles{vcl::fsBold} : vcl::TFontStyles{});
        canvas->Font()->SetColor(vcl::clBlack);
        canvas->Brush()->SetStyle(vcl::bsClear);
        const vcl::TTextMetrics cell = canvas->GetTextMetrics();
        const vcl::TGlyphReach reach = canvas->GetGlyphReach();
        EXPECT_GE(reach.Above, cell.Ascent);
        EXPECT_GE(reach.Below, cell.Descent);
        const Integer top = 20;
        canvas->TextOutW(10, top, letters);
        const QImage ink = bitmap.Pixels().convertToFormat(QImage::Format_RGB32);
        int first = -1, last = -1;
        for (int y = 0; y < ink.height(); ++y)
          for (int x = 0; x < ink.width(); ++x)
            if (qGray(ink.pixel(x, y)) < 255) {
              if (first < 0) first = y;
              last = y;
            }
        ASSERT_GE(first, 0);
        const Integer baseline = top + cell.Ascent;
        EXPECT_GE(first, baseline - reach.Above);
        EXPECT_LE(last, baseline + reach.Below - 1);
        if (first < top || last > top + cell.Ascent + cell.Descent - 1) ++cellShort;
      }
  // The case the reach is there for.
  EXPECT_GT(cellShort, 0);
}

}  // namespace
