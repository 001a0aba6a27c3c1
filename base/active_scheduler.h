#pragma once

#include <atomic>
#include <cstdint>
#include <list>

#include "base/active_object.h"
#include "base/locks.h"
#include "base/nocopy.h"
#include "platform/window/types.h"

namespace liba {
class Timer;
}

// Runs the completions of active objects on the thread that creates it (the
// UI thread, which must run a message loop). One hidden window receives the
// wake-up message 0x405 and the one system timer that serves every
// liba::Timer of the process. There is exactly one scheduler per process.
class CActiveScheduler : liba::Nocopy {
 public:
  // The message that asks the scheduler to run ready objects.
  static constexpr uint32_t run_message = 0x405;  // WM_USER + 5

  CActiveScheduler();
  // Ends the process with a fatal error while objects are still active.
  virtual ~CActiveScheduler();

  // The scheduler of the process; nullptr when none exists.
  static CActiveScheduler* current();

  void set_active(CActive& object);
  void notify(CActive& object);  // any thread
  void cancel(CActive& object);
  void process_actives();

  // Timers (UI thread only, not locked): started timers wait in a list in
  // start order until due.
  void add_timer(CActive& timer);  // a liba::Timer::Impl
  void process_timers();

  platform::Window window() const { return window_; }
  int32_t active_count() const { return active_counter_.load(); }

 private:
  static platform::LResult procedure(platform::Window window, uint32_t message, platform::WParam wparam,
                                     platform::LParam lparam);

  liba::Mutex lock_;
  std::atomic<int32_t> active_counter_{0};
  std::list<CActive*> ready_;   // guarded by lock_
  std::list<CActive*> timers_;  // UI thread only
  platform::Window window_;
};
