#include "vcl/Graphics.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QLineF>
#include <QPen>
#include <QPolygon>
#include <QRawFont>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>
#include <cstdlib>
#include <cwchar>
#include <unordered_map>

#include "rtl/Strings.h"
#include "vcl/QtCanvas.h"

namespace vcl {

// --- Colours ---

namespace {
// Standard desktop colours of the light scheme, in 0x00BBGGRR.
constexpr TColor kSysColors[] = {
    0xC8C8C8,  // 0 scroll bar
    0x000000,  // 1 background
    0xD1B499,  // 2 active caption
    0xDBCDBF,  // 3 inactive caption
    0xF0F0F0,  // 4 menu
    0xFFFFFF,  // 5 window
    0x646464,  // 6 window frame
    0x000000,  // 7 menu text
    0x000000,  // 8 window text
    0x000000,  // 9 caption text
    0xB4B4B4,  // 10 active border
    0xFCF7F4,  // 11 inactive border
    0xABABAB,  // 12 application workspace
    0xFF9933,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xF0F0F0,  // 15 button face
    0xA0A0A0,  // 16 button shadow
    0x6D6D6D,  // 17 grey text
    0x000000,  // 18 button text
    0x544E43,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x696969,  // 21 3D dark shadow
    0xE3E3E3,  // 22 3D light
    0x000000,  // 23 info text
    0xE1FFFF,  // 24 info background
    0x000000,  // 25 (unused)
    0xCC6600,  // 26 hot light
    0xEAD1B9,  // 27 gradient active caption
    0xF2E4D7,  // 28 gradient inactive caption
    0xFF9933,  // 29 menu highlight
    0xF0F0F0,  // 30 menu bar
};
}  // namespace

TColor GetSysColor(Integer index) {
  if (index < 0 || index >= static_cast<Integer>(std::size(kSysColors))) return 0;
  return kSysColors[index];
}

TColor ColorToRGB(TColor color) {
  if (color == clNone) return clBlack;
  if (color == clDefault) return GetSysColor(5);
  if (color & 0x80000000u) return GetSysColor(static_cast<Integer>(color & 0xFF));
  return color & 0x00FFFFFF;
}

QColor ToQColor(TColor color) {
  TColor c = ColorToRGB(color);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

TColor FromQColor(const QColor& color) {
  return RGB(static_cast<Byte>(color.red()), static_cast<Byte>(color.green()), static_cast<Byte>(color.blue()));
}

// --- Fonts, pens, brushes ---

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

AnsiString SubstituteFontName(const AnsiString& name) {
  struct Entry {
    const char* asked;
    const char* installed;
  };
  // Liberation families share their metrics with the desktop's core fonts;
  // DejaVu Sans shares its wide design with Verdana.
  static constexpr Entry kTable[] = {
      {"Arial", "Liberation Sans"},          {"Tahoma", "Liberation Sans"},
      {"Segoe UI", "Liberation Sans"},       {"MS Sans Serif", "Liberation Sans"},
      {"MS Shell Dlg", "Liberation Sans"},   {"MS Shell Dlg 2", "Liberation Sans"},
      {"Microsoft Sans Serif", "Liberation Sans"},
      {"Verdana", "DejaVu Sans"},            {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},    {"Courier", "Liberation Mono"},
      {"Consolas", "Liberation Mono"},
      // The desktop's fixed-pitch system face, which editors fall back to.
      {"FixedSys", "DejaVu Sans Mono"},
  };
  for (const Entry& e : kTable)
    if (rtl::SameText(name, e.asked)) return e.installed;
  return name;
}

TFont::TFont() = default;

void TFont::Assign(const TPersistent* source) {
  if (auto* f = dynamic_cast<const TFont*>(source)) {
    name_ = f->name_;
    height_ = f->height_;
    exactHeight_ = f->exactHeight_;
    style_ = f->style_;
    color_ = f->color_;
    charset_ = f->charset_;
    pitch_ = f->pitch_;
    orientation_ = f->orientation_;
    pixelsPerInch_ = f->pixelsPerInch_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

static Integer MulDivRound(Integer a, Integer b, Integer c) {
  return static_cast<Integer>(std::lround(static_cast<double>(a) * b / c));
}

Integer TFont::Size() const { return -MulDivRound(height_, 72, pixelsPerInch_); }
void TFont::SetSize(Integer points) { SetHeight(-MulDivRound(points, pixelsPerInch_, 72)); }

void TFont::SetName(const AnsiString& name) {
  if (name.empty() || name == name_) return;
  name_ = name;
  Changed();
}
void TFont::SetHeight(Integer pixels) {
  if (pixels == height_ && exactHeight_ == 0) return;
  height_ = pixels;
  exactHeight_ = 0;
  Changed();
}
void TFont::SetExactHeight(double pixels) {
  if (!(pixels > 0)) return;
  const Integer whole = std::max<Integer>(1, static_cast<Integer>(std::lround(pixels)));
  if (height_ == -whole && exactHeight_ == pixels) return;
  height_ = -whole;
  exactHeight_ = pixels;
  Changed();
}
void TFont::SetStyle(const TFontStyles& style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}
void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}
void TFont::SetCharset(TFontCharset charset) {
  if (charset == charset_) return;
  charset_ = charset;
  Changed();
}
void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == pitch_) return;
  pitch_ = pitch;
  Changed();
}
void TFont::SetOrientation(Integer tenths) {
  if (tenths == orientation_) return;
  orientation_ = tenths;
  Changed();
}

bool TFont::Equals(const TFont& o) const {
  return name_ == o.name_ && height_ == o.height_ && exactHeight_ == o.exactHeight_ && style_ == o.style_ &&
         color_ == o.color_ && charset_ == o.charset_ && pitch_ == o.pitch_ && orientation_ == o.orientation_;
}

QFont ToQFont(const TFont& f) {
  QFont q(QString::fromStdString(SubstituteFontName(f.Name())));
  q.setStyleStrategy(QFont::PreferMatch);
  if (f.Pitch() == fpFixed) q.setFixedPitch(true);
  q.setBold(f.Style().Contains(fsBold));
  q.setItalic(f.Style().Contains(fsItalic));
  q.setUnderline(f.Style().Contains(fsUnderline));
  q.setStrikeOut(f.Style().Contains(fsStrikeOut));
  Integer h = f.Height();
  // A fractional height is drawn from the face itself (the canvas's text
  // calls); Qt's font takes the whole pixel, unhinted as that face is.
  if (f.ExactHeight() > 0) q.setHintingPreference(QFont::PreferNoHinting);
  if (h < 0) {
    q.setPixelSize(-h);
  } else if (h > 0) {
    // A positive height asks for the whole cell: scale the em size so that
    // ascent plus descent come to h.
    q.setPixelSize(100);
    QFontMetricsF m(q);
    double cell = m.ascent() + m.descent();
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(h * 100.0 / (cell > 0 ? cell : 100.0)))));
  } else {
    q.setPixelSize(13);
  }
  return q;
}

