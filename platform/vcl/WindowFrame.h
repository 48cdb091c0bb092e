#pragma once
// The window manager's frame around a form's window. A form's bounds are
// its client area's: the title bar and the borders lie outside them, so
// code that places a form beside something on the screen, or keeps it on
// its monitor, counts the frame as well.
#include "vcl/Types.h"

namespace vcl {

class TCustomForm;

// How far the frame reaches out from the form's bounds on each side, as
// the rectangle's fields (Left, Top, Right, Bottom, all 0 or more). A form
// the window manager has not framed yet is taken to get the frame it drew
// around the window the form belongs to (its owner window, else the active
// form, else the main form); all 0 with no framed window to go by.
TRect FormFrameExtents(TCustomForm* form);

}  // namespace vcl
