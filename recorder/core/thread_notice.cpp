/*
 * Completes each armed request once: the atomic exchange gives Notify() to whichever of signal()
 * and DoCancel() clears armed_ first.
 */
#include "recorder/core/thread_notice.h"

#include "base/active_scheduler.h"

ThreadNotice::~ThreadNotice() { Cancel(); }

void ThreadNotice::arm() {
  if (IsActive() || !CActiveScheduler::current()) return;
  SetActive();
  armed_.store(true, std::memory_order_release);
}

void ThreadNotice::signal() {
  if (armed_.exchange(false)) Notify();
}

void ThreadNotice::DoCancel() {
  if (armed_.exchange(false)) Notify();
}
