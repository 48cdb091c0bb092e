#pragma once
// A key mode of a control's own (a ribbon's key tips) against the form's
// shortcuts.
#include "vcl/Messages.h"

namespace vcl {

// Asked of the focused control, then of each of its parents, before the
// form's menu and action shortcuts see a key going down (WParam the key):
// a control in a key mode of its own answers non-zero for a key that mode
// uses, and the key then goes to the focused control as an ordinary one,
// whatever shortcut it also stands for.
inline constexpr Cardinal CM_TAKEKEYFIRST = CM_BASE + 83;

}  // namespace vcl
