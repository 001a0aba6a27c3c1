/*
 * Routes user input to the headless display's windows, after lighting a dark screen, pairing
 * presses into double taps and diverting the Back and soft keys. Input from another thread is
 * appended to a queue under a lock, and the display's thread is poked to drain it through the same
 * functions that can be called directly. That lock also guards the memory of the last press, so it
 * is released before an event is delivered.
 */
#include "platform/display/device_input.h"

#include <cstdlib>
#include <deque>
#include <mutex>

#include "platform/display/device_screen.h"
#include "platform/power/display_power.h"
#include "platform/shell/device.h"
#include "platform/shell/menu_bar.h"
#include "platform/window/activation.h"
#include "platform/window/headless_display.h"
#include "platform/window/message_queue.h"
#include "platform/window/tick_count.h"

namespace platform {
namespace {

struct InputState {
  std::mutex lock;
  bool has_last_press = false;
  uint32_t last_press_time = 0;
  Point last_press;
  std::deque<InputEvent> queued;
};

InputState& input() {
  static InputState* s = new InputState;
  return *s;
}

// A dark screen lights up at the first touch or key; the input still goes
// on to the program, whose own power handling hears it too.
void wake_screen() {
  if (!display_powered()) set_display_power(true);
}

// Records the press as well as judging it, so it must run exactly once per press. With presses on
// one spot at 1000, 1400 and 1700 ms, the second is a double tap and clears has_last_press, so the
// third counts as a first press again.
bool second_of_double(Point at) {
  InputState& s = input();
  std::lock_guard<std::mutex> lock(s.lock);
  const uint32_t now = tick_count();
  // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x64 is 0x164,
  // or 356 ms.
  const bool soon = s.has_last_press && now - s.last_press_time <= double_tap_ms;
  const int32_t reach = double_tap_distance();
  // The reach is tested on each axis alone, so the area is a square: with a reach of 8, a press 8
  // right and 8 down still counts.
  const bool near = std::abs(at.x - s.last_press.x) <= reach && std::abs(at.y - s.last_press.y) <= reach;
  const bool second = soon && near;
  // A third press starts a new pair.
  s.has_last_press = !second;
  s.last_press_time = now;
  s.last_press = at;
  return second;
}

// The Back key of a Smartphone whose foreground form's menu bar took it
// over reaches the form as a hot key, down and up.
bool back_as_hotkey(uint32_t key, bool up) {
  if (key != VK_ESCAPE || device().platform_type != u"SmartPhone") return false;
  const Window form = menu_bar_hotkey_target(key);
  if (!form) return false;
  const uint32_t modifiers = up ? MOD_KEYUP : 0;
  // With VK_ESCAPE as 0x1B, the release arrives as lparam 0x001B1000 and the press as 0x001B0000.
  post_message(form, WM_HOTKEY, 0, make_lparam(static_cast<int32_t>(modifiers), static_cast<int32_t>(key)));
  return true;
}

bool soft_key(uint32_t key, bool up) {
  return device().platform_type == u"SmartPhone" && press_soft_key(key, up);
}

}  // namespace

int32_t double_tap_distance() { return device().density >= 192 ? 16 : 8; }

void input_pointer_down(Point screen) {
  wake_screen();
  headless::press(screen, second_of_double(screen));
}

void input_pointer_move(Point screen) { headless::move(screen); }

void input_pointer_up(Point screen) { headless::release(screen); }

void input_key_down(uint32_t key, char16_t character) {
  wake_screen();
  // The first taker wins: Back as a hot key, then a soft key, then ordinary delivery. A key taken
  // by either of the first two loses its character as well.
  if (!back_as_hotkey(key, false) && !soft_key(key, false)) headless::key_down(key, character);
}

void input_key_up(uint32_t key) {
  if (!back_as_hotkey(key, true) && !soft_key(key, true)) headless::key_up(key);
}

void input_character(char16_t character) { headless::character(character); }

void input_key(uint32_t key, char16_t character) {
  input_key_down(key, character);
  input_key_up(key);
}

void input_close_request() {
  // Posted, not sent: the window handles the close when its own loop reaches the message. With no
  // foreground window the request is dropped.
  if (const Window front = get_foreground_window()) post_message(front, WM_CLOSE, 0, 0);
}

void reset_input_state() {
  {
    InputState& s = input();
    std::lock_guard<std::mutex> lock(s.lock);
    s.has_last_press = false;
    s.queued.clear();
  }
  reset_key_state();
}

void queue_input(const InputEvent& event) {
  {
    InputState& s = input();
    std::lock_guard<std::mutex> lock(s.lock);
    s.queued.push_back(event);
  }
  // The event is already in the queue when the thread is poked, so the woken thread finds it. With
  // no display running the event just waits, and start_display() discards it through
  // reset_input_state().
  if (const ThreadId thread = display_thread()) poke_thread(thread);
}

// Takes one event per turn and lets go of the lock before delivering it, because a pointer press
// locks the same non-recursive mutex in second_of_double() and would deadlock. Events queued
// during delivery are taken in the same call.
void take_queued_input() {
  for (;;) {
    InputEvent event;
    {
      InputState& s = input();
      std::lock_guard<std::mutex> lock(s.lock);
      if (s.queued.empty()) return;
      event = s.queued.front();
      s.queued.pop_front();
    }
    switch (event.kind) {
      case InputEvent::Kind::pointer_down: input_pointer_down(event.point); break;
      case InputEvent::Kind::pointer_move: input_pointer_move(event.point); break;
      case InputEvent::Kind::pointer_up: input_pointer_up(event.point); break;
      case InputEvent::Kind::key_down: input_key_down(event.key, event.character); break;
      case InputEvent::Kind::key_up: input_key_up(event.key); break;
      case InputEvent::Kind::character: input_character(event.character); break;
      case InputEvent::Kind::close: input_close_request(); break;
    }
  }
}

}  // namespace platform
