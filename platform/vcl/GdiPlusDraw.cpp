// How GDI+ paths, brushes, pens and images reach the pixels: the canvas's
// default entries, on the surface painter with the half-pixel offset.
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vcl/GdiPlusObjects.h"
#include "vcl/MetafilePlayer.h"
#include "vcl/QtCanvas.h"

namespace vcl {

namespace {

struct FanVertex {
  QPointF at;
  ARGB color;
};

ARGB Lerp(ARGB a, ARGB b, double t) {
  if (a == b) return a;  // one surround colour, the usual case
  auto ch = [&](int shift) {
    double x = ((a >> shift) & 0xFF) + (static_cast<double>((b >> shift) & 0xFF) - ((a >> shift) & 0xFF)) * t;
    return static_cast<ARGB>(std::lround(std::clamp(x, 0.0, 255.0))) << shift;
  };
  return ch(24) | ch(16) | ch(8) | ch(0);
}

// The boundary of a path gradient as polygons, each vertex with the
// surround colour of its place (a colour per path point, the last one
// repeated; between points along the segment).
std::vector<std::vector<FanVertex>> FanBoundary(const GpBrush& b) {
  const GpPath& path = b.boundary;
  auto colorOf = [&](size_t i) { return b.surround[std::min(i, b.surround.size() - 1)]; };
  auto point = [&](size_t i) { return QPointF(path.points[i].X, path.points[i].Y); };
  std::vector<std::vector<FanVertex>> figures;
  for (size_t i = 0; i < path.points.size(); ++i) {
    Byte kind = path.types[i] & PathPointTypePathTypeMask;
    if (kind == PathPointTypeStart || figures.empty()) figures.emplace_back();
    auto& fig = figures.back();
    if (kind == PathPointTypeBezier && i + 2 < path.points.size() && i > 0) {
      QPointF p0 = point(i - 1), p1 = point(i), p2 = point(i + 1), p3 = point(i + 2);
      ARGB c0 = colorOf(i - 1), c3 = colorOf(i + 2);
      const int steps = 12;
      for (int s = 1; s <= steps; ++s) {
        double t = static_cast<double>(s) / steps, u = 1 - t;
        QPointF at = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
        fig.push_back({at, Lerp(c0, c3, t)});
      }
      i += 2;
    } else {
      fig.push_back({point(i), colorOf(i)});
    }
  }
  return figures;
}

QRgb Premultiplied(ARGB c) { return qPremultiply(qRgba((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, c >> 24)); }

// A channel's level from its value with sixteen bits of fraction.
ARGB Level(int32_t v) { return static_cast<ARGB>(std::clamp(v >> 16, 0, 255)); }

// Whole pixels of a value known to lie well inside the int range.
int Ceil(double v) {
  const int i = static_cast<int>(v);
  return i + (i < v);
}
int Floor(double v) {
  const int i = static_cast<int>(v);
  return i - (i > v);
}

// The path gradient's colours at the pixel centres within (by default
// the boundary's bounds and a pixel around them): a triangle (centre,
// v[k], v[k+1]) per boundary edge, colours mixed by barycentric weights,
// later triangles over earlier ones; every pixel no triangle reaches holds
// the first surround colour. Answers the picture and the coordinates of
// its first pixel.
QImage FanPicture(const GpBrush& b, QPoint& origin, const QRect* within = nullptr) {
  // The fan reaches no further than a pixel around the boundary's bounds,
  // even when the centre lies outside them.
  const QRectF bounds = b.boundary.ToQt().boundingRect();
  const QRect fan(QPoint(static_cast<int>(std::floor(bounds.left())) - 1, static_cast<int>(std::floor(bounds.top())) - 1),
                  QPoint(static_cast<int>(std::ceil(bounds.right())) + 1, static_cast<int>(std::ceil(bounds.bottom())) + 1));
  const QRect picture = within ? *within : fan;
  origin = picture.topLeft();
  QImage img(std::max(1, picture.width()), std::max(1, picture.height()), QImage::Format_ARGB32_Premultiplied);
  img.fill(Premultiplied(b.surround.front()));
  const QRect painted = picture & fan;
  if (painted.isEmpty()) return img;
  const int x0 = picture.left(), y0 = picture.top();
  const int px0 = painted.left(), py0 = painted.top(), px1 = painted.right(), py1 = painted.bottom();
  const auto figures = FanBoundary(b);
  QPointF c(b.center.X, b.center.Y);
  auto channels = [](ARGB v, double out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = (v >> (8 * i)) & 0xFF;
  };
  double cc[4];
  channels(b.centerColor, cc);
  // Opaque colours mix to opaque ones, which premultiplying leaves as they
  // are; the brushes of the faces are all opaque.
  bool opaque = b.centerColor >> 24 == 0xFF;
  for (ARGB s : b.surround) opaque = opaque && s >> 24 == 0xFF;
  const int channelCount = opaque ? 3 : 4;
  uchar* const bits = img.bits();
  const qsizetype stride = img.bytesPerLine();
  for (const auto& fig : figures) {
    size_t n = fig.size();
    for (size_t k = 0; k < n; ++k) {
      const FanVertex& v1 = fig[k];
      const FanVertex& v2 = fig[(k + 1) % n];
      // Only the rows and columns of the picture the triangle reaches: most
      // of a fan lies outside a picture cut to what a fill can show.
      const int ty0 = std::max(py0, static_cast<int>(std::floor(std::min({c.y(), v1.at.y(), v2.at.y()}))));
      const int ty1 = std::min(py1, static_cast<int>(std::ceil(std::max({c.y(), v1.at.y(), v2.at.y()}))));
      const int tx0 = std::max(px0, static_cast<int>(std::floor(std::min({c.x(), v1.at.x(), v2.at.x()}))));
      const int tx1 = std::min(px1, static_cast<int>(std::ceil(std::max({c.x(), v1.at.x(), v2.at.x()}))));
      if (ty0 > ty1 || tx0 > tx1) continue;
      double area = (v1.at.x() - c.x()) * (v2.at.y() - c.y()) - (v2.at.x() - c.x()) * (v1.at.y() - c.y());
      if (std::fabs(area) < 1e-9) continue;
      // Barycentric weights as linear functions of the pixel: w = ax + by + k.
      double a1 = (v2.at.y() - c.y()) / area, b1 = -(v2.at.x() - c.x()) / area;
      double k1 = (-c.x() * (v2.at.y() - c.y()) + (v2.at.x() - c.x()) * c.y()) / area;
      double a2 = -(v1.at.y() - c.y()) / area, b2 = (v1.at.x() - c.x()) / area;
      double k2 = (c.x() * (v1.at.y() - c.y()) - (v1.at.x() - c.x()) * c.y()) / area;
      // Where a row's run starts and ends: each weight w = ax + k (k = by +
      // k1 and so on) must stay >= -eps, which bounds x from below (a > 0)
      // or above (a < 0); a weight that does not change along a row (a = 0)
      // keeps the row whole or leaves it out. Which way each one bounds is
      // decided once for the triangle.
      const double a0 = -a1 - a2;
      auto side = [](double a) { return std::fabs(a) < 1e-12 ? 0 : a > 0 ? 1 : -1; };
      const int s1 = side(a1), s2 = side(a2), s0 = side(a0);
      double c1[4], c2[4], d1[4], d2[4], along[4];
      channels(v1.color, c1);
      channels(v2.color, c2);
      // Each channel's step along a row, with sixteen bits of fraction:
      // over a run of thousands of pixels the steps' rounding adds up to
      // less than a tenth of a level.
      constexpr double kOne = 65536;
      alignas(16) int32_t step[4];
      for (int i = 0; i < 4; ++i) {
        d1[i] = c1[i] - cc[i];
        d2[i] = c2[i] - cc[i];
        along[i] = a1 * d1[i] + a2 * d2[i];
        step[i] = static_cast<int32_t>(along[i] * kOne);
      }
      if (opaque) step[3] = 0;
      const double eps = 1e-7;
      for (int y = ty0; y <= ty1; ++y) {
        const double w1 = b1 * y + k1, w2 = b2 * y + k2, w0 = 1 - (b1 + b2) * y - k1 - k2;
        double lo = tx0, hi = tx1;
        bool none = false;
        auto limit = [&](int way, double a, double k) {  // a * x + k >= -eps
          if (way == 0)
            none = none || k < -eps;
          else if (way > 0)
            lo = std::max(lo, (-eps - k) / a);
          else
            hi = std::min(hi, (-eps - k) / a);
        };
        limit(s1, a1, w1);
        limit(s2, a2, w2);
        limit(s0, a0, w0);
        if (none || lo > hi + 1) continue;
        const int xs = Ceil(lo - 1e-9), xe = Floor(hi + 1e-9);
        if (xs > xe) continue;
        QRgb* out = reinterpret_cast<QRgb*>(bits + (y - y0) * stride) + (xs - x0);
        QRgb* const end = out + (xe - xs + 1);
        // Each channel at the run's first pixel, rounded by the half added;
        // an opaque picture's alpha stays whole.
        alignas(16) int32_t value[4] = {0, 0, 0, 255 << 16};
        for (int i = 0; i < channelCount; ++i) {
          const double first = cc[i] + w1 * d1[i] + w2 * d2[i] + 0.5 + along[i] * xs;
          value[i] = static_cast<int32_t>(first * kOne);
        }
        if (opaque) {
#if defined(__SSE2__)
          // Four channels a lane each; the packs saturate each level to 0..255.
          __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(value));
          const __m128i dv = _mm_load_si128(reinterpret_cast<const __m128i*>(step));
          for (; out != end; ++out) {
            const __m128i levels16 = _mm_packs_epi32(_mm_srai_epi32(v, 16), v);
            *out = static_cast<QRgb>(_mm_cvtsi128_si32(_mm_packus_epi16(levels16, levels16)));
            v = _mm_add_epi32(v, dv);
          }
#else
          int32_t blue = value[0], green = value[1], red = value[2];
          for (; out != end; ++out) {
            *out = 0xFF000000u | Level(red) << 16 | Level(green) << 8 | Level(blue);
            blue += step[0];
            green += step[1];
            red += step[2];
          }
#endif
        } else {
          int32_t blue = value[0], green = value[1], red = value[2], alpha = value[3];
          for (; out != end; ++out) {
            *out = Premultiplied(Level(alpha) << 24 | Level(red) << 16 | Level(green) << 8 | Level(blue));
            blue += step[0];
            green += step[1];
            red += step[2];
            alpha += step[3];
          }
        }
      }
    }
  }
  return img;
}

// Vector drawing in GDI+ coordinates: pixel centres on integers, the
// graphics' smoothing and clip. Without smoothing a pixel is drawn when its
// centre lies inside, a centre on a left or top edge counting as inside
// (Qt counts it outside): those edges move a sixty-fourth of a pixel out.
// Answers the offset applied.
double PrepareVector(QPainter& p, const GpGraphics* g) {
  double offset = g->AntiAliased() ? 0.5 : 0.5 - 1.0 / 64;
  p.translate(offset, offset);
  p.setRenderHint(QPainter::Antialiasing, g->AntiAliased());
  if (!g->clip.infinite) p.setClipPath(g->clip.path, Qt::IntersectClip);
  return offset;
}

// What PrepareVector changes on the painter: its clip too when the
// graphics has one.
SurfacePainter::Changes VectorChanges(const GpGraphics* g) {
  return g->clip.infinite ? SurfacePainter::Changes::TransformAndHints : SurfacePainter::Changes::Anything;
}

// The pixels (centred on GDI+ points) a fill of path on the painter can
// reach: within the path's points (a curve keeps inside its control
// points), the device and the painter's clip, and a pixel around them for
// the edges' anti-aliasing. A brush needs its picture only there.
QRect FillReach(const QPainter& p, const GpPath& path) {
  if (path.points.empty()) return {};
  double left = path.points[0].X, right = left, top = path.points[0].Y, bottom = top;
  for (const GpPointF& q : path.points) {
    left = std::min<double>(left, q.X), right = std::max<double>(right, q.X);
    top = std::min<double>(top, q.Y), bottom = std::max<double>(bottom, q.Y);
  }
  QRectF reach(QPointF(left, top), QPointF(right, bottom));
  bool invertible = false;
  const QTransform toPainter = p.deviceTransform().inverted(&invertible);
  if (invertible) {
    // A device's size may be in its own pixels or in points: the larger
    // of the two reads serves both.
    const QPaintDevice* device = p.device();
    const double scale = std::max(1.0, device->devicePixelRatio());
    reach &= toPainter.mapRect(QRectF(0, 0, device->width() * scale, device->height() * scale));
  }
  if (p.hasClipping()) reach &= p.clipBoundingRect();
  if (reach.isEmpty()) return {};  // a fill of no area paints nothing
  return QRect(QPoint(static_cast<int>(std::floor(reach.left())) - 1, static_cast<int>(std::floor(reach.top())) - 1),
               QPoint(static_cast<int>(std::ceil(reach.right())) + 1, static_cast<int>(std::ceil(reach.bottom())) + 1));
}

// On/off lengths of the dash styles, in pen widths.
QList<qreal> DashPattern(DashStyle style) {
  switch (style) {
    case DashStyleDash: return {3, 1};
    case DashStyleDot: return {1, 1};
    case DashStyleDashDot: return {3, 1, 1, 1};
    case DashStyleDashDotDot: return {3, 1, 1, 1, 1, 1};
    default: return {};
  }
}

}  // namespace

QBrush ToQtBrush(const GpBrush& b) { return ToQtBrush(b, nullptr); }

QBrush ToQtBrush(const GpBrush& b, const QRect* area) {
  switch (b.type) {
    case BrushTypeLinearGradient: {
      // A diagonal gradient runs corner to corner of the rectangle itself:
      // laid out on the unit square, then scaled onto the rectangle. Along
      // a side the rectangle's own edges give the same colours, and a
      // gradient under no brush transform fills a row (or a column) at a
      // time.
      const bool alongSide = b.mode == LinearGradientModeHorizontal || b.mode == LinearGradientModeVertical;
      static const QPointF kEnds[4][2] = {{{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}, {{0, 0}, {1, 1}}, {{1, 0}, {0, 1}}};
      const QPointF origin(b.rect.X, b.rect.Y);
      QLinearGradient g = !alongSide ? QLinearGradient(kEnds[b.mode][0], kEnds[b.mode][1])
                          : b.mode == LinearGradientModeHorizontal
                              ? QLinearGradient(origin, origin + QPointF(b.rect.Width, 0))
                              : QLinearGradient(origin, origin + QPointF(0, b.rect.Height));
      g.setColorAt(0, ArgbToQColor(b.colors[0]));
      g.setColorAt(1, ArgbToQColor(b.colors[1]));
      g.setSpread(b.wrap == WrapModeTile    ? QGradient::RepeatSpread
                  : b.wrap == WrapModeClamp ? QGradient::PadSpread
                                            : QGradient::ReflectSpread);
      QBrush brush(g);
      if (!alongSide) brush.setTransform(QTransform(b.rect.Width, 0, 0, b.rect.Height, b.rect.X, b.rect.Y));
      return brush;
    }
    case BrushTypePathGradient: {
      QPoint origin;
      QBrush brush(FanPicture(b, origin, area));
      // Picture pixel 0 is centred on the GDI+ point origin.
      brush.setTransform(QTransform::fromTranslate(origin.x() - 0.5, origin.y() - 0.5));
      return brush;
    }
    default:
      return QBrush(ArgbToQColor(b.color));
  }
}

void TCanvas::GdipFillPath(const GpGraphics* g, const GpPath* path, const GpBrush* brush) {
  RequiredState();
  Changing();
  {
    SurfacePainter p(*Surface(), VectorChanges(g));
    PrepareVector(*p, g);
    if (brush->type == BrushTypePathGradient) {
      const QRect area = FillReach(*p, *path);
      p->fillPath(path->ToQt(), ToQtBrush(*brush, &area));
    } else {
      p->fillPath(path->ToQt(), ToQtBrush(*brush));
    }
  }
  Changed();
}

void TCanvas::GdipDrawPath(const GpGraphics* g, const GpPath* path, const GpPen* pen) {
  RequiredState();
  Changing();
  {
    SurfacePainter p(*Surface(), VectorChanges(g));
    PrepareVector(*p, g);
    QPen q(QBrush(ArgbToQColor(pen->color)), std::max<double>(pen->width, 1.0), Qt::SolidLine, Qt::FlatCap,
           Qt::MiterJoin);
    QList<qreal> dashes = DashPattern(pen->dash);
    if (!dashes.isEmpty()) q.setDashPattern(dashes);
    p->strokePath(path->ToQt(), q);
  }
  Changed();
}

namespace {

// Pixels stretched from source onto dest, those of the colour key left out.
void DrawPixels(QPainter& painter, QImage pixels, const GpRectF& dest, const GpRectF& source,
                const GpImageAttributes* attributes) {
    if (attributes && attributes->keyed) {
      // Pixels whose every channel lies within the key's range vanish.
      auto within = [&](int v, int shift) {
        return v >= static_cast<int>((attributes->low >> shift) & 0xFF) &&
               v <= static_cast<int>((attributes->high >> shift) & 0xFF);
      };
      for (int y = 0; y < pixels.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
          QRgb s = qUnpremultiply(line[x]);
          if (within(qRed(s), 16) && within(qGreen(s), 8) && within(qBlue(s), 0)) line[x] = 0;
        }
      }
    }
    QRectF to(dest.X, dest.Y, dest.Width, dest.Height);
    QRectF from(source.X, source.Y, source.Width, source.Height);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, to.size() != from.size());
    painter.drawImage(to, pixels, from);
}

}  // namespace

void TCanvas::GdipDrawImage(const GpGraphics* g, const GpImage* image, const GpRectF& dest, const GpRectF& source,
                            const GpImageAttributes* attributes) {
  const bool play = image->PlaysOnTarget(source, attributes);
  if ((!play && image->pixels.isNull()) || dest.Width == 0 || dest.Height == 0) return;
  RequiredState();
  Changing();
  {
    SurfacePainter p(*Surface());
    double offset = PrepareVector(*p, g);  // for the clip; images themselves sit on the pixel grid
    p->translate(-offset, -offset);
    if (play) {
      // A metafile is played at the size it is drawn, not stretched from pixels.
      image->metafile->Play(*p, QRectF(dest.X, dest.Y, dest.Width, dest.Height).normalized());
    } else {
      DrawPixels(*p, image->pixels, dest, source, attributes);
    }
  }
  Changed();
}

}  // namespace vcl
