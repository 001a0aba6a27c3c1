/*
 * Provides a re-entrant lock, an event and a sleep on top of the standard library. The event is
 * the flag signalled_, changed and tested under lock_, so a set that comes before the wait is not
 * lost.
 */
#include "base/locks.h"

#include <chrono>
#include <thread>

namespace liba {

Mutex::Mutex() : impl_(std::make_unique<std::recursive_mutex>()) {}
Mutex::~Mutex() = default;
void Mutex::lock() { impl_->lock(); }
void Mutex::unlock() { impl_->unlock(); }

Event::Event(bool manual_reset) : manual_(manual_reset) {}

void Event::wait() {
  std::unique_lock<std::mutex> lock(lock_);
  changed_.wait(lock, [this] { return signalled_; });
  // Cleared while lock_ is still held, so one set lets one waiter through; two sets before a wait
  // count as one.
  if (!manual_) signalled_ = false;
}

bool Event::wait_ms(unsigned milliseconds) {
  std::unique_lock<std::mutex> lock(lock_);
  if (!changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return signalled_; }))
    return false;
  if (!manual_) signalled_ = false;
  return true;
}

void Event::set() {
  {
    std::lock_guard<std::mutex> lock(lock_);
    signalled_ = true;
  }
  if (manual_)
    changed_.notify_all();
  else
    changed_.notify_one();
}

void Event::reset() {
  std::lock_guard<std::mutex> lock(lock_);
  signalled_ = false;
}

void sleep_ms(unsigned milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

}  // namespace liba
