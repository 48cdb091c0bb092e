#include "vcl/Printers.h"

#include <QFile>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "rtl/CodePages.h"
#include "vcl/Pictures.h"
#include "vcl/QtCanvas.h"
#include "vcl/Regions.h"

namespace vcl {

namespace {

// The printer's canvas: every primitive goes to a painter on the paged
// device (nothing is rasterised first), measuring stays the class
// library's, so text is placed exactly where the canvas measured it.
class TPrinterCanvas : public TCanvas {
 public:
  void Attach(QPainter* aPainter) {
    FPainter = aPainter;
    FRegion.reset();
    FSaved.clear();
    FClipApplied = false;
    FRawFontKnown = false;
    FQtFontKnown = false;
  }

  void FillRect(const TRect& r) override {
    QPainter& p = Begin();
    if (Brush()->Style() != bsClear) p.fillRect(QRectOf(r), ToQColor(Brush()->Color()));
  }
  void FrameRect(const TRect& r) override {
    QPainter& p = Begin();
    if (r.Width() <= 0 || r.Height() <= 0) return;
    const QColor c = ToQColor(Brush()->Color());
    p.fillRect(QRect(r.Left, r.Top, r.Width(), 1), c);
    p.fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
    p.fillRect(QRect(r.Left, r.Top, 1, r.Height()), c);
    p.fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), c);
  }
  void Rectangle(Integer x1, Integer y1, Integer x2, Integer y2) override {
    QPainter& p = Begin();
    const QRect q(x1, y1, x2 - x1, y2 - y1);
    if (Brush()->Style() != bsClear) p.fillRect(q, ToQColor(Brush()->Color()));
    if (PenVisible()) {
      p.setPen(QtPen());
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(x1 + 0.5, y1 + 0.5, x2 - x1 - 1, y2 - y1 - 1));
    }
  }
  void LineTo(Integer x, Integer y) override {
    QPainter& p = Begin();
    const TPoint from = PenPos();
    TCanvas::MoveTo(x, y);
    if (!PenVisible()) return;
    p.setPen(QtPen());
    p.drawLine(QPointF(from.X + 0.5, from.Y + 0.5), QPointF(x + 0.5, y + 0.5));
  }
  void Polyline(const std::vector<TPoint>& points) override {
    QPainter& p = Begin();
    if (points.size() < 2 || !PenVisible()) return;
    QPolygonF poly;
    for (const TPoint& pt : points) poly << QPointF(pt.X + 0.5, pt.Y + 0.5);
    p.setPen(QtPen());
    p.drawPolyline(poly);
  }
  void Polygon(const std::vector<TPoint>& points) override {
    QPainter& p = Begin();
    if (points.size() < 2) return;
    QPolygonF poly;
    for (const TPoint& pt : points) poly << QPointF(pt.X + 0.5, pt.Y + 0.5);
    p.setPen(PenVisible() ? QtPen() : QPen(Qt::NoPen));
    p.setBrush(Brush()->Style() != bsClear ? QBrush(ToQColor(Brush()->Color())) : QBrush(Qt::NoBrush));
    p.drawPolygon(poly);
  }
  void Ellipse(Integer x1, Integer y1, Integer x2, Integer y2) override {
    QPainter& p = Begin();
    p.setPen(PenVisible() ? QtPen() : QPen(Qt::NoPen));
    p.setBrush(Brush()->Style() != bsClear ? QBrush(ToQColor(Brush()->Color())) : QBrush(Qt::NoBrush));
    p.drawEllipse(QRectF(x1 + 0.5, y1 + 0.5, x2 - x1 - 1, y2 - y1 - 1));
  }
  void RoundRect(Integer x1, Integer y1, Integer x2, Integer y2, Integer cw, Integer ch) override {
    QPainter& p = Begin();
    p.setPen(PenVisible() ? QtPen() : QPen(Qt::NoPen));
    p.setBrush(Brush()->Style() != bsClear ? QBrush(ToQColor(Brush()->Color())) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(QRectF(x1 + 0.5, y1 + 0.5, x2 - x1 - 1, y2 - y1 - 1), cw / 2.0, ch / 2.0);
  }
  void Arc(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4) override {
    QPainter& p = Begin();
    if (!PenVisible()) return;
    const QRectF box(x1, y1, x2 - x1, y2 - y1);
    const QPointF c = box.center();
    const double a1 = std::atan2(c.y() - y3, x3 - c.x()) * 180 / std::numbers::pi;
    double a2 = std::atan2(c.y() - y4, x4 - c.x()) * 180 / std::numbers::pi;
    double span = a2 - a1;
    if (span <= 0) span += 360;
    p.setPen(QtPen());
    p.drawArc(box, static_cast<int>(a1 * 16), static_cast<int>(span * 16));
  }
  void DrawFocusRect(const TRect& r) override {
    QPainter& p = Begin();
    QPen pen(Qt::black);
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(r.Left + 0.5, r.Top + 0.5, r.Width() - 1, r.Height() - 1));
  }
  // A page has no pixels to read or flood.
  TColor Pixels(Integer, Integer) override {
    Painter();
    return CLR_INVALID;
  }
  void SetPixels(Integer x, Integer y, TColor color) override { Begin().fillRect(QRect(x, y, 1, 1), ToQColor(color)); }
  void FloodFill(Integer, Integer, TColor, TFillStyle) override { Painter(); }

  void TextOut(Integer x, Integer y, const AnsiString& text) override {
    TextOutW(x, y, rtl::Utf8ToWide(text));
  }
  void TextRect(const TRect& r, Integer x, Integer y, const AnsiString& text) override {
    QPainter& p = Begin();
    p.save();
    p.setClipRect(QRectOf(r), Qt::IntersectClip);
    if (Brush()->Style() != bsClear) p.fillRect(QRectOf(r), ToQColor(Brush()->Color()));
    DrawText16(p, x, y, rtl::Utf8ToWide(text), false);
    p.restore();
  }
  void TextOutW(Integer x, Integer y, const WideString& text) override {
    QPainter& p = Begin();
    const Integer width = DrawText16(p, x, y, text, Brush()->Style() != bsClear);
    TCanvas::MoveTo(x + width, y);
  }
  // The line's words as one run of glyphs: each text item costs the page
  // its own state, font selection and text object, far more than its
  // glyphs.
  void TextOutWords(Integer y, const std::vector<TPlacedText>& texts) override {
    if (texts.empty()) return;
    Painter();
    const bool opaque = Brush()->Style() != bsClear;
    std::vector<std::vector<TTextCharacter>> chars(texts.size());
    std::vector<std::vector<Integer>> lefts(texts.size());
    std::vector<Integer> widths(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) widths[i] = Measure(texts[i].Text, chars[i], lefts[i]);
    const QFont& font = QtFont();
    const Integer baseline = GetTextMetrics().Ascent;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    bool whole = true;
    for (size_t i = 0; i < texts.size() && whole; ++i)
      whole = GlyphsOf(*FPainter, font, static_cast<qreal>(texts[i].X), texts[i].Text, chars[i], lefts[i], glyphs,
                       positions);
    // What the words will cover, when it is known: their glyphs' ink and
    // the boxes an opaque brush fills.
    const Integer height = opaque ? TCanvas::TextExtentW(u"x").cy : 0;
    QRectF ink;
    if (whole) {
      ink = InkOf(glyphs, positions).translated(0, y + baseline);
      if (opaque)
        for (size_t i = 0; i < texts.size(); ++i) ink |= QRectF(texts[i].X, y, widths[i], height);
    }
    QPainter& p = Begin(whole ? &ink : nullptr);
    if (opaque)
      for (size_t i = 0; i < texts.size(); ++i)
        p.fillRect(QRect(texts[i].X, y, widths[i], height), ToQColor(Brush()->Color()));
    p.setFont(font);
    p.setPen(ToQColor(Font()->Color()));
    if (whole) {
      DrawGlyphs(p, QPointF(0, y + baseline), glyphs, positions);
    } else {
      // Drawn text by text, as the calls one by one would: a text with a
      // character the face lacks goes character by character.
      for (size_t i = 0; i < texts.size(); ++i)
        DrawPlaced(p, font, QPointF(texts[i].X, y + baseline), texts[i].Text, chars[i], lefts[i]);
    }
    TCanvas::MoveTo(texts.back().X + widths.back(), y);
  }

  Integer SaveDC() override {
    Painter();
    FSaved.push_back(FRegion);
    return static_cast<Integer>(FSaved.size());
  }
  bool RestoreDC(Integer level) override {
    Painter();
    const Integer count = static_cast<Integer>(FSaved.size());
    const Integer target = level < 0 ? count + level + 1 : level;
    if (target < 1 || target > count) return false;
    FRegion = FSaved[static_cast<size_t>(target - 1)];
    FSaved.resize(static_cast<size_t>(target - 1));
    return true;
  }
  void IntersectClipRect(const TRect& r) override {
    QPainter& p = Painter();
    const QRegion area = FRegion ? *FRegion : QRegion(PageRect(p));
    FRegion = area & QRegion(QRectOf(r));
  }
  void ExcludeClipRect(const TRect& r) override {
    QPainter& p = Painter();
    const QRegion area = FRegion ? *FRegion : QRegion(PageRect(p));
    FRegion = area - QRegion(QRectOf(r));
  }
  void SelectClipRegion(const TRegion* region) override {
    Painter();
    if (!region) {
      FRegion.reset();
      return;
    }
    QRegion q;
    for (const TRect& b : region->Rects()) q += QRectOf(b);
    FRegion = q;
  }

  void Draw(Integer x, Integer y, TGraphic* graphic) override {
    if (!graphic || graphic->Empty()) return;
    StretchDraw(TRect{x, y, x + graphic->Width(), y + graphic->Height()}, graphic);
  }
  void StretchDraw(const TRect& r, TGraphic* graphic) override {
    QPainter& p = Begin();
    if (!graphic || graphic->Empty()) return;
    const QImage shown = graphic->Shown();
    if (!shown.isNull()) p.drawImage(QRectOf(r), shown);
  }
  void TileDraw(const TRect& r, Integer originX, Integer originY, TGraphic* graphic) override {
    TileDrawEach(r, originX, originY, graphic);
  }
  void BlitFrom(const TRect& dest, TCanvas* source, const TRect& sourceRect, Cardinal, TColor transparent) override {
    DrawPart(Begin(), dest, source, sourceRect, transparent);
  }
  void BrushCopy(const TRect& dest, TBitmap* source, const TRect& sourceRect, TColor) override {
    BlitFrom(dest, source ? source->Canvas() : nullptr, sourceRect, 0x00CC0020, clNone);
  }
  // The painter takes the canvas's clip first and keeps it: only the
  // opacity is the picture's own, put back at once. (A saved painter state
  // around a drawing that applies the clip would take the applied clip
  // back with it while the canvas believed it in force.)
  void AlphaBlendFrom(const TRect& dest, TCanvas* source, const TRect& sourceRect, Byte alpha) override {
    QPainter& p = Begin();
    struct OpacityScope {
      QPainter& Painter;
      const qreal Kept;
      ~OpacityScope() { Painter.setOpacity(Kept); }
    } opacity{p, p.opacity()};
    p.setOpacity(alpha / 255.0);
    DrawPart(p, dest, source, sourceRect, clNone);
  }
  void DrawThemePart(const char*, Integer, Integer, const TRect&, const TRect*) override { Painter(); }

 private:
  // Part of a source canvas's pixels stretched onto dest, those of the
  // transparent colour (clNone: none) left out.
  static void DrawPart(QPainter& p, const TRect& dest, TCanvas* source, const TRect& sourceRect, TColor transparent) {
    if (!source || !source->Surface() || !source->Surface()->image) return;
    const TCanvasSurface& s = *source->Surface();
    QImage part = s.image->copy(QRectOf(sourceRect).translated(s.origin));
    if (transparent != clNone) {
      part = part.convertToFormat(QImage::Format_ARGB32);
      const QRgb key = ToQColor(transparent).rgb() & 0xFFFFFF;
      for (int yy = 0; yy < part.height(); ++yy) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(yy));
        for (int xx = 0; xx < part.width(); ++xx)
          if ((line[xx] & 0xFFFFFF) == key) line[xx] = 0;
      }
    }
    p.drawImage(QRectOf(dest), part);
  }
  static QRect QRectOf(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
  static QRect PageRect(QPainter& p) { return QRect(0, 0, p.device()->width(), p.device()->height()); }

  // The painter, for what draws nothing (clipping, questions): raises as a
  // canvas without a surface does outside a document, and leaves the clip
  // to the next drawing.
  QPainter& Painter() {
    if (!FPainter) throw rtl::EInvalidOperation("Canvas does not allow drawing");
    return *FPainter;
  }
  // The painter with the canvas's clipping; raises as Painter does.
  // The clip goes to the painter only when it changed: the paged device
  // writes every clip it is given into the page, once per word otherwise.
  // aInk, when given, is all that the drawing covers: a clip that cuts
  // none of it changes nothing on the page, so the drawing goes unclipped
  // (or under whatever clip the page has that cuts none of it either), and
  // lines of text each clipped to their own box write no clip at all.
  QPainter& Begin(const QRectF* aInk = nullptr) {
    Painter();
    if (aInk && (!FClipApplied || FAppliedRegion != FRegion) && Holds(FRegion, *aInk)) {
      if (!FClipApplied || !Holds(FAppliedRegion, *aInk)) {
        FPainter->setClipping(false);
        FAppliedRegion.reset();
        FClipApplied = true;
      }
    } else if (!FClipApplied || FAppliedRegion != FRegion) {
      if (FRegion) {
        FPainter->setClipRegion(*FRegion);
      } else {
        FPainter->setClipping(false);
      }
      FAppliedRegion = FRegion;
      FClipApplied = true;
    }
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return *FPainter;
  }
  // Whether a clip (none: the whole page) leaves all of aInk.
  static bool Holds(const std::optional<QRegion>& aClip, const QRectF& aInk) {
    if (!aClip) return true;
    const QRect covered = aInk.toAlignedRect();
    if (aClip->rectCount() == 1) return aClip->boundingRect().contains(covered);
    return QRegion(covered).subtracted(*aClip).isEmpty();
  }
  // The ink of glyphs of the last font at their places on the baseline.
  QRectF InkOf(const QList<quint32>& aGlyphs, const QList<QPointF>& aPositions) {
    QRectF ink;
    for (qsizetype i = 0; i < aGlyphs.size(); ++i) {
      auto known = FInk.constFind(aGlyphs[i]);
      if (known == FInk.constEnd()) known = FInk.insert(aGlyphs[i], FRawFont.boundingRect(aGlyphs[i]));
      if (!known->isEmpty()) ink |= known->translated(aPositions[i]);
    }
    return ink;
  }
  bool PenVisible() { return Pen()->Style() != psClear && Pen()->Mode() != pmNop; }
  QPen QtPen() {
    QPen pen(Pen()->Mode() == pmWhite ? QColor(Qt::white)
                                      : Pen()->Mode() == pmBlack ? QColor(Qt::black) : ToQColor(Pen()->Color()));
    pen.setWidth(std::max<Integer>(1, Pen()->Width()));
    switch (Pen()->Style()) {
      case psDash: pen.setStyle(Qt::DashLine); break;
      case psDot: pen.setStyle(Qt::DotLine); break;
      case psDashDot: pen.setStyle(Qt::DashDotLine); break;
      case psDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
      default: pen.setStyle(Qt::SolidLine); break;
    }
    pen.setCapStyle(Qt::FlatCap);
    return pen;
  }
  // Each character at the advance the canvas measures for it alone, as
  // the screen places it; answers the width covered.
  Integer Measure(const WideString& text, std::vector<TTextCharacter>& aChars, std::vector<Integer>& aLefts) {
    aChars = SplitTextCharacters(text);
    aLefts.clear();
    aLefts.reserve(aChars.size());
    Integer width = 0;
    for (const TTextCharacter& c : aChars) {
      aLefts.push_back(width);
      width += TCanvas::TextExtentW(text.substr(c.Index, c.Length)).cx;
    }
    return width;
  }
  Integer DrawText16(QPainter& p, Integer x, Integer y, const WideString& text, bool aOpaque) {
    std::vector<TTextCharacter> chars;
    std::vector<Integer> lefts;
    const Integer width = Measure(text, chars, lefts);
    const QFont& font = QtFont();
    const Integer height = TCanvas::TextExtentW(u"x").cy;
    if (aOpaque) p.fillRect(QRect(x, y, width, height), ToQColor(Brush()->Color()));
    p.setFont(font);
    p.setPen(ToQColor(Font()->Color()));
    DrawPlaced(p, font, QPointF(x, y + GetTextMetrics().Ascent), text, chars, lefts);
    return width;
  }
  // The canvas font as Qt's, kept while the canvas font asks for the same.
  const QFont& QtFont() {
    const TFont& f = *Font();
    if (!FQtFontKnown || FQtFontName != f.Name() || FQtFontHeight != f.Height() || FQtFontStyle != f.Style() ||
        FQtFontPitch != f.Pitch()) {
      FQtFont = ToQFont(f);
      FQtFontName = f.Name();
      FQtFontHeight = f.Height();
      FQtFontStyle = f.Style();
      FQtFontPitch = f.Pitch();
      FQtFontKnown = true;
    }
    return FQtFont;
  }
  // One text with its baseline's left end at aBaseline.
  void DrawPlaced(QPainter& p, const QFont& aFont, QPointF aBaseline, const WideString& aText,
                  const std::vector<TTextCharacter>& aChars, const std::vector<Integer>& aLefts) {
    QList<quint32> glyphs;
    QList<QPointF> positions;
    if (GlyphsOf(p, aFont, 0, aText, aChars, aLefts, glyphs, positions)) {
      DrawGlyphs(p, aBaseline, glyphs, positions);
      return;
    }
    for (size_t i = 0; i < aChars.size(); ++i) {
      const char16_t* units = aText.data() + aChars[i].Index;
      if (IsBlank(aChars[i], units)) continue;
      p.drawText(aBaseline + QPointF(aLefts[i], 0), QString::fromUtf16(units, static_cast<qsizetype>(aChars[i].Length)));
    }
  }
  static bool IsBlank(const TTextCharacter& aChar, const char16_t* aUnits) {
    return aChar.Length == 1 && (aUnits[0] == u' ' || aUnits[0] == u'\t');
  }
  // The glyphs of a text's characters at their measured places, aLeft to
  // the right, added to aGlyphs and aPositions: the same page as a text
  // item per character, a fraction of the file and of the time. False
  // when a character is not one unit with a glyph of the font's own:
  // those go one by one, so that the painter shapes them and finds a font
  // that has them.
  bool GlyphsOf(QPainter& p, const QFont& aFont, qreal aLeft, const WideString& aText,
                const std::vector<TTextCharacter>& aChars, const std::vector<Integer>& aLefts,
                QList<quint32>& aGlyphs, QList<QPointF>& aPositions) {
    if (!FRawFontKnown || FRawFontFor != aFont) {
      // Resolved for the paged device, as the painter resolves the font
      // it draws with.
      FRawFont = QRawFont::fromFont(QFont(aFont, p.device()));
      FInk.clear();
      FRawFontFor = aFont;
      FRawFontKnown = true;
    }
    if (!FRawFont.isValid()) return false;
    aGlyphs.reserve(aGlyphs.size() + static_cast<qsizetype>(aChars.size()));
    aPositions.reserve(aPositions.size() + static_cast<qsizetype>(aChars.size()));
    for (size_t i = 0; i < aChars.size(); ++i) {
      const char16_t* units = aText.data() + aChars[i].Index;
      if (IsBlank(aChars[i], units)) continue;
      if (aChars[i].Length != 1 || QChar::isSurrogate(units[0])) return false;
      const QChar c(units[0]);
      quint32 glyph = 0;
      int count = 1;
      if (!FRawFont.glyphIndexesForChars(&c, 1, &glyph, &count) || count != 1 || glyph == 0) return false;
      aGlyphs.push_back(glyph);
      aPositions.push_back(QPointF(aLeft + aLefts[i], 0));
    }
    return true;
  }
  void DrawGlyphs(QPainter& p, QPointF aBaseline, const QList<quint32>& aGlyphs, const QList<QPointF>& aPositions) {
    if (aGlyphs.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(FRawFont);
    run.setGlyphIndexes(aGlyphs);
    run.setPositions(aPositions);
    p.drawGlyphRun(aBaseline, run);
  }

  QPainter* FPainter = nullptr;  // the printer's, while printing
  std::optional<QRegion> FRegion;
  std::optional<QRegion> FAppliedRegion;  // what the painter clips to now
  bool FClipApplied = false;
  QRawFont FRawFont;  // the last font's glyphs, for FRawFontFor
  QFont FRawFontFor;
  bool FRawFontKnown = false;
  QHash<quint32, QRectF> FInk;  // the ink of FRawFont's glyphs, as asked for
  QFont FQtFont;  // the canvas font's, for the name, height, style and pitch below
  AnsiString FQtFontName;
  Integer FQtFontHeight = 0;
  TFontStyles FQtFontStyle;
  TFontPitch FQtFontPitch = fpDefault;
  bool FQtFontKnown = false;
  std::vector<std::optional<QRegion>> FSaved;
};

std::unique_ptr<TPrinter>& ProcessPrinter() {
  static std::unique_ptr<TPrinter> printer;
  return printer;
}

}  // namespace

