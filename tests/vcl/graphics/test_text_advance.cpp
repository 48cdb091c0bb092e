// Text measured at an em of any fraction of a pixel, as a browser measures
// it: the face's own advances at that em, added up unrounded, where the
// canvas's whole-pixel font and its hinted advances come out narrower at
// a browser's 13.33 pixels.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <cmath>

#include "rtl/CodePages.h"
#include "vcl/Pictures.h"
#include "vcl/QtCanvas.h"
#include "vcl/TestCanvases.h"
#include "vcl/TextAdvance.h"

namespace {

using namespace vcl;

// The face's design advances at aPixels, read here from the face itself.
double DesignWidth(const AnsiString& aFace, bool aBold, double aPixels, const QString& aText) {
  QFont font(QString::fromStdString(aFace));
  font.setBold(aBold);
  font.setPixelSize(100);
  QRawFont raw = QRawFont::fromFont(font);
  raw.setPixelSize(aPixels);
  double width = 0;
  for (const QPointF& a : raw.advancesForGlyphIndexes(raw.glyphIndexesForString(aText), QRawFont::UseDesignMetrics))
    width += a.x();
  return width;
}

TEST(TextAdvance, AddsTheFacesOwnAdvancesAtAnyEm) {
  TBitmap bitmap(10, 10);
  TCanvas* canvas = bitmap.Canvas();
  const struct Case {
    const char* Face;
    bool Bold;
    double Pixels;
    const char* Text;
  } cases[] = {
      {"Arial", false, 40.0 / 3.0, "Store all values"},
      {"Arial", false, 40.0 / 3.0, "Plain words"},
      {"Arial", true, 40.0 / 3.0, "now"},
      {"Arial", false, 11.5, "Apply all"},
      {"Arial", false, 20, "Go"},
      {"Times New Roman", false, 17.6, "Send the values"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Face) + " " + c.Text);
    canvas->Font()->SetName(c.Face);
    canvas->Font()->SetHeight(-13);
    canvas->Font()->SetStyle(c.Bold ? TFontStyles{fsBold} : TFontStyles{});
    const QString text = QString::fromLatin1(c.Text);
    const double width = TextAdvanceAt(*canvas, *canvas->Font(), rtl::ToWide(c.Text), c.Pixels);
    EXPECT_NEAR(width, DesignWidth(SubstituteFontName(c.Face), c.Bold, c.Pixels, text), 1e-3);
    // Grows with the em as the face's design does, to the face's 64ths
    // of a pixel a character: no whole pixels in it.
    EXPECT_NEAR(TextAdvanceAt(*canvas, *canvas->Font(), rtl::ToWide(c.Text), 2 * c.Pixels), 2 * width,
                3.0 / 64 * text.size());
  }
}

TEST(TextAdvance, AtTheControlsEmIsWiderThanTheWholePixelFontMeasures) {
  TBitmap bitmap(10, 10);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Font()->SetName("Arial");
  canvas->Font()->SetHeight(-13);
  // The whole-pixel font is 13 pixels: "Store all values" 89 there, 90.98
  // at 13.33 as a browser lays it out.
  const double exact = TextAdvanceAt(*canvas, *canvas->Font(), u"Store all values", 40.0 / 3.0);
  EXPECT_GT(exact, canvas->TextExtent("Store all values").cx + 1.5);
  EXPECT_NEAR(exact, 91.0, 0.5);
}

TEST(TextAdvance, EdgeCases) {
  TBitmap bitmap(10, 10);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Font()->SetName("Arial");
  canvas->Font()->SetHeight(-13);
  EXPECT_EQ(TextAdvanceAt(*canvas, *canvas->Font(), u"", 13.5), 0);
  EXPECT_EQ(TextAdvanceAt(*canvas, *canvas->Font(), u"Go", 0), 0);
  // A character the face lacks is measured in the face that draws it,
  // grown to the em: never nothing.
  const auto at26 = [&](const WideString& aText) { return TextAdvanceAt(*canvas, *canvas->Font(), aText, 26); };
  const double han = at26(u"\u6c34");
  EXPECT_GT(han, 0);
  EXPECT_NEAR(at26(u"a\u6c34"), at26(u"a") + han, 1e-6);
  // A surrogate pair is one character.
  EXPECT_GT(TextAdvanceAt(*canvas, *canvas->Font(), u"\U0001F600", 20), 0);
}

TEST(TextAdvance, TheStandInCanvasesMeasureEveryCharacterTheSameAtAnySize) {
  TFakeMetricsCanvas fake;
  TRecordingCanvas recording;
  for (TCanvas* canvas : {static_cast<TCanvas*>(&fake), static_cast<TCanvas*>(&recording)}) {
    EXPECT_EQ(TextAdvanceAt(*canvas, *canvas->Font(), u"Send", 40.0 / 3.0), 32);
    EXPECT_EQ(TextAdvanceAt(*canvas, *canvas->Font(), u"Send", 20), 32);
    EXPECT_EQ(TextAdvanceAt(*canvas, *canvas->Font(), u"a\U0001F600", 20), 16);
  }
}

}  // namespace
