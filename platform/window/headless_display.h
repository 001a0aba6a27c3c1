#pragma once

#include <cstdint>
#include <vector>

#include "platform/window/types.h"

// The in-memory screen: it holds the top-level windows' order and lets a
// test act as the user and look at the result. Input is posted to the
// queue of the window it reaches, as a real display would; the calls that
// activate a window (a press on a window behind) must be made on the thread
// that owns it.
namespace platform::headless {

// Makes the headless display the process's display, with a screen of that
// size (the default device screen is 480 x 640) and the part of it that
// windows get by default (CW_USEDEFAULT): the whole screen when empty.
void start(int32_t width = 480, int32_t height = 640, Rect work_area = {});
void stop();
bool running();

int32_t screen_width();
int32_t screen_height();

// Visible top-level windows, front first.
std::vector<Window> top_level_order();
Window front_window();
Window focus_window();
Rect invalid_rect(Window window);

// The deepest visible window under a screen point; empty when none.
Window window_at(Point screen);

// Pointer input at a screen point. A press reaches the capture window if
// there is one, else the window under the point; a press on a top-level
// window that is not active brings it to the front first, unless the window
// does not activate (WS_EX_NOACTIVATE). Nothing reaches a
// disabled window. Answers the window that got the message.
// A press that is the second of a double tap reaches a window whose class
// has CS_DBLCLKS as WM_LBUTTONDBLCLK.
Window press(Point screen, bool second_of_double = false);
Window move(Point screen);
Window release(Point screen);

// A key press with the character it types (0 for none): WM_KEYDOWN, which
// translate_message turns into WM_CHAR where a loop takes it, and WM_KEYUP,
// to the focus window, else the active window.
Window key(uint32_t key_code, char16_t character);
// The halves of it, for input that comes apart (a real keyboard).
Window key_down(uint32_t key_code, char16_t character = 0);
Window key_up(uint32_t key_code);
// Text typed without a key of its own (an input method): WM_CHAR as it is.
Window character(char16_t character);

}  // namespace platform::headless
