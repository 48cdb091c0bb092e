// GDI+ strings: the hot-key prefix, line breaks, wrapping, trimming and
// alignment in the layout rectangle, with 1/6 em of padding at both ends.
// Layout measures only through the canvas, so a stand-in canvas lays out
// with its own metrics.
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPen>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "vcl/GdiPlusObjects.h"
#include "vcl/QtCanvas.h"
#include "vcl/TextAdvance.h"

namespace vcl {

namespace {

constexpr char16_t kEllipsis = u'\u2026';

// Run fills text, underlined and width line by line, but x and top only once the number of lines
// is known. x is where the first glyph starts, padding included; top is the upper edge of the
// line, not its baseline.
struct TextLayoutLine {
  WideString text;
  Integer underlined = -1;  // index in text, or -1
  double width = 0;
  double x = 0, top = 0;
};

struct TextLayout {
  std::vector<TextLayoutLine> lines;
  // Takes in the padding at both ends, so it is wider than the widest line.
  GpRectF box;
  int32_t fitted = 0;  // characters of the source text laid out
};

// The text with its hot-key prefixes applied: the characters drawn, the
// source index of each, and the marked (underlined) ones.
struct Prepared {
  WideString text;
  // Kept in step with text and marked: the three have the same length.
  std::vector<int32_t> source;  // per character of text
  std::vector<bool> marked;
  int32_t sourceLength = 0;
};

// "A&&B" becomes "A&B" with source 0, 2, 3. With HotkeyPrefixShow, "&Open" becomes "Open" with O
// marked and its source 1. The other prefix modes mark nothing, and HotkeyPrefixNone leaves
// ampersands as they are.
Prepared Prefixed(const WideString& text, int32_t prefix) {
  Prepared p;
  p.sourceLength = static_cast<int32_t>(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t ch = text[i];
    bool mark = false;
    // An ampersand at the very end has nothing to mark and is drawn as itself.
    if (prefix != HotkeyPrefixNone && ch == u'&' && i + 1 < text.size()) {
      ++i;
      ch = text[i];
      mark = ch != u'&' && prefix == HotkeyPrefixShow;
    }
    p.text.push_back(ch);
    p.source.push_back(static_cast<int32_t>(i));
    p.marked.push_back(mark);
  }
  return p;
}

// Line breaks are not blanks here, as Run has split the text at them before. A no-break space is
// not one either, so it holds its words together.
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t'; }

// Lays out one string. It keeps the format by reference and the canvas and font by pointer, so all
// three must outlive it.
class Layouter {
 public:
  Layouter(TCanvas* canvas, const GpFont* font, const GpStringFormat& format)
      : canvas_(canvas), font_(font), format_(format) {}

  // Measures a whole string in one call. Widths of pieces are not added up, as kerning can make
  // the sum differ from the whole.
  double Width(const WideString& s) { return s.empty() ? 0 : canvas_->GdipTextAdvance(font_, s); }

