#pragma once

#include <atomic>
#include <cstdint>

#include "base/nocopy.h"

class CActiveScheduler;

// Work that completes later and is finished on the user-interface thread: the
// object marks itself busy (SetActive), something signals the completion from
// any thread (Notify), and the scheduler calls RunL on the UI thread between
// window messages.
class CActive : liba::Nocopy {
 public:
  CActive();
  // Destroying an object that is still active is a programming error and ends
  // the process; subclasses cancel in their own destructors first.
  virtual ~CActive();

  // The completion handler, on the UI thread.
  virtual void RunL() = 0;
  // Makes the pending request complete at once, so that a Notify follows.
  virtual void DoCancel() = 0;

  // UI thread only.
  void SetActive();
  void Cancel();
  bool IsActive() const { return active_.load(std::memory_order_acquire); }

  // Signals the completion; the one call that any thread may make.
  void Notify();

  // Process-wide sequence number, from 1, never reused; for log lines.
  int32_t id() const { return id_; }

 private:
  friend class CActiveScheduler;

  std::atomic<bool> active_{false};
  const int32_t id_;
};
