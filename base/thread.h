#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "base/nocopy.h"

namespace liba {

// A worker thread whose body is run(). The body polls stop_requested in its
// loop; owners stop and join their thread before destroying it.
class Thread : Nocopy {
 public:
  Thread();
  // A thread still running here is a programming error, reported through
  // the fatal error: the owner stops and joins it first.
  virtual ~Thread();

  // False at once while a thread is attached; otherwise clears the stop flag
  // and starts the body on a new thread. False when no thread could be made.
  bool start();
  void request_stop() { stop_.store(true, std::memory_order_release); }
  bool stop_requested() const { return stop_.load(std::memory_order_acquire); }
  // Waits until the body has returned and lets go of the thread. Does nothing
  // without a thread, or when called by the worker itself (it would wait for
  // ever).
  void join();

  // Parks the calling worker until resume; only the worker can park itself.
  // A resume that came before the park is not lost: the park then returns
  // at once. Answers the previous suspend count, or -1 when the caller is
  // not this object's worker.
  int suspend();
  // Wakes a parked worker. Answers the previous suspend count (1 when it was
  // parked, 0 otherwise), or -1 when no thread is attached.
  int resume();

  // Levels -2..2 (clamped) from lowest to highest. False when no thread is
  // attached or the system refuses, as it does when raising the priority
  // without the right to.
  bool set_priority(int level);

  // The system priority a level stands for: 5 (lowest) .. 1 (highest).
  static int system_priority(int level);

  // True from a successful start until the body returns or join.
  bool attached() const;
  // The kernel's id of the worker; 0 when none.
  long system_id() const;

 protected:
  virtual void run() = 0;

 private:
  struct Control;
  static void body(Thread* self, std::shared_ptr<Control> control);
  std::shared_ptr<Control> attached_control() const;

  mutable std::mutex lock_;
  std::shared_ptr<Control> control_;  // the handle; empty when none
  std::atomic<bool> stop_{false};
};

}  // namespace liba
