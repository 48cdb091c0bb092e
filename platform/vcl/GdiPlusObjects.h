#pragma once
// The objects behind the GDI+ handles, and the conversions the drawing
// needs. Included only by the class library's own sources.
#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "vcl/GdiPlus.h"

namespace vcl {

struct GpPath {
  FillMode fillMode = FillModeAlternate;
  std::vector<GpPointF> points;
  std::vector<Byte> types;
  bool figureOpen = false;  // the next segment continues the last figure

  // The path for Qt, made once for as long as the points stay as they are
  // (a shape is usually filled and then outlined): whatever changes the
  // points or their types calls Changed.
  QPainterPath ToQt() const;
  void Changed() { qt_.reset(); }

 private:
  // Builds the Qt path into qt_ and answers it.
  QPainterPath BuildQt() const;
  mutable std::optional<QPainterPath> qt_;
};

struct GpPen {
  ARGB color = 0xFF000000;
  REAL width = 1;
  Unit unit = UnitWorld;
  DashStyle dash = DashStyleSolid;
};

struct GpBrush {
  BrushType type = BrushTypeSolidColor;
  ARGB color = 0xFF000000;  // solid fill
  // Linear gradient.
  GpRectF rect;
  ARGB colors[2] = {0, 0};
  LinearGradientMode mode = LinearGradientModeHorizontal;
  WrapMode wrap = WrapModeTile;
  // Path gradient.
  GpPath boundary;
  GpPointF center;
  ARGB centerColor = 0xFFFFFFFF;
  std::vector<ARGB> surround;  // white until set; empty for the other brushes
};

// A region is kept as a path (Qt 6 clips to a union of paths no other
// way); infinite until something limits it.
struct GpRegion {
  bool infinite = true;
  QPainterPath path;
  // The region as a path that can be combined (an infinite one as a very
  // large rectangle).
  QPainterPath Path() const;
  void Combine(const QPainterPath& other, CombineMode mode);
};

struct GpFontFamily {
  QString family;  // the installed family that draws it
};

struct GpFont {
  QString family;
  REAL emSize = 0;
  int32_t style = FontStyleRegular;
  Unit unit = UnitPoint;
  // Measured by the face's own advances at the exact em, neither hinted
  // nor rounded, as a browser lays its text out, where a Qt font takes a
  // whole-pixel size (13 for a browser's 13.33); set only for the fonts
  // TextAdvanceAt measures with.
  bool designAdvances = false;

  // The em size in pixels (96 per inch).
  double PixelSize() const;
  // The Qt font at that size for a device of the given resolution, with
  // or without anti-aliasing.
  QFont ToQt(int dpi, bool antialias) const;
};

struct GpStringFormat {
  int32_t flags = 0;
  uint16_t language = 0;
  StringAlignment align = StringAlignmentNear;
  StringAlignment lineAlign = StringAlignmentNear;
  StringTrimming trimming = StringTrimmingCharacter;
  int32_t hotkeyPrefix = HotkeyPrefixNone;
};

class TMetafilePlayer;

struct GpImage {
  TGpImageFormat format = TGpImageFormat::Unknown;
  // ARGB32 premultiplied; a metafile's are played on first need, at its
  // own size, for what cannot be played straight onto the target.
  QImage pixels;
  std::shared_ptr<const TMetafilePlayer> metafile;

  int32_t Width() const;
  int32_t Height() const;
  // The pixels, a metafile's played when they are not yet.
  const QImage& Pixels();
  // Whether drawing plays the metafile onto the target itself: the whole
  // picture, no colour key.
  bool PlaysOnTarget(const GpRectF& source, const GpImageAttributes* attributes) const;
};

struct GpImageAttributes {
  bool keyed = false;
  ARGB low = 0;
  ARGB high = 0;
};

struct GpGraphics {
  TCanvas* canvas = nullptr;  // not owned: the caller's device context
  SmoothingMode smoothing = SmoothingModeDefault;
  TextRenderingHint textHint = TextRenderingHintSystemDefault;
  GpRegion clip;

  bool AntiAliased() const;
  bool TextAntiAliased() const;
};

QColor ArgbToQColor(ARGB color);
ARGB ArgbOfPremultiplied(QRgb pixel);

// The Qt brush a GDI+ brush paints with, in GDI+ coordinates (pixel
// centres on integers); a path gradient brings its own picture, in the
// first surround colour outside its boundary. With an area, the picture
// (which repeats beyond its edges) covers only those pixels: the only
// ones the brush will paint.
QBrush ToQtBrush(const GpBrush& brush);
QBrush ToQtBrush(const GpBrush& brush, const QRect* area);

// The name of Qt's image reader for a picture file kind, or nullptr for a
// kind no reader here takes.
const char* QtReaderFormat(TGpImageFormat format);

}  // namespace vcl
