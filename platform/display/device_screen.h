#pragma once

#include <optional>

#include "platform/gfx/bitmap.h"
#include "platform/window/display.h"
#include "platform/window/types.h"

// The device screen: one screen of the device's size (platform/shell/
// device.h) on which the visible top-level windows are composed back to
// front, each from its own surface, with the shell's top bar, menu bars,
// pop-up menus and message boxes in front as the windows they are. The same
// compositor serves the headless display, which keeps the screen in memory
// for tests, and the SDL display, which shows it in a desktop window (or
// full screen on a phone) and takes the desktop's input.
namespace platform {

// Starts the display on the calling thread, which becomes its
// user-interface thread. SONALIN_DISPLAY chooses: "headless", "sdl", or
// unset (or empty) for the SDL display when a desktop can be reached
// (DISPLAY or WAYLAND_DISPLAY) and the headless one otherwise. When the SDL
// display cannot start, the headless one starts instead and the reason goes
// to standard error: the program runs without a display rather than fail.
// Answers the kind that started.
DisplayKind start_display();
DisplayKind start_display(DisplayKind wanted);
void stop_display();
bool display_started();

// The display's user-interface thread; 0 when no display was started.
ThreadId display_thread();

// What the screen shows now, at the device's screen size: the windows, the
// gesture ring and the wait cursor; all dark while the display's power is
// off. On the display's thread.
void compose_screen(Bitmap& screen);
Bitmap compose_screen();

// The ring drawn around a press while a tap-and-hold is being recognised;
// nothing to stop it.
void show_gesture_ring(std::optional<Point> centre, int32_t radius = 0);

}  // namespace platform
