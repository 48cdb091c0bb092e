// Accented capitals painted by a text line with a real face: their marks
// rise above the capitals and, hinted, above the font's ascent, at some
// sizes into the row above the line (as tall as a browser's line); the
// line paints them whole there. Judged against the same text drawn by
// QPainter directly, with no clip at all.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "RealFontPage.h"

namespace {

using namespace htmlview;
using namespace htmlview::testing;

// The ink's bounding box of a picture (any pixel not white), empty when
// there is none.
QRect AccentInkBox(const QImage& aImage) {
  const QImage image = aImage.convertToFormat(QImage::Format_RGB32);
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 255) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// A line's characters in the face and size, drawn straight by Qt on white
// at the places the line gave them, cut to their ink.
QImage AccentReference(TpsTextNode* aLine, const QString& aFamily, int aPixels, bool aBold) {
  QImage image(aLine->Width + 40, aPixels * 4 + 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    QFont font(aFamily);
    font.setPixelSize(aPixels);
    font.setBold(aBold);
    p.setFont(font);
    p.setPen(Qt::black);
    for (Integer i = 0; i < aLine->Items().Count(); ++i) {
      const TpsLineItem& item = aLine->Items().GetItem(i);
      if (item.Kind != loText || !item.Element || item.Element->Kind != htmldoc::ceChar) continue;
      p.drawText(QPoint(20 + item.X, aPixels * 2 + 20), QString(QChar(static_cast<char16_t>(item.Element->Char))));
    }
  }
  return image.copy(AccentInkBox(image));
}

// Pixels whose grey level differs by more than a rasteriser's rounding.
int AccentPixelsApart(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 48;
  return n;
}

class LayoutAccents : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadCarriedFonts()) << "the font files under " << kCarriedFonts; }
};

TEST_F(LayoutAccents, AccentedCapitalsArePaintedWholeFromTheRowAboveTheirLine) {
  for (bool bold : {false, true})
    for (int px = 6; px <= 48; ++px) {
      SCOPED_TRACE(std::string(bold ? "bold " : "") + std::to_string(px) + " px");
      RealFontPage page(300, 200);
      page.Load("<html><body><p>\xC3\x89\xC3\x85</p></body></html>",
                "body { margin: 0; } p { margin: 4px 0 0 0; font-family: \"Liberation Sans\"; font-size: " +
                    std::to_string(px) +
                    "px; font-weight: " + (bold ? "bold" : "normal") + "; }");
      page.Paint();
      TpsTextNode* line = static_cast<TpsTextNode*>(FollowingTextNode(page.Body));
      ASSERT_TRUE(line);
      const QImage painted = page.Bitmap.Pixels().convertToFormat(QImage::Format_RGB32);
      const QRect ink = AccentInkBox(painted);
      ASSERT_FALSE(ink.isEmpty());
      // Everything the line drew lies in its own rows, the marks reaching
      // a row above them at most: the paragraph stands a little below the
      // page's top, where the row above is on the page.
      const TpsRect rows = line->GetAbsoluteRect();
      EXPECT_GE(ink.top(), rows.Top - 1);
      EXPECT_LE(ink.bottom(), rows.Bottom);
      // And it is all of it: the marks above the capitals are as tall,
      // and drawn as, Qt draws them without a clip.
      const QImage reference = AccentReference(line, QStringLiteral("Liberation Sans"), px, bold);
      EXPECT_EQ(ink.height(), reference.height());
      EXPECT_EQ(ink.width(), reference.width());
      if (ink.size() == reference.size()) {
        EXPECT_LE(AccentPixelsApart(painted.copy(ink), reference), 2);
      }
      if (px == 12 || px == 20) {
        painted.copy(0, 0, ink.right() + 10, rows.Bottom + 10)
            .scaled((ink.right() + 10) * 6, (rows.Bottom + 10) * 6)
            .save(QString::fromStdString((std::filesystem::temp_directory_path() / (std::string("htmlview_accents_") +
                                         (bold ? "bold_" : "") + std::to_string(px) + ".png")).string()));
      }
    }
}

}  // namespace