  // Works on index ranges first: prefixes are applied, the text is split at line breaks and
  // wrapped, and the lines beyond the height are dropped. Only the lines left are copied, trimmed
  // and measured, and placement comes last because it needs their number and widths.
  TextLayout Run(const WideString& source, const GpRectF& rect) {
    Prepared prep = Prefixed(source, format_.hotkeyPrefix);
    TGdipFontMetrics m = canvas_->GdipFontMetrics(font_);
    // A 12-point font is 16 pixels high, so pad is 2.67 and a rectangle 100 wide leaves 94.67 of
    // room.
    double pad = font_->PixelSize() / 6;
    bool wrap = rect.Width > 0 && !(format_.flags & StringFormatFlagsNoWrap);
    // A width of zero means no limit: the room is infinite, so nothing wraps or is trimmed. A
    // rectangle narrower than its padding gives a room of 0, not a negative one.
    double room = rect.Width > 0 ? std::max(0.0, rect.Width - 2 * pad) : std::numeric_limits<double>::infinity();

    // Lines: (start, end) in prep.text, end exclusive, before trimming.
    struct Span {
      size_t start, end;
    };
    std::vector<Span> spans;
    size_t i = 0, n = prep.text.size();
    while (i <= n) {
      size_t e = i;
      while (e < n && prep.text[e] != u'\n' && prep.text[e] != u'\r') ++e;
      if (wrap)
        WrapParagraph(prep.text, i, e, room, spans);
      else
        spans.push_back({i, e});
      if (e >= n) break;
      // A carriage return with its line feed is one break. "a\n\nb" gives three lines, the middle
      // one empty, while "a\n" gives one.
      i = e + (prep.text[e] == u'\r' && e + 1 < n && prep.text[e + 1] == u'\n' ? 2 : 1);
      if (i == n) break;  // a final line break starts no empty line
    }
    // The loop makes one empty span for an empty text, which is to have no lines at all.
    if (n == 0) spans.clear();

    size_t visible = spans.size();
    if (rect.Height > 0 && m.LineSpacing > 0) {
      // With a height of 50 and a spacing of 20, fit is 2.5: three lines, the last partly visible,
      // or two under StringFormatFlagsLineLimit. The 1e-9 keeps a quotient that misses a whole
      // number by rounding from gaining or losing a line.
      double fit = rect.Height / m.LineSpacing;
      size_t limit = static_cast<size_t>(format_.flags & StringFormatFlagsLineLimit ? std::floor(fit + 1e-9)
                                                                                    : std::ceil(fit - 1e-9));
      visible = std::min(visible, limit);
    }

    TextLayout out;
    for (size_t k = 0; k < visible; ++k) {
      TextLayoutLine line;
      size_t s = spans[k].start, e = spans[k].end;
      line.text = prep.text.substr(s, e - s);
      // Only the first marked character of a line is underlined, by its index within that line.
      for (size_t c = s; c < e && line.underlined < 0; ++c)
        if (prep.marked[c]) line.underlined = static_cast<Integer>(c - s);
      bool cut = k + 1 == visible && visible < spans.size();
      double width = Width(Trailing(line.text));
      // A cut line goes to Trim even when it fits, so that the ellipsis formats can show that text
      // was dropped after it. With infinite room there is no width to trim to.
      if ((cut || width > room) && format_.trimming != StringTrimmingNone && room < std::numeric_limits<double>::infinity())
        Trim(line, room, cut);
      // Measured again since Trim may have changed the text, and the alignment below needs the
      // width that is drawn.
      line.width = Width(Trailing(line.text));
      out.lines.push_back(line);
      // An index into the source, so it counts ampersands and line breaks that are not drawn.
      out.fitted = e < prep.text.size() ? prep.source[e] : prep.sourceLength;
    }
    // Needed for a final line break, which belongs to no span: for "a\n" the loop leaves 1, and
    // this makes it 2.
    if (visible == spans.size()) out.fitted = prep.sourceLength;

    // Placement.
    double total = static_cast<double>(out.lines.size()) * m.LineSpacing;
    // With a height of zero, Y is a line to align to: centred text straddles it and far text ends
    // on it. Otherwise two lines of 20 centred in a height of 100 start at Y + 30, and text taller
    // than the rectangle starts above it.
    double top = rect.Y;
    if (format_.lineAlign == StringAlignmentCenter)
      top = rect.Height > 0 ? rect.Y + (rect.Height - total) / 2 : rect.Y - total / 2;
    else if (format_.lineAlign == StringAlignmentFar)
      top = rect.Height > 0 ? rect.Y + rect.Height - total : rect.Y - total;
    double left = std::numeric_limits<double>::infinity(), widest = 0;
    for (size_t k = 0; k < out.lines.size(); ++k) {
      TextLayoutLine& line = out.lines[k];
      line.top = top + static_cast<double>(k) * m.LineSpacing;
      // Centring leaves pad out because it is the same on both sides. For a line of 40 in a width
      // of 100 with a pad of 2.67, the offset from X is 30 when centred, 57.33 when far and 2.67
      // when near.
      if (format_.align == StringAlignmentCenter)
        line.x = rect.Width > 0 ? rect.X + (rect.Width - line.width) / 2 : rect.X - line.width / 2;
      else if (format_.align == StringAlignmentFar)
        line.x = rect.Width > 0 ? rect.X + rect.Width - pad - line.width : rect.X - pad - line.width;
      else
        line.x = rect.X + pad;
      left = std::min(left, line.x);
      widest = std::max(widest, line.width);
    }
    // Without lines, left is still infinite and must not reach the box.
    if (out.lines.empty())
      out.box = {rect.X, rect.Y, 0, 0};
    else
      out.box = {REAL(left - pad), REAL(top), REAL(widest + 2 * pad), REAL(total)};
    return out;
  }

