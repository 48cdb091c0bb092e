#pragma once
// Windows metafiles (.wmf, placeable or plain) and enhanced metafiles
// (.emf) read from their bytes and played on a painter, record by record.
// The common records are played: mapping (window and viewport origin and
// extent, map mode), pens, brushes, fonts and the selection and deletion
// of objects, lines, rectangles, rounded rectangles, ellipses, polygons,
// polylines, Bezier curves, text, device-independent bitmaps and saving
// and restoring the state. Records it does not know are stepped over by
// their size. Damaged files stop at the first record that does not fit in
// the bytes; what came before it is drawn. Included only by the class
// library's own sources.
#include <memory>
#include <vector>

#include "vcl/Types.h"

class QPainter;
class QRectF;

namespace vcl {

enum class TMetafileFormat { Wmf, Emf };

class TMetafilePlayer {
 public:
  // The metafile in bytes, or null with the reason in *error: a file that
  // is not a metafile, or whose picture would be larger than the image
  // readers' allocation limit.
  static std::shared_ptr<const TMetafilePlayer> Read(const Byte* data, size_t size, AnsiString* error);
  // Whether the bytes start as a metafile of either kind.
  static bool Recognised(const Byte* data, size_t size);

  TMetafileFormat Format() const { return format_; }
  // The picture's size in pixels at the screen's 96 per inch: a placeable
  // file's bounding box, an enhanced file's frame, a plain file's window.
  Integer Width() const { return width_; }
  Integer Height() const { return height_; }
  const std::vector<Byte>& Bytes() const { return bytes_; }

  // Plays the records stretched from the picture onto target; nothing is
  // drawn outside target. The painter's state is kept.
  void Play(QPainter& painter, const QRectF& target) const;

  // The picture's frame in the device units of its records (a plain or
  // placeable file's logical window; an enhanced file's reference device
  // pixels), and what maps it.
  struct Frame {
    double left = 0, top = 0, width = 1, height = 1;
    // Pixels per millimetre of the recording device.
    double pixelsPerMmX = 96 / 25.4, pixelsPerMmY = 96 / 25.4;
  };

 private:
  TMetafilePlayer() = default;
  TMetafileFormat format_ = TMetafileFormat::Wmf;
  std::vector<Byte> bytes_;
  size_t recordsAt_ = 0;  // the first record after the headers
  Integer width_ = 0, height_ = 0;
  Frame frame_;
  // A plain file's first map mode (0 for none) and the window it sets up.
  Integer mapMode_ = 0;
  double plainOrgX_ = 0, plainOrgY_ = 0, plainExtX_ = 1, plainExtY_ = 1;
};

}  // namespace vcl
