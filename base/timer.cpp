#include "base/timer.h"

#include <cmath>

#include "base/active_scheduler.h"
#include "platform/window/tick_count.h"

namespace liba {
namespace {

// Whole milliseconds, towards zero, kept within what a signed difference of
// tick counts can express: a negative or unusable interval is due at once,
// one too long waits as long as the tick count can say.
uint32_t interval_ms(double seconds) {
  const double ms = std::trunc(seconds * 1000.0);
  if (!(ms > 0)) return 0;
  if (ms >= 2147483647.0) return 2147483647u;
  return static_cast<uint32_t>(ms);
}

}  // namespace

Timer::Timer(Listener& listener) : impl_(std::make_unique<Impl>(*this)), listener_(listener) {}

Timer::~Timer() {
  stop();
  impl_.reset();
}

void Timer::start(double seconds) {
  if (impl_->IsActive()) impl_->Cancel();
  impl_->deadline_ = platform::tick_count() + interval_ms(seconds);
  impl_->SetActive();
  CActiveScheduler& scheduler = *CActiveScheduler::current();
  scheduler.add_timer(*impl_);
  scheduler.process_timers();
}

void Timer::stop() { impl_->Cancel(); }

bool Timer::is_active() const { return impl_->IsActive(); }

Timer::Impl::~Impl() = default;

void Timer::Impl::RunL() { owner_.listener_.on_timer(owner_); }

void Timer::Impl::DoCancel() {
  deadline_ = platform::tick_count();
  CActiveScheduler::current()->process_timers();
}

}  // namespace liba