 private:
  // The text without its trailing blanks (unless they are to be measured).
  WideString Trailing(const WideString& s) const {
    // Wrapping, trimming and the final widths all come through here, so this one flag makes
    // trailing blanks count in each of them.
    if (format_.flags & StringFormatFlagsMeasureTrailingSpaces) return s;
    size_t e = s.size();
    while (e > 0 && IsSpace(s[e - 1])) --e;
    return s.substr(0, e);
  }

  // Greedy breaks at blanks; a word wider than the room breaks between
  // characters. Blanks at a break stay at the end of the line.
  template <typename SpanVec>
  void WrapParagraph(const WideString& t, size_t start, size_t end, double room, SpanVec& spans) {
    // An empty paragraph still takes a line, which keeps blank lines in the text visible.
    if (start == end) {
      spans.push_back({start, end});
      return;
    }
    size_t lineStart = start;
    // Each turn puts out one line and moves lineStart on by at least one character.
    while (lineStart < end) {
      size_t lastBreak = 0;  // end of a fitting prefix that ends after blanks
      size_t pos = lineStart;
      size_t fitEnd = lineStart;
      while (pos < end) {
        size_t wordEnd = pos;
        while (wordEnd < end && IsSpace(t[wordEnd])) ++wordEnd;
        while (wordEnd < end && !IsSpace(t[wordEnd])) ++wordEnd;
        // With room for "one two" in "one two three", the first pass fits up to 3 and the second
        // up to 7. The third word is too much, so the line is {0, 8}, blank included, and the next
        // starts at 8.
        if (Width(Trailing(t.substr(lineStart, wordEnd - lineStart))) <= room + 1e-6) {
          fitEnd = wordEnd;
          size_t blanks = wordEnd;
          while (blanks < end && IsSpace(t[blanks])) ++blanks;
          lastBreak = blanks;
          pos = blanks;
          if (pos >= end) break;
        } else {
          break;
        }
      }
      // The first character is taken without measuring; otherwise a room of 0 would never let the
      // loop move on.
      if (fitEnd == lineStart) {
        // Not even the first word fits: as many characters as fit, at
        // least one.
        size_t c = lineStart + 1;
        while (c < end && !IsSpace(t[c]) && Width(t.substr(lineStart, c + 1 - lineStart)) <= room + 1e-6) ++c;
        spans.push_back({lineStart, c});
        // Blanks after such a forced break go to neither line, so the next one does not start with
        // a gap.
        lineStart = c;
        while (lineStart < end && IsSpace(t[lineStart])) ++lineStart;
        continue;
      }
      size_t next = lastBreak > fitEnd ? lastBreak : fitEnd;
      spans.push_back({lineStart, next});
      lineStart = next;
    }
  }

