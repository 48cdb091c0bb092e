#include "vcl/WindowFrame.h"

#include <QWidget>

#include "vcl/Forms.h"

namespace vcl {

namespace {

// The frame the window manager drew around a shown window; false when it
// drew none yet (a window never shown, or one the manager has not framed).
bool DrawnFrame(QWidget* window, TRect& extents) {
  if (!window || !window->isVisible()) return false;
  const QRect inner = window->geometry(), outer = window->frameGeometry();
  // A window the manager is still placing may report a frame that does
  // not hold it yet: no frame to go by then.
  if (inner == outer || !outer.contains(inner)) return false;
  extents = {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
             outer.bottom() - inner.bottom()};
  return true;
}

bool FramedForm(TCustomForm* form, TRect& extents) {
  return form && form->HandleAllocated() && DrawnFrame(form->WindowWidget(), extents);
}

}  // namespace

TRect FormFrameExtents(TCustomForm* form) {
  TRect extents{0, 0, 0, 0};
  if (!form || form->BorderStyle() == bsNone) return extents;
  if (FramedForm(form, extents)) return extents;
  // Not framed yet: the window manager gives a window of the program the
  // frame it gave the others.
  TCustomForm* like[] = {dynamic_cast<TCustomForm*>(FindControl(form->OwnerWindow())),
                         Screen ? Screen->ActiveForm() : nullptr, Application ? Application->MainForm() : nullptr};
  for (TCustomForm* other : like)
    if (other != form && FramedForm(other, extents)) return extents;
  return TRect{0, 0, 0, 0};
}

}  // namespace vcl
