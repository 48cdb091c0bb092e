// Text drawn by the canvas from its shaped-text store stands pixel for pixel
// where Qt's own drawText puts it, also when the caption or the font
// changes after a paint; text placed character by character stands where
// each character drawn alone would.
#include <gtest/gtest.h>

#include <QImage>
#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "rtl/CodePages.h"
#include "vcl/Pictures.h"
#include "vcl/QtCanvas.h"

namespace {

using namespace vcl;

// Every image and bitmap compared here has this one size, since QImage's == calls two pictures
// unequal when their sizes or formats differ.
constexpr int kW = 220, kH = 40;

struct FontSetting {
  AnsiString name;
  Integer size;
  TFontStyles style;
};

// Sets all four properties every time, so a canvas that carries its font from one row to the next
// keeps nothing of the row before.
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
  // The reference goes through the same conversion from TFont, so both pictures ask Qt for the
  // same font and a difference comes from shaping or placing the text.
  const QFont qf = ToQFont(font);
  QImage image(kW, kH, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setFont(qf);
  p.setPen(Qt::black);
  // drawText takes the baseline while TextOut takes the top of the text, so the ascent is added to
  // y.
  p.drawText(QPoint(x, y + QFontMetrics(qf).ascent()), QString::fromStdString(text));
  return image;
}

// Works on the caller's bitmap and does not begin a new one, so whatever the canvas kept from
// earlier calls is still there. The call before left the brush clear: setting its colour has to
// make it solid again, or the fill would not wipe the old text.
QImage DrawnByCanvas(TBitmap& bitmap, const FontSetting& s, const AnsiString& text, int x, int y) {
  TCanvas* c = bitmap.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(Rect(0, 0, kW, kH));
  c->Brush()->SetStyle(bsClear);
  Apply(c->Font(), s);
  c->TextOut(x, y, text);
  // Brought to the reference's format, as == needs equal formats.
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
  // The order of the rows matters: neighbours mostly differ in one thing, such as the caption's
  // end, the weight or the size, so that a stale entry shows. The texts are UTF-8, which
  // fromStdString expects.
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
    // The second place draws the same text and font again, so a result kept from the first has to
    // move with its position.
    for (const QPoint at : {QPoint(3, 4), QPoint(17, 11)}) {
      const QImage ours = DrawnByCanvas(bitmap, c.font, c.text, at.x(), at.y());
      const QImage qt = DrawnByQt(c.font, c.text, at.x(), at.y());
      EXPECT_TRUE(ours == qt) << "at " << at.x() << "," << at.y();
    }
  }
}


