/*
 * Turns the bytes of a Windows or enhanced metafile into drawing on a QPainter. Read checks the
 * header, works out the frame and the size in pixels, and keeps a copy of the bytes; Play walks
 * those bytes afresh on each call. WalkWmf and WalkEmf cut them into whole records, and PlayWmf
 * and PlayEmf pick fields out of each record by byte offset and pass them to one Player. The
 * Player holds the mapping, pen, brush, font and text settings that earlier records set and later
 * ones draw with, so records must run in file order.
 */
#include "vcl/MetafilePlayer.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>

#include "rtl/CodePages.h"
#include "vcl/Graphics.h"
#include "vcl/QtCanvas.h"

namespace vcl {

namespace {

// --- Reading ---

// Little-endian values inside one record; what lies past its end reads 0,
// and callers check Has before trusting a count.
struct Span {
  // Borrowed, not owned: the bytes must outlive the span and each span cut from it.
  const Byte* p = nullptr;
  size_t n = 0;
  // Compares by subtraction, so a huge offset or length from the file cannot wrap around. With n =
  // 10, at = 8 and len = 2 fits, while len = 3 fails because only 2 bytes remain.
  bool Has(size_t at, size_t len) const { return at <= n && len <= n - at; }
  // Assembled byte by byte, so neither the host's byte order nor an odd address matters.
  uint16_t U16(size_t at) const { return Has(at, 2) ? static_cast<uint16_t>(p[at] | (p[at + 1] << 8)) : 0; }
  int16_t S16(size_t at) const { return static_cast<int16_t>(U16(at)); }
  uint32_t U32(size_t at) const {
    return Has(at, 4) ? static_cast<uint32_t>(p[at]) | (static_cast<uint32_t>(p[at + 1]) << 8) |
                            (static_cast<uint32_t>(p[at + 2]) << 16) | (static_cast<uint32_t>(p[at + 3]) << 24)
                      : 0;
  }
  int32_t S32(size_t at) const { return static_cast<int32_t>(U32(at)); }
  Byte U8(size_t at) const { return Has(at, 1) ? p[at] : 0; }
};

// The first four bytes of a placeable file. Read and Play both test for it, and both must agree on
// which kind of file they hold.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr size_t kPlaceableSize = 22;
// Nine 16-bit words, the same count that WmfLayoutOf demands in the header's own size field.
constexpr size_t kWmfHeaderSize = 18;
// Reaches just past the last header field Read uses, the four bytes at offset 84.
constexpr size_t kEmfHeaderMin = 88;

// Map modes.
constexpr int kMmText = 1, kMmLoMetric = 2, kMmHiMetric = 3, kMmLoEnglish = 4, kMmHiEnglish = 5, kMmTwips = 6,
              kMmIsotropic = 7, kMmAnisotropic = 8;

// Millimetres per logical unit of the fixed-scale modes (y grows upwards).
double MillimetresPerUnit(int mode) {
  // 0 means that the mode has no fixed scale, which callers test with mm > 0. For twips, 1440
  // units make 25.4 mm, one inch.
  switch (mode) {
    case kMmLoMetric: return 0.1;
    case kMmHiMetric: return 0.01;
    case kMmLoEnglish: return 0.254;
    case kMmHiEnglish: return 0.0254;
    case kMmTwips: return 25.4 / 1440;
    default: return 0;
  }
}

// Red sits in the low byte, the reverse of the usual RGB hex notation: 0x000080FF gives red 255,
// green 128, blue 0.
QColor ColorOf(uint32_t colorRef) {
  // The high byte only says how a palette device would pick the colour.
  return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

// The code page of a font's character set, for 8-bit text.
Integer CodePageOfCharset(int charset) {
  // Character sets not listed, among them 0, decode as Western European 1252. The double-byte
  // pages 932, 936, 949 and 950 can give fewer characters than bytes, which the text records have
  // to allow for.
  switch (charset) {
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return 1252;
  }
}

// --- Objects and state ---

constexpr int kPsSolid = 0, kPsDash = 1, kPsDot = 2, kPsDashDot = 3, kPsDashDotDot = 4, kPsNull = 5;
// LogBrush folds other brush styles into solid, so Fill has just these three to handle.
constexpr int kBsSolid = 0, kBsNull = 1, kBsHatched = 2;
constexpr int kTransparent = 1, kOpaque = 2;
constexpr int kAlternate = 1;
// The values overlap: centre (6) contains the right bit (2), and baseline (24) contains the bottom
// bit (8). Tests must therefore compare the whole value, and look for centre and baseline first.
constexpr uint32_t kTaUpdateCp = 1, kTaRight = 2, kTaCenter = 6, kTaBottom = 8, kTaBaseline = 24;
constexpr uint32_t kEtoOpaque = 2, kEtoClipped = 4;

// The defaults describe a solid black line of one pixel, used until a record selects another pen.
struct Pen {
  int style = kPsSolid;
  double width = 0;  // logical units; 0 is one pixel
  // A cosmetic pen stays one pixel wide at any scale; PenWidth then ignores width.
  bool cosmetic = true;
  QColor color = Qt::black;
  Qt::PenCapStyle cap = Qt::RoundCap;
  Qt::PenJoinStyle join = Qt::RoundJoin;
};

// The default is solid white, so a figure drawn before any brush is selected is filled.
struct Brush {
  int style = kBsSolid;
  QColor color = Qt::white;
  // Index into the pattern table in Fill, 0 to 5.
  int hatch = 0;
};

struct Font {
  // The sign is kept up to TFont: as in Windows fonts, a negative height measures the characters
  // and a positive one the whole cell.
  double height = 0;  // logical; 0 asks for the default size
  int escapement = 0;  // tenths of a degree, counter-clockwise
  int weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  // Also picks the code page that decodes 8-bit text drawn with this font.
  int charset = 0;
  QString face;
};

// Other stands for an object that is not drawn with but still takes its place in the object table.
enum class Kind { Pen, Brush, Font, Other };

// An entry in a metafile's object table. Of the three parts, only the one that kind names is
// meaningful; Select copies that one.
struct Object {
  Kind kind = Kind::Other;
  Pen pen;
  Brush brush;
  Font font;
};

// All that a save keeps and a restore brings back. Pen, brush and font are held as copies, so
// deleting an object from the table leaves the one in use unchanged.
struct State {
  int mapMode = kMmText;
  // Extents of 1 by 1 on both sides give a scale of one until the file or Play sets others.
  QPointF winOrg{0, 0}, winExt{1, 1}, vpOrg{0, 0}, vpExt{1, 1};
  Pen pen;
  Brush brush;
  Font font;
  QColor textColor = Qt::black, bkColor = Qt::white;
  int bkMode = kOpaque;
  int polyFill = kAlternate;
  uint32_t textAlign = 0;
  // Kept in logical units, so when the mapping changes, the same position lands at another pixel.
  QPointF pos{0, 0};  // logical
};

// Saved states past this depth are not kept: a file of nothing but saves
// must not grow without end.
constexpr size_t kMaxSaved = 1024;

// --- Bitmaps ---

// bmi: the bitmap's header and colours; bits: its pixels, or nothing when
// they follow the colours in bmi (a Windows metafile's packed bitmap).
QImage DecodeDib(Span bmi, std::optional<Span> pixels) {
  // The header's own size tells its kind: 12 bytes is the old form with 16-bit sizes, 40 to 124
  // the later ones. A failure of any kind gives a null image, which Player::Bitmap ignores.
  const uint32_t headerSize = bmi.U32(0);
  int64_t width = 0, height = 0;
  int bitCount = 0;
  uint32_t compression = 0, colours = 0;
  size_t tableBytes = 0;
  if (headerSize == 12) {
    width = bmi.U16(4);
    height = bmi.S16(6);
    bitCount = bmi.U16(10);
    // The old header has three bytes per colour and always a full table: 8 bits give 256 * 3 = 768
    // bytes.
    tableBytes = bitCount <= 8 ? (size_t{1} << bitCount) * 3 : 0;
  } else if (headerSize >= 40 && headerSize <= 124) {
    width = bmi.S32(4);
    height = bmi.S32(8);
    bitCount = bmi.U16(14);
    compression = bmi.U32(16);
    colours = bmi.U32(32);
    // No indexed bitmap needs more than 256 colours, and the limit keeps the table size below
    // small.
    if (colours > 256) return {};
    // A count of 0 means the full table for the depth: 4 bits give 16 entries of 4 bytes, 64 in
    // all, and 24 bits give none.
    tableBytes = size_t{colours ? colours : (bitCount <= 8 ? 1u << bitCount : 0u)} * 4;
    // With the 40-byte header the masks follow it; the longer headers contain them, so nothing is
    // added there.
    if (compression == 3 && headerSize == 40) tableBytes += 12;  // the three channel masks
  } else {
    return {};
  }
  if (width <= 0 || height == 0 || (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 &&
                                    bitCount != 24 && bitCount != 32))
    return {};
  // A negative height marks rows stored from the top down; the row count is its absolute value.
  // The 64-bit type holds the negation of even the lowest 32-bit value.
  const int64_t rows = height < 0 ? -height : height;
  // No more pixels than the image readers would allocate for a picture file.
  if (width * rows > int64_t{QImageReader::allocationLimit()} * 1024 * 1024 / 4) return {};
  const size_t infoBytes = headerSize + tableBytes;
  // Must come before the next line, which subtracts infoBytes from the size and would wrap if the
  // header and colours were cut short.
  if (!bmi.Has(0, infoBytes)) return {};
  const Span bits = pixels ? *pixels : Span{bmi.p + infoBytes, bmi.n - infoBytes};
  if (compression == 0 || compression == 3) {
    // Rows are padded to 4 bytes. A 24-bit bitmap 10 pixels wide needs 240 bits: (240 + 31) / 32 *
    // 4 = 32 bytes a row.
    const int64_t stride = (width * bitCount + 31) / 32 * 4;
    if (static_cast<uint64_t>(stride * rows) > bits.n) return {};  // the pixels are not all there
  } else if (compression != 1 && compression != 2) {
    // Compression 1 and 2 are run-length coded, so their size cannot be worked out from width and
    // height and the image reader deals with the data. Other kinds are turned down here.
    return {};
  }
  // The same bitmap as a bitmap file, for the image reader.
  QByteArray file(14, '\0');
  // A bitmap file is this 14-byte header followed by the very bytes a metafile stores. The header
  // needs the two letters, the total size at 2 and the offset of the pixels at 10; 16 colours
  // after a 40-byte header put the pixels at 14 + 40 + 64 = 118.
  file[0] = 'B';
  file[1] = 'M';
  const uint32_t total = static_cast<uint32_t>(14 + infoBytes + bits.n), offset = static_cast<uint32_t>(14 + infoBytes);
  for (int i = 0; i < 4; ++i) {
    file[2 + i] = static_cast<char>((total >> (8 * i)) & 0xFF);
    file[10 + i] = static_cast<char>((offset >> (8 * i)) & 0xFF);
  }
  file.append(reinterpret_cast<const char*>(bmi.p), static_cast<qsizetype>(infoBytes));
  file.append(reinterpret_cast<const char*>(bits.p), static_cast<qsizetype>(bits.n));
  QBuffer buffer(&file);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "bmp");
  QImage image = reader.read();
  return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Maps the operation codes that have a counterpart in QPainter. A code without one gives nullopt,
// and Bitmap then draws nothing.
std::optional<QPainter::CompositionMode> RasterOp(uint32_t rop) {
  switch (rop) {
    case 0x00CC0020: return QPainter::CompositionMode_SourceOver;  // SRCCOPY
    case 0x008800C6: return QPainter::RasterOp_SourceAndDestination;  // SRCAND
    case 0x00EE0086: return QPainter::RasterOp_SourceOrDestination;  // SRCPAINT
    case 0x00660046: return QPainter::RasterOp_SourceXorDestination;  // SRCINVERT
    case 0x00330008: return QPainter::RasterOp_NotSource;  // NOTSRCCOPY
    default: return std::nullopt;
  }
}

// --- Playing ---

class Player {
 public:
  // Divides by the frame's size, which Read guarantees to be above zero. A frame 1000 units wide
  // on a target 200 pixels wide gives kx_ = 0.2.
  Player(QPainter& painter, const QRectF& target, const TMetafilePlayer::Frame& frame)
      : p_(painter), frame_(frame), target_(target) {
    kx_ = target.width() / frame.width;
    ky_ = target.height() / frame.height;
    // Upper bound for pen widths and font heights, tied to the target so that a record cannot ask
    // for absurd sizes. A target of 100 by 50 gives 464. It is at least 64, which keeps the clamps
    // that use it as their upper end valid.
    limit_ = std::max(target.width(), target.height()) * 4 + 64;
  }

  // The reference stays good across Save and Restore, because Restore assigns into the same
  // object.
  State& S() { return s_; }

  // --- Mapping ---
  QPointF Device(double x, double y) const {
    // First half of the mapping: logical units to the units of the file's own device, in which the
    // frame is given.
    const double dx = x - s_.winOrg.x(), dy = y - s_.winOrg.y();
    double sx = 1, sy = 1;
    if (const double mm = MillimetresPerUnit(s_.mapMode); mm > 0) {
      sx = mm * frame_.pixelsPerMmX;
      // Negative because y grows upwards in the fixed-scale modes but downwards on the painter.
      sy = -mm * frame_.pixelsPerMmY;
    } else if (s_.mapMode == kMmIsotropic || s_.mapMode == kMmAnisotropic) {
      // A zero window extent would divide by zero, so the scale falls back to 1. A window of 2000
      // on a viewport of 1000 gives 0.5.
      sx = s_.winExt.x() != 0 ? s_.vpExt.x() / s_.winExt.x() : 1;
      sy = s_.winExt.y() != 0 ? s_.vpExt.y() / s_.winExt.y() : 1;
      if (s_.mapMode == kMmIsotropic) {
        // The isotropic mode uses the smaller of the two scales on both axes, each keeping its own
        // sign so that a mirrored axis stays mirrored.
        const double k = std::min(std::abs(sx), std::abs(sy));
        sx = std::copysign(k, sx);
        sy = std::copysign(k, sy);
      }
    }
    return {s_.vpOrg.x() + dx * sx, s_.vpOrg.y() + dy * sy};
  }
  QPointF Map(double x, double y) const {
    // Second half of the mapping: the frame's corner moves to the target's corner, then the
    // frame's size is stretched to the target's. With the frame at 100, a scale of 0.2 and the
    // target at 10, device 600 becomes 10 + 500 * 0.2 = 110.
    const QPointF d = Device(x, y);
    return {Clamp(target_.left() + (d.x() - frame_.left) * kx_), Clamp(target_.top() + (d.y() - frame_.top) * ky_)};
  }
  // Target pixels per logical unit (with sign).
  double ScaleX() const { return (Device(1, 0).x() - Device(0, 0).x()) * kx_; }
  double ScaleY() const { return (Device(0, 1).y() - Device(0, 0).y()) * ky_; }
  // Logical point of a target point (to keep the current position).
  QPointF Logical(const QPointF& t) const {
    // The inverse of Map under the current mapping. A zero scale has no inverse, so that
    // coordinate becomes 0.
    const QPointF o = Map(0, 0);
    const double sx = ScaleX(), sy = ScaleY();
    return {sx != 0 ? (t.x() - o.x()) / sx : 0, sy != 0 ? (t.y() - o.y()) / sy : 0};
  }
  // Normalized because corners may come in any order, or be swapped by a mirrored axis; drawing
  // code can count on a non-negative width and height.
  QRectF Box(double l, double t, double r, double b) const { return QRectF(Map(l, t), Map(r, b)).normalized(); }

  // --- Objects ---
  void Select(const Object& o) {
    // Copies the object's part into the state, so the table entry may be deleted or replaced
    // afterwards.
    switch (o.kind) {
      case Kind::Pen: s_.pen = o.pen; break;
      case Kind::Brush: s_.brush = o.brush; break;
      case Kind::Font: s_.font = o.font; break;
      case Kind::Other: break;
    }
  }

  void Save() {
    if (saved_.size() < kMaxSaved) saved_.push_back(s_);
  }
  void Restore(int32_t which) {
    // Negative: that many levels back; positive: the state of that save.
    const int64_t n = static_cast<int64_t>(saved_.size());
    // After three saves, -1 gives 3 - 1 = 2, the latest save, and 1 gives 0, the first. A value of
    // 0 gives -1 and is ignored, like any other that names no save.
    const int64_t keep = which < 0 ? n + which : static_cast<int64_t>(which) - 1;
    if (keep < 0 || keep >= n) return;
    s_ = saved_[static_cast<size_t>(keep)];
    // The restored save goes away together with those made after it, so the saves numbered below
    // it remain.
    saved_.resize(static_cast<size_t>(keep));
  }

  // --- Drawing ---
  void Fill(const QPainterPath& path) {
    // Each path reaches this already in target pixels. A null brush leaves the inside of a figure
    // untouched.
    if (s_.brush.style == kBsNull) return;
    p_.setPen(Qt::NoPen);
    if (s_.brush.style == kBsHatched) {
      // The gaps between hatch lines show the background colour in opaque mode and what lies
      // beneath in transparent mode. It must be painted before the lines.
      if (s_.bkMode == kOpaque) p_.fillPath(path, s_.bkColor);
      static const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern,   Qt::FDiagPattern,
                                               Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
      p_.fillPath(path, QBrush(s_.brush.color, hatches[std::clamp(s_.brush.hatch, 0, 5)]));
    } else {
      p_.fillPath(path, s_.brush.color);
    }
  }

  double PenWidth() const {
    // One pixel is the least width, so thin pens stay visible when a large picture is shown small.
    if (s_.pen.cosmetic || s_.pen.width <= 0) return 1;
    // Follows the horizontal scale alone: a pen 20 units wide at 0.2 pixels per unit is 4 pixels
    // wide.
    return std::clamp(s_.pen.width * std::abs(ScaleX()), 1.0, limit_);
  }

  // The pen for an outline whose extent is size: dashes on an outline far
  // larger than the picture are drawn solid, so that their count stays
  // bounded.
  QPen QtPen(const QRectF& extent) const {
    const double w = PenWidth();
    // A line of one pixel gets flat caps so that it does not reach past its end points; wider ones
    // use the pen's own caps.
    QPen pen(s_.pen.color, w, Qt::SolidLine, w <= 1 ? Qt::FlatCap : s_.pen.cap, s_.pen.join);
    // For a target of 100 by 50, limit_ is 464, so outlines over 7424 pixels in either direction
    // lose their dashes.
    const bool huge = extent.width() > limit_ * 16 || extent.height() > limit_ * 16;
    if (!huge) {
      switch (s_.pen.style) {
        case kPsDash: pen.setStyle(Qt::DashLine); break;
        case kPsDot: pen.setStyle(Qt::DotLine); break;
        case kPsDashDot: pen.setStyle(Qt::DashDotLine); break;
        case kPsDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
        default: break;
      }
    }
    return pen;
  }

  void Stroke(const QPainterPath& path) {
    // The null pen draws nothing. Callers that move the current position, such as LineTo, do so
    // all the same.
    if (s_.pen.style == kPsNull) return;
    p_.setBrush(Qt::NoBrush);
    p_.strokePath(path, QtPen(path.boundingRect()));
  }

  // A closed figure: filled, then outlined inside its box as the desktop
  // draws it (the outline's width lies within the figure).
  void Shape(const QRectF& box, const std::function<void(QPainterPath&, const QRectF&)>& add) {
    // add builds the figure inside any box it is given, so it runs twice: once for the full box to
    // fill, once for the smaller box to outline.
    QPainterPath fill;
    add(fill, box);
    Fill(fill);
    if (s_.pen.style == kPsNull) return;
    // A stroke lies half on each side of its path, so the path moves inwards by half the width: a
    // 4-pixel pen is drawn 2 pixels in and covers pixels 0 to 4. Half the box is the limit, or a
    // wide pen would turn the box inside out.
    const double w = PenWidth(), half = std::min({w / 2, box.width() / 2, box.height() / 2});
    QPainterPath outline;
    add(outline, box.adjusted(half, half, -half, -half));
    Stroke(outline);
  }

  void Rectangle(double l, double t, double r, double b) {
    const QRectF box = Box(l, t, r, b);
    // Style 6 is drawn like the solid one. Dashed and null pens take the general way through
    // Shape.
    if (s_.pen.style == kPsSolid || s_.pen.style == 6) {
      // A solid border is the box less its inside: exact pixels at any width.
      QPainterPath inside;
      inside.addRect(box);
      Fill(inside);
      // At half the box's size the two sides meet and the border covers the whole inside.
      const double w = std::min({PenWidth(), box.width() / 2, box.height() / 2});
      QPainterPath border;
      border.addRect(box);
      border.addRect(box.adjusted(w, w, -w, -w));
      // Odd-even filling leaves out the inner rectangle, which lies within both outlines: a box 10
      // wide with a border of 1 keeps a hole 8 wide.
      border.setFillRule(Qt::OddEvenFill);
      p_.setPen(Qt::NoPen);
      p_.fillPath(border, s_.pen.color);
      return;
    }
    Shape(box, [](QPainterPath& path, const QRectF& r) { path.addRect(r); });
  }

  void Ellipse(double l, double t, double r, double b) {
    Shape(Box(l, t, r, b), [](QPainterPath& path, const QRectF& r) { path.addEllipse(r); });
  }

  void RoundRect(double l, double t, double r, double b, double cw, double ch) {
    // The record gives the full width and height of the corner ellipse, while Qt takes radii;
    // hence the halves.
    const double rx = std::abs(cw * ScaleX()) / 2, ry = std::abs(ch * ScaleY()) / 2;
    Shape(Box(l, t, r, b),
          [&](QPainterPath& path, const QRectF& r) { path.addRoundedRect(r, rx, ry, Qt::AbsoluteSize); });
  }

  void Polygons(const std::vector<QPolygonF>& polygons) {
    QPainterPath path;
    // All the polygons share one path so that the rule works across them: in alternate mode a
    // polygon within another cuts a hole. Filling them one by one would paint over it.
    path.setFillRule(s_.polyFill == kAlternate ? Qt::OddEvenFill : Qt::WindingFill);
    for (const QPolygonF& poly : polygons) {
      if (poly.size() < 2) continue;
      path.addPolygon(poly);
      // Joins the last point to the first, so the outline has its closing edge even when the
      // record does not repeat the point.
      path.closeSubpath();
    }
    Fill(path);
    Stroke(path);
  }

  void Polyline(const QPolygonF& poly) {
    // A single point makes no line. Unlike Polygons, the path stays open and is not filled.
    if (poly.size() < 2) return;
    QPainterPath path;
    path.addPolygon(poly);
    Stroke(path);
  }

  void LineTo(double x, double y) {
    // Starts where the previous move or line ended; the new end becomes the start of the next
    // line, even when the pen draws nothing.
    QPainterPath path(Map(s_.pos.x(), s_.pos.y()));
    path.lineTo(Map(x, y));
    Stroke(path);
    s_.pos = {x, y};
  }

  // points: a start and then three points per curve.
  void Beziers(const QPolygonF& points) {
    if (points.size() < 4) return;
    QPainterPath path(points[0]);
    // Each curve starts at the end of the one before. With 8 points, i = 1 and i = 4 give two
    // curves, and the last point, too few for a third, is ignored.
    for (qsizetype i = 1; i + 2 < points.size(); i += 3) path.cubicTo(points[i], points[i + 1], points[i + 2]);
    Stroke(path);
  }

  QFont QtFont(double* ascent, double* descent) const {
    // Goes through TFont and ToQFont, so that faces and heights are turned into a Qt font by the
    // same code as TFont's own. ascent and descent must not be null.
    TFont f;
    f.SetName(s_.font.face.isEmpty() ? AnsiString("Arial") : s_.font.face.toStdString());
    double h = s_.font.height * std::abs(ScaleY());
    // The default height does not pass through the mapping but still follows the stretch of the
    // picture.
    if (s_.font.height == 0) h = -12 * std::abs(ky_);
    const double biggest = std::min(limit_, 2000.0);
    // At least one pixel, and at most 2000 or limit_, whichever is less, so a wild height in the
    // file cannot ask for giant glyphs.
    const Integer px = static_cast<Integer>(std::lround(std::clamp(std::abs(h), 1.0, biggest)));
    f.SetHeight(h < 0 ? -px : px);
    TFontStyles style;
    if (s_.font.weight >= 600) style.Include(fsBold);
    if (s_.font.italic) style.Include(fsItalic);
    if (s_.font.underline) style.Include(fsUnderline);
    if (s_.font.strikeOut) style.Include(fsStrikeOut);
    f.SetStyle(style);
    QFont q = ToQFont(f);
    // TFontStyles knows just bold or not, so the exact weight is set afterwards: 500 gives no bold
    // style above but still reaches the QFont. A weight of 0 leaves the choice as it is.
    if (s_.font.weight > 0) q.setWeight(static_cast<QFont::Weight>(std::clamp(s_.font.weight, 100, 900)));
    QFontMetricsF m(q);
    *ascent = m.ascent();
    *descent = m.descent();
    return q;
  }

  // Text at a logical point (or the current position), placed by the text
  // alignment; dx holds each character's logical advance when given.
  void Text(double x, double y, const QString& text, const std::vector<double>& dx, uint32_t options,
            const std::optional<QRectF>& rect) {
    // Clip, translation and rotation below are for this text alone; each way out has to restore
    // the painter.
    p_.save();
    // The background rectangle is painted even when the text is empty, which is how some files
    // fill plain areas.
    if (rect && (options & kEtoOpaque)) p_.fillRect(*rect, s_.bkColor);
    if (rect && (options & kEtoClipped)) p_.setClipRect(*rect, Qt::IntersectClip);
    if (text.isEmpty()) {
      p_.restore();
      return;
    }
    double ascent = 0, descent = 0;
    const QFont font = QtFont(&ascent, &descent);
    QFontMetricsF metrics(font);
    const bool updateCp = (s_.textAlign & kTaUpdateCp) != 0;
    // In update mode the record's own x and y are ignored and the text starts at the current
    // position.
    const QPointF ref = updateCp ? Map(s_.pos.x(), s_.pos.y()) : Map(x, y);
    std::vector<double> lefts;
    double total = 0;
    if (!dx.empty()) {
      // The advances are scaled without their sign, so characters run left to right even on a
      // mirrored axis.
      const double sx = std::abs(ScaleX());
      for (qsizetype i = 0; i < text.size(); ++i) {
        lefts.push_back(total);
        // A character without an advance of its own adds nothing, so dx may be shorter than the
        // text.
        total += (static_cast<size_t>(i) < dx.size() ? dx[static_cast<size_t>(i)] : 0) * sx;
      }
    } else {
      total = metrics.horizontalAdvance(text);
    }
    double left = 0;
    // Centre is tested before right, as its value includes the right bit; the other order would
    // take centred text for right-aligned.
    if ((s_.textAlign & kTaCenter) == kTaCenter) {
      left = -total / 2;
    } else if (s_.textAlign & kTaRight) {
      left = -total;
    }
    // Qt draws from the baseline. For text aligned at its top, the reference point lies one ascent
    // above it.
    double baseline = ascent;
    if ((s_.textAlign & kTaBaseline) == kTaBaseline) {
      // Tested before bottom for the same reason: the baseline value includes the bottom bit.
      baseline = 0;
    } else if (s_.textAlign & kTaBottom) {
      baseline = -descent;
    }
    // From here on the reference point is the origin, so a rotation turns the text about it.
    p_.translate(ref);
    // Escapement counts tenths of a degree counter-clockwise and QPainter turns clockwise, hence
    // the minus: 900 becomes -90 degrees.
    if (s_.font.escapement != 0) p_.rotate(-s_.font.escapement / 10.0);
    // Painted after the rotation, so the background turns with the text.
    if (s_.bkMode == kOpaque) p_.fillRect(QRectF(left, baseline - ascent, total, ascent + descent), s_.bkColor);
    p_.setFont(font);
    p_.setPen(s_.textColor);
    if (lefts.empty()) {
      p_.drawText(QPointF(left, baseline), text);
    } else {
      for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character with its advance on the first unit.
        qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // Each character is drawn at its own offset, because the file's advances may differ from
        // the widths of the font in use here.
        p_.drawText(QPointF(left + lefts[static_cast<size_t>(i)], baseline), text.mid(i, len));
        i += len - 1;
      }
    }
    p_.restore();
    // Moves the position past the text, so the next one in update mode continues there. Map worked
    // in target pixels; the state wants logical units.
    if (updateCp) s_.pos = Logical(QPointF(ref.x() + left + total, ref.y()));
  }

  // A bitmap's source rectangle (in the bitmap's own rows, counted from its
  // bottom for a bottom-up bitmap) stretched onto a logical rectangle.
  void Bitmap(const QImage& image, bool bottomUp, double dx, double dy, double dw, double dh, double sx, double sy,
              double sw, double sh, uint32_t rop) {
    if (image.isNull()) return;
    const std::optional<QPainter::CompositionMode> mode = RasterOp(rop);
    if (!mode) return;
    // Rows in a decoded image count from the top, so a bottom-up source is turned over: in an
    // image 100 high, sy = 10 and sh = 20 start at row 100 - 10 - 20 = 70.
    QRectF from(sx, bottomUp ? image.height() - sy - sh : sy, sw, sh);
    // Pixels outside the bitmap do not exist; a rectangle wholly outside draws nothing.
    from = from.intersected(QRectF(image.rect()));
    if (from.isEmpty()) return;
    const QPointF a = Map(dx, dy), b = Map(dx + dw, dy + dh);
    const QRectF to = QRectF(a, b).normalized();
    if (to.isEmpty()) return;
    QImage source = image.copy(from.toAlignedRect());
    // A negative size or mirrored axis puts the second corner before the first. The target is
    // normalized, which loses that, so the image is flipped instead.
    source = source.mirrored(b.x() < a.x(), b.y() < a.y());
    p_.save();
    p_.setCompositionMode(*mode);
    // Pixels are repeated or dropped when stretched, not blended with their neighbours.
    p_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p_.drawImage(to, source);
    p_.restore();
  }

  // A pattern copy without a bitmap: the brush, black or white.
  void PatternBlt(double dx, double dy, double dw, double dh, uint32_t rop) {
    // The pattern copy uses the current brush through Fill; black and white ignore it. Other
    // operation codes draw nothing.
    const QRectF to = Box(dx, dy, dx + dw, dy + dh);
    if (rop == 0x00F00021) {  // PATCOPY
      QPainterPath path;
      path.addRect(to);
      Fill(path);
    } else if (rop == 0x00000042) {  // BLACKNESS
      p_.fillRect(to, Qt::black);
    } else if (rop == 0x00FF0062) {  // WHITENESS
      p_.fillRect(to, Qt::white);
    }
  }

 private:
  // Far-off coordinates are held at a distance where the painter's
  // arithmetic stays exact; nothing there is inside the picture anyway.
  double Clamp(double v) const { return std::clamp(v, -1e6, 1e6); }

  // Borrowed from Play, which saves the painter before and restores it after, so the pen, brush
  // and font left set here do not leak out.
  QPainter& p_;
  TMetafilePlayer::Frame frame_;
  QRectF target_;
  // Target pixels per frame unit; both are positive, since the mirroring lies in Device.
  double kx_ = 1, ky_ = 1, limit_ = 1;
  State s_;
  std::vector<State> saved_;
};

// --- Windows metafiles ---

struct WmfLayout {
  // Byte offsets here count from the start of the file. They differ by the placeable part, which
  // precedes the ordinary header when present.
  bool placeable = false;
  size_t header = 0;   // where the metafile header starts
  size_t records = 0;  // where the first record starts
  uint16_t objects = 0;
};

// Accepts the bytes only when type, header size and version all hold known values. Plain files
// have no signature, so these three fields are what tells one from arbitrary data.
std::optional<WmfLayout> WmfLayoutOf(Span b) {
  WmfLayout l;
  l.placeable = b.U32(0) == kPlaceableKey;
  l.header = l.placeable ? kPlaceableSize : 0;
  if (!b.Has(l.header, kWmfHeaderSize)) return std::nullopt;
  const uint16_t type = b.U16(l.header), words = b.U16(l.header + 2), version = b.U16(l.header + 4);
  if ((type != 1 && type != 2) || words != 9 || (version != 0x0300 && version != 0x0100)) return std::nullopt;
  // The object count the writer declared; PlayWmf takes it as the first size of its table.
  l.objects = b.U16(l.header + 10);
  l.records = l.header + kWmfHeaderSize;
  return l;
}

// Calls each whole record with its bytes and function; a record whose size
// is too small or reaches past the end stops the walk, and so does EOF.
template <typename F>
void WalkWmf(Span b, size_t at, F&& each) {
  while (b.Has(at, 6)) {
    // Sizes are counted in 16-bit words. The 64-bit product keeps a huge value from wrapping to a
    // small one that would pass the check below.
    const uint64_t size = uint64_t{b.U32(at)} * 2;
    const uint16_t function = b.U16(at + 4);
    // Six bytes hold the size and the function, so less cannot be a record. This also ends the
    // walk on a size of 0, which would otherwise never advance.
    if (size < 6 || size > b.n - at) return;
    if (function == 0x0000) return;  // EOF
    // The callback gets a span of this record alone, so reads past its end give 0 and do not reach
    // the next record.
    if (!each(Span{b.p + at, static_cast<size_t>(size)}, function)) return;
    at += static_cast<size_t>(size);
  }
}

Pen WmfPen(Span r) {
  Pen pen;
  const int style = r.U16(6);
  // The low four bits hold the line style; the others are dropped.
  pen.style = style & 0x0F;
  pen.width = std::abs(r.S16(8));
  // Widths 0 and 1 both become a one-pixel line at any scale.
  pen.cosmetic = pen.width <= 1;
  pen.color = ColorOf(r.U32(12));
  return pen;
}

Brush LogBrush(uint32_t style, uint32_t color, uint32_t hatch) {
  Brush brush;
  // Patterns that are not supported become a solid fill in the brush's colour, so the figure still
  // shows.
  brush.style = style == kBsNull || style == kBsHatched ? static_cast<int>(style) : kBsSolid;
  brush.color = ColorOf(color);
  // Limited before the conversion, so a large unsigned value cannot turn negative.
  brush.hatch = static_cast<int>(std::min<uint32_t>(hatch, 5));
  return brush;
}

// The logical points of a record of 16-bit (x, y) pairs.
QPolygonF Points16(const Player& pl, Span r, size_t at, size_t count) {
  QPolygonF poly;
  poly.reserve(static_cast<qsizetype>(count));
  // Passes each pair through Map, so the polygon holds target pixels under the mapping in force
  // now. The caller must have checked that count pairs fit: missing ones would read as 0 and draw
  // to the origin.
  for (size_t i = 0; i < count; ++i) poly << pl.Map(r.S16(at + 4 * i), r.S16(at + 4 * i + 2));
  return poly;
}

// The window a plain metafile's records set up first, or the box of the
// places they draw at when they set none.
struct PlainWindow {
  int mapMode = 0;
  std::optional<QPointF> org, ext;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  // False until the first point, which sets all four bounds. Starting from 0 would wrongly pull
  // the origin into the box.
  bool any = false;
  void Add(double x, double y) {
    if (!any) {
      minX = maxX = x;
      minY = maxY = y;
      any = true;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
};

// Runs before any drawing, over the raw numbers, as Read needs a size and a plain file has none in
// its header. Only the first mapping mode, origin and extent count, since later ones may belong to
// parts of the picture.
PlainWindow ScanPlainWmf(Span b, size_t at) {
  PlainWindow w;
  WalkWmf(b, at, [&](Span r, uint16_t f) {
    switch (f) {
      case 0x0103:
        if (!w.mapMode) w.mapMode = r.U16(6);
        break;
      case 0x020B:
        // Parameters are stored last one first, so y at byte 6 comes before x at byte 8. For a
        // rectangle this gives bottom 6, right 8, top 10 and left 12.
        if (!w.org) w.org = QPointF(r.S16(8), r.S16(6));
        break;
      case 0x020C:
        if (!w.ext) w.ext = QPointF(r.S16(8), r.S16(6));
        break;
      case 0x0213:
      case 0x0214: w.Add(r.S16(8), r.S16(6)); break;
      case 0x041B:
      case 0x0418:
        w.Add(r.S16(12), r.S16(10));
        w.Add(r.S16(8), r.S16(6));
        break;
      case 0x061C:
        w.Add(r.S16(16), r.S16(14));
        w.Add(r.S16(12), r.S16(10));
        break;
      case 0x0324:
      case 0x0325: {
        const size_t count = r.U16(6);
        if (!r.Has(8, count * 4)) break;
        for (size_t i = 0; i < count; ++i) w.Add(r.S16(8 + 4 * i), r.S16(10 + 4 * i));
        break;
      }
      case 0x0A32: w.Add(r.S16(8), r.S16(6)); break;
      case 0x0F43:
        w.Add(r.S16(26), r.S16(24));
        // The bitmap's far corner: its place plus width (22) and height (20).
        w.Add(r.S16(26) + r.S16(22), r.S16(24) + r.S16(20));
        break;
      default: break;
    }
    return true;
  });
  return w;
}

QString WmfString(Span r, size_t at, size_t count, int charset) {
  // Text that does not lie wholly within the record counts as empty and is not cut short.
  if (!r.Has(at, count)) return {};
  const WideString wide =
      rtl::DecodeCodePage(CodePageOfCharset(charset), std::string_view(reinterpret_cast<const char*>(r.p + at), count));
  return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

void PlayWmf(Span b, const WmfLayout& layout, Player& pl, const State& initial) {
  // The state comes from Play and already maps the file's window to the frame; the records then
  // change it.
  pl.S() = initial;
  // Records refer to objects by position in this table. An empty slot is one not yet used or
  // deleted again.
  std::vector<std::optional<Object>> table(layout.objects);
  auto create = [&](Object o) {
    // A new object takes the lowest free slot, the rule by which the writer numbered it. If 0 to 2
    // are taken and 1 is deleted, the next object becomes 1. Any other choice would make later
    // selections pick wrong objects.
    for (auto& slot : table) {
      if (!slot) {
        slot = std::move(o);
        return;
      }
    }
    // A writer that counted too few objects: the table grows, as far as an
    // index can reach.
    if (table.size() < 0xFFFF) table.emplace_back(std::move(o));
  };
  WalkWmf(b, layout.records, [&](Span r, uint16_t f) {
    State& s = pl.S();
    switch (f) {
      case 0x001E: pl.Save(); break;
      case 0x0127: pl.Restore(r.S16(6)); break;
      case 0x0102: s.bkMode = r.U16(6); break;
      case 0x0103: s.mapMode = r.U16(6); break;
      case 0x0106: s.polyFill = r.U16(6); break;
      case 0x012E: s.textAlign = r.U16(6); break;
      case 0x0201: s.bkColor = ColorOf(r.U32(6)); break;
      case 0x0209: s.textColor = ColorOf(r.U32(6)); break;
      case 0x020B: s.winOrg = QPointF(r.S16(8), r.S16(6)); break;
      case 0x020C: s.winExt = QPointF(r.S16(8), r.S16(6)); break;
      case 0x020D: s.vpOrg = QPointF(r.S16(8), r.S16(6)); break;
      case 0x020E: s.vpExt = QPointF(r.S16(8), r.S16(6)); break;
      case 0x0214: s.pos = QPointF(r.S16(8), r.S16(6)); break;
      case 0x0213: pl.LineTo(r.S16(8), r.S16(6)); break;
      case 0x041B: pl.Rectangle(r.S16(12), r.S16(10), r.S16(8), r.S16(6)); break;
      case 0x0418: pl.Ellipse(r.S16(12), r.S16(10), r.S16(8), r.S16(6)); break;
      case 0x061C: pl.RoundRect(r.S16(16), r.S16(14), r.S16(12), r.S16(10), r.S16(8), r.S16(6)); break;
      case 0x0324:
      case 0x0325: {
        const size_t count = r.U16(6);
        // Checked before the points are gathered; without it a false count would make a shape full
        // of points at 0.
        if (!r.Has(8, count * 4)) break;  // more points than the record holds
        QPolygonF poly = Points16(pl, r, 8, count);
        if (f == 0x0324) {
          pl.Polygons({poly});
        } else {
          pl.Polyline(poly);
        }
        break;
      }
      case 0x0538: {
        const size_t polys = r.U16(6);
        if (!r.Has(8, polys * 2)) break;
        // The points of all polygons follow the list of counts: three polygons put the first point
        // at 8 + 6 = 14.
        size_t at = 8 + polys * 2;
        std::vector<QPolygonF> all;
        for (size_t i = 0; i < polys; ++i) {
          const size_t count = r.U16(8 + 2 * i);
          // A false count drops the whole record, including polygons already gathered, and the
          // walk goes on with the next.
          if (!r.Has(at, count * 4)) return true;
          all.push_back(Points16(pl, r, at, count));
          at += count * 4;
        }
        pl.Polygons(all);
        break;
      }
      case 0x0521: {
        // Text is padded to an even length and the position follows it: 5 characters take 6 bytes,
        // which puts y at 14 and x at 16.
        const size_t count = r.U16(6), padded = (count + 1) & ~size_t{1};
        if (!r.Has(8, padded + 4)) break;
        pl.Text(r.S16(8 + padded + 2), r.S16(8 + padded), WmfString(r, 8, count, s.font.charset), {}, 0,
                std::nullopt);
        break;
      }
      case 0x0A32: {
        const size_t count = r.U16(10);
        const uint32_t options = r.U16(12);
        size_t at = 14;
        std::optional<QRectF> rect;
        if (options & (kEtoOpaque | kEtoClipped)) {
          rect = pl.Box(r.S16(14), r.S16(16), r.S16(18), r.S16(20));
          // The rectangle is present in the record only with one of these options and pushes the
          // text from 14 to 22.
          at += 8;
        }
        const size_t padded = (count + 1) & ~size_t{1};
        if (!r.Has(at, count)) break;
        std::vector<double> dx;
        // Advances are optional. Five characters with a rectangle lie at 22, padded to 6 bytes, so
        // the advances start at 28.
        if (r.Has(at + padded, count * 2))
          for (size_t i = 0; i < count; ++i) dx.push_back(r.S16(at + padded + 2 * i));
        const QString text = WmfString(r, at, count, s.font.charset);
        // Advances are per byte; a double-byte code page gives fewer characters.
        if (static_cast<size_t>(text.size()) != count) dx.clear();
        pl.Text(r.S16(8), r.S16(6), text, dx, options, rect);
        break;
      }
      case 0x02FA: {
        Object o;
        o.kind = Kind::Pen;
        o.pen = WmfPen(r);
        create(o);
        break;
      }
      case 0x02FC: {
        Object o;
        o.kind = Kind::Brush;
        o.brush = LogBrush(r.U16(6), r.U32(8), r.U16(12));
        create(o);
        break;
      }
      case 0x02FB: {
        Object o;
        o.kind = Kind::Font;
        o.font.height = r.S16(6);
        o.font.escapement = r.S16(10);
        o.font.weight = r.S16(14);
        o.font.italic = r.U8(16) != 0;
        o.font.underline = r.U8(17) != 0;
        o.font.strikeOut = r.U8(18) != 0;
        o.font.charset = r.U8(19);
        std::string face;
        // The name ends at a zero byte, after 32 bytes or at the end of the record, whichever
        // comes first.
        for (size_t i = 24; i < 24 + 32 && r.Has(i, 1) && r.U8(i); ++i) face += static_cast<char>(r.U8(i));
        const WideString wide = rtl::DecodeCodePage(1252, face);
        o.font.face = QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
        create(o);
        break;
      }
      case 0x00F7:
      case 0x01F9:
      case 0x0142:
      case 0x06FF: create(Object{}); break;  // palettes, pattern brushes, regions: kept only for their place
      case 0x012D: {
        const size_t i = r.U16(6);
        // An index beyond the table or an empty slot is ignored and the current object stays.
        // Selecting an object of kind Other changes nothing either.
        if (i < table.size() && table[i]) pl.Select(*table[i]);
        break;
      }
      case 0x01F0: {
        const size_t i = r.U16(6);
        // Empties the slot without moving the others, whose positions later records rely on.
        if (i < table.size()) table[i].reset();
        break;
      }
      case 0x0F43: {  // StretchDIB
        // A record too short for a bitmap gives an empty span, from which DecodeDib makes a null
        // image, so nothing is drawn. A positive height at byte 8 of the bitmap's header means
        // rows stored from the bottom up.
        const Span dib{r.p + 28, r.n - std::min<size_t>(r.n, 28)};
        pl.Bitmap(DecodeDib(dib, std::nullopt), dib.S32(8) > 0, r.S16(26), r.S16(24), r.S16(22), r.S16(20), r.S16(18),
                  r.S16(16), r.S16(14), r.S16(12), r.U32(6));
        break;
      }
      case 0x0B41: {  // DIBStretchBlt
        if (r.n <= 28) {  // no bitmap: a pattern copy
          // Without a bitmap the destination lies two bytes further on than in the form below: x
          // at 26, not at 24.
          pl.PatternBlt(r.S16(26), r.S16(24), r.S16(22), r.S16(20), r.U32(6));
          break;
        }
        const Span dib{r.p + 26, r.n - 26};
        pl.Bitmap(DecodeDib(dib, std::nullopt), dib.S32(8) > 0, r.S16(24), r.S16(22), r.S16(20), r.S16(18), r.S16(16),
                  r.S16(14), r.S16(12), r.S16(10), r.U32(6));
        break;
      }
      case 0x0940: {  // DIBBitBlt
        if (r.n <= 24) {
          pl.PatternBlt(r.S16(18), r.S16(16), r.S16(14), r.S16(12), r.U32(6));
          break;
        }
        const Span dib{r.p + 22, r.n - 22};
        // This record has one size for source and destination, so width (16) and height (14) are
        // passed twice and the bitmap is copied without stretching of its own.
        pl.Bitmap(DecodeDib(dib, std::nullopt), dib.S32(8) > 0, r.S16(20), r.S16(18), r.S16(16), r.S16(14), r.S16(12),
                  r.S16(10), r.S16(16), r.S16(14), r.U32(6));
        break;
      }
      default: break;  // not played
    }
    return true;
  });
}

// --- Enhanced metafiles ---

constexpr size_t kEmfRecordMin = 8;

template <typename F>
void WalkEmf(Span b, size_t at, F&& each) {
  // Unlike the records of a Windows metafile, these start with the type, and the size is in bytes,
  // not words.
  while (b.Has(at, kEmfRecordMin)) {
    const uint32_t type = b.U32(at), size = b.U32(at + 4);
    if (size < kEmfRecordMin || size > b.n - at) return;
    if (type == 14) return;  // EOF
    if (!each(Span{b.p + at, size}, type)) return;
    // Steps to the next multiple of 4: a size of 29 moves on by 32. The callback still sees the
    // size that the record states.
    at += (size + 3) & ~size_t{3};
  }
}

// Objects that exist without being created in the file. An unknown index keeps kind Other, so
// selecting it has no effect, and the font entries all give the default font.
Object StockObject(uint32_t index) {
  Object o;
  switch (index) {
    case 0:
    case 18: o.kind = Kind::Brush; o.brush.color = Qt::white; break;
    case 1: o.kind = Kind::Brush; o.brush.color = QColor(0xC0, 0xC0, 0xC0); break;
    case 2: o.kind = Kind::Brush; o.brush.color = QColor(0x80, 0x80, 0x80); break;
    case 3: o.kind = Kind::Brush; o.brush.color = QColor(0x40, 0x40, 0x40); break;
    case 4: o.kind = Kind::Brush; o.brush.color = Qt::black; break;
    case 5: o.kind = Kind::Brush; o.brush.style = kBsNull; break;
    case 6: o.kind = Kind::Pen; o.pen.color = Qt::white; break;
    case 7:
    case 19: o.kind = Kind::Pen; break;
    case 8: o.kind = Kind::Pen; o.pen.style = kPsNull; break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17: o.kind = Kind::Font; break;
    default: break;
  }
  return o;
}

// Points of 16 (small) or 32-bit (x, y) pairs.
QPolygonF EmfPoints(const Player& pl, Span r, size_t at, size_t count, bool small) {
  // As in Points16, the result is in target pixels, and the caller must have checked the count.
  QPolygonF poly;
  poly.reserve(static_cast<qsizetype>(count));
  for (size_t i = 0; i < count; ++i) {
    if (small) {
      poly << pl.Map(r.S16(at + 4 * i), r.S16(at + 4 * i + 2));
    } else {
      poly << pl.Map(r.S32(at + 8 * i), r.S32(at + 8 * i + 4));
    }
  }
  return poly;
}

void PlayEmf(Span b, Player& pl) {
  // Starts from the plain defaults, because an enhanced metafile sets its own mapping and Read
  // took the frame in the same device units.
  pl.S() = State{};
  // Keyed by the index the file gives each object, so unlike in PlayWmf no slot has to be searched
  // for, and a wild index costs a single entry.
  std::unordered_map<uint32_t, Object> table;
  WalkEmf(b, 0, [&](Span r, uint32_t type) {
    State& s = pl.S();
    switch (type) {
      case 9: s.winExt = QPointF(r.S32(8), r.S32(12)); break;
      case 10: s.winOrg = QPointF(r.S32(8), r.S32(12)); break;
      case 11: s.vpExt = QPointF(r.S32(8), r.S32(12)); break;
      case 12: s.vpOrg = QPointF(r.S32(8), r.S32(12)); break;
      case 17: s.mapMode = r.S32(8); break;
      case 18: s.bkMode = r.S32(8); break;
      case 19: s.polyFill = r.S32(8); break;
      case 22: s.textAlign = r.U32(8); break;
      case 24: s.textColor = ColorOf(r.U32(8)); break;
      case 25: s.bkColor = ColorOf(r.U32(8)); break;
      case 27: s.pos = QPointF(r.S32(8), r.S32(12)); break;
      case 54: pl.LineTo(r.S32(8), r.S32(12)); break;
      case 33: pl.Save(); break;
      case 34: pl.Restore(r.S32(8)); break;
      case 42: pl.Ellipse(r.S32(8), r.S32(12), r.S32(16), r.S32(20)); break;
      case 43: pl.Rectangle(r.S32(8), r.S32(12), r.S32(16), r.S32(20)); break;
      case 44: pl.RoundRect(r.S32(8), r.S32(12), r.S32(16), r.S32(20), r.S32(24), r.S32(28)); break;
      case 2:   // PolyBezier
      case 3:   // Polygon
      case 4:   // Polyline
      case 5:   // PolyBezierTo
      case 85:  // the same four with 16-bit points
      case 86:
      case 87:
      case 88: {
        const bool small = type >= 85;
        // Brings both sets of numbers together: 85 to 88 become 2 to 5.
        const uint32_t kind = small ? type - 83 : type;  // 2 to 5
        const size_t bytes = small ? 4 : 8, count = r.U32(24);
        // Divides the bytes left after offset 28 and does not multiply the count. A record of 60
        // bytes has 32 left, so it holds 4 wide points or 8 small ones.
        if (count > (r.n - std::min<size_t>(r.n, 28)) / bytes) break;  // more points than the record holds
        QPolygonF poly = EmfPoints(pl, r, 28, count, small);
        if (kind == 2) {
          pl.Beziers(poly);
        } else if (kind == 3) {
          pl.Polygons({poly});
        } else if (kind == 4) {
          pl.Polyline(poly);
        } else if (!poly.isEmpty()) {
          // The record lists only what follows the current position, while Beziers expects the
          // start as its first point.
          poly.prepend(pl.Map(s.pos.x(), s.pos.y()));
          pl.Beziers(poly);
          const size_t last = count - 1;
          // Read again from the record, because poly holds target pixels and the position is kept
          // in logical units.
          s.pos = small ? QPointF(r.S16(28 + 4 * last), r.S16(30 + 4 * last))
                        : QPointF(r.S32(28 + 8 * last), r.S32(32 + 8 * last));
        }
        break;
      }
      case 8:    // PolyPolygon
      case 91: {  // PolyPolygon16
        const bool small = type == 91;
        const size_t bytes = small ? 4 : 8, polys = r.U32(24), total = r.U32(28);
        if (polys > r.n / 4 || !r.Has(32, polys * 4)) break;
        // The points of all polygons lie in one run behind the counts; used tells how many of them
        // earlier polygons have taken.
        const size_t at = 32 + polys * 4;
        if (total > (r.n - std::min(r.n, at)) / bytes) break;
        std::vector<QPolygonF> all;
        size_t used = 0;
        for (size_t i = 0; i < polys; ++i) {
          const size_t count = r.U32(32 + 4 * i);
          // Compared with what is left, so the sum of the counts can neither pass total nor
          // overflow.
          if (count > total - used) return true;  // the counts claim more points than there are
          all.push_back(EmfPoints(pl, r, at + used * bytes, count, small));
          used += count;
        }
        pl.Polygons(all);
        break;
      }
      case 38: {  // CreatePen
        const uint32_t index = r.U32(8);
        // Index 0 is not an object's, and the top bit marks stock objects in SelectObject, so
        // neither may name a new one.
        if (index == 0 || (index & 0x80000000u)) break;
        Object o;
        o.kind = Kind::Pen;
        o.pen.style = r.S32(12) & 0x0F;
        o.pen.width = std::abs(r.S32(16));
        o.pen.cosmetic = o.pen.width <= 1;
        o.pen.color = ColorOf(r.U32(24));
        // Reusing an index replaces the object; a pen already selected stays, as the state holds a
        // copy.
        table[index] = o;
        break;
      }
      case 95: {  // ExtCreatePen
        const uint32_t index = r.U32(8);
        if (index == 0 || (index & 0x80000000u)) break;
        Object o;
        o.kind = Kind::Pen;
        const uint32_t style = r.U32(28);
        o.pen.style = style & 0x0F;
        // These bits hold the pen's type, and 0 is the cosmetic one. The others have a width in
        // logical units and scale with the picture.
        o.pen.cosmetic = (style & 0x000F0000) == 0;
        o.pen.width = o.pen.cosmetic ? 0 : r.U32(32);
        // A pen made from a null brush draws nothing, whatever its line style says.
        if (r.U32(36) == kBsNull) o.pen.style = kPsNull;
        o.pen.color = ColorOf(r.U32(40));
        const uint32_t cap = style & 0x0F00, join = style & 0xF000;
        o.pen.cap = cap == 0x0100 ? Qt::SquareCap : cap == 0x0200 ? Qt::FlatCap : Qt::RoundCap;
        o.pen.join = join == 0x1000 ? Qt::BevelJoin : join == 0x2000 ? Qt::MiterJoin : Qt::RoundJoin;
        table[index] = o;
        break;
      }
      case 39: {  // CreateBrushIndirect
        const uint32_t index = r.U32(8);
        if (index == 0 || (index & 0x80000000u)) break;
        Object o;
        o.kind = Kind::Brush;
        o.brush = LogBrush(r.U32(12), r.U32(16), r.U32(20));
        table[index] = o;
        break;
      }
      case 82: {  // ExtCreateFontIndirectW
        const uint32_t index = r.U32(8);
        if (index == 0 || (index & 0x80000000u)) break;
        Object o;
        o.kind = Kind::Font;
        o.font.height = r.S32(12);
        o.font.escapement = r.S32(20);
        o.font.weight = r.S32(28);
        o.font.italic = r.U8(32) != 0;
        o.font.underline = r.U8(33) != 0;
        o.font.strikeOut = r.U8(34) != 0;
        o.font.charset = r.U8(35);
        // Up to 32 UTF-16 units, ended by a zero or the end of the record. No code page is needed
        // here.
        for (size_t i = 0; i < 32 && r.Has(40 + 2 * i, 2) && r.U16(40 + 2 * i); ++i)
          o.font.face += QChar(r.U16(40 + 2 * i));
        table[index] = o;
        break;
      }
      case 37: {  // SelectObject
        const uint32_t index = r.U32(8);
        if (index & 0x80000000u) {
          // The lower 31 bits are the number of the stock object.
          pl.Select(StockObject(index & 0x7FFFFFFFu));
        } else if (auto it = table.find(index); it != table.end()) {
          pl.Select(it->second);
        }
        break;
      }
      case 40: table.erase(r.U32(8)); break;
      case 83:    // ExtTextOutA
      case 84: {  // ExtTextOutW
        const bool wide = type == 84;
        const uint32_t count = r.U32(44), offString = r.U32(48), options = r.U32(52), offDx = r.U32(72);
        const size_t unit = wide ? 2 : 1;
        // Offsets count from the start of the record. The count is compared with the record's size
        // first, then the exact place is checked.
        if (count > r.n / unit || !r.Has(offString, count * unit)) break;
        QString text;
        if (wide) {
          for (size_t i = 0; i < count; ++i) text += QChar(r.U16(offString + 2 * i));
        } else {
          text = WmfString(r, offString, count, s.font.charset);
        }
        std::vector<double> dx;
        // An offset of 0 means no advances. They are also left out when decoding gave another
        // number of characters than bytes.
        if (offDx && r.Has(offDx, size_t{count} * 4) && static_cast<size_t>(text.size()) == count)
          for (size_t i = 0; i < count; ++i) dx.push_back(r.S32(offDx + 4 * i));
        std::optional<QRectF> rect;
        // The rectangle's place is fixed in this record, so it can be read without shifting
        // anything; it matters only with one of the two options.
        if (options & (kEtoOpaque | kEtoClipped)) rect = pl.Box(r.S32(56), r.S32(60), r.S32(64), r.S32(68));
        pl.Text(r.S32(36), r.S32(40), text, dx, options, rect);
        break;
      }
      case 81: {  // StretchDIBits
        const uint32_t offBmi = r.U32(48), cbBmi = r.U32(52), offBits = r.U32(56), cbBits = r.U32(60);
        // Without a usable header and pixels the record counts as a pattern copy with the current
        // brush.
        if (!r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits) || cbBmi == 0) {
          pl.PatternBlt(r.S32(24), r.S32(28), r.S32(72), r.S32(76), r.U32(68));
          break;
        }
        const Span bmi{r.p + offBmi, cbBmi}, bits{r.p + offBits, cbBits};
        // The header with its colours and the pixels lie at separate offsets, so DecodeDib gets
        // two spans, unlike in the Windows records.
        pl.Bitmap(DecodeDib(bmi, bits), bmi.S32(8) > 0, r.S32(24), r.S32(28), r.S32(72), r.S32(76), r.S32(32),
                  r.S32(36), r.S32(40), r.S32(44), r.U32(68));
        break;
      }
      default: break;  // not played
    }
    return true;
  });
}

// The largest picture of either kind, in pixels: what the image readers
// would allocate for a picture file.
bool TooLarge(double width, double height) {
  // Four bytes a pixel, worked out in doubles, which large sizes cannot overflow. With a limit of
  // 256 MB, 8192 by 8192 is just allowed.
  return width * height * 4 > double(QImageReader::allocationLimit()) * 1024 * 1024;
}

constexpr double kScreenPpi = 96;

}  // namespace

bool TMetafilePlayer::Recognised(const Byte* data, size_t size) {
  const Span b{data, size};
  // Looks at the header alone. Read may still turn such bytes down, for example for an empty
  // frame.
  if (b.Has(0, kEmfHeaderMin) && b.U32(0) == 1 && b.U32(40) == kEmfSignature) return true;
  return WmfLayoutOf(b).has_value();
}

// Gives null on failure and puts the reason in error when that is not null.
std::shared_ptr<const TMetafilePlayer> TMetafilePlayer::Read(const Byte* data, size_t size, AnsiString* error) {
  const Span b{data, size};
  std::shared_ptr<TMetafilePlayer> m(new TMetafilePlayer);
  auto invalid = [&] {
    if (error) *error = "Metafile image is not valid";
    return nullptr;
  };
  double width = 0, height = 0;
  if (b.Has(0, kEmfHeaderMin) && b.U32(0) == 1 && b.U32(40) == kEmfSignature) {
    const uint32_t headerSize = b.U32(4);
    if (headerSize < kEmfHeaderMin || headerSize > size) return invalid();
    m->format_ = TMetafileFormat::Emf;
    const double devW = b.S32(72), devH = b.S32(76), mmW = b.S32(80), mmH = b.S32(84);
    if (devW > 0 && devH > 0 && mmW > 0 && mmH > 0) {
      // Scale of the device the file was made on: 1920 pixels over 480 mm give 4 pixels per mm.
      m->frame_.pixelsPerMmX = devW / mmW;
      m->frame_.pixelsPerMmY = devH / mmH;
    }
    const double fl = b.S32(24), ft = b.S32(28), fr = b.S32(32), fb = b.S32(36);
    if (fr > fl && fb > ft) {
      // The frame, in hundredths of a millimetre, on the reference device.
      m->frame_.left = fl / 100 * m->frame_.pixelsPerMmX;
      m->frame_.top = ft / 100 * m->frame_.pixelsPerMmY;
      m->frame_.width = (fr - fl) / 100 * m->frame_.pixelsPerMmX;
      m->frame_.height = (fb - ft) / 100 * m->frame_.pixelsPerMmY;
      // The picture's own size is at the screen's 96 pixels per inch, apart from the frame in
      // device pixels. A frame 2540 hundredths of a millimetre wide, one inch, gives 96, while at
      // 4 device pixels per mm its frame_ width is 101.6.
      width = (fr - fl) * kScreenPpi / 2540;
      height = (fb - ft) * kScreenPpi / 2540;
    } else {
      // No frame: the bounds of what was drawn, in device pixels.
      const double bl = b.S32(8), bt = b.S32(12), br = b.S32(16), bb = b.S32(20);
      if (br < bl || bb < bt) return invalid();
      m->frame_.left = bl;
      m->frame_.top = bt;
      // The bounds include their last pixel, hence the 1: from 0 to 99 is 100 pixels.
      m->frame_.width = width = br - bl + 1;
      m->frame_.height = height = bb - bt + 1;
    }
    m->recordsAt_ = 0;
  } else if (const std::optional<WmfLayout> layout = WmfLayoutOf(b)) {
    m->format_ = TMetafileFormat::Wmf;
    m->recordsAt_ = layout->records;
    if (layout->placeable) {
      const double l = b.S16(6), t = b.S16(8), r = b.S16(10), bo = b.S16(12), inch = b.U16(14);
      // inch divides below, and an empty box gives no scale. Swapped corners are accepted: the
      // frame takes the smaller of each pair and the absolute size.
      if (inch == 0 || r == l || bo == t) return invalid();
      m->frame_.left = std::min(l, r);
      m->frame_.top = std::min(t, bo);
      m->frame_.width = std::abs(r - l);
      m->frame_.height = std::abs(bo - t);
      m->frame_.pixelsPerMmX = m->frame_.pixelsPerMmY = inch / 25.4;
      // inch is the number of units per inch: a box 1440 units wide at 1440 per inch shows 96
      // pixels wide.
      width = m->frame_.width * kScreenPpi / inch;
      height = m->frame_.height * kScreenPpi / inch;
    } else {
      const PlainWindow w = ScanPlainWmf(b, layout->records);
      m->mapMode_ = w.mapMode;
      const double mm = MillimetresPerUnit(w.mapMode);
      QPointF org, ext;
      // The extent the file sets goes first, with the origin at 0 if none was set. The box of what
      // is drawn serves only when there is no usable extent.
      if (w.ext && w.ext->x() != 0 && w.ext->y() != 0) {
        org = w.org.value_or(QPointF(0, 0));
        ext = *w.ext;
      } else if (w.any && w.maxX > w.minX && w.maxY > w.minY) {
        // Where y grows upwards the top is the largest y, so the window starts there and its
        // height is negative; sy is negative too, which makes the frame's height positive.
        org = QPointF(w.minX, mm > 0 ? w.maxY : w.minY);
        ext = QPointF(w.maxX - w.minX, mm > 0 ? w.minY - w.maxY : w.maxY - w.minY);
      } else {
        return invalid();
      }
      // The device is the screen: the window's corners in its pixels.
      const double sx = mm > 0 ? mm * 96 / 25.4 : 1, sy = mm > 0 ? -mm * 96 / 25.4 : 1;
      const double x1 = 0, y1 = 0, x2 = ext.x() * sx, y2 = ext.y() * sy;
      m->frame_.left = std::min(x1, x2);
      m->frame_.top = std::min(y1, y2);
      m->frame_.width = std::abs(x2 - x1);
      m->frame_.height = std::abs(y2 - y1);
      m->plainOrgX_ = org.x();
      m->plainOrgY_ = org.y();
      m->plainExtX_ = ext.x();
      m->plainExtY_ = ext.y();
      width = m->frame_.width;
      height = m->frame_.height;
    }
  } else {
    return invalid();
  }
  // Limited before rounding, because a value past the range of Integer has no defined conversion;
  // TooLarge then judges the result.
  m->width_ = static_cast<Integer>(std::lround(std::min(width, 1e9)));
  m->height_ = static_cast<Integer>(std::lround(std::min(height, 1e9)));
  // Sizes that round to 0 are turned down too. The Player relies on this, since it divides by the
  // frame's width and height.
  if (m->width_ < 1 || m->height_ < 1 || m->frame_.width <= 0 || m->frame_.height <= 0) return invalid();
  if (TooLarge(m->width_, m->height_)) {
    if (error) *error = "Metafile image is too large";
    return nullptr;
  }
  // Copied last, once everything has been accepted, so the caller may free its data when Read
  // returns.
  m->bytes_.assign(data, data + size);
  return m;
}

void TMetafilePlayer::Play(QPainter& painter, const QRectF& target) const {
  if (target.isEmpty() || bytes_.empty()) return;
  painter.save();
  // Keeps the drawing within the target and within a clip the caller has set. With no clip there
  // is nothing to intersect, so the target becomes the clip.
  painter.setClipRect(target, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  // Shapes get hard edges, on which Rectangle's exact borders rely; text alone is smoothed.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  const Span b{bytes_.data(), bytes_.size()};
  // A new Player for each call, so no state or saved level carries over from one playing to the
  // next.
  Player player(painter, target, frame_);
  if (format_ == TMetafileFormat::Emf) {
    PlayEmf(b, player);
  } else {
    // Played as the desktop plays a picture into a rectangle: the window
    // the file sets up maps onto the frame, whatever device it was made on.
    State initial;
    // A mode of 0 means that none was found, and the anisotropic one lets the window stretch to
    // the frame.
    initial.mapMode = mapMode_ ? mapMode_ : kMmAnisotropic;
    if (b.U32(0) == kPlaceableKey) {
      // Window and viewport start equal, so units map one to one onto the frame. If the file then
      // sets its own window, say 2000 wide on a frame of 1000, the viewport stays and the scale
      // becomes 0.5.
      initial.winOrg = initial.vpOrg = QPointF(frame_.left, frame_.top);
      initial.winExt = initial.vpExt = QPointF(frame_.width, frame_.height);
    } else {
      // The viewport's origin stays at 0, because Read laid a plain file's frame out from there.
      initial.winOrg = QPointF(plainOrgX_, plainOrgY_);
      initial.winExt = initial.vpExt = QPointF(plainExtX_, plainExtY_);
    }
    // The layout can be taken without a test: bytes_ is filled only after Read has found a valid
    // one in the same data.
    PlayWmf(b, *WmfLayoutOf(b), player, initial);
  }
  painter.restore();
}

}  // namespace vcl
