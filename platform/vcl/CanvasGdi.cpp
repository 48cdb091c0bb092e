// Shapes, clipping, copies between canvases and the desktop's 3D edges
// and frame controls, drawn with the canvas's pen, brush and clipping.
#include <QPolygon>
#include <cmath>
#include <deque>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vcl/Gdi.h"
#include "vcl/Graphics.h"
#include "vcl/Pictures.h"
#include "vcl/QtCanvas.h"
#include "vcl/Regions.h"

namespace vcl {

namespace {

// The top byte is cleared so that the result compares equal to pixels masked the same way.
QRgb ToRgb(TColor c) { return ToQColor(c).rgb() & 0x00FFFFFF; }

Qt::PenStyle QtPenStyle(TPenStyle s) {
  switch (s) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

Qt::BrushStyle QtBrushStyle(TBrushStyle s) {
  switch (s) {
    case bsClear: return Qt::NoBrush;
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
  }
}

QColor ModePenColor(const TPen& pen) {
  if (pen.Mode() == pmBlack) return Qt::black;
  if (pen.Mode() == pmWhite) return Qt::white;
  return ToQColor(pen.Color());
}

// Pen and brush of a filled shape; false when the pen mode draws nothing.
bool SetupShape(QPainter& p, const TPen& pen, const TBrush& brush) {
  // Tested before the painter is touched; callers skip their drawing on false but still call
  // Changed.
  if (pen.Mode() == pmNop) return false;
  if (auto c = PenModeComposition(pen.Mode())) p.setCompositionMode(*c);
  if (pen.Style() == psClear) {
    p.setPen(Qt::NoPen);
  } else {
    QPen qp(ModePenColor(pen), pen.Width(), QtPenStyle(pen.Style()), Qt::SquareCap, Qt::MiterJoin);
    p.setPen(qp);
  }
  if (brush.Style() == bsClear) {
    p.setBrush(Qt::NoBrush);
  } else {
    // The black and white pen modes override the brush colour as well, so the whole shape comes
    // out in that one colour.
    QColor bc = pen.Mode() == pmBlack ? QColor(Qt::black) : pen.Mode() == pmWhite ? QColor(Qt::white) : ToQColor(brush.Color());
    p.setBrush(QBrush(bc, QtBrushStyle(brush.Style())));
  }
  return true;
}

// The box a shape's outline runs along: the bounds with the right and
// bottom edges left out.
QRectF ShapeBox(Integer x1, Integer y1, Integer x2, Integer y2) {
  // Corners may come in either order. Bounds 0, 0, 10, 10 give a box 9 wide and high, so a
  // one-pixel outline covers pixels 0 to 9.
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  return QRectF(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

}  // namespace

// --- Shapes ---

void TCanvas::RoundRect(Integer x1, Integer y1, Integer x2, Integer y2, Integer cornerWidth, Integer cornerHeight) {
  RequiredState();
  Changing();
  {
    // The inner block ends the painter before Changed runs; the other shapes do the same. The
    // corner sizes are those of the whole corner ellipse, so the radii passed on are half of them.
    SurfacePainter p(*surface_);
    if (SetupShape(*p, pen_, brush_))
      p->drawRoundedRect(ShapeBox(x1, y1, x2, y2), cornerWidth / 2.0, cornerHeight / 2.0);
  }
  Changed();
}

void TCanvas::Ellipse(Integer x1, Integer y1, Integer x2, Integer y2) {
  RequiredState();
  Changing();
  {
    SurfacePainter p(*surface_);
    if (SetupShape(*p, pen_, brush_)) p->drawEllipse(ShapeBox(x1, y1, x2, y2));
  }
  Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  RequiredState();
  if (points.size() < 2) return;
  Changing();
  {
    SurfacePainter p(*surface_);
    QPolygon poly;
    for (const TPoint& pt : points) poly << QPoint(pt.X, pt.Y);
    // Odd-even filling leaves areas that the outline encloses twice unfilled, such as the middle
    // of a five-pointed star drawn in one stroke.
    if (SetupShape(*p, pen_, brush_)) p->drawPolygon(poly, Qt::OddEvenFill);
  }
  Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  if (points.size() < 2) return;
  // MoveTo and LineTo work through the pen position, which a polyline must leave as it was.
  TPoint saved = penPos_;
  MoveTo(points[0].X, points[0].Y);
  for (size_t i = 1; i < points.size(); ++i) LineTo(points[i].X, points[i].Y);
  penPos_ = saved;
}

void TCanvas::Arc(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4) {
  RequiredState();
  Changing();
  {
    SurfacePainter p(*surface_);
    QRectF box = ShapeBox(x1, y1, x2, y2);
    QPointF c = box.center();
    // Angles are measured with y pointing up, as Qt's arcs are.
    double a1 = std::atan2(-(y3 - c.y()), x3 - c.x()) * 180.0 / M_PI;
    double a2 = std::atan2(-(y4 - c.y()), x4 - c.x()) * 180.0 / M_PI;
    // The arc runs counterclockwise from the first angle to the second. From 90 to 0 degrees the
    // span is -90, made 270; equal angles give 0, made 360, the whole ellipse.
    double span = a2 - a1;
    while (span <= 0) span += 360.0;
    TBrush none;
    none.SetStyle(bsClear);
    // Qt takes arc angles in sixteenths of a degree, so 90 degrees is passed as 1440.
    if (SetupShape(*p, pen_, none))
      p->drawArc(box, static_cast<int>(std::lround(a1 * 16)), static_cast<int>(std::lround(span * 16)));
  }
  Changed();
}

// Inverts every second pixel along the frame, so drawing the same rectangle a second time restores
// what was there.
void TCanvas::DrawFocusRect(const TRect& r) {
  RequiredState();
  if (r.IsEmpty()) return;
  Changing();
  QImage& img = *surface_->image;
  auto toggle = [&](Integer x, Integer y) {
    QPoint d = QPoint(x, y) + surface_->origin;
    // The dots follow device coordinates, not the rectangle's corner: (3, 5) is inverted and (3,
    // 4) is not, wherever the frame starts. Pixels outside the visible part are left alone before
    // the image is touched.
    if (((d.x() + d.y()) & 1) != 0 || !surface_->Visible(d)) return;
    img.setPixel(d, img.pixel(d) ^ 0x00FFFFFF);
  };
  for (Integer x = r.Left; x < r.Right; ++x) {
    toggle(x, r.Top);
    // In a rectangle one row high, top and bottom are the same row, and inverting it twice would
    // cancel the line.
    if (r.Bottom - 1 > r.Top) toggle(x, r.Bottom - 1);
  }
  // The corners belong to the horizontal lines; starting one row in keeps them from being inverted
  // twice.
  for (Integer y = r.Top + 1; y < r.Bottom - 1; ++y) {
    toggle(r.Left, y);
    if (r.Right - 1 > r.Left) toggle(r.Right - 1, y);
  }
  Changed();
}

// Fills with the brush colour from a start point. With fsBorder the area reaches up to pixels of
// the given colour; otherwise it consists of connected pixels that have that colour. Nothing
// happens if the start is clipped away or does not itself count as inside.
void TCanvas::FloodFill(Integer x, Integer y, TColor color, TFillStyle style) {
  RequiredState();
  QImage& img = *surface_->image;
  QPoint start = QPoint(x, y) + surface_->origin;
  if (!surface_->Visible(start)) return;
  QRgb target = ToRgb(color);
  auto inside = [&](QPoint d) {
    QRgb c = img.pixel(d) & 0x00FFFFFF;
    return style == fsBorder ? c != target : c == target;
  };
  if (!inside(start)) return;
  Changing();
  QRgb fill = 0xFF000000 | ToRgb(brush_.Color());
  // A fill colour that itself counts as inside would loop forever; the
  // visited marks keep each pixel to one visit.
  std::vector<bool> seen(static_cast<size_t>(img.width()) * img.height());
  std::deque<QPoint> todo{start};
  std::vector<QPoint> area;
  while (!todo.empty()) {
    QPoint d = todo.front();
    todo.pop_front();
    // This test comes before the index is computed, since neighbours are queued unchecked and may
    // lie outside the image or the clip.
    if (!surface_->Visible(d)) continue;
    size_t i = static_cast<size_t>(d.y()) * img.width() + d.x();
    if (seen[i] || !inside(d)) continue;
    seen[i] = true;
    area.push_back(d);
    // Only the four direct neighbours are queued, so the fill does not slip through a diagonal
    // gap.
    todo.push_back(d + QPoint(1, 0));
    todo.push_back(d + QPoint(-1, 0));
    todo.push_back(d + QPoint(0, 1));
    todo.push_back(d + QPoint(0, -1));
  }
  // Painting waits until the search is over, so inside judges every pixel by its original colour.
  for (const QPoint& d : area) img.setPixel(d, fill);
  Changed();
}

// --- Clipping ---

Integer TCanvas::SaveDC() {
  RequiredState();
  // What is saved may also be "no region", so a restore can bring back the unclipped state. The
  // level returned counts from 1.
  surface_->savedRegions.push_back(surface_->region);
  return static_cast<Integer>(surface_->savedRegions.size());
}

bool TCanvas::RestoreDC(Integer level) {
  RequiredState();
  auto& saved = surface_->savedRegions;
  Integer count = static_cast<Integer>(saved.size());
  // Negative levels count back from the newest: with three saved, -1 means 3 and -3 means 1. Level
  // 0 stays 0 and is refused below.
  if (level < 0) level = count + level + 1;
  if (level < 1 || level > count) return false;
  surface_->region = saved[level - 1];
  // Drops the restored level and all later ones; restoring level 2 of 3 leaves one saved.
  saved.resize(level - 1);
  return true;
}

void TCanvas::IntersectClipRect(const TRect& r) {
  RequiredState();
  // Without a region the whole device clip is the starting area, since there is nothing yet to
  // intersect with.
  QRegion area = surface_->region ? *surface_->region : QRegion(surface_->DeviceClip());
  // A rectangle of negative size is taken as empty. The region is then set but empty, which hides
  // everything, unlike having no region, which hides nothing beyond the device clip.
  QRect d = QRect(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height())).translated(surface_->origin);
  surface_->region = area & QRegion(d);
}

void TCanvas::ExcludeClipRect(const TRect& r) {
  RequiredState();
  QRegion area = surface_->region ? *surface_->region : QRegion(surface_->DeviceClip());
  QRect d = QRect(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height())).translated(surface_->origin);
  // With no region before, this makes one: the device clip with a hole in it.
  surface_->region = area - QRegion(d);
}

void TCanvas::SelectClipRegion(const TRegion* region) {
  RequiredState();
  // Null lifts the clipping. A region with no rectangles instead leaves an empty clip, so nothing
  // more is drawn.
  if (!region) {
    surface_->region.reset();
    return;
  }
  QRegion q;
  // The region replaces the old clip rather than narrowing it. Its rectangles are in canvas
  // coordinates and are moved to the device by the origin.
  for (const TRect& b : region->Rects()) q += QRect(b.Left, b.Top, b.Width(), b.Height());
  surface_->region = q.translated(surface_->origin);
}

TRect TCanvas::ClipRect() {
  // Tries to make the surface, and answers an empty rectangle when there still is none.
  if (!HandleAllocated()) CreateHandle();
  if (!HandleAllocated()) return {};
  QRegion area(surface_->DeviceClip());
  if (surface_->region) area &= *surface_->region;
  // Only the bounding box, back in canvas coordinates: a hole made by ExcludeClipRect does not
  // show in it.
  QRect b = area.boundingRect().translated(-surface_->origin);
  if (b.isEmpty()) return {};
  return Bounds(b.x(), b.y(), b.width(), b.height());
}

// --- Pictures and copies ---

void TCanvas::Draw(Integer x, Integer y, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  StretchDraw(Bounds(x, y, graphic->Width(), graphic->Height()), graphic);
}

void TCanvas::StretchDraw(const TRect& r, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  RequiredState();
  Changing();
  graphic->Draw(this, r);
  Changed();
}

void TCanvas::TileDraw(const TRect& r, Integer originX, Integer originY, TGraphic* graphic) {
  if (!graphic || graphic->Empty() || r.IsEmpty()) return;
  RequiredState();
  Changing();
  graphic->DrawTiled(this, r, originX, originY);
  Changed();
}

void TCanvas::TileDrawEach(const TRect& r, Integer originX, Integer originY, TGraphic* graphic) {
  if (!graphic || graphic->Empty() || r.IsEmpty()) return;
  const Integer w = graphic->Width(), h = graphic->Height();
  // A zero step would keep the loops below from ending.
  if (w <= 0 || h <= 0) return;
  const Integer level = SaveDC();
  try {
    // Tiles are drawn whole, so the clip is what cuts those that reach over the edges of r.
    IntersectClipRect(r);
    for (Integer y = FirstTile(r.Top, originY, h); y < r.Bottom; y += h)
      for (Integer x = FirstTile(r.Left, originX, w); x < r.Right; x += w) Draw(x, y, graphic);
  } catch (...) {
    // The clip must not stay narrowed when a tile's drawing throws.
    RestoreDC(level);
    throw;
  }
  RestoreDC(level);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect) {
  BlitFrom(dest, source, sourceRect, copyMode_);
}

namespace {

// The source pixels under sourceRect, stretched to w by h; pixels outside
// the source surface are black.
QImage SourcePixels(TCanvasSurface& s, const TRect& sourceRect, int w, int h) {
  QRect src = QRect(sourceRect.Left, sourceRect.Top, sourceRect.Width(), sourceRect.Height()).translated(s.origin);
  QImage sub = s.image->copy(src).convertToFormat(QImage::Format_RGB32);
  // The fast scaling repeats or drops pixels and blends none, so the transparent colour still
  // matches exactly after a stretch.
  if (sub.width() != w || sub.height() != h) sub = sub.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return sub;
}

}  // namespace

namespace {

// Runs fn(y, x0, x1) over the rows of the visible part of a device
// rectangle (x1 exclusive), with a pixel accessor that takes the fast
// path on 32-bit images.
class PixelRows {
 public:
  explicit PixelRows(QImage& image) : image_(image), wide_(image.depth() == 32) {}
  QRgb Get(int x, int y) const {
    // constScanLine reads without making a shared image detach. The top byte is masked off, as
    // ToRgb does.
    return (wide_ ? reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x] : image_.pixel(x, y)) & 0x00FFFFFF;
  }
  void Set(int x, int y, QRgb rgb) {
    if (wide_) {
      Row(y)[x] = 0xFF000000 | rgb;
    } else {
      image_.setPixel(x, y, 0xFF000000 | rgb);
    }
  }