struct TPrinter::TTarget {
  enum { Default, Pdf } Kind = Default;
  AnsiString FileName;
  double WidthMm = 0, HeightMm = 0;
  Integer Dpi = 0;
  // The process's printer is a static that goes after Qt's own at exit, so
  // it keeps the printer's name rather than Qt's record of it: a record
  // freed then frees Qt's shared empty one a second time.
  AnsiString PrinterName;
  // As chosen in a print dialog: a printer's paper (0 x 0: its default),
  // the orientation of either target, the copies of a printer.
  double PaperWidthMm = 0, PaperHeightMm = 0;
  bool Landscape = false;
  Integer Copies = 1;

  QPrinterInfo Info() const { return QPrinterInfo::printerInfo(QString::fromStdString(PrinterName)); }
  // A printer aimed at this target, its page set up.
  void SetUp(QPrinter& aPrinter) const {
    if (PaperWidthMm > 0 && PaperHeightMm > 0)
      aPrinter.setPageSize(QPageSize(QSizeF(PaperWidthMm, PaperHeightMm), QPageSize::Millimeter));
    aPrinter.setPageOrientation(Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    aPrinter.setCopyCount(Copies);
  }
};

// The paged device and the painter on it for one document.
class TPrinter::TDevice {
 public:
  explicit TDevice(const TTarget& aTarget, const AnsiString& aTitle) {
    if (aTarget.Kind == TTarget::Pdf) {
      auto writer = std::make_unique<QPdfWriter>(QString::fromStdString(aTarget.FileName));
      writer->setResolution(aTarget.Dpi);
      writer->setPageLayout(QPageLayout(QPageSize(QSizeF(aTarget.WidthMm, aTarget.HeightMm), QPageSize::Millimeter),
                                        aTarget.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
      writer->setTitle(QString::fromStdString(aTitle));
      writer->setCreator(QStringLiteral("Tolvane"));
      Device = std::move(writer);
      FileName = aTarget.FileName;
    } else {
      auto printer = std::make_unique<QPrinter>(aTarget.Info(), QPrinter::HighResolution);
      aTarget.SetUp(*printer);
      printer->setDocName(QString::fromStdString(aTitle));
      Printer = printer.get();
      Device = std::move(printer);
    }
  }
  std::unique_ptr<QPagedPaintDevice> Device;
  QPrinter* Printer = nullptr;  // Device, when it is a printer
  AnsiString FileName;          // of a PDF
  QPainter Painter;
};

TPrinter::TPrinter() : FCanvas(std::make_unique<TPrinterCanvas>()) { SetDefaultPrinterTarget(); }

TPrinter::~TPrinter() {
  if (FPrinting) Abort();
}

void TPrinter::CheckNotPrinting() const {
  if (FPrinting) throw EPrinter("Printing in progress");
}

void TPrinter::SetDefaultPrinterTarget() {
  CheckNotPrinting();
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) {
    FTarget.reset();
  } else {
    FTarget = std::make_unique<TTarget>();
    FTarget->PrinterName = info.printerName().toStdString();
  }
  ReadMetrics();
}

void TPrinter::SetPdfTarget(const AnsiString& aFileName, double aWidthMm, double aHeightMm, Integer aDpi) {
  CheckNotPrinting();
  if (aWidthMm <= 0 || aHeightMm <= 0 || aDpi <= 0) throw EPrinter("Printer selected is not valid");
  FTarget = std::make_unique<TTarget>();
  FTarget->Kind = TTarget::Pdf;
  FTarget->FileName = aFileName;
  FTarget->WidthMm = aWidthMm;
  FTarget->HeightMm = aHeightMm;
  FTarget->Dpi = aDpi;
  ReadMetrics();
}

void TPrinter::SetNoTarget() {
  CheckNotPrinting();
  FTarget.reset();
  ReadMetrics();
}

bool TPrinter::HasTarget() const { return FTarget != nullptr; }

AnsiString TPrinter::TargetName() const {
  if (!FTarget) return {};
  if (FTarget->Kind == TTarget::Pdf) return FTarget->FileName;
  return FTarget->PrinterName;
}

TPrinter::TSetup TPrinter::Setup() const {
  TSetup setup;
  if (!FTarget) return setup;
  setup.Landscape = FTarget->Landscape;
  if (FTarget->Kind == TTarget::Pdf) {
    setup.FileName = FTarget->FileName;
    setup.PaperWidthMm = FTarget->WidthMm;
    setup.PaperHeightMm = FTarget->HeightMm;
  } else {
    setup.PrinterName = FTarget->PrinterName;
    setup.PaperWidthMm = FTarget->PaperWidthMm;
    setup.PaperHeightMm = FTarget->PaperHeightMm;
    setup.Copies = FTarget->Copies;
  }
  return setup;
}

void TPrinter::SetSetup(const TSetup& aSetup) {
  CheckNotPrinting();
  auto target = std::make_unique<TTarget>();
  target->Landscape = aSetup.Landscape;
  if (!aSetup.FileName.empty()) {
    // A file has no paper of its own: A4 unless one was chosen.
    const bool paper = aSetup.PaperWidthMm > 0 && aSetup.PaperHeightMm > 0;
    target->Kind = TTarget::Pdf;
    target->FileName = aSetup.FileName;
    target->WidthMm = paper ? aSetup.PaperWidthMm : kFilePaperWidthMm;
    target->HeightMm = paper ? aSetup.PaperHeightMm : kFilePaperHeightMm;
    target->Dpi = kFilePixelsPerInch;
  } else {
    const QPrinterInfo info = aSetup.PrinterName.empty()
                                  ? QPrinterInfo()
                                  : QPrinterInfo::printerInfo(QString::fromStdString(aSetup.PrinterName));
    if (info.isNull()) throw EPrinter("Printer selected is not valid");
    target->PrinterName = info.printerName().toStdString();
    target->PaperWidthMm = aSetup.PaperWidthMm;
    target->PaperHeightMm = aSetup.PaperHeightMm;
    target->Copies = std::max<Integer>(1, aSetup.Copies);
  }
  FTarget = std::move(target);
  ReadMetrics();
}

void TPrinter::ReadMetrics() {
  FPageWidth = FPageHeight = FXPixelsPerInch = FYPixelsPerInch = 0;
  if (FTarget && FTarget->Kind == TTarget::Pdf) {
    // As the writer lays the page out (it opens no file before painting).
    TDevice device(*FTarget, Title);
    FPageWidth = device.Device->width();
    FPageHeight = device.Device->height();
    FXPixelsPerInch = device.Device->logicalDpiX();
    FYPixelsPerInch = device.Device->logicalDpiY();
  } else if (FTarget) {
    QPrinter printer(FTarget->Info(), QPrinter::HighResolution);
    FTarget->SetUp(printer);
    FPageWidth = printer.width();
    FPageHeight = printer.height();
    FXPixelsPerInch = printer.logicalDpiX();
    FYPixelsPerInch = printer.logicalDpiY();
  }
  FCanvas->Font()->SetPixelsPerInch(FYPixelsPerInch > 0 ? FYPixelsPerInch : 96);
}

TCanvas* TPrinter::Canvas() { return FCanvas.get(); }

void TPrinter::BeginDoc() {
  CheckNotPrinting();
  if (!FTarget) throw EPrinter("Printer selected is not valid");
  auto device = std::make_unique<TDevice>(*FTarget, Title);
  if (!device->Painter.begin(device->Device.get())) {
    const AnsiString name = TargetName();
    throw EPrinter("Cannot print to " + name);
  }
  // The page's pixels as the device has them.
  FPageWidth = device->Device->width();
  FPageHeight = device->Device->height();
  FXPixelsPerInch = device->Device->logicalDpiX();
  FYPixelsPerInch = device->Device->logicalDpiY();
  FDevice = std::move(device);
  FPrinting = true;
  FAborted = false;
  FPageNumber = 1;
  FCanvas->Font()->SetPixelsPerInch(FYPixelsPerInch);
  static_cast<TPrinterCanvas*>(FCanvas.get())->Attach(&FDevice->Painter);
}

void TPrinter::NewPage() {
  if (!FPrinting) throw EPrinter("Printer is not currently printing");
  static_cast<TPrinterCanvas*>(FCanvas.get())->Attach(&FDevice->Painter);
  FDevice->Device->newPage();
  ++FPageNumber;
}

void TPrinter::EndDoc() {
  if (!FPrinting) throw EPrinter("Printer is not currently printing");
  static_cast<TPrinterCanvas*>(FCanvas.get())->Attach(nullptr);
  FDevice->Painter.end();
  FDevice.reset();
  FPrinting = false;
  FPageNumber = 0;
}

void TPrinter::Abort() {
  if (!FPrinting) throw EPrinter("Printer is not currently printing");
  static_cast<TPrinterCanvas*>(FCanvas.get())->Attach(nullptr);
  if (FDevice->Printer) FDevice->Printer->abort();
  FDevice->Painter.end();
  const AnsiString file = FDevice->FileName;
  FDevice.reset();
  if (!file.empty()) QFile::remove(QString::fromStdString(file));
  FPrinting = false;
  FAborted = true;
  FPageNumber = 0;
}

TPrinter* Printer() {
  std::unique_ptr<TPrinter>& printer = ProcessPrinter();
  if (!printer) printer = std::make_unique<TPrinter>();
  return printer.get();
}

std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> aPrinter) {
  std::unique_ptr<TPrinter> old = std::move(ProcessPrinter());
  ProcessPrinter() = std::move(aPrinter);
  return old;
}

}  // namespace vcl
