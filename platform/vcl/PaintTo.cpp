// A window painted onto another canvas: the drag pictures of the grid and
// anything else that shows a control's pixels elsewhere.
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "vcl/Controls.h"
#include "vcl/Pictures.h"
#include "vcl/QtHost.h"

namespace vcl {

void TWinControl::PaintTo(TCanvas* canvas, Integer x, Integer y) {
  if (!canvas || !HandleAllocated() || !host_->widget) return;
  // The whole back buffer is painted afresh, so a change the control made
  // just before (a switched-off highlight) is in the picture.
  host_->dirty = true;
  const QImage pixels = host_->widget->grab().toImage();
  if (pixels.isNull()) return;
  TBitmap bitmap;
  bitmap.SetImage(pixels);
  canvas->Draw(x, y, &bitmap);
}

}  // namespace vcl