 private:
  // The writable row, asked of the image once per row rather than once
  // per pixel (each ask checks whether the image must detach).
  QRgb* Row(int y) {
    // rowY_ starts at -1, which matches no row. The cached pointer holds only while the image
    // keeps its buffer, so a PixelRows should live no longer than one drawing operation.
    if (y != rowY_) {
      row_ = reinterpret_cast<QRgb*>(image_.scanLine(y));
      rowY_ = y;
    }
    return row_;
  }

  QImage& image_;
  bool wide_;
  int rowY_ = -1;
  QRgb* row_ = nullptr;
};

template <typename Fn>
void ForVisibleRows(const TCanvasSurface& s, const QRect& device, Fn fn) {
  // The rows passed on are within the device clip, the rectangle and the region, so callers may
  // address pixels without bounds tests.
  QRegion area(s.DeviceClip() & device);
  if (s.region) area &= *s.region;
  // A QRegion's rectangles do not overlap, so each pixel comes up once; an inverting operation
  // would undo itself on a second visit. QRect's right edge is inclusive, hence the 1 added.
  for (const QRect& r : area)
    for (int y = r.top(); y <= r.bottom(); ++y) fn(y, r.left(), r.right() + 1);
}

}  // namespace

void TCanvas::BlitFrom(const TRect& dest, TCanvas* source, const TRect& sourceRect, Cardinal rop, TColor transparent) {
  RequiredState();
  if (dest.IsEmpty()) return;
  // The operation reads the source unless its truth table is the same for
  // source 0 and source 1.
  bool usesSource = (((rop >> 18) ^ (rop >> 16)) & 0x33) != 0;
  // SRCCOPY's table byte is 0xCC, where the test above finds 0x33, so the source is read.
  // PATCOPY's 0xF0 gives 0 and needs no source, which may then be null.
  bool plainCopy = (rop & 0x00FF0000) == (SRCCOPY & 0x00FF0000);
  QImage sub;
  if (usesSource) {
    if (!source) return;
    source->RequiredState();
    if (sourceRect.IsEmpty()) return;
    // A plain copy of a block that lies inside another 32-bit picture, at
    // its own size, reads the source rows where they are: no copy of the
    // block and no test per pixel (an editor copies every line it paints
    // this way).
    const QImage& from = *source->surface_->image;
    const QRect block =
        QRect(sourceRect.Left, sourceRect.Top, sourceRect.Width(), sourceRect.Height()).translated(source->surface_->origin);
    // The same picture is excluded because its rows could overlap the target; the general way
    // below copies the block out first, so copying within one canvas works there. A stretched
    // block, or one reaching outside the source, also goes that way.
    if (plainCopy && transparent == clNone && from.format() == QImage::Format_RGB32 && &from != surface_->image &&
        surface_->image->depth() == 32 && from.rect().contains(block) && block.width() == dest.Width() &&
        block.height() == dest.Height()) {
      Changing();
      QImage& to = *surface_->image;
      const QPoint o = surface_->origin + QPoint(dest.Left, dest.Top);
      ForVisibleRows(*surface_, QRect(o, block.size()), [&](int y, int x0, int x1) {
        // Points at the source pixel that belongs to x0. With the block at 10, the target at 100
        // and x0 at 105, that is column 15.
        const QRgb* in =
            reinterpret_cast<const QRgb*>(from.constScanLine(block.top() + y - o.y())) + block.left() - o.x() + x0;
        QRgb* out = reinterpret_cast<QRgb*>(to.scanLine(y)) + x0;
        const int n = x1 - x0;
        int k = 0;
#if defined(__SSE2__)
        // Four pixels at a time (the rows are of two different pictures).
        const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        // For a run of 10 pixels this handles 8, and the plain loop after it the last 2.
        for (; k + 4 <= n; k += 4)
          _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                           _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k)), opaque));
#endif
        for (; k < n; ++k) out[k] = 0xFF000000 | in[k];
      });
      Changed();
      return;
    }
    // The block comes out already at the target's size, so below one source pixel answers to one
    // target pixel.
    sub = SourcePixels(*source->surface_, sourceRect, dest.Width(), dest.Height());
  }
  Changing();
  PixelRows pixels(*surface_->image);
  QRgb pattern = ToRgb(brush_.Color());
  // Without a transparent colour the key has its top byte set, which no masked source pixel can
  // equal, so nothing is skipped.
  QRgb key = transparent == clNone ? 0xFFFFFFFF : ToRgb(transparent & 0x00FFFFFF);
  QPoint o = surface_->origin + QPoint(dest.Left, dest.Top);
  QRect device(o, QSize(dest.Width(), dest.Height()));
  ForVisibleRows(*surface_, device, [&](int y, int x0, int x1) {
    const QRgb* src = usesSource ? reinterpret_cast<const QRgb*>(sub.constScanLine(y - o.y())) : nullptr;
    for (int x = x0; x < x1; ++x) {
      QRgb sv = src ? src[x - o.x()] & 0x00FFFFFF : 0;
      // A transparent pixel leaves the target as it is, whatever the operation.
      if (src && sv == key) continue;
      // The target is read only when the operation may need it; a plain copy just writes the
      // source pixel.
      pixels.Set(x, y, plainCopy ? sv : ApplyRop3(rop, pattern, sv, pixels.Get(x, y)));
    }
  });
  Changed();
}

