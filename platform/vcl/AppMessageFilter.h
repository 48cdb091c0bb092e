#pragma once
// The application's message filters: procedures that see every key and
// mouse message the thread takes, for any window, before the window does,
// and may keep it from the window (answer true).
//
// While a pop-up menu's loop runs the messages come with the code
// MSGF_MENU (the MSG's window is the menu window's handle when the message
// is the menu's own), together with what the menu tells of itself:
// WM_MENUSELECT when an item is highlighted (low word of WParam the item's
// Command, high word MF_POPUP for an item with sub-items, LParam the menu
// window's handle), WM_ENTERIDLE (WParam MSGF_MENU, LParam the menu
// window's handle) once the menu shows and waits for input, and
// WM_MENUSELECT with high word 0xFFFF and LParam 0 as the loop ends. Outside a menu loop the code is HC_ACTION. With either
// code: WM_COMMAND with the chosen item's Command before the item runs,
// and CM_DEACTIVATE when the application loses the activation.
//
// A filter that changes a key message's WParam (and keeps it) has the
// window see the new key instead. A key press a filter keeps is followed
// by its characters (WM_CHAR, or WM_SYSCHAR with Alt), offered the same
// way. Filters run newest first; a filter may remove itself or another.
#include <functional>

#include "vcl/MessageHooks.h"
#include "vcl/Messages.h"

namespace vcl {

inline constexpr Integer MSGF_MENU = 2;
inline constexpr Word MF_POPUP = 0x0010;
inline constexpr Cardinal WM_ENTERIDLE = 0x0121;

using TMessageFilterProc = std::function<bool(Integer Code, MSG& Msg)>;

// 0 for an empty procedure or without an application.
HHOOK InstallMessageFilter(TMessageFilterProc Proc);
// False for a handle that is not installed.
bool RemoveMessageFilter(HHOOK Filter);
// How many filters are installed (for tests of their owners).
int InstalledMessageFilters();
// Whether a pop-up menu's loop runs now.
bool MenuLoopRunning();
// Posts a key press to an open menu window (0: the innermost open one);
// nothing without one.
void PostMenuKey(HWND MenuWindow, Word Key);

}  // namespace vcl