namespace {

// The Qt fonts of the text calls, kept between calls: a row of coloured
// runs switches among a few styles but draws many times in each, and
// building a Qt font with its metrics costs more than drawing the text.
class QtFontCache {
 public:
  struct Entry {
    AnsiString name;
    Integer height = 0;
    double exactHeight = 0;
    TFontStyles style;
    TFontPitch pitch = fpDefault;
    QFont font;
    std::unique_ptr<QFontMetrics> metrics;
    // The face's own glyphs, for text placed glyph by glyph; loaded on
    // first use.
    QRawFont raw;
    bool rawLoaded = false;
    TTextMetrics textMetrics;  // as GetTextMetrics answers them
    TGlyphReach reach;
    bool reachInkMeasured = false;  // the letters' ink is measured on first use
    int cellHeight = 0;             // the metrics' height, asked with every character measured
    // Each character's advance measured alone, as the one-at-a-time text
    // calls place it. Kept with the font rather than for the font last
    // used: a page's runs switch among a few fonts many times, and a page
    // laid out again (a new width, an edit) measures the same characters
    // again. The first 256 code points sit in a table (-1: not measured).
    std::array<int, 256> latin;
    std::unordered_map<uint32_t, int> others;

    // A font of a fractional height places its characters at the face's
    // own advances, fractions kept (as a browser lays a control's label
    // out), where the others place them at whole pixels.
    // Qt's fonts take whole pixels only: the face is loaded once and set
    // to the fraction. A character the face lacks is drawn by the font
    // and takes its advance, grown to the fraction.
    QRawFont exactFace;
    bool exactFaceLoaded = false;
    const QRawFont& ExactFace() {
      if (!exactFaceLoaded) {
        exactFaceLoaded = true;
        exactFace = QRawFont::fromFont(font);
        if (exactFace.isValid()) exactFace.setPixelSize(exactHeight);
      }
      return exactFace;
    }
    // The face's glyph for a character, 0 where it has none.
    quint32 ExactGlyph(const char16_t* units, size_t length) {
      const QRawFont& face = ExactFace();
      if (!face.isValid()) return 0;
      const QList<quint32> g = face.glyphIndexesForString(QString(reinterpret_cast<const QChar*>(units), int(length)));
      return g.size() == 1 ? g[0] : 0;
    }
    double ExactAdvance(const char16_t* units, size_t length) {
      if (const quint32 glyph = ExactGlyph(units, length))
        return ExactFace().advancesForGlyphIndexes(QList<quint32>{glyph}, QRawFont::UseDesignMetrics).value(0).x();
      return Advance(units, length) * exactHeight / std::max(1, font.pixelSize());
    }

    int Advance(const char16_t* units, size_t length) {
      if (length == 1 && units[0] < latin.size()) {
        int& a = latin[units[0]];
        if (a < 0) a = metrics->horizontalAdvance(QString(QChar(units[0])));
        return a;
      }
      const uint32_t key = length == 2 ? 0x10000u + ((units[0] - 0xD800u) << 10) + (units[1] - 0xDC00u) : units[0];
      auto it = others.find(key);
      if (it != others.end()) return it->second;
      const int a = metrics->horizontalAdvance(QString(reinterpret_cast<const QChar*>(units), int(length)));
      others.emplace(key, a);
      return a;
    }

    // Whole texts measured, as the text extent of a run: a grid's cells
    // and a control's captions measure the same words each time they
    // paint. Short texts only, and forgotten when many have gathered.
    std::unordered_map<std::string, int> texts;
    static constexpr size_t kTextLength = 64;
    static constexpr size_t kTexts = 4096;

    int TextAdvance(const std::string& text) {
      if (text.size() > kTextLength) return metrics->horizontalAdvance(QString::fromStdString(text));
      auto it = texts.find(text);
      if (it != texts.end()) return it->second;
      if (texts.size() >= kTexts) texts.clear();
      const int a = metrics->horizontalAdvance(QString::fromStdString(text));
      texts.emplace(text, a);
      return a;
    }

    // Short texts shaped once (the same texts: a caption is drawn at each
    // paint, and shaping it costs more than drawing its glyphs). Null for
    // a text drawn by shaping it each time.
    struct Shaped {
      bool ok = false;
      std::vector<QGlyphRun> runs;
    };
    std::unordered_map<std::string, Shaped> shaped;

    const std::vector<QGlyphRun>* ShapedText(const std::string& text, const QString& s) {
      if (text.size() > kTextLength) return nullptr;
      auto it = shaped.find(text);
      if (it == shaped.end()) {
        if (shaped.size() >= kTexts) shaped.clear();
        Shaped made;
        made.ok = ShapeLine(font, s, nullptr, made.runs);
        it = shaped.emplace(text, std::move(made)).first;
      }
      return it->second.ok ? &it->second.runs : nullptr;
    }

    // Each character shaped alone, as the one-at-a-time text calls draw
    // it: its glyphs in the face drawText picks for it (a fallback face
    // for a character the font lacks), baseline at y 0. A page repaints
    // the same few characters thousands of times, and shaping one costs
    // far more than drawing its glyph. Null for a character drawText
    // must shape each time (see ShapeLine).
    std::array<std::unique_ptr<Shaped>, 256> latinGlyphs;
    std::unordered_map<uint32_t, Shaped> otherGlyphs;

