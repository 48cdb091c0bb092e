#pragma once
// comctl32's flat scroll bars, a module of this layer ("comctl32", loaded
// from the start): a window switches them on with InitializeFlatSB, and
// from then on its scroll bars are drawn flat or in encarta mode, in a
// background colour and a size of its choosing, until UninitializeFlatSB.
// A window that keeps its own bars (the class library grid) is told of
// every change with CM_FLATSCROLLBARCHANGED and draws them by
// FlatScrollBarLook; the numbers handed to FlatSB_SetScrollInfo are kept
// for FlatSB_GetScrollInfo.
#include <cstdint>

#include "vcl/Messages.h"
#include "vcl/Types.h"
#include "vcl/WinApi.h"

class QScrollBar;
class QWidget;

namespace vcl {

// The properties of FlatSB_SetScrollProp.
inline constexpr Cardinal WSB_PROP_CYVSCROLL = 0x1;
inline constexpr Cardinal WSB_PROP_CXHSCROLL = 0x2;
inline constexpr Cardinal WSB_PROP_CYHSCROLL = 0x4;
inline constexpr Cardinal WSB_PROP_CXVSCROLL = 0x8;
inline constexpr Cardinal WSB_PROP_CXHTHUMB = 0x10;
inline constexpr Cardinal WSB_PROP_CYVTHUMB = 0x20;
inline constexpr Cardinal WSB_PROP_VBKGCOLOR = 0x40;
inline constexpr Cardinal WSB_PROP_HBKGCOLOR = 0x80;
inline constexpr Cardinal WSB_PROP_VSTYLE = 0x100;
inline constexpr Cardinal WSB_PROP_HSTYLE = 0x200;
inline constexpr Cardinal WSB_PROP_WINSTYLE = 0x400;
inline constexpr Cardinal WSB_PROP_PALETTE = 0x800;
inline constexpr Cardinal WSB_PROP_MASK = 0xFFF;
// The styles of WSB_PROP_VSTYLE and WSB_PROP_HSTYLE.
inline constexpr Integer FSB_REGULAR_MODE = 0;
inline constexpr Integer FSB_ENCARTA_MODE = 1;
inline constexpr Integer FSB_FLAT_MODE = 2;

// Sent to a window whose flat bars were switched on or off or changed.
inline constexpr Cardinal CM_FLATSCROLLBARCHANGED = CM_BASE + 90;

bool InitializeFlatSB(HWND wnd);
// S_OK (0); E_FAIL (nonzero) for a window without flat bars.
Integer UninitializeFlatSB(HWND wnd);
// False for an unknown property or a window without flat bars.
bool FlatSB_SetScrollProp(HWND wnd, Cardinal index, intptr_t value, bool redraw);
bool FlatSB_GetScrollProp(HWND wnd, Cardinal index, intptr_t* value);
// The parts fMask names; answers the position (0 without flat bars).
Integer FlatSB_SetScrollInfo(HWND wnd, Integer bar, const SCROLLINFO* info, bool redraw);
bool FlatSB_GetScrollInfo(HWND wnd, Integer bar, SCROLLINFO* info);
bool FlatSB_ShowScrollBar(HWND wnd, Integer bar, bool show);

// How a window's bars are to be drawn: regular (the platform's own look)
// unless flat bars are on and a bar's style asks otherwise.
struct TFlatScrollBarLook {
  bool Active = false;
  Integer VertStyle = FSB_REGULAR_MODE;
  Integer HorzStyle = FSB_REGULAR_MODE;
  TColor VertColor = clNone;  // none: the system's scroll-bar colour
  TColor HorzColor = clNone;
  Integer VertWidth = 17;   // of the vertical bar
  Integer HorzHeight = 17;  // of the horizontal bar
  bool VertShown = false;   // as FlatSB_ShowScrollBar last set them
  bool HorzShown = false;
};
TFlatScrollBarLook FlatScrollBarLook(HWND wnd);

// A scroll bar that draws itself as a look says (for windows that keep
// their own bars); SetFlatLook repaints it.
QScrollBar* NewFlatCapableScrollBar(bool vertical, QWidget* parent);
void SetFlatLook(QScrollBar* bar, const TFlatScrollBarLook& look);

}  // namespace vcl