void TCanvas::AlphaBlendFrom(const TRect& dest, TCanvas* source, const TRect& sourceRect, Byte alpha) {
  RequiredState();
  if (!source || dest.IsEmpty() || sourceRect.IsEmpty() || alpha == 0) return;
  source->RequiredState();
  // Copied before anything is written, so the source may be this very canvas.
  QImage sub = SourcePixels(*source->surface_, sourceRect, dest.Width(), dest.Height());
  Changing();
  PixelRows pixels(*surface_->image);
  const int a = alpha, na = 255 - alpha;
  auto mix = [&](QRgb s, QRgb d, int shift) {
    const int sv = (s >> shift) & 0xFF, dv = (d >> shift) & 0xFF;
    // Adding 127 rounds to nearest. With alpha 128, 200 over 100 gives (25600 + 12700 + 127) / 255
    // = 150, and alpha 255 gives the source value exactly.
    return static_cast<QRgb>((sv * a + dv * na + 127) / 255) << shift;
  };
  QPoint o = surface_->origin + QPoint(dest.Left, dest.Top);
  QRect device(o, QSize(dest.Width(), dest.Height()));
  ForVisibleRows(*surface_, device, [&](int y, int x0, int x1) {
    const auto* src = reinterpret_cast<const QRgb*>(sub.constScanLine(y - o.y()));
    for (int x = x0; x < x1; ++x) {
      const QRgb s = src[x - o.x()], d = pixels.Get(x, y);
      pixels.Set(x, y, mix(s, d, 16) | mix(s, d, 8) | mix(s, d, 0));
    }
  });
  Changed();
}

