// Text drawn by the canvas from its shaped-text store stands pixel for pixel
// where Qt's own drawText puts it, also when the caption or the font
// changes after a paint.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QString>
#include <string>
#include <vector>

#include "vcl/Pictures.h"
#include "vcl/QtCanvas.h"

namespace {

using namespace vcl;

constexpr int kW = 220, kH = 40;

struct FontSetting {
  AnsiString name;
  Integer size;
  TFontStyles style;
};

void Apply(TFont* f, const FontSetting& s) {
  f->SetName(s.name);
  f->SetSize(s.size);
  f->SetStyle(s.style);
  f->SetColor(clBlack);
}

// The text as Qt draws it in the canvas's font, at the canvas's place.
QImage DrawnByQt(const FontSetting& s, const AnsiString& text, int x, int y) {
  TFont font;
  Apply(&font, s);
  const QFont qf = ToQFont(font);
  QImage image(kW, kH, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setFont(qf);
  p.setPen(Qt::black);
  p.drawText(QPoint(x, y + QFontMetrics(qf).ascent()), QString::fromStdString(text));
  return image;
}

QImage DrawnByCanvas(TBitmap& bitmap, const FontSetting& s, const AnsiString& text, int x, int y) {
  TCanvas* c = bitmap.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(Rect(0, 0, kW, kH));
  c->Brush()->SetStyle(bsClear);
  Apply(c->Font(), s);
  c->TextOut(x, y, text);
  return bitmap.Image()->convertToFormat(QImage::Format_RGB32);
}

// Each row is drawn on the same canvas after the one before it, so a
// shaped caption kept for one text or font and used for another shows.
TEST(ShapedText, TextStandsAsQtDrawsItAsCaptionAndFontChange) {
  const TFontStyles plain, bold{fsBold}, italic{fsItalic}, underlined{fsUnderline}, struck{fsStrikeOut};
  struct Case {
    const char* what;
    FontSetting font;
    AnsiString text;
  };
  const std::vector<Case> cases = {
      {"a caption", {"Tahoma", 8, plain}, "Upload"},
      {"the same caption again", {"Tahoma", 8, plain}, "Upload"},
      {"the caption changed", {"Tahoma", 8, plain}, "Uploaded"},
      {"the font made bold", {"Tahoma", 8, bold}, "Uploaded"},
      {"the font made larger", {"Tahoma", 14, bold}, "Uploaded"},
      {"another family", {"Courier New", 10, plain}, "Uploaded"},
      {"italic with kerning pairs", {"Arial", 11, italic}, "AVA Wave To"},
      {"ligature letters", {"Arial", 11, plain}, "office ffi"},
      {"accents and a character from a fallback font", {"Arial", 11, plain}, "D\xC3\xA9j\xC3\xA0 \xE2\x86\x92 \xE6\x97\xA5"},
      {"underlined", {"Arial", 11, underlined}, "Upload"},
      {"struck out", {"Arial", 11, struck}, "Upload"},
      {"back to the first caption", {"Tahoma", 8, plain}, "Upload"},
      {"spaces only", {"Tahoma", 8, plain}, "   "},
      {"right-to-left letters", {"Arial", 11, plain}, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc"},
  };
  TBitmap bitmap(kW, kH);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QPoint at : {QPoint(3, 4), QPoint(17, 11)}) {
      const QImage ours = DrawnByCanvas(bitmap, c.font, c.text, at.x(), at.y());
      const QImage qt = DrawnByQt(c.font, c.text, at.x(), at.y());
      EXPECT_TRUE(ours == qt) << "at " << at.x() << "," << at.y();
    }
  }
}

}  // namespace
