/*
 * Turns SIGINT and SIGTERM into one flag that a running command polls.
 */
#include "apps/cli/interrupt.h"

#include <signal.h>

#include <atomic>

namespace cli {

namespace {

std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

// Nothing but a lock-free store happens here, since little else is allowed inside a signal
// handler.
void on_signal(int) { requested.store(true); }

}  // namespace

void catch_interrupts() {
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool interrupt_requested() { return requested.load(); }

}  // namespace cli
