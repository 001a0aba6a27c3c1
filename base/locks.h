#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "base/nocopy.h"

namespace liba {

// A lock that its owning thread may take again (critical-section semantics).
class Mutex : Nocopy {
 public:
  Mutex();
  ~Mutex();
  void lock();
  void unlock();

 private:
  std::unique_ptr<std::recursive_mutex> impl_;
};

class ScopedLock : Nocopy {
 public:
  explicit ScopedLock(Mutex& mutex) : mutex_(mutex) { mutex_.lock(); }
  ~ScopedLock() { mutex_.unlock(); }

 private:
  Mutex& mutex_;
};

// A signal that threads wait for. Manual-reset events stay set until reset;
// automatic ones release one waiter and clear themselves.
class Event : Nocopy {
 public:
  explicit Event(bool manual_reset);
  void wait();
  // Waits at most the given time; true when the event was set.
  bool wait_ms(unsigned milliseconds);
  void set();
  void reset();

 private:
  const bool manual_;
  bool signalled_ = false;
  std::mutex lock_;
  std::condition_variable changed_;
};

void sleep_ms(unsigned milliseconds);

}  // namespace liba
