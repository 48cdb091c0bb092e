#pragma once
// Pictures of the freedesktop icon themes installed on the machine, found by
// icon name the way desktops find them: a theme's index.theme lists its
// folders with the pixel size each holds; the themes live in the icon
// folders of the data directories (XDG_DATA_DIRS, the user's own first).
#include "vcl/Types.h"

namespace vcl {

// The theme's PNG file of the icon at exactly that size, else hicolor's
// (every desktop's last resort); empty when neither has one.
AnsiString FindThemeIcon(const AnsiString& Theme, const AnsiString& Name, Integer Size);

}  // namespace vcl