void TCanvas::BrushCopy(const TRect& dest, TBitmap* source, const TRect& sourceRect, TColor transparent) {
  RequiredState();
  if (!source || source->Empty() || dest.IsEmpty() || sourceRect.IsEmpty()) return;
  // A bare surface around the bitmap's pixels lets SourcePixels read them without going through
  // the bitmap's canvas.
  TCanvasSurface s;
  s.image = &source->Pixels();
  QImage sub = SourcePixels(s, sourceRect, dest.Width(), dest.Height());
  QRgb key = ToRgb(transparent & 0x00FFFFFF);
  QRgb fill = ToRgb(brush_.Color());
  Changing();
  PixelRows pixels(*surface_->image);
  QPoint o = surface_->origin + QPoint(dest.Left, dest.Top);
  QRect device(o, QSize(dest.Width(), dest.Height()));
  ForVisibleRows(*surface_, device, [&](int y, int x0, int x1) {
    const auto* src = reinterpret_cast<const QRgb*>(sub.constScanLine(y - o.y()));
    for (int x = x0; x < x1; ++x) {
      QRgb c = src[x - o.x()] & 0x00FFFFFF;
      // Pixels of the transparent colour take the brush colour, where BlitFrom would leave the
      // target showing.
      pixels.Set(x, y, c == key ? fill : c);
    }
  });
  Changed();
}