  // Shortens a line to the room by the format's trimming; cut means more
  // text follows it that is not shown.
  void Trim(TextLayoutLine& line, double room, bool cut) {
    // Blanks at the end go first, so that an ellipsis follows the last word directly.
    WideString t = Trailing(line.text);
    StringTrimming how = format_.trimming;
    bool ellipsis = how == StringTrimmingEllipsisCharacter || how == StringTrimmingEllipsisWord ||
                    how == StringTrimmingEllipsisPath;
    // The same slack as in WrapParagraph, so a line that was wrapped to fit is not shortened here
    // by a rounding error.
    auto fits = [&](const WideString& s) { return Width(s) <= room + 1e-6; };
    if (how == StringTrimmingEllipsisPath) {
      // Keep the last path element whole where possible and as much of the
      // start as fits, with the ellipsis between them.
      size_t sep = t.find_last_of(u"\\/");
      WideString tail = sep == WideString::npos ? WideString() : t.substr(sep);
      WideString head = t.substr(0, t.size() - tail.size());
      while (!head.empty() && !fits(head + kEllipsis + tail)) head.pop_back();
      while (head.empty() && !tail.empty() && !fits(WideString(1, kEllipsis) + tail)) tail.erase(0, 1);
      line.text = head + kEllipsis + tail;
    } else if (how == StringTrimmingWord || how == StringTrimmingEllipsisWord) {
      WideString s = t;
      auto shown = [&](const WideString& x) { return ellipsis ? x + kEllipsis : x; };
      // Drops a word at a time: "one two three", "one two", "one". A single word left over loses
      // one character at a time. Each turn shortens s, so the loop ends; with nothing left, an
      // ellipsis format still shows the ellipsis, whether it fits or not.
      while (!s.empty() && !fits(shown(s))) {
        size_t b = s.find_last_of(u" \t");
        s = b == WideString::npos ? s.substr(0, s.size() - 1) : Trailing(s.substr(0, b));
      }
      line.text = shown(s);
    } else {
      WideString s = t;
      auto shown = [&](const WideString& x) { return ellipsis ? x + kEllipsis : x; };
      while (!s.empty() && !fits(shown(s))) s.pop_back();
      line.text = shown(s);
    }
    // The underlined character may have been trimmed away; -1 tells GdipDrawTextLine to draw no
    // underline.
    if (line.underlined >= static_cast<Integer>(line.text.size())) line.underlined = -1;
    (void)cut;
  }

  TCanvas* canvas_;
  const GpFont* font_;
  const GpStringFormat& format_;
};

WideString TextOf(const char16_t* text, int32_t length) {
  // A negative length means the text ends at its first zero character. With a length given, zeros
  // inside the text are kept.
  if (length < 0) return WideString(text);
  return WideString(text, static_cast<size_t>(length));
}

// The device a canvas draws on, for font resolution.
const QPaintDevice& Device(TCanvas* canvas) {
  static QImage* fallback = new QImage(1, 1, QImage::Format_RGB32);  // lives as long as the process
  // A canvas without an image is measured at the fallback's resolution, so text can be laid out
  // with no surface to draw on.
  if (canvas->Surface() && canvas->Surface()->image) return *canvas->Surface()->image;
  return *fallback;
}

}  // namespace

GpStatus GdipDrawString(GpGraphics* g, const char16_t* text, int32_t length, GpFont* font, const GpRectF* layoutRect,
                        GpStringFormat* format, GpBrush* brush) {
  if (!g || !text || !font || !layoutRect || !brush) return InvalidParameter;
  // Stands in for a null format. It must be a named object that lives until Run returns, because
  // the Layouter only refers to it.
  GpStringFormat plain;
  TextLayout layout = Layouter(g->canvas, font, format ? *format : plain).Run(TextOf(text, length), *layoutRect);
  // A zero width or height means no limit on that side, so there is no rectangle to clip to.
  bool clipped = layoutRect->Width > 0 && layoutRect->Height > 0 &&
                 !((format ? format->flags : 0) & StringFormatFlagsNoClip);
  for (const TextLayoutLine& line : layout.lines)
    g->canvas->GdipDrawTextLine(g, font, brush, line.x, line.top, line.text, line.underlined,
                                clipped ? layoutRect : nullptr);
  return Ok;
}

GpStatus GdipMeasureString(GpGraphics* g, const char16_t* text, int32_t length, GpFont* font,
                           const GpRectF* layoutRect, GpStringFormat* format, GpRectF* boundingBox,
                           int32_t* codepointsFitted, int32_t* linesFilled) {
  if (!g || !text || !font || !layoutRect || !boundingBox) return InvalidParameter;
  GpStringFormat plain;
  // The same Run as in GdipDrawString, so with the same arguments the measured box and line count
  // match what is drawn.
  TextLayout layout = Layouter(g->canvas, font, format ? *format : plain).Run(TextOf(text, length), *layoutRect);
  *boundingBox = layout.box;
  if (codepointsFitted) *codepointsFitted = layout.fitted;
  if (linesFilled) *linesFilled = static_cast<int32_t>(layout.lines.size());
  return Ok;
}

// --- The canvas's text entries ---

namespace {

// The advances of short texts measured in a font on a device of a given
// resolution: a button measures its caption's words each time it paints,
// and building the Qt font and its metrics costs more than the look-up.
// Forgotten when many have gathered.
class AdvanceCache {
 public:
  // Counted in UTF-16 units. GdipTextAdvance measures longer texts itself, which keeps the keys
  // small.
  static constexpr size_t kTextLength = 64;
  static constexpr size_t kTexts = 4096;