    const std::vector<QGlyphRun>* CharacterGlyphs(const char16_t* units, size_t length) {
      Shaped* found;
      if (length == 1 && units[0] < latinGlyphs.size()) {
        std::unique_ptr<Shaped>& slot = latinGlyphs[units[0]];
        if (!slot) {
          slot = std::make_unique<Shaped>();
          slot->ok = ShapeLine(font, QString(QChar(units[0])), nullptr, slot->runs);
        }
        found = slot.get();
      } else {
        const uint32_t key = length == 2 ? 0x10000u + ((units[0] - 0xD800u) << 10) + (units[1] - 0xDC00u) : units[0];
        auto it = otherGlyphs.find(key);
        if (it == otherGlyphs.end()) {
          Shaped made;
          made.ok = ShapeLine(font, QString(reinterpret_cast<const QChar*>(units), int(length)), nullptr, made.runs);
          it = otherGlyphs.emplace(key, std::move(made)).first;
        }
        found = &it->second;
      }
      return found->ok ? &found->runs : nullptr;
    }
  };
  static const Entry& For(const TFont& f) { return ForUpdate(f); }
  // The same entry, for filling in what is measured on first use.
  static Entry& ForUpdate(const TFont& f) {
    thread_local QtFontCache cache;
    return cache.Find(f);
  }

