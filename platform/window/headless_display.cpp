/*
 * Plays the part of both screen and user by working on the window system's shared State. Pointer
 * calls pick a target under the lock, activate its top-level window if a press needs it, and then
 * post the message; key calls post to the focused window or else the active one. Posted input
 * waits in the queue until a loop takes it, whereas activation sends its messages during the call.
 */
#include "platform/window/headless_display.h"

#include "platform/window/activation.h"
#include "platform/window/display.h"
#include "platform/window/message_numbers.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/tick_count.h"
#include "platform/window/window.h"
#include "platform/window/window_system.h"

namespace platform::headless {

using namespace detail;

namespace {

constexpr WParam MK_LBUTTON = 0x0001;

// Set by press and cleared by release even when no window took the message; move reads it to
// report the button as held.
bool g_button_down = false;

// A window counts as enabled only if neither it nor a window up its parent chain is disabled; a
// parent that cannot be found counts as disabled.
bool enabled_chain(State& s, const WindowRecord& record) {
  const WindowRecord* r = &record;
  while (r) {
    if (r->style & WS_DISABLED) return false;
    if (!r->parent) return true;
    r = find_window(s, r->parent);
  }
  return false;
}

// The deepest visible child under the point; children created later lie on
// top of earlier ones.
Window deepest_at(State& s, Window parent, Point screen) {
  Window found;
  for (auto& [id, record] : s.windows) {
    if (record.parent != parent || record.destroying || !(record.style & WS_VISIBLE)) continue;
    const Point origin = screen_origin(s, record);
    // The record's rect supplies only the size here: a 50 by 30 child with origin (110, 220)
    // covers (110, 220) to (160, 250).
    const Rect on_screen{origin.x, origin.y, origin.x + record.rect.width(), origin.y + record.rect.height()};
    if (on_screen.contains(screen)) found = record.handle;
  }
  // The search goes down one level per call and ends with the parent itself when no child is hit.
  return found ? deepest_at(s, found, screen) : parent;
}

Window locked_window_at(State& s, Point screen) {
  for (Window top : s.z_order) {
    const WindowRecord* record = find_window(s, top);
    if (!record || !(record->style & WS_VISIBLE)) continue;
    if (record->rect.contains(screen)) return deepest_at(s, top, screen);
  }
  return {};
}

// Posts a pointer message in the target's client coordinates.
Window pointer(uint32_t message, Point screen, WParam keys, bool activate) {
  Window target, top;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    // A capture window is taken without a hit test, even if the point lies outside it.
    target = s.capture ? s.capture : locked_window_at(s, screen);
    const WindowRecord* record = find_window(s, target);
    if (!record || !enabled_chain(s, *record)) return {};
    // A second press is a double tap only for windows whose class asks.
    if (message == WM_LBUTTONDBLCLK && !(record->class_style & CS_DBLCLKS)) message = WM_LBUTTONDOWN;
    top = top_level_of(s, target);
    const WindowRecord* top_record = find_window(s, top);
    activate = activate && s.active != top && top_record && !(top_record->ex_style & WS_EX_NOACTIVATE);
  }
  // Runs after the lock is released, since the handlers it sets off may take the same
  // non-recursive mutex. It comes before the post so that the activation messages go out ahead of
  // the press.
  if (activate) set_foreground_window(top);
  const Point client = screen_to_client(target, screen);
  post_message(target, message, keys, make_lparam(client.x, client.y));
  return target;
}

}  // namespace

void start(int32_t width, int32_t height, Rect work_area) {
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    s.screen_width = width;
    s.screen_height = height;
    s.work_area = work_area.empty() ? Rect{0, 0, width, height} : work_area;
  }
  // The kind is switched last, so whoever sees the headless display finds the screen size already
  // set.
  set_display_kind(DisplayKind::headless);
}

void stop() { set_display_kind(DisplayKind::none); }

bool running() { return display_kind() == DisplayKind::headless; }

int32_t screen_width() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  return s.screen_width;
}

int32_t screen_height() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  return s.screen_height;
}

std::vector<Window> top_level_order() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  std::vector<Window> out;
  for (Window w : s.z_order) {
    const WindowRecord* record = find_window(s, w);
    if (record && (record->style & WS_VISIBLE)) out.push_back(w);
  }
  return out;
}

Window front_window() {
  const std::vector<Window> order = top_level_order();
  return order.empty() ? Window{} : order.front();
}

Window focus_window() { return get_focus(); }

Rect invalid_rect(Window window) { return get_update_rect(window); }

Window window_at(Point screen) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  return locked_window_at(s, screen);
}

Window press(Point screen, bool second_of_double) {
  g_button_down = true;
  return pointer(second_of_double ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, screen, MK_LBUTTON, true);
}

Window move(Point screen) { return pointer(WM_MOUSEMOVE, screen, g_button_down ? MK_LBUTTON : 0, false); }

Window release(Point screen) {
  g_button_down = false;
  return pointer(WM_LBUTTONUP, screen, 0, false);
}

namespace {

Window key_target() {
  Window target = get_focus();
  // The active window stands in only when nothing has the focus; a disabled focus window gets no
  // replacement and the key is dropped.
  if (!target) target = get_active_window();
  return target && is_window_enabled(target) ? target : Window{};
}

}  // namespace

Window key_down(uint32_t key_code, char16_t character) {
  const Window target = key_target();
  // Enqueued as a whole Message so that the typed character travels with the key.
  if (target) enqueue(Message{target, WM_KEYDOWN, key_code, 1, tick_count(), character});
  return target;
}

Window character(char16_t character) {
  const Window target = key_target();
  if (target) post_message(target, WM_CHAR, character, 1);
  return target;
}

Window key_up(uint32_t key_code) {
  const Window target = key_target();
  if (target) post_message(target, WM_KEYUP, key_code, static_cast<LParam>(0xC0000001u));
  return target;
}

Window key(uint32_t key_code, char16_t c) {
  const Window target = key_down(key_code, c);
  if (target) key_up(key_code);
  return target;
}

}  // namespace platform::headless
