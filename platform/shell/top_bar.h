#pragma once

#include "platform/window/types.h"

// The shell's top bar: across the top of the screen, in front of every
// program window, showing the foreground window's title, a clock, and the
// OK button when that window asked for one. A window that went full screen
// hides it while it is in front. It never takes the activation: tapping it
// leaves the foreground window where it is.
namespace platform {

// Made and destroyed by the display; no bar on devices whose bar is 0 high.
void create_top_bar();
void destroy_top_bar();
Window top_bar_window();

// Brings the bar up to date with the foreground window and the time; the
// display calls it whenever it has nothing else to do.
void refresh_top_bar();

// Where the OK button lies, in screen coordinates; empty while none shows.
Rect top_bar_ok_button();

}  // namespace platform
