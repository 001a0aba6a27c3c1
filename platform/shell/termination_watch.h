#pragma once

#include <atomic>
#include <thread>

#include "platform/window/types.h"

namespace platform {

// A desktop that logs out, a service manager that stops the program, or
// Ctrl+C in a terminal asks the program to end with a signal. While a watch
// lives, SIGTERM, SIGINT and SIGHUP end the message loops of the given
// thread as a quit message does, so that the program leaves its loop and
// ends the way it always ends: a recording under way is completed and the
// settings are saved, rather than the process dying mid-write. The signal
// handler only wakes a thread of the watch; the quit is posted from there.
// One watch at a time; going, it puts the default handling back.
class TerminationWatch {
 public:
  explicit TerminationWatch(ThreadId thread);
  ~TerminationWatch();
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;

  // False when the signals could not be caught (the program then ends as
  // it would without the watch).
  bool active() const { return read_fd_ >= 0; }
  // A termination signal arrived.
  bool requested() const { return requested_.load(); }

 private:
  void watch();

  ThreadId thread_;
  int read_fd_ = -1;
  std::atomic<bool> requested_{false};
  std::thread watcher_;
};

}  // namespace platform