  static double Get(const GpFont& font, int dpi, const WideString& text, QPaintDevice* device) {
    // One cache per thread, so no lock is needed.
    thread_local AdvanceCache cache;
    std::u16string key;
    key.reserve(font.family.size() + text.size() + 8);
    key.append(reinterpret_cast<const char16_t*>(font.family.utf16()), static_cast<size_t>(font.family.size()));
    // The zero ends the family name and the numbers after it have a fixed length. The start of the
    // text is thus clear, and two different requests cannot make the same key.
    key.push_back(u'\0');
    char16_t numbers[6];
    std::uint32_t size = 0;
    static_assert(sizeof(size) == sizeof(font.emSize));
    // The bits of the size are used, not a rounded value, so sizes that differ by a fraction stay
    // apart. 12.0 is 0x41400000 and goes in as 0x0000 and 0x4140.
    std::memcpy(&size, &font.emSize, sizeof(size));
    numbers[0] = static_cast<char16_t>(size & 0xFFFF);
    numbers[1] = static_cast<char16_t>(size >> 16);
    numbers[2] = static_cast<char16_t>(font.style);
    numbers[3] = static_cast<char16_t>(font.unit);
    numbers[4] = static_cast<char16_t>(dpi & 0xFFFF);
    numbers[5] = static_cast<char16_t>(static_cast<std::uint32_t>(dpi) >> 16);
    key.append(numbers, 6);
    key.append(text);
    auto it = cache.advances_.find(key);
    if (it != cache.advances_.end()) return it->second;
    // Measured as anti-aliased in every case, which is why the key has no entry for it.
    QFontMetricsF m(font.ToQt(dpi, true), device);
    const double advance = m.horizontalAdvance(QString::fromStdU16String(text));
    // Everything is dropped at once, which bounds the memory without tracking the age of entries.
    if (cache.advances_.size() >= kTexts) cache.advances_.clear();
    cache.advances_.emplace(std::move(key), advance);
    return advance;
  }

 private:
  std::unordered_map<std::u16string, double> advances_;
};

// The face's design advances of text at the font's exact em, added up; a
// character the face lacks takes the advance of the face that draws it at
// the nearest whole-pixel size, grown to the em.
double DesignAdvance(const GpFont& font, const WideString& text) {
  const double pixels = font.PixelSize();
  if (text.empty() || pixels <= 0) return 0;
  QFont whole(font.family);
  // A QFont takes whole pixels only: 13.33 becomes 13, and anything below half a pixel becomes 1.
  whole.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
  whole.setBold(font.style & FontStyleBold);
  whole.setItalic(font.style & FontStyleItalic);
  QRawFont face = QRawFont::fromFont(whole);
  // The raw face, unlike the QFont, accepts the exact size.
  if (face.isValid()) face.setPixelSize(pixels);
  const QFontMetricsF fallback(whole);
  // For 13.33 pixels this is 13.33 / 13, about 1.025, which stretches a fallback advance measured
  // at 13 to the wanted em.
  const double grown = pixels / whole.pixelSize();
  QList<quint32> glyphs;
  double width = 0;
  for (const TTextCharacter& c : SplitTextCharacters(text)) {
    const QString character(reinterpret_cast<const QChar*>(text.data() + c.Index), static_cast<qsizetype>(c.Length));
    const QList<quint32> found = face.isValid() ? face.glyphIndexesForString(character) : QList<quint32>();
    // Glyph 0 is the face's sign for a missing character. A character that needs several glyphs
    // also goes to the fallback, which shapes it as a whole.
    if (found.size() == 1 && found[0] != 0)
      glyphs.append(found[0]);
    else
      width += fallback.horizontalAdvance(character) * grown;
  }
  if (!glyphs.isEmpty())
    for (const QPointF& advance : face.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics))
      width += advance.x();
  return width;
}

}  // namespace

