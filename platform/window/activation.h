#pragma once

#include "platform/window/types.h"

namespace platform {

// Activation, keyboard focus and pointer capture. There is one of each in the
// process: the program has one user-interface thread.

// Makes a top-level window the active one (a child activates its top-level
// window). The window losing activation gets WM_ACTIVATE with WA_INACTIVE,
// the new one WM_ACTIVATE with WA_ACTIVE; lparam names the other window.
// Answers the previously active window.
Window set_active_window(Window window);
Window get_active_window();

// Brings a top-level window to the front of the display and activates it.
bool set_foreground_window(Window window);
Window get_foreground_window();

// Gives the keyboard focus: the old focus gets WM_KILLFOCUS (wparam: the new
// one), the new one WM_SETFOCUS (wparam: the old one). Activates the new
// window's top-level window first when needed. The empty window removes the
// focus. A disabled or missing window does not take the focus; then the empty
// window is answered and nothing changes. Otherwise answers the previous
// focus.
Window set_focus(Window window);
Window get_focus();

// Directs pointer input to a window wherever the pointer is. The window that
// loses the capture gets WM_CAPTURECHANGED (lparam: the new capture window's
// id). Answers the previous capture window.
Window set_capture(Window window);
bool release_capture();
Window get_capture();

}  // namespace platform