// --- 3D edges and frame controls ---

namespace {

// Fills r with one colour, leaving the canvas's brush as it was.
void FillWith(TCanvas* c, const TRect& r, TColor color) {
  if (r.IsEmpty()) return;
  TBrush saved;
  saved.Assign(c->Brush());
  c->Brush()->SetColor(color);
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(r);
  c->SetBrush(&saved);
}

// One ring of an edge: the top and left lines stop short of the far
// corners, which belong to the bottom and right lines.
void EdgeRing(TCanvas* c, TRect& r, Cardinal sides, TColor topLeft, TColor bottomRight) {
  if (sides & BF_LEFT) FillWith(c, Rect(r.Left, r.Top, r.Left + 1, r.Bottom - 1), topLeft);
  if (sides & BF_TOP) FillWith(c, Rect(r.Left, r.Top, r.Right - 1, r.Top + 1), topLeft);
  if (sides & BF_RIGHT) FillWith(c, Rect(r.Right - 1, r.Top, r.Right, r.Bottom), bottomRight);
  if (sides & BF_BOTTOM) FillWith(c, Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom), bottomRight);
  // Shrunk only after all four lines are drawn, as they share the outer rectangle, and only on the
  // sides asked for. The next ring then nests inside this one.
  if (sides & BF_LEFT) ++r.Left;
  if (sides & BF_TOP) ++r.Top;
  if (sides & BF_RIGHT) --r.Right;
  if (sides & BF_BOTTOM) --r.Bottom;
}