// The one-at-a-time text calls: each character as Qt draws it alone, at
// the sum of the advances measured before it (and the extra after each).
QImage CharactersDrawnByQt(const FontSetting& s, const WideString& text, int x, int y, Integer extra,
                           bool opaque) {
  TFont font;
  Apply(&font, s);
  const QFont qf = ToQFont(font);
  const QFontMetrics m(qf);
  QImage image(kW, kH, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  // Characters are placed first and drawn later, because the background needs the full width and
  // has to lie under all of them. With an extra of 2 and advances a and b, the lefts are 0, a + 2
  // and a + b + 4.
  std::vector<std::pair<int, QString>> placed;
  int width = 0;
  for (size_t i = 0; i < text.size();) {
    // A high surrogate followed by a low one is taken as one character of two units; a lone
    // surrogate counts as one unit, and the bound on i keeps the look ahead inside the text.
    const size_t length = i + 1 < text.size() && QChar::isHighSurrogate(text[i]) && QChar::isLowSurrogate(text[i + 1]) ? 2 : 1;
    const QString one(reinterpret_cast<const QChar*>(text.data() + i), int(length));
    placed.emplace_back(width, one);
    width += m.horizontalAdvance(one) + extra;
    i += length;
  }
  // One rectangle for the whole text, the extra after the last character included. Filling it per
  // character would cut off parts of a letter that reach into its neighbour's cell.
  if (opaque) p.fillRect(QRect(x, y, width, m.height()), QColor(255, 255, 0));
  p.setFont(qf);
  p.setPen(Qt::black);
  // Spaces and tabs have added their advance to the lefts but are not drawn, so a space in an
  // underlined font gets no line here. Other control characters are drawn.
  for (const auto& [left, one] : placed)
    if (one != QStringLiteral(" ") && one != QStringLiteral("\t")) p.drawText(QPoint(x + left, y + m.ascent()), one);
  return image;
}

// Wipes the whole picture white before the test's own brush is chosen. The opaque colour has to be
// the yellow that CharactersDrawnByQt fills with.
void PrepareCanvas(TCanvas* aCanvas, const FontSetting& s, Integer extra, bool opaque) {
  aCanvas->Brush()->SetColor(clWhite);
  aCanvas->FillRect(Rect(0, 0, kW, kH));
  if (opaque)
    aCanvas->Brush()->SetColor(RGB(255, 255, 0));
  else
    aCanvas->Brush()->SetStyle(bsClear);
  Apply(aCanvas->Font(), s);
  // Set even when it is 0, or the row after the spaced one would inherit its 2 pixels.
  aCanvas->SetTextCharacterExtra(extra);
}

// Draws each text in three ways, each on a bitmap of its own: whole with TextOutW, as a line with
// TextOutWords, and word by word with TextOutW. The first is held against Qt, the second against
// the other two.
TEST(ShapedText, CharactersStandWhereQtDrawsEachAloneAndAWordsLineAsItsWordsOneByOne) {
  const TFontStyles plain, bold{fsBold}, underlined{fsUnderline};
  struct Case {
    const char* what;
    FontSetting font;
    const char* text;
    Integer extra;
    bool opaque;
  };
  // The string with the control character is split after \x01 because a hex escape takes in every
  // hex digit that follows, and c is one.
  const std::vector<Case> cases = {
      {"plain letters", {"Times New Roman", 12, plain}, "Reading 12: value", 0, false},
      {"letters that kern and join when shaped together", {"Arial", 11, plain}, "AVA Wave To office", 0, false},
      {"bold on the brush", {"Arial", 10, bold}, "sensor temperature", 0, true},
      {"spacing after each character", {"Tahoma", 8, plain}, "network", 2, false},
      {"accents, an arrow and a character from a fallback font", {"Arial", 11, plain},
       "D\xC3\xA9j\xC3\xA0 \xE2\x86\x92 \xE6\x97\xA5", 0, false},
      {"a character outside the first plane", {"Arial", 11, plain}, "a\xF0\x9D\x90\x80z", 0, false},
      {"a tab and a control character", {"Arial", 11, plain}, "a\tb\x01" "c", 0, false},
      {"right-to-left letters", {"Arial", 11, plain}, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc", 0, false},
      {"underlined", {"Arial", 11, underlined}, "Upload it", 0, false},
      {"underlined on the brush", {"Arial", 11, underlined}, "Upload it", 0, true},
  };
  TBitmap bitmap(kW, kH), words(kW, kH), oneByOne(kW, kH);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WideString text = rtl::Utf8ToWide(c.text);
    for (const QPoint at : {QPoint(3, 4), QPoint(17, 11)}) {
      TCanvas* canvas = bitmap.Canvas();
      PrepareCanvas(canvas, c.font, c.extra, c.opaque);
      canvas->TextOutW(at.x(), at.y(), text);
      const QImage ours = bitmap.Image()->convertToFormat(QImage::Format_RGB32);
      EXPECT_TRUE(ours == CharactersDrawnByQt(c.font, text, at.x(), at.y(), c.extra, c.opaque))
          << "at " << at.x() << "," << at.y();
      // The measured extent and the pen's movement have to agree, spacing included, since callers
      // may continue from either.
      EXPECT_EQ(canvas->PenPos().X, at.x() + canvas->TextExtentW(text).cx);

      // The same text cut at its spaces and drawn as one line of words:
      // on a clear brush the same picture, on a solid one the words' cells
      // as the calls one by one leave them.
      TCanvas* line = words.Canvas();
      PrepareCanvas(line, c.font, c.extra, c.opaque);
      std::vector<TCanvas::TPlacedText> placed;
      Integer left = at.x();
      // For "Upload it", 9 long, the space at 6 gives "Upload" and from becomes 7; no further
      // space gives "it", and from becomes 10, which ends the loop. Because of <= even an empty
      // text yields one word, so placed.back() below is valid.
      for (size_t from = 0; from <= text.size();) {
        const size_t space = std::min(text.find(u' ', from), text.size());
        const WideString word = text.substr(from, space - from);
        placed.push_back({left, word});
        // The space's advance is added only where a space was found, so the next word starts where
        // it stands in the whole text.
        left += line->TextExtentW(word).cx + (space < text.size() ? line->TextExtentW(u" ").cx : 0);
        from = space + 1;
      }
      line->TextOutWords(at.y(), placed);
      // On a solid brush the whole text also colours the gaps, which no entry of placed covers, so
      // that picture is not comparable.
      if (!c.opaque) {
        EXPECT_TRUE(words.Image()->convertToFormat(QImage::Format_RGB32) == ours) << "words at " << at.x();
      }
      TCanvas* each = oneByOne.Canvas();
      PrepareCanvas(each, c.font, c.extra, c.opaque);
      for (const TCanvas::TPlacedText& w : placed) each->TextOutW(w.X, at.y(), w.Text);
      EXPECT_TRUE(words.Image()->convertToFormat(QImage::Format_RGB32) ==
                  oneByOne.Image()->convertToFormat(QImage::Format_RGB32))
          << "words one by one at " << at.x();
      // The pen ends after the last word, wherever the words before it stood.
      EXPECT_EQ(line->PenPos().X, placed.back().X + line->TextExtentW(placed.back().Text).cx);
    }
  }
}

}  // namespace
