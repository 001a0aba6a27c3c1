/*
 * Moves activation, focus and capture between windows, all three held in the shared State. Each
 * setter first settles the change in that state and then sends messages to the windows concerned,
 * so a handler that asks already sees the new holder. Both set_foreground_window and set_focus go
 * through set_active_window, and set_focus has to look at the state again afterwards because
 * message handlers have run by then.
 */
#include "platform/window/activation.h"

#include "platform/window/message_numbers.h"
#include "platform/window/message_queue.h"
#include "platform/window/window_system.h"

namespace platform {

using namespace detail;

Window set_active_window(Window window) {
  Window previous, top;
  const bool changes = with_window(window, false, [&](State& s, const WindowRecord&) {
    top = top_level_of(s, window);
    previous = s.active;
    // Activating the window that is already active sends nothing and answers that window.
    if (previous == top) return false;
    s.active = top;
    return true;
  });
  if (!changes) return previous;
  if (previous) send_message(previous, WM_ACTIVATE, WA_INACTIVE, static_cast<LParam>(top.id));
  send_message(top, WM_ACTIVATE, WA_ACTIVE, static_cast<LParam>(previous.id));
  return previous;
}

Window get_active_window() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  return s.active;
}

bool set_foreground_window(Window window) {
  const Window top = with_window(window, Window{}, [&](State& s, const WindowRecord&) {
    const Window t = top_level_of(s, window);
    bring_to_front(s, t);
    return t;
  });
  if (!top) return false;
  set_active_window(top);
  return true;
}

Window get_foreground_window() { return get_active_window(); }

Window set_focus(Window window) {
  Window previous, top;
  bool activate = false;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    if (window) {
      const WindowRecord* record = find_window(s, window);
      if (!record || (record->style & WS_DISABLED)) return {};
      top = top_level_of(s, window);
      activate = s.active != top;
    }
    previous = s.focus;
  }
  // Activation may move the focus itself (the default handling focuses the
  // activated window); the focus asked for wins.
  const Window original = previous;
  if (activate) set_active_window(top);
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    // Handlers run by the activation may have destroyed the window or moved the focus, so both are
    // read afresh. If the focus has already arrived here, no second pair of messages goes out.
    if (window && !find_window(s, window)) return {};
    previous = s.focus;
    if (previous == window) return original;
    s.focus = window;
  }
  // The window losing the focus now can differ from the answer, which is the holder from before
  // the activation.
  if (previous) send_message(previous, WM_KILLFOCUS, window.id, 0);
  if (window) send_message(window, WM_SETFOCUS, previous.id, 0);
  return original;
}

Window get_focus() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  return s.focus;
}

Window set_capture(Window window) {
  Window previous;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    if (window && !find_window(s, window)) return {};
    previous = s.capture;
    if (previous == window) return previous;
    s.capture = window;
  }
  if (previous) send_message(previous, WM_CAPTURECHANGED, 0, static_cast<LParam>(window.id));
  return previous;
}

bool release_capture() {
  // Answers true even when nothing held the capture.
  set_capture({});
  return true;
}

Window get_capture() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  return s.capture;
}

}  // namespace platform
