#pragma once
// The Qt side of the canvas: what a TCanvas draws on, and the conversions of
// colours and fonts. Included only by the class library's own sources.
#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QTransform>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "vcl/Graphics.h"

namespace vcl {

// A drawing target: an image the canvas does not own, the device position
// of the canvas's point (0, 0), and the device rectangle drawing is held to
// (a graphic control's bounds inside its parent's buffer).
struct TCanvasSurface {
  QImage* image = nullptr;
  QPoint origin;
  QRect clip;  // null: the whole image
  // The window origin (SetWindowOrgEx): already taken out of origin.
  QPoint windowOrg;
  // Runs after each drawing operation (a control schedules a screen update).
  std::function<void()> drawn;
  // The image's owner calls EndKeptPainter before it frees or replaces the
  // image, so drawing operations may share one painter left open on it;
  // on other images each operation has a painter of its own.
  bool keepsPainter = false;

  QRect DeviceClip() const { return clip.isNull() ? image->rect() : clip.intersected(image->rect()); }

  // The clipping region selected into the canvas, in device coordinates;
  // none: only the clip above applies. SaveDC keeps copies, newest last.
  std::optional<QRegion> region;
  std::vector<std::optional<QRegion>> savedRegions;
  // Whether drawing may touch the device point.
  bool Visible(QPoint device) const {
    return DeviceClip().contains(device) && (!region || region->contains(device));
  }
  // Whether drawing inside the logical rectangle may touch anything: a
  // figure wholly outside the clipping needs no painter (a control's
  // repaint of a small area runs its whole background's drawing).
  bool Reaches(const QRect& logical) const {
    const QRect device = logical.translated(origin);
    return device.intersects(DeviceClip()) && (!region || region->boundingRect().intersects(device));
  }
};

QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);
// The Qt font for f: substituted family, pixel size from the height,
// styles; no hinting differences between screen and image.
QFont ToQFont(const TFont& f);

// A painter on a canvas's surface with its origin and clipping applied,
// for the duration of one drawing operation: whatever the operation sets
// on it (pen, transform, clip) is gone when it ends. On a surface that
// keeps its painter the painter stays open for the next operation on the
// same image with the same origin and clipping: beginning and ending a
// painter costs about as much as filling and outlining a button's shape.
class SurfacePainter {
 public:
  // What the operation changes on the painter. Anything: the kept
  // painter's state is saved and restored around it. Only its transform
  // and render hints (a vector figure drawn with a brush or a pen given to
  // the call, under no clip of its own): these two are put back directly,
  // for a save and a restore cost about as much as filling a small shape.
  enum class Changes { Anything, TransformAndHints };
  explicit SurfacePainter(TCanvasSurface& surface, Changes changes = Changes::Anything);
  ~SurfacePainter();
  SurfacePainter(const SurfacePainter&) = delete;
  SurfacePainter& operator=(const SurfacePainter&) = delete;
  QPainter& operator*() { return *painter_; }
  QPainter* operator->() { return painter_; }

 private:
  QPainter* painter_;
  std::optional<QPainter> own_;
  bool kept_ = false;
  bool saved_ = false;
  // Changes::TransformAndHints on a kept painter: what to put back.
  std::optional<std::pair<QTransform, QPainter::RenderHints>> resting_;
};

// Ends the painter kept open on image, if there is one: before the image is
// freed, replaced or converted in place, or painted by a painter of its
// own (an image takes one painter at a time). Reading or writing its pixels
// needs no ending: the painter draws straight into the image's memory and
// holds none of its own, and a copy of an image being painted is a deep one.
void EndKeptPainter(const QImage* image);

// The start of the copy of a grid of cells of aSize through aOrigin that
// holds aFrom (at or before it on either side of the origin).
inline int FirstTile(int aFrom, int aOrigin, int aSize) {
  const int d = aFrom - aOrigin;
  return aOrigin + (d >= 0 ? d / aSize : -((-d + aSize - 1) / aSize)) * aSize;
}

// One line of text shaped for drawing many times (a caption, a cell's
// word): its glyph runs with the baseline at y 0 and the text's start at
// x 0, drawn by DrawShapedLine as QPainter::drawText draws the text. False,
// and no runs, for text that must be shaped at each drawing: control
// characters, right-to-left scripts, an underlined or struck-out font.
bool ShapeLine(const QFont& font, const QString& text, QPaintDevice* device, std::vector<QGlyphRun>& runs);
void DrawShapedLine(QPainter& painter, QPointF baseline, const std::vector<QGlyphRun>& runs);

// The composition of a pen mode, or nothing for modes drawn as plain copies.
std::optional<QPainter::CompositionMode> PenModeComposition(TPenMode mode);

}  // namespace vcl