 private:
  Entry& Find(const TFont& f) {
    for (size_t i = 0; i < entries_.size(); ++i) {
      const Entry& e = *entries_[i];
      if (e.height == f.Height() && e.exactHeight == f.ExactHeight() && e.style == f.Style() && e.pitch == f.Pitch() &&
          e.name == f.Name()) {
        std::rotate(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(i),
                    entries_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return *entries_.front();
      }
    }
    auto e = std::make_unique<Entry>();
    e->name = f.Name();
    e->height = f.Height();
    e->exactHeight = f.ExactHeight();
    e->style = f.Style();
    e->pitch = f.Pitch();
    e->font = ToQFont(f);
    e->metrics = std::make_unique<QFontMetrics>(e->font);
    e->cellHeight = e->metrics->height();
    // Asked for every word a page paints: the face's pitch alone costs a
    // font match each time it is looked up.
    const QFontMetrics& m = *e->metrics;
    e->textMetrics.Ascent = m.ascent();
    e->textMetrics.Descent = m.descent();
    e->textMetrics.Height = m.height();
    e->textMetrics.InternalLeading = std::max(0, m.height() - e->font.pixelSize());
    e->textMetrics.ExternalLeading = std::max(0, m.leading());
    e->textMetrics.AveCharWidth = m.averageCharWidth();
    e->textMetrics.MaxCharWidth = m.maxWidth();
    e->textMetrics.VariablePitch = !QFontInfo(e->font).fixedPitch();
    e->latin.fill(-1);
    const QFontMetricsF exact(e->font);
    e->textMetrics.XHeight = exact.xHeight();
    // A hair's tolerance, so an ascent that is a whole row in the font's
    // units does not gain a row from the float's last bits.
    e->reach.Above = std::max<Integer>(e->metrics->ascent(), static_cast<Integer>(std::ceil(exact.ascent() - 1e-3)));
    e->reach.Below = std::max<Integer>(e->metrics->descent(), static_cast<Integer>(std::ceil(exact.descent() - 1e-3)));
    if (entries_.size() == kEntries) entries_.pop_back();
    entries_.insert(entries_.begin(), std::move(e));
    return *entries_.front();
  }

  static constexpr size_t kEntries = 8;
  std::vector<std::unique_ptr<Entry>> entries_;  // the most recent first
};

}  // namespace

void TPen::Assign(const TPersistent* source) {
  if (auto* p = dynamic_cast<const TPen*>(source)) {
    color_ = p->color_;
    width_ = p->width_;
    style_ = p->style_;
    mode_ = p->mode_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}
void TPen::SetColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  Changed();
}
void TPen::SetWidth(Integer w) {
  if (w < 1) w = 1;
  if (w == width_) return;
  width_ = w;
  Changed();
}
void TPen::SetStyle(TPenStyle s) {
  if (s == style_) return;
  style_ = s;
  Changed();
}
void TPen::SetMode(TPenMode m) {
  if (m == mode_) return;
  mode_ = m;
  Changed();
}

void TBrush::Assign(const TPersistent* source) {
  if (auto* b = dynamic_cast<const TBrush*>(source)) {
    color_ = b->color_;
    style_ = b->style_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}
void TBrush::SetColor(TColor c) {
  // Choosing a colour for a clear brush makes it solid again.
  if (c == color_ && style_ != bsClear) return;
  color_ = c;
  if (style_ == bsClear) style_ = bsSolid;
  Changed();
}
void TBrush::SetStyle(TBrushStyle s) {
  if (s == style_) return;
  style_ = s;
  Changed();
}

// --- Surface painter ---

namespace {

// The painter left open between drawing operations, one per thread (each
// thread draws on images of its own), on the image last drawn on through a
// surface that keeps its painter. users: operations under way on it.
struct KeptPainter {
  QPainter painter;
  QImage* image = nullptr;
  QPoint origin;
  QRect clip;
  std::optional<QRegion> region;
  int users = 0;

  bool Serves(const TCanvasSurface& s) const {
    return image == s.image && origin == s.origin && clip == s.DeviceClip() && region == s.region;
  }
  void End() {
    if (!image) return;
    painter.end();
    image = nullptr;
    region.reset();
  }
};

KeptPainter& Kept() {
  thread_local KeptPainter kept;
  return kept;
}

// Begins p on the surface's image with its origin and clipping.
bool BeginOn(QPainter& p, const TCanvasSurface& surface) {
  if (!p.begin(surface.image)) return false;
  // Each setting costs the painter a pass over its state: only what a
  // fresh painter does not have already.
  if (p.testRenderHint(QPainter::Antialiasing)) p.setRenderHint(QPainter::Antialiasing, false);
  // The painter keeps to the image by itself: a clip of the whole image (a
  // window's canvas on its own buffer) would only cost each drawing a clip.
  const QRect clip = surface.DeviceClip();
  if (clip != surface.image->rect()) p.setClipRect(clip);
  if (surface.region) p.setClipRegion(*surface.region, Qt::IntersectClip);
  if (!surface.origin.isNull()) p.translate(surface.origin);
  return true;
}

// Moves a painter open on the surface's image to the surface's origin and
// clipping, as BeginOn would leave a fresh one: a text drawn in its own
// clip (or a control's canvas after its parent's) changes only these, and
// ending and beginning the painter again costs more than the drawing.
void RetargetOn(QPainter& p, const TCanvasSurface& surface) {
  p.resetTransform();
  const QRect clip = surface.DeviceClip();
  if (clip != surface.image->rect())
    p.setClipRect(clip, Qt::ReplaceClip);
  else
    p.setClipping(false);
  if (surface.region) p.setClipRegion(*surface.region, Qt::IntersectClip);
  p.translate(surface.origin);
}

}  // namespace

void EndKeptPainter(const QImage* image) {
  KeptPainter& kept = Kept();
  if (image && kept.image == image) kept.End();
}

SurfacePainter::SurfacePainter(TCanvasSurface& surface, Changes changes) {
  KeptPainter& kept = Kept();
  if (surface.keepsPainter && kept.Serves(surface)) {
    kept_ = true;
  } else if (surface.keepsPainter && kept.users == 0 && kept.image == surface.image && kept.painter.isActive()) {
    RetargetOn(kept.painter, surface);
    kept.origin = surface.origin;
    kept.clip = surface.DeviceClip();
    kept.region = surface.region;
    kept_ = true;
  } else if (surface.keepsPainter && kept.users == 0) {
    kept.End();
    if (BeginOn(kept.painter, surface)) {
      kept.image = surface.image;
      kept.origin = surface.origin;
      kept.clip = surface.DeviceClip();
      kept.region = surface.region;
    }
    kept_ = true;
  } else if (kept.image == surface.image && kept.users == 0) {
    // Another surface on the kept painter's image: the image takes one
    // painter at a time.
    kept.End();
  }
  if (kept_) {
    painter_ = &kept.painter;
    ++kept.users;
    if (!painter_->isActive()) return;
    if (changes == Changes::TransformAndHints) {
      resting_.emplace(painter_->transform(), painter_->renderHints());
    } else {
      painter_->save();
      saved_ = true;
    }
    return;
  }
  own_.emplace();
  painter_ = &*own_;
  BeginOn(*own_, surface);
}

SurfacePainter::~SurfacePainter() {
  if (!kept_) {
    if (own_->isActive()) own_->end();
    return;
  }
  // Ended under way (its image went away): nothing to restore.
  if (saved_ && painter_->isActive()) painter_->restore();
  if (resting_ && painter_->isActive()) {
    painter_->setTransform(resting_->first);
    // Only the hints the operation turned on or off: each setting costs the
    // painter a pass over its state.
    const QPainter::RenderHints now = painter_->renderHints(), was = resting_->second;
    if (now & ~was) painter_->setRenderHints(now & ~was, false);
    if (was & ~now) painter_->setRenderHints(was & ~now, true);
  }
  --Kept().users;
}

bool ShapeLine(const QFont& font, const QString& text, QPaintDevice* device, std::vector<QGlyphRun>& runs) {
  runs.clear();
  if (text.isEmpty() || font.underline() || font.strikeOut() || font.overline()) return false;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // Control characters and surrogates, the right-to-left scripts and
    // their presentation forms, and the direction marks: drawText decides
    // those by the painter's direction.
    if (u < 0x20 || u == 0x7F || c.isSurrogate() || (u >= 0x0590 && u < 0x0900) || (u >= 0x200E && u <= 0x200F) ||
        (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || (u >= 0xFB1D && u < 0xFE00) ||
        (u >= 0xFE70 && u < 0xFF00))
      return false;
  }
  QTextLayout layout(text, font, device);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(Qt::LeftToRight);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid()) line.setPosition(QPointF(0, 0));
  layout.endLayout();
  if (!line.isValid() || line.textLength() != text.size()) return false;
  const qreal ascent = line.ascent();
  for (QGlyphRun run : layout.glyphRuns()) {
    QList<QPointF> at = run.positions();
    for (QPointF& p : at) p.ry() -= ascent;
    run.setPositions(at);
    runs.push_back(std::move(run));
  }
  return true;
}

void DrawShapedLine(QPainter& painter, QPointF baseline, const std::vector<QGlyphRun>& runs) {
  for (const QGlyphRun& run : runs) painter.drawGlyphRun(baseline, run);
}

std::optional<QPainter::CompositionMode> PenModeComposition(TPenMode mode) {
  switch (mode) {
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    default: return std::nullopt;
  }
}

// --- Canvas ---

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

bool TCanvas::HandleAllocated() const { return surface_ && surface_->image; }
void TCanvas::Refresh() { surface_.reset(); }
void TCanvas::SetSurface(std::unique_ptr<TCanvasSurface> surface) { surface_ = std::move(surface); }

void TCanvas::RequiredState() {
  if (!HandleAllocated()) CreateHandle();
  if (!HandleAllocated()) throw EInvalidOperation("Canvas does not allow drawing");
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (surface_ && surface_->drawn) surface_->drawn();
  if (OnChange) OnChange(this);
}

namespace {

QColor PenColor(const TPen& pen) {
  if (pen.Mode() == pmBlack) return Qt::black;
  if (pen.Mode() == pmWhite) return Qt::white;
  return ToQColor(pen.Color());
}

// Whether solid fills may be written straight into the surface's pixels:
// beginning a painter costs more than the few hundred pixels most fills
// cover (a stepped gradient is dozens of one-line rectangles), and every
// colour of the canvas is opaque, so a 32-bit pixel takes it as it stands.
bool FillsDirectly(const TCanvasSurface& s) {
  switch (s.image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: return true;
    default: return false;
  }
}

// The opaque pixel of a colour, and of a pen's colour through its mode:
// the direct fills below write these, and a stepped gradient asks for one
// per band, so no QColor is made on the way.
QRgb OpaquePixel(TColor color) {
  const TColor c = ColorToRGB(color);
  return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}
QRgb PenPixel(const TPen& pen) {
  if (pen.Mode() == pmBlack) return qRgb(0, 0, 0);
  if (pen.Mode() == pmWhite) return qRgb(255, 255, 255);
  return OpaquePixel(pen.Color());
}

// A row of one 32-bit pixel. The C library's wide fill stores many pixels
// at a time; a plain loop stores one, and the editor's page background is
// filled over the whole view on every repaint.
void FillRow(QRgb* aFrom, size_t aCount, QRgb aPixel) {
  if constexpr (sizeof(wchar_t) == sizeof(QRgb)) {
    std::wmemset(reinterpret_cast<wchar_t*>(aFrom), static_cast<wchar_t>(aPixel), aCount);
  } else {
    std::fill(aFrom, aFrom + aCount, aPixel);
  }
}

// Fills the logical rectangle with an opaque colour, held to the clip and
// the selected region as a painter would hold it.
void FillDirect(TCanvasSurface& s, const QRect& logical, QRgb pixel) {
  if (logical.width() <= 0 || logical.height() <= 0) return;
  const QRect clip = s.DeviceClip();
  const int left = std::max(logical.left() + s.origin.x(), clip.left());
  const int top = std::max(logical.top() + s.origin.y(), clip.top());
  const int right = std::min(logical.right() + s.origin.x(), clip.right());
  const int bottom = std::min(logical.bottom() + s.origin.y(), clip.bottom());
  if (left > right || top > bottom) return;
  uchar* bits = s.image->bits();
  const qsizetype stride = s.image->bytesPerLine();
  auto fill = [&](int l, int t, int r, int b) {
    if (l == r) {  // a frame's side or a gradient's band: a column
      uchar* at = bits + t * stride + l * qsizetype(sizeof(QRgb));
      for (int y = t; y <= b; ++y, at += stride) *reinterpret_cast<QRgb*>(at) = pixel;
      return;
    }
    for (int y = t; y <= b; ++y) FillRow(reinterpret_cast<QRgb*>(bits + y * stride) + l, size_t(r - l + 1), pixel);
  };
  if (!s.region) {
    fill(left, top, right, bottom);
    return;
  }
  for (const QRect& part : *s.region) {
    const int l = std::max(left, part.left()), t = std::max(top, part.top());
    const int r = std::min(right, part.right()), b = std::min(bottom, part.bottom());
    if (l <= r && t <= b) fill(l, t, r, b);
  }
}

void ApplyMode(QPainter& p, TPenMode mode) {
  if (auto c = PenModeComposition(mode)) p.setCompositionMode(*c);
}

// On/off run lengths of the dashed one-pixel pen styles.
std::vector<int> DashPattern(TPenStyle style) {
  switch (style) {
    case psDash: return {18, 6};
    case psDot: return {3, 3};
    case psDashDot: return {9, 6, 3, 6};
    case psDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
  }
}

// The pixels of a one-pixel line from a to b, b excluded, stepping as the
// desktop's line algorithm does; dashed styles skip their gaps.
QPolygon LinePixels(QPoint a, QPoint b, TPenStyle style, int& dashPhase) {
  QPolygon pts;
  int dx = std::abs(b.x() - a.x()), dy = std::abs(b.y() - a.y());
  int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
  int err = dx - dy;
  int x = a.x(), y = a.y();
  std::vector<int> pattern = DashPattern(style);
  int period = 0;
  for (int v : pattern) period += v;
  while (!(x == b.x() && y == b.y())) {
    bool on = true;
    if (period > 0) {
      int pos = dashPhase % period;
      for (size_t i = 0; i < pattern.size(); ++i) {
        if (pos < pattern[i]) {
          on = (i % 2) == 0;
          break;
        }
        pos -= pattern[i];
      }
      ++dashPhase;
    }
    if (on) pts << QPoint(x, y);
    int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
  return pts;
}

}  // namespace

void TCanvas::FillRect(const TRect& r) {
  RequiredState();
  if (r.IsEmpty() || brush_.Style() == bsClear) return;
  Changing();
  const QRect fill(r.Left, r.Top, r.Width(), r.Height());
  if (!surface_->Reaches(fill)) {
  } else if (FillsDirectly(*surface_)) {
    FillDirect(*surface_, fill, OpaquePixel(brush_.Color()));
  } else {
    SurfacePainter p(*surface_);
    p->fillRect(fill, ToQColor(brush_.Color()));
  }
  Changed();
}

void TCanvas::FrameRect(const TRect& r) {
  RequiredState();
  if (r.IsEmpty()) return;
  Changing();
  if (surface_->Reaches(QRect(r.Left, r.Top, r.Width(), r.Height()))) {
    const QRect sides[] = {QRect(r.Left, r.Top, r.Width(), 1), QRect(r.Left, r.Bottom - 1, r.Width(), 1),
                           QRect(r.Left, r.Top + 1, 1, r.Height() - 2),
                           QRect(r.Right - 1, r.Top + 1, 1, r.Height() - 2)};
    const int count = r.Height() > 2 ? 4 : 2;
    if (FillsDirectly(*surface_)) {
      const QRgb c = OpaquePixel(brush_.Color());
      for (int i = 0; i < count; ++i) FillDirect(*surface_, sides[i], c);
    } else {
      const QColor c = ToQColor(brush_.Color());
      SurfacePainter p(*surface_);
      for (int i = 0; i < count; ++i) p->fillRect(sides[i], c);
    }
  }
  Changed();
}

void TCanvas::Rectangle(Integer x1, Integer y1, Integer x2, Integer y2) {
  RequiredState();
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x2 - x1 < 1 || y2 - y1 < 1) return;
  Changing();
  const bool noPen = pen_.Style() == psClear || pen_.Mode() == pmNop;
  const bool solidPen = !noPen && (pen_.Style() == psSolid || pen_.Style() == psInsideFrame);
  if (!surface_->Reaches(QRect(x1, y1, x2 - x1, y2 - y1))) {
  } else if (FillsDirectly(*surface_) && (noPen || (solidPen && pen_.Mode() == pmCopy)) &&
             (pen_.Mode() == pmCopy || brush_.Style() == bsClear)) {
    // The common plain figure: its fill and its outline's bands are
    // opaque fills of their own, or one fill when they have one colour (a
    // stepped gradient's band).
    const QRgb fill = OpaquePixel(brush_.Color()), outline = PenPixel(pen_);
    const bool oneColour = !noPen && brush_.Style() == bsSolid && fill == outline;
    if (oneColour)
      FillDirect(*surface_, QRect(x1, y1, x2 - x1, y2 - y1), outline);
    else if (brush_.Style() != bsClear)
      FillDirect(*surface_,
                 noPen ? QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1) : QRect(x1 + 1, y1 + 1, x2 - x1 - 2, y2 - y1 - 2),
                 fill);
    if (!noPen && !oneColour) {
      const int w = std::min({pen_.Width(), (x2 - x1 + 1) / 2, (y2 - y1 + 1) / 2});
      const QRgb c = outline;
      FillDirect(*surface_, QRect(x1, y1, x2 - x1, w), c);
      FillDirect(*surface_, QRect(x1, y2 - w, x2 - x1, w), c);
      FillDirect(*surface_, QRect(x1, y1 + w, w, y2 - y1 - 2 * w), c);
      FillDirect(*surface_, QRect(x2 - w, y1 + w, w, y2 - y1 - 2 * w), c);
    }
  } else {
    SurfacePainter p(*surface_);
    // The fill goes through the pen mode as well, so an XOR rectangle
    // drawn twice leaves nothing behind.
    ApplyMode(*p, pen_.Mode());
    if (brush_.Style() != bsClear) {
      // Without a pen the filled area stops one pixel short on the right
      // and bottom, as the desktop draws it.
      QRect fill = noPen ? QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1)
                         : QRect(x1 + 1, y1 + 1, x2 - x1 - 2, y2 - y1 - 2);
      if (fill.width() > 0 && fill.height() > 0) p->fillRect(fill, ToQColor(brush_.Color()));
    }
    if (!noPen) {
      ApplyMode(*p, pen_.Mode());
      QColor c = PenColor(pen_);
      if (pen_.Width() <= 1 && pen_.Style() != psSolid && pen_.Style() != psInsideFrame) {
        int phase = 0;
        QPolygon pts;
        QPoint corners[] = {{x1, y1}, {x2 - 1, y1}, {x2 - 1, y2 - 1}, {x1, y2 - 1}, {x1, y1}};
        for (int i = 0; i < 4; ++i) pts += LinePixels(corners[i], corners[i + 1], pen_.Style(), phase);
        p->setPen(QPen(c, 1));
        p->drawPoints(pts);
      } else {
        // A wide outline grows inwards so the figure keeps its bounds.
        int w = std::min({pen_.Width(), (x2 - x1 + 1) / 2, (y2 - y1 + 1) / 2});
        QRegion frame(QRect(x1, y1, x2 - x1, y2 - y1));
        frame -= QRegion(QRect(x1 + w, y1 + w, x2 - x1 - 2 * w, y2 - y1 - 2 * w));
        for (const QRect& band : frame) p->fillRect(band, c);
      }
    }
  }
  // The pen position is neither used nor moved by a rectangle.
  Changed();
}

