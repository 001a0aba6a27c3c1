/*
 * Picks one thread's parentless windows out of the shared z-order while holding its lock; the
 * answer is a snapshot.
 */
#include "platform/ipc/window_order.h"

#include <mutex>

#include "platform/window/window_system.h"

namespace platform::ipc {

std::vector<Window> top_level_windows_front_first(ThreadId thread) {
  detail::State& s = detail::state();
  std::lock_guard<std::mutex> lock(s.lock);
  std::vector<Window> out;
  for (Window w : s.z_order) {
    const detail::WindowRecord* record = detail::find_window(s, w);
    // An entry without a record is skipped.
    if (record && record->thread == thread && !record->parent) out.push_back(w);
  }
  return out;
}

}  // namespace platform::ipc
