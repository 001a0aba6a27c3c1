/*
 * Serves the tick count from the steady clock or, while driven, from a value set by hand; driving,
 * advancing and releasing it wake every queue so that blocked loops look at their timers again.
 */
#include "platform/window/tick_count.h"

#include <atomic>
#include <chrono>

#include "platform/window/window_system.h"

namespace platform {
namespace {

std::atomic<bool> g_driven{false};
std::atomic<uint32_t> g_driven_value{0};

uint32_t clock_ticks() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // namespace

uint32_t tick_count() {
  if (g_driven.load(std::memory_order_acquire)) return g_driven_value.load(std::memory_order_acquire);
  return clock_ticks();
}

void drive_tick_count(uint32_t start) {
  // The value goes in before the flag, so a reader that sees the flag also sees the new start.
  g_driven_value.store(start, std::memory_order_release);
  g_driven.store(true, std::memory_order_release);
  detail::wake_all_queues();
}

void advance_tick_count(uint32_t milliseconds) {
  g_driven_value.fetch_add(milliseconds, std::memory_order_acq_rel);
  detail::wake_all_queues();
}

void release_tick_count() {
  g_driven.store(false, std::memory_order_release);
  detail::wake_all_queues();
}

bool tick_count_driven() { return g_driven.load(std::memory_order_acquire); }

}  // namespace platform