void TCanvas::MoveTo(Integer x, Integer y) { penPos_ = {x, y}; }

void TCanvas::LineTo(Integer x, Integer y) {
  RequiredState();
  TPoint from = penPos_;
  penPos_ = {x, y};
  if (pen_.Style() == psClear || pen_.Mode() == pmNop) return;
  Changing();
  const int reach = std::max<Integer>(pen_.Width(), 1);
  if (surface_->Reaches(QRect(QPoint(std::min(from.X, x), std::min(from.Y, y)), QPoint(std::max(from.X, x), std::max(from.Y, y)))
                            .adjusted(-reach, -reach, reach, reach))) {
    const QColor c = PenColor(pen_);
    const bool solid = pen_.Style() == psSolid || pen_.Style() == psInsideFrame;
    if (pen_.Width() <= 1 && solid && !PenModeComposition(pen_.Mode()) && (from.X == x || from.Y == y)) {
      // A straight solid line is a one-pixel-thick rectangle (end point
      // left out): gradients and frames draw many of them, and filling a
      // span costs a fraction of plotting its pixels one by one.
      if (from.X != x || from.Y != y) {
        const QRect span = from.Y == y ? QRect(QPoint(std::min(from.X, x + 1), y), QPoint(std::max(from.X, x - 1), y))
                                       : QRect(QPoint(x, std::min(from.Y, y + 1)), QPoint(x, std::max(from.Y, y - 1)));
        if (FillsDirectly(*surface_)) {
          FillDirect(*surface_, span, qRgb(c.red(), c.green(), c.blue()));
        } else {
          SurfacePainter p(*surface_);
          p->fillRect(span, c);
        }
      }
      Changed();
      return;
    }
    SurfacePainter p(*surface_);
    ApplyMode(*p, pen_.Mode());
    if (pen_.Width() <= 1) {
      int phase = 0;
      p->setPen(QPen(c, 1));
      p->drawPoints(LinePixels(QPoint(from.X, from.Y), QPoint(x, y), pen_.Style(), phase));
    } else {
      QPen qp(c, pen_.Width(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      p->setPen(qp);
      p->drawLine(QPoint(from.X, from.Y), QPoint(x, y));
    }
  }
  Changed();
}

void TCanvas::TextOut(Integer x, Integer y, const AnsiString& text) {
  RequiredState();
  Changing();
  QtFontCache::Entry& cached = QtFontCache::ForUpdate(font_);
  const QFont& qf = cached.font;
  const QFontMetrics& m = *cached.metrics;
  QString s = QString::fromStdString(text);
  int width = cached.TextAdvance(text);
  {
    SurfacePainter p(*surface_);
    p->translate(x, y);
    if (font_.Orientation() != 0) p->rotate(-font_.Orientation() / 10.0);
    if (brush_.Style() != bsClear) p->fillRect(QRect(0, 0, width, m.height()), ToQColor(brush_.Color()));
    p->setFont(qf);
    p->setPen(ToQColor(font_.Color()));
    if (textFlags_ & ETO_RTLREADING)
      p->drawText(QRect(0, 0, width, m.height()),
                  Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip | Qt::TextForceRightToLeft, s);
    else if (const std::vector<QGlyphRun>* runs = cached.ShapedText(text, s))
      DrawShapedLine(*p, QPointF(0, m.ascent()), *runs);
    else
      p->drawText(QPoint(0, m.ascent()), s);
  }
  penPos_ = {x + width, y};
  Changed();
}

void TCanvas::TextOutDx(Integer x, Integer y, const AnsiString& text, const std::vector<Integer>& dx) {
  RequiredState();
  Changing();
  QtFontCache::Entry& cached = QtFontCache::ForUpdate(font_);
  if (!cached.rawLoaded) {
    cached.raw = QRawFont::fromFont(cached.font);
    cached.rawLoaded = true;
  }
  const QFontMetrics& m = *cached.metrics;
  const QString s = QString::fromStdString(text);
  struct Placed {
    qsizetype at, length;
    int left;
  };
  std::vector<Placed> chars;
  int width = 0;
  for (qsizetype i = 0; i < s.size();) {
    const qsizetype length = s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate() ? 2 : 1;
    chars.push_back({i, length, width});
    const size_t k = chars.size() - 1;
    width += k < dx.size() ? dx[k] : m.horizontalAdvance(s.mid(i, length));
    i += length;
  }
  {
    SurfacePainter p(*surface_);
    p->translate(x, y);
    if (font_.Orientation() != 0) p->rotate(-font_.Orientation() / 10.0);
    if (brush_.Style() != bsClear) p->fillRect(QRect(0, 0, width, m.height()), ToQColor(brush_.Color()));
    const QColor colour = ToQColor(font_.Color());
    const int baseline = m.ascent();
    // The face's glyphs go out as one run at their places; a character the
    // face lacks is drawn alone, where the desktop's fallback finds it.
    QFont alone = cached.font;
    alone.setUnderline(false);
    alone.setStrikeOut(false);
    p->setFont(alone);
    p->setPen(colour);
    QList<quint32> indexes;
    QList<QPointF> positions;
    for (const Placed& c : chars) {
      const QString one = s.mid(c.at, c.length);
      const char32_t code = c.length == 2 ? QChar::surrogateToUcs4(s[c.at], s[c.at + 1]) : s[c.at].unicode();
      if (code == U' ') continue;
      if (cached.raw.isValid() && cached.raw.supportsCharacter(code)) {
        const QList<quint32> g = cached.raw.glyphIndexesForString(one);
        if (g.size() == 1 && g[0] != 0) {
          indexes.append(g[0]);
          positions.append(QPointF(c.left, baseline));
          continue;
        }
      }
      p->drawText(QPoint(c.left, baseline), one);
    }
    if (!indexes.isEmpty()) {
      QGlyphRun run;
      run.setRawFont(cached.raw);
      run.setGlyphIndexes(indexes);
      run.setPositions(positions);
      p->drawGlyphRun(QPointF(0, 0), run);
    }
    // The lines lie where Qt puts them under its own text: the underline
    // a whole pixel below its offset but within the descent, the stroke a
    // third of the ascent up.
    if (font_.Style().Contains(fsUnderline) || font_.Style().Contains(fsStrikeOut)) {
      const QFontMetricsF f(cached.font);
      p->setPen(QPen(colour, f.lineWidth(), Qt::SolidLine, Qt::FlatCap));
      if (font_.Style().Contains(fsUnderline)) {
        double at = std::ceil(f.underlinePos()) + 0.5;
        if (f.underlinePos() <= f.descent()) at = std::min(at, f.descent() - 0.5);
        p->drawLine(QLineF(0, baseline + at, width, baseline + at));
      }
      if (font_.Style().Contains(fsStrikeOut))
        p->drawLine(QLineF(0, baseline - f.ascent() / 3, width, baseline - f.ascent() / 3));
    }
  }
  penPos_ = {x + width, y};
  Changed();
}

void TCanvas::TextRect(const TRect& r, Integer x, Integer y, const AnsiString& text) {
  RequiredState();
  Changing();
  const QtFontCache::Entry& cached = QtFontCache::For(font_);
  const QFont& qf = cached.font;
  const QFontMetrics& m = *cached.metrics;
  {
    SurfacePainter p(*surface_);
    QRect qr(r.Left, r.Top, r.Width(), r.Height());
    p->setClipRect(qr, Qt::IntersectClip);
    if (brush_.Style() != bsClear) p->fillRect(qr, ToQColor(brush_.Color()));
    p->setFont(qf);
    p->setPen(ToQColor(font_.Color()));
    p->drawText(QPoint(x, y + m.ascent()), QString::fromStdString(text));
  }
  Changed();
}

TSize TCanvas::TextExtent(const AnsiString& text) {
  QtFontCache::Entry& cached = QtFontCache::ForUpdate(font_);
  return {cached.TextAdvance(text), cached.metrics->height()};
}

TTextMetrics TCanvas::GetTextMetrics() { return QtFontCache::For(font_).textMetrics; }

TGlyphReach TCanvas::GetGlyphReach() {
  QtFontCache::Entry& cached = QtFontCache::ForUpdate(font_);
  if (!cached.reachInkMeasured) {
    cached.reachInkMeasured = true;
    // The ink of the letters that reach farthest: accented capitals rise
    // above the font's ascent once hinted (the ring of an "Å" at 12 pixels
    // in Liberation Sans lies a row above it), and cedillas and ogoneks
    // hang below the plain descenders. Measured only for the callers that
    // ask, and built here rather than kept in a static: other threads
    // measure with caches of their own.
    QString letters;
    for (char16_t c = 0x21; c < 0x7F; ++c) letters += QChar(c);
    for (char16_t c = 0xC0; c <= 0x17F; ++c)
      if (c != 0xD7 && c != 0xF7) letters += QChar(c);
    const QRectF ink = QFontMetricsF(cached.font).tightBoundingRect(letters);
    const auto rows = [](double aExtent) { return static_cast<Integer>(std::ceil(aExtent - 1e-3)); };
    cached.reach.Above = std::max(cached.reach.Above, rows(-ink.top()));
    cached.reach.Below = std::max(cached.reach.Below, rows(ink.bottom()));
  }
  return cached.reach;
}

TColor TCanvas::Pixels(Integer x, Integer y) {
  RequiredState();
  QPoint d = QPoint(x, y) + surface_->origin;
  if (!surface_->Visible(d)) return CLR_INVALID;
  return FromQColor(QColor(surface_->image->pixel(d)));
}

void TCanvas::SetPixels(Integer x, Integer y, TColor color) {
  RequiredState();
  QPoint d = QPoint(x, y) + surface_->origin;
  if (!surface_->Visible(d)) return;
  Changing();
  surface_->image->setPixel(d, ToQColor(color).rgb());
  Changed();
}


// --- UTF-16 text, one character at a time ---

namespace {
bool IsSurrogatePair(char16_t aFirst, char16_t aSecond) {
  return aFirst >= 0xD800 && aFirst <= 0xDBFF && aSecond >= 0xDC00 && aSecond <= 0xDFFF;
}
}  // namespace

std::vector<TTextCharacter> SplitTextCharacters(const WideString& text) {
  std::vector<TTextCharacter> chars;
  chars.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t len = i + 1 < text.size() && IsSurrogatePair(text[i], text[i + 1]) ? 2 : 1;
    chars.push_back({i, len});
    i += len;
  }
  return chars;
}

TSize TCanvas::TextExtentW(const WideString& text) {
  QtFontCache::Entry& cache = QtFontCache::ForUpdate(font_);
  if (cache.exactHeight > 0 && characterExtra_ == 0) {
    double exact = 0;
    for (const TTextCharacter& c : SplitTextCharacters(text)) exact += cache.ExactAdvance(text.data() + c.Index, c.Length);
    return {static_cast<Integer>(std::lround(exact)), cache.cellHeight};
  }
  Integer width = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t length = i + 1 < text.size() && IsSurrogatePair(text[i], text[i + 1]) ? 2 : 1;
    width += cache.Advance(text.data() + i, length) + characterExtra_;
    i += length;
  }
  return {width, cache.cellHeight};
}