double TextAdvanceAt(TCanvas& canvas, const TFont& font, const WideString& text, double pixels) {
  if (text.empty() || pixels <= 0) return 0;
  // The font's own size is ignored in favour of pixels. The question goes through the canvas, like
  // the layout's, and designAdvances leads GdipTextAdvance to DesignAdvance.
  GpFont exact;
  exact.family = QString::fromStdString(SubstituteFontName(font.Name()));
  exact.emSize = static_cast<REAL>(pixels);
  exact.unit = UnitPixel;
  exact.style =
      (font.Style().Contains(fsBold) ? FontStyleBold : 0) | (font.Style().Contains(fsItalic) ? FontStyleItalic : 0);
  exact.designAdvances = true;
  return canvas.GdipTextAdvance(&exact, text);
}

double TCanvas::GdipTextAdvance(const GpFont* font, const WideString& text) {
  // Has to come before the cache, whose key does not include designAdvances: the same font and
  // text would otherwise share one entry for two different widths.
  if (font->designAdvances) return DesignAdvance(*font, text);
  const QPaintDevice& device = Device(this);
  auto* paintDevice = &const_cast<QPaintDevice&>(device);
  if (text.size() <= AdvanceCache::kTextLength)
    return AdvanceCache::Get(*font, device.logicalDpiY(), text, paintDevice);
  // The same font and call as in AdvanceCache::Get, so a text's length does not change how it is
  // measured.
  QFontMetricsF m(font->ToQt(device.logicalDpiY(), true), paintDevice);
  return m.horizontalAdvance(QString::fromStdU16String(text));
}

TGdipFontMetrics TCanvas::GdipFontMetrics(const GpFont* font) {
  const QPaintDevice& device = Device(this);
  // Made from the same anti-aliased font as the advances, so line heights and widths belong
  // together.
  QFontMetricsF m(font->ToQt(device.logicalDpiY(), true), &const_cast<QPaintDevice&>(device));
  return {m.ascent(), m.descent(), m.lineSpacing()};
}

namespace {

// Short lines of text in a font on a device, shaped once with the font's
// ascent beside them: a button draws the same caption at each paint.
// Forgotten when many have gathered.
class ShapedLineCache {
 public:
  struct Line {
    QFont font;
    double ascent = 0;
    bool shaped = false;  // else drawn by shaping it each time
    std::vector<QGlyphRun> runs;
  };
  static constexpr size_t kTextLength = 64;
  static constexpr size_t kTexts = 1024;