// The points get an outline and a filling of the same colour. The canvas's pen and brush are
// copied first and put back afterwards, so callers see neither change.
void Triangle(TCanvas* c, std::vector<TPoint> pts, TColor color) {
  TPen pen;
  pen.Assign(c->Pen());
  TBrush brush;
  brush.Assign(c->Brush());
  c->Pen()->SetColor(color);
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetMode(pmCopy);
  c->Pen()->SetWidth(1);
  c->Brush()->SetColor(color);
  c->Brush()->SetStyle(bsSolid);
  c->Polygon(pts);
  c->SetPen(&pen);
  c->SetBrush(&brush);
}

// An arrow of the scroll kinds (0 up, 1 down, 2 left, 3 right) centred in r.
void Arrow(TCanvas* c, const TRect& r, Cardinal kind, TColor color) {
  Integer size = std::min(r.Width(), r.Height());
  // A button inside of 16 gives (16 - 2) / 4 = 3, so an upward arrow is 7 pixels wide at its base.
  // Very small areas still get 1.
  Integer h = std::max<Integer>(1, (size - 2) / 4);  // rows of the triangle
  Integer cx = r.Left + (r.Width() - 1) / 2, cy = r.Top + (r.Height() - 1) / 2;
  switch (kind) {
    case 0: Triangle(c, {{cx, cy - h / 2}, {cx - h, cy - h / 2 + h}, {cx + h, cy - h / 2 + h}}, color); break;
    case 1: Triangle(c, {{cx - h, cy - h / 2}, {cx + h, cy - h / 2}, {cx, cy - h / 2 + h}}, color); break;
    case 2: Triangle(c, {{cx - h / 2, cy}, {cx - h / 2 + h, cy - h}, {cx - h / 2 + h, cy + h}}, color); break;
    default: Triangle(c, {{cx - h / 2, cy - h}, {cx - h / 2, cy + h}, {cx - h / 2 + h, cy}}, color); break;
  }
}

void CheckMark(TCanvas* c, const TRect& r, TColor color) {
  // Seven columns three pixels tall: down two steps, then up four.
  static constexpr Integer kDrop[7] = {2, 3, 4, 3, 2, 1, 0};
  // The mark fills a 7 by 7 box: the lowest column starts 4 down and is 3 tall.
  Integer x = r.Left + (r.Width() - 7) / 2, y = r.Top + (r.Height() - 7) / 2;
  for (Integer i = 0; i < 7; ++i) FillWith(c, Rect(x + i, y + kDrop[i], x + i + 1, y + kDrop[i] + 3), color);
}

}  // namespace