namespace {

// Glyphs gathered for one drawing call, one run per face.
struct GlyphBatch {
  QRawFont face;
  QList<quint32> indexes;
  QList<QPointF> positions;
};

// One text of the one-at-a-time calls: its characters at their measured
// lefts from x, on the baseline; the glyphs of characters shaped once join
// the batches, the others are drawn by drawText at once (the painter holds
// the font and pen). Answers the text's width.
int PlaceCharacters(QPainter& aPainter, QtFontCache::Entry& aCache, Integer aCharacterExtra, const WideString& aText,
                    int aX, int aBaseline, std::vector<GlyphBatch>& aBatches) {
  int width = 0;
  const bool exact = aCache.exactHeight > 0 && aCharacterExtra == 0;
  double exactWidth = 0;
  for (size_t i = 0; i < aText.size();) {
    const char16_t* units = aText.data() + i;
    const size_t length = i + 1 < aText.size() && IsSurrogatePair(units[0], units[1]) ? 2 : 1;
    const double left = exact ? aX + exactWidth : aX + width;
    if (exact) {
      exactWidth += aCache.ExactAdvance(units, length);
      width = static_cast<int>(std::lround(exactWidth));
    } else {
      width += aCache.Advance(units, length) + aCharacterExtra;
    }
    i += length;
    if (length == 1 && (units[0] == u' ' || units[0] == u'\t')) continue;
    if (exact) {
      if (const quint32 glyph = aCache.ExactGlyph(units, length)) {
        const QRawFont& face = aCache.ExactFace();
        auto batch = std::find_if(aBatches.begin(), aBatches.end(), [&](const GlyphBatch& b) { return b.face == face; });
        if (batch == aBatches.end()) batch = aBatches.insert(aBatches.end(), GlyphBatch{face, {}, {}});
        batch->indexes.append(glyph);
        batch->positions.append(QPointF(left, aBaseline));
        continue;
      }
    }
    const std::vector<QGlyphRun>* runs = aCache.CharacterGlyphs(units, length);
    if (!runs) {
      aPainter.drawText(QPointF(left, aBaseline), QString(reinterpret_cast<const QChar*>(units), int(length)));
      continue;
    }
    for (const QGlyphRun& run : *runs) {
      const QRawFont face = run.rawFont();
      auto batch = std::find_if(aBatches.begin(), aBatches.end(), [&](const GlyphBatch& b) { return b.face == face; });
      if (batch == aBatches.end()) batch = aBatches.insert(aBatches.end(), GlyphBatch{face, {}, {}});
      const QList<quint32> indexes = run.glyphIndexes();
      const QList<QPointF> positions = run.positions();
      for (qsizetype g = 0; g < indexes.size(); ++g) {
        batch->indexes.append(indexes[g]);
        batch->positions.append(positions[g] + QPointF(left, aBaseline));
      }
    }
  }
  return width;
}

void DrawBatches(QPainter& aPainter, std::vector<GlyphBatch>& aBatches) {
  for (GlyphBatch& b : aBatches) {
    if (b.indexes.isEmpty()) continue;
    QGlyphRun run;
    run.setRawFont(b.face);
    run.setGlyphIndexes(b.indexes);
    run.setPositions(b.positions);
    aPainter.drawGlyphRun(QPointF(0, 0), run);
    b.indexes.clear();
    b.positions.clear();
  }
}

}  // namespace

