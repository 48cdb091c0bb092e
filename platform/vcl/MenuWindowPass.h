#pragma once
// Drawing on a menu window's own pixels that waits for the end of the pass
// in which the window draws its items.
#include <functional>

#include "vcl/Types.h"

namespace vcl {

// While the menu window of the handle draws its items, draw runs once,
// after the last of them, in place of whatever was given before in that
// pass: work that each item repeats the same way over what the items drew
// (a frame round the window) then leaves the same pixels for one drawing.
// Outside such a pass, or for a handle that is no menu window, draw runs at
// once.
void DrawAfterMenuItems(HWND window, std::function<void()> draw);

}  // namespace vcl