  // The reference is good until the next Get on this thread, which may empty the map. Adding an
  // entry alone does not move the others.
  static const Line& Get(const GpFont& font, int dpi, bool antialias, const WideString& text, QPaintDevice* device) {
    thread_local ShapedLineCache cache;
    std::u16string key;
    key.reserve(font.family.size() + text.size() + 8);
    key.append(reinterpret_cast<const char16_t*>(font.family.utf16()), static_cast<size_t>(font.family.size()));
    key.push_back(u'\0');
    std::uint32_t size = 0;
    static_assert(sizeof(size) == sizeof(font.emSize));
    std::memcpy(&size, &font.emSize, sizeof(size));
    // Unlike in AdvanceCache, anti-aliasing is part of the key, since the stored font and glyph
    // runs are made for one setting.
    const char16_t numbers[] = {static_cast<char16_t>(size & 0xFFFF),
                                static_cast<char16_t>(size >> 16),
                                static_cast<char16_t>(font.style),
                                static_cast<char16_t>(font.unit),
                                static_cast<char16_t>(dpi & 0xFFFF),
                                static_cast<char16_t>(static_cast<std::uint32_t>(dpi) >> 16),
                                static_cast<char16_t>(antialias ? 1 : 0)};
    key.append(numbers, std::size(numbers));
    key.append(text);
    auto it = cache.lines_.find(key);
    if (it != cache.lines_.end()) return it->second;
    // Cleared before the new line goes in, so the one about to be answered survives.
    if (cache.lines_.size() >= kTexts) cache.lines_.clear();
    Line line;
    line.font = font.ToQt(dpi, antialias);
    line.ascent = QFontMetricsF(line.font, device).ascent();
    line.shaped = ShapeLine(line.font, QString::fromStdU16String(text), device, line.runs);
    return cache.lines_.emplace(std::move(key), std::move(line)).first->second;
  }

 private:
  std::unordered_map<std::u16string, Line> lines_;
};

}  // namespace

void TCanvas::GdipDrawTextLine(const GpGraphics* g, const GpFont* font, const GpBrush* brush, double x, double top,
                               const WideString& text, Integer underlined, const GpRectF* clip) {
  RequiredState();
  Changing();
  {
    // The painter lives in this inner block so that it has finished with the image before Changed
    // is called.
    SurfacePainter p(*Surface());
    // The clip region has pixel centres on integers, while Qt has pixel edges there. The
    // half-pixel shift applies to the region only and is taken back before the glyphs are placed.
    p->translate(0.5, 0.5);
    if (!g->clip.infinite) p->setClipPath(g->clip.path, Qt::IntersectClip);
    p->translate(-0.5, -0.5);
    // Glyphs sit on the pixel grid, and so does their layout's clip.
    if (clip) p->setClipRect(QRectF(clip->X, clip->Y, clip->Width, clip->Height), Qt::IntersectClip);
    bool aa = g->TextAntiAliased();
    p->setRenderHint(QPainter::TextAntialiasing, aa);
    p->setRenderHint(QPainter::Antialiasing, aa);
    QImage* device = Surface()->image;
    const int dpi = device->logicalDpiY();
    // A longer text gets no entry and is shaped by drawText below. The pointer serves this call
    // only, as a later Get may drop the line.
    const ShapedLineCache::Line* cached =
        text.size() <= ShapedLineCache::kTextLength ? &ShapedLineCache::Get(*font, dpi, aa, text, device) : nullptr;
    const QFont f = cached ? cached->font : font->ToQt(dpi, aa);
    p->setFont(f);
    QBrush fill = ToQtBrush(*brush);
    // drawText paints glyphs with the pen, so a gradient reaches the text only through the pen's
    // brush.
    p->setPen(QPen(fill, 0));
    QString s = QString::fromStdU16String(text);
    // Layout gives the top of the line, but both ways of drawing place glyphs by their baseline.
    const double baseline = top + (cached ? cached->ascent : QFontMetricsF(f, device).ascent());
    if (cached && cached->shaped)
      DrawShapedLine(*p, QPointF(x, baseline), cached->runs);
    else
      p->drawText(QPointF(x, baseline), s);
    if (underlined >= 0 && underlined < s.size()) {
      QFontMetricsF m(f, device);
      // The underline starts after the advance of the text before the character; for index 0 that
      // is x itself.
      double ux = x + m.horizontalAdvance(s.left(underlined));
      double uw = m.horizontalAdvance(s.mid(underlined, 1));
      // At least one pixel, or the line would fade away in small fonts.
      double thick = std::max(1.0, m.lineWidth());
      // The height is rounded so that the underline starts on a pixel row and is not smeared over
      // two.
      p->fillRect(QRectF(ux, std::round(baseline + m.underlinePos()), uw, thick), fill);
    }
  }
  Changed();
}

}  // namespace vcl