// Picks colours for up to two rings, draws the outer and then the inner one inside it, and fills
// what is left if asked. The caller's rectangle changes only with BF_ADJUST: two rings on all
// sides bring a 20 by 20 rectangle down to 16 by 16.
bool TCanvas::DrawEdge(TRect& r, Cardinal edge, Cardinal flags) {
  TRect rr = r;
  Cardinal sides = flags & BF_RECT;
  bool soft = flags & BF_SOFT;
  // clNone marks a ring that is not drawn, and the mono and flat styles below recolour only rings
  // that are present.
  TColor outerTL = clNone, outerBR = clNone, innerTL = clNone, innerBR = clNone;
  // If both raised and sunken are given for a ring, raised wins; the inner ring follows the same
  // rule.
  if (edge & BDR_RAISEDOUTER) {
    outerTL = soft ? clBtnHighlight : cl3DLight;
    outerBR = cl3DDkShadow;
  } else if (edge & BDR_SUNKENOUTER) {
    outerTL = soft ? cl3DDkShadow : clBtnShadow;
    outerBR = clBtnHighlight;
  }
  if (edge & BDR_RAISEDINNER) {
    innerTL = soft ? cl3DLight : clBtnHighlight;
    innerBR = clBtnShadow;
  } else if (edge & BDR_SUNKENINNER) {
    innerTL = soft ? clBtnShadow : cl3DDkShadow;
    innerBR = cl3DLight;
  }
  TColor middle = clBtnFace;
  if (flags & BF_MONO) {
    if (outerTL != clNone) outerTL = outerBR = clWindowFrame;
    if (innerTL != clNone) innerTL = innerBR = clWindow;
    middle = clWindow;
  } else if (flags & BF_FLAT) {
    if (outerTL != clNone) outerTL = outerBR = clBtnShadow;
    if (innerTL != clNone) innerTL = innerBR = clBtnFace;
  }
  if (outerTL != clNone) EdgeRing(this, rr, sides, outerTL, outerBR);
  if (innerTL != clNone) EdgeRing(this, rr, sides, innerTL, innerBR);
  if (flags & BF_MIDDLE) FillWith(this, rr, middle);
  if (flags & BF_ADJUST) r = rr;
  return true;
}

