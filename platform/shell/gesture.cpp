#include "platform/shell/gesture.h"

#include <algorithm>
#include <cstdlib>

#include "platform/display/device_input.h"
#include "platform/display/device_screen.h"
#include "platform/window/display.h"
#include "platform/window/message_queue.h"
#include "platform/window/tick_count.h"
#include "platform/window/window.h"

namespace platform {
namespace {

constexpr uint32_t kFirstPointer = WM_MOUSEMOVE;
constexpr uint32_t kLastPointer = 0x020F;
// The ring grows in steps this long while the press is held.
constexpr uint32_t kRingStepMs = 20;

enum class Verdict { waiting, held, not_held };

// Judges the earliest pointer message after the press; a small move is
// taken out of the queue, anything else stays for the window.
Verdict judge_pointer(const Message& m, uint32_t start, Point centre) {
  if (static_cast<uint32_t>(m.time - start) >= tap_and_hold_ms) return Verdict::held;
  if (m.message != WM_MOUSEMOVE) return Verdict::not_held;
  const Point at = client_to_screen(m.window, Point{low_word(m.lparam), high_word(m.lparam)});
  const int32_t reach = double_tap_distance();
  if (std::abs(at.x - centre.x) > reach || std::abs(at.y - centre.y) > reach) return Verdict::not_held;
  Message taken;
  peek_message(taken, {}, kFirstPointer, kLastPointer, PeekMode::remove);
  return Verdict::waiting;
}

enum class Others { none, dispatched, quit };

// Dispatches what is not pointer input; a quit is put back for the loop
// outside.
Others dispatch_others() {
  Others result = Others::none;
  Message m;
  while (peek_message(m, {}, 1, kFirstPointer - 1, PeekMode::remove) ||
         peek_message(m, {}, kLastPointer + 1, 0xFFFFFFFFu, PeekMode::remove)) {
    if (m.message == WM_QUIT) {
      post_quit_message(static_cast<int>(m.wparam));
      return Others::quit;
    }
    translate_message(m);
    dispatch_message(m);
    result = Others::dispatched;
  }
  return result;
}

Verdict wait_for_verdict(uint32_t start, Point centre) {
  const int32_t full_radius = 2 * double_tap_distance() + 8;
  for (;;) {
    Message m;
    if (peek_message(m, {}, kFirstPointer, kLastPointer, PeekMode::keep)) {
      const Verdict v = judge_pointer(m, start, centre);
      if (v != Verdict::waiting) return v;
      continue;
    }
    const uint32_t elapsed = tick_count() - start;
    if (elapsed >= tap_and_hold_ms) return Verdict::held;
    show_gesture_ring(centre, 4 + static_cast<int32_t>(full_radius * elapsed / tap_and_hold_ms));
    const Others others = dispatch_others();
    if (others == Others::quit) return Verdict::not_held;
    // What was dispatched may have moved the clock or brought input;
    // otherwise the ring grows on after a step, or input ends the wait.
    if (others == Others::none) wait_message(std::min(kRingStepMs, tap_and_hold_ms - elapsed));
  }
}

}  // namespace

uint32_t recognize_gesture(const GestureInfo& info) {
  if (info.size < 20 || !is_window(info.window) || display_kind() == DisplayKind::none) return 0;
  const uint32_t start = last_message_time();
  const Point centre = client_to_screen(info.window, info.point);
  const Verdict verdict = wait_for_verdict(start, centre);
  show_gesture_ring(std::nullopt);
  return verdict == Verdict::held ? GN_CONTEXTMENU : 0;
}

}  // namespace platform