void TCanvas::TextOutW(Integer x, Integer y, const WideString& text) { DrawWords(y, {TPlacedText{x, text}}); }

void TCanvas::TextOutWords(Integer y, const std::vector<TPlacedText>& texts) { DrawWords(y, texts); }

void TCanvas::TextOutEach(Integer y, const std::vector<TPlacedText>& texts) {
  for (const TPlacedText& t : texts) TextOutW(t.X, y, t.Text);
}

void TCanvas::DrawWords(Integer y, const std::vector<TPlacedText>& texts) {
  if (texts.empty()) return;
  RequiredState();
  Changing();
  QtFontCache::Entry& cache = QtFontCache::ForUpdate(font_);
  const int baseline = cache.metrics->ascent();
  Integer end = texts.back().X;
  {
    SurfacePainter p(*surface_);
    p->setFont(cache.font);
    p->setPen(ToQColor(font_.Color()));
    if (font_.Orientation() != 0 || cache.font.underline() || cache.font.strikeOut()) {
      // Turned or underlined text goes character by character through
      // drawText, each with its own piece of the line.
      for (const TPlacedText& t : texts) {
        const std::vector<TTextCharacter> chars = SplitTextCharacters(t.Text);
        std::vector<int> lefts;
        lefts.reserve(chars.size());
        int width = 0;
        for (const TTextCharacter& c : chars) {
          lefts.push_back(width);
          width += cache.Advance(t.Text.data() + c.Index, c.Length) + characterExtra_;
        }
        p->save();
        p->translate(t.X, y);
        if (font_.Orientation() != 0) p->rotate(-font_.Orientation() / 10.0);
        if (brush_.Style() != bsClear) p->fillRect(QRect(0, 0, width, cache.cellHeight), ToQColor(brush_.Color()));
        for (size_t i = 0; i < chars.size(); ++i) {
          const char16_t* units = t.Text.data() + chars[i].Index;
          if (chars[i].Length == 1 && (units[0] == u' ' || units[0] == u'\t')) continue;
          p->drawText(QPoint(lefts[i], baseline), QString(reinterpret_cast<const QChar*>(units), int(chars[i].Length)));
        }
        p->restore();
        end = t.X + width;
      }
    } else {
      // Every character's glyphs at their places, the line's words in one
      // run per face; on an opaque brush word by word, each over its own
      // cell as the calls one by one paint it.
      std::vector<GlyphBatch> batches;
      const bool opaque = brush_.Style() != bsClear;
      for (const TPlacedText& t : texts) {
        if (opaque) {
          p->fillRect(QRect(t.X, y, TextExtentW(t.Text).cx, cache.cellHeight), ToQColor(brush_.Color()));
        }
        end = t.X + PlaceCharacters(*p, cache, characterExtra_, t.Text, t.X, y + baseline, batches);
        if (opaque) DrawBatches(*p, batches);
      }
      DrawBatches(*p, batches);
    }
  }
  penPos_ = {end, y};
  Changed();
}

Integer TCanvas::SetTextCharacterExtra(Integer extra) {
  const Integer old = characterExtra_;
  characterExtra_ = extra;
  return old;
}

}  // namespace vcl
