#pragma once

#include <cstdint>

#include "platform/window/message_queue.h"
#include "platform/window/types.h"

// The device's input as the user gives it: pointer, keys and characters,
// from the desktop window or injected by a test. Everything here runs on
// the display's user-interface thread and turns input into the messages of
// the window it reaches (platform/window/headless_display.h routes them):
//
// - a key or a press while the screen is dark lights it again first;
// - a second press soon after and near the first is a double tap;
// - a key-down carries the character it types, which the loop that takes
//   it makes into WM_CHAR (translate_message), and the key state moves with
//   each key message as the loop takes it (get_key_state, both in
//   platform/window/message_queue.h);
// - on a Smartphone the Back key goes to the foreground form as WM_HOTKEY
//   when its menu bar took the key over, and the soft keys (F1 and F2 on a
//   keyboard) press the soft buttons of its bar;
// - a close request closes the foreground window.
namespace platform {

// A second press within this time and distance of the first is a double tap.
inline constexpr uint32_t double_tap_ms = 500;
int32_t double_tap_distance();  // pixels, more on a dense screen

void input_pointer_down(Point screen);
void input_pointer_move(Point screen);
void input_pointer_up(Point screen);
// A key going down with the character it types (0: none).
void input_key_down(uint32_t virtual_key, char16_t character = 0);
void input_key_up(uint32_t virtual_key);
// Text typed without a key of its own (an input method's).
void input_character(char16_t character);
// A key pressed and released, with its character (0: none).
void input_key(uint32_t virtual_key, char16_t character);
void input_close_request();

// Forgets every held key, the last press and the input not yet taken (a
// new display, a test).
void reset_input_state();

// WM_HOTKEY: lparam's low word holds the modifiers, with this bit when the
// key went up; its high word the virtual key.
inline constexpr uint32_t MOD_KEYUP = 0x1000;

// Input that another thread received (the desktop window's) waits here
// until the display's thread takes it.
struct InputEvent {
  enum class Kind { pointer_down, pointer_move, pointer_up, key_down, key_up, character, close };
  Kind kind = Kind::pointer_move;
  Point point;
  uint32_t key = 0;
  char16_t character = 0;  // a key-down's character, or the text of a character event
};
// Safe from any thread; wakes the display's thread.
void queue_input(const InputEvent& event);
// Delivers what is queued; on the display's thread.
void take_queued_input();

}  // namespace platform