// Draws one of the desktop's standard parts by type. The low byte of state selects the part, and
// the flags above it vary the look. Pen, brush and font are put back wherever a part changes them.
// False comes back only for an unknown type, with nothing drawn.
bool TCanvas::DrawFrameControl(TRect& r, Cardinal type, Cardinal state) {
  Cardinal part = state & 0xFF;
  bool pushed = state & DFCS_PUSHED, flat = state & DFCS_FLAT, inactive = state & DFCS_INACTIVE;
  TColor glyph = inactive ? clGrayText : clBtnText;
  // The raised button most kinds sit on; its inside, after the edges.
  auto button = [&](TRect& area) {
    if (flat) {
      FillWith(this, area, clBtnFace);
      TBrush saved;
      saved.Assign(Brush());
      Brush()->SetColor(clBtnShadow);
      FrameRect(area);
      SetBrush(&saved);
      InflateRect(area, -1, -1);
    } else {
      DrawEdge(area, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    }
    // The shift carries over to the arrow or caption glyph placed in this area, so it seems to
    // move with the press.
    if (pushed) OffsetRect(area, 1, 1);
  };
  switch (type) {
    case DFC_BUTTON: {
      if (part & DFCS_BUTTONPUSH) {
        TRect inner = r;
        button(inner);
        // r shrinks by the width of the edges but does not take the pushed shift; TSpeedButton
        // shifts its own content instead.
        if (state & DFCS_ADJUSTRECT) InflateRect(r, -2, -2);
        return true;
      }
      // Check boxes and radio buttons grow to 13 at most and sit at the left edge, centred in
      // height.
      Integer size = std::min({r.Width(), r.Height(), 13});
      TRect box = Bounds(r.Left, r.Top + (r.Height() - size) / 2, size, size);
      TColor face = (pushed || inactive) ? clBtnFace : clWindow;
      if (part & DFCS_BUTTONRADIO) {
        // Ellipse draws with the canvas's own pen and brush, so both are saved here and put back
        // at the end.
        TPen pen;
        pen.Assign(Pen());
        TBrush brush;
        brush.Assign(Brush());
        Pen()->SetColor(clBtnShadow);
        Pen()->SetStyle(psSolid);
        Pen()->SetMode(pmCopy);
        Brush()->SetColor(face);
        Ellipse(box);
        if (state & DFCS_CHECKED) {
          Pen()->SetColor(glyph);
          Brush()->SetColor(glyph);
          TRect dot = box;
          // At size 13 this takes 4 off each side, leaving a dot 5 across.
          InflateRect(dot, -size / 3, -size / 3);
          Ellipse(dot);
        }
        SetPen(&pen);
        SetBrush(&brush);
        return true;
      }
      TRect inner = box;
      if (flat) {
        FillWith(this, inner, face);
        TBrush saved;
        saved.Assign(Brush());
        Brush()->SetColor(clBtnShadow);
        FrameRect(inner);
        SetBrush(&saved);
        InflateRect(inner, -1, -1);
      } else {
        // The edge takes 2 off each side, so a 13-pixel box leaves 9 and the 7-pixel check mark
        // sits one pixel in from it. The filling comes second because it needs the adjusted
        // rectangle.
        DrawEdge(inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        FillWith(this, inner, face);
      }
      if (state & DFCS_CHECKED) CheckMark(this, inner, glyph);
      return true;
    }
    case DFC_SCROLL: {
      TRect inner = r;
      if (part == DFCS_SCROLLSIZEGRIP) {
        FillWith(this, inner, clBtnFace);
        // Three pairs of diagonal strokes towards the bottom-right corner.
        for (Integer k = 0; k < 3; ++k) {
          // The strokes are 2, 6 and 10 pixels long, each climbing from the bottom row towards the
          // right edge.
          Integer off = 4 * k + 2;
          for (Integer i = 0; i < off; ++i) {
            Integer x = r.Right - off + i, y = r.Bottom - 1 - i;
            FillWith(this, Rect(x, y, x + 1, y + 1), clBtnHighlight);
            FillWith(this, Rect(x + 1, y, x + 2, y + 1), clBtnShadow);
          }
        }
        return true;
      }
      button(inner);
      // The combo box button shows the down arrow; for the others the part number is already the
      // arrow's kind.
      Cardinal kind = part == DFCS_SCROLLCOMBOBOX ? 1 : part;
      Arrow(this, inner, kind, glyph);
      return true;
    }
    case DFC_CAPTION: {
      TRect inner = r;
      button(inner);
      Integer size = std::min(inner.Width(), inner.Height()) - 4;
      // Too small for a glyph: the bare button stands, and the answer is still true.
      if (size < 3) return true;
      TRect g = Bounds(inner.Left + (inner.Width() - size) / 2, inner.Top + (inner.Height() - size) / 2, size, size);
      switch (part) {
        case DFCS_CAPTIONCLOSE:
          // Two diagonals two pixels thick.
          for (Integer i = 0; i < size; ++i) {
            TRect a, b;
            // Clipped to the glyph box, because a step two pixels wide overruns it in the last
            // row: at size 5 it would cover columns 4 and 5, and only 4 is inside.
            IntersectRect(a, Rect(g.Left + i, g.Top + i, g.Left + i + 2, g.Top + i + 1), g);
            IntersectRect(b, Rect(g.Right - 2 - i, g.Top + i, g.Right - i, g.Top + i + 1), g);
            FillWith(this, a, glyph);
            FillWith(this, b, glyph);
          }
          break;
        case DFCS_CAPTIONMIN: FillWith(this, Rect(g.Left, g.Bottom - 2, g.Right - size / 3, g.Bottom), glyph); break;
        case DFCS_CAPTIONMAX: {
          TBrush saved;
          saved.Assign(Brush());
          Brush()->SetColor(glyph);
          FrameRect(g);
          FillRect(Rect(g.Left, g.Top, g.Right, g.Top + 2));
          SetBrush(&saved);
          break;
        }
        case DFCS_CAPTIONRESTORE: {
          TBrush saved;
          saved.Assign(Brush());
          Brush()->SetColor(glyph);
          // At size 9 each window is 6 square, so the two overlap by 3.
          Integer s2 = size * 2 / 3;
          TRect back = Bounds(g.Right - s2, g.Top, s2, s2);
          TRect front = Bounds(g.Left, g.Bottom - s2, s2, s2);
          FrameRect(back);
          FillRect(Rect(back.Left, back.Top, back.Right, back.Top + 2));
          // Painted over the back window, whose lines would otherwise show through the front one.
          FillWith(this, front, clBtnFace);
          FrameRect(front);
          FillRect(Rect(front.Left, front.Top, front.Right, front.Top + 2));
          SetBrush(&saved);
          break;
        }
        default: {
          // The question mark is text, so the font is saved along with the brush.
          TFont savedFont;
          savedFont.Assign(Font());
          TBrush saved;
          saved.Assign(Brush());
          Brush()->SetStyle(bsClear);
          Font()->SetColor(glyph);
          Font()->SetStyle(TFontStyles{fsBold});
          TRect t = g;
          DrawText("?", t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
          SetBrush(&saved);
          SetFont(&savedFont);
          break;
        }
      }
      return true;
    }
    case DFC_MENU: {
      switch (part) {
        case DFCS_MENUARROW: Arrow(this, r, 3, glyph); break;
        case DFCS_MENUCHECK: CheckMark(this, r, glyph); break;
        default: {
          TPen pen;
          pen.Assign(Pen());
          TBrush brush;
          brush.Assign(Brush());
          Pen()->SetColor(glyph);
          Pen()->SetMode(pmCopy);
          Pen()->SetStyle(psSolid);
          Brush()->SetColor(glyph);
          // A third of the smaller side: 5 in a 16-pixel area, and at least 2 so that the bullet
          // stays visible.
          Integer d = std::max<Integer>(2, std::min(r.Width(), r.Height()) / 3);
          Ellipse(Bounds(r.Left + (r.Width() - d) / 2, r.Top + (r.Height() - d) / 2, d, d));
          SetPen(&pen);
          SetBrush(&brush);
          break;
        }
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace vcl
