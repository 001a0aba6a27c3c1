/*
 * Adds, changes and removes entries in the timer list that the message loops search for due
 * timers; a timer can be set only by the thread that owns its window.
 */
#include "platform/window/timers.h"

#include <algorithm>

#include "platform/window/message_queue.h"
#include "platform/window/tick_count.h"
#include "platform/window/window_system.h"

namespace platform {

using namespace detail;

uintptr_t set_timer(Window window, uintptr_t id, uint32_t milliseconds) {
  if (id == 0) return 0;
  const ThreadId thread = current_thread_id();
  // A period of 0 becomes 1, so a timer just handed out is not due again in the same tick.
  const uint32_t period = std::max<uint32_t>(1, milliseconds);
  return with_window(window, uintptr_t{0}, [&](State& s, const WindowRecord& r) -> uintptr_t {
    if (r.thread != thread) return 0;
    const uint32_t due = tick_count() + period;
    for (TimerRecord& timer : s.timers)
      if (timer.window == window && timer.id == id) {
        // Setting the same id again restarts the timer and keeps a single entry.
        timer.period = period;
        timer.due = due;
        return id;
      }
    s.timers.push_back(TimerRecord{window, thread, id, period, due});
    // A blocked get_message must learn of the earlier deadline.
    wake_thread(s, thread);
    return id;
  });
}

bool kill_timer(Window window, uintptr_t id) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  return std::erase_if(s.timers, [&](const TimerRecord& t) { return t.window == window && t.id == id; }) > 0;
}

}  // namespace platform
