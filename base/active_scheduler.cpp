/*
 * Queues completed active objects and runs them on the thread that owns a hidden window.
 * set_active marks an object busy, notify puts it in the ready queue and posts a wake-up message,
 * and the window procedure answers by draining the queue through RunL. Timers join the same path:
 * when one is due, process_timers notifies it like any other object. The active counter rises in
 * set_active and falls when an object is run or cancelled, so it must be zero before the scheduler
 * is destroyed.
 */
#include "base/active_scheduler.h"

#include <algorithm>

#include "base/active_log.h"
#include "base/fatal_error.h"
#include "base/log.h"
#include "base/timer.h"
#include "platform/window/message_queue.h"
#include "platform/window/tick_count.h"
#include "platform/window/timers.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"

namespace {

std::atomic<CActiveScheduler*> g_current{nullptr};

constexpr uintptr_t system_timer_id = 1;
// The longest wait of the one system timer. A deadline further away is
// looked at again when this runs out, so that no timer is ever forgotten.
constexpr int32_t longest_wait = 10000000;

void log_line(const char16_t* text, int32_t id) {
  os::get_log() << text << static_cast<int>(id) << u"\n";
}

}  // namespace

CActiveScheduler::CActiveScheduler() {
  using namespace platform;
  // A scheduler made again later in the process finds its class registered.
  if (!class_registered(u"CActiveSchedulerClass"))
    register_class(WindowClass{u"CActiveSchedulerClass", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, &procedure});
  CreateWindowParams params;
  params.class_name = u"CActiveSchedulerClass";
  params.title = u"CActiveScheduler";
  params.style = WS_POPUP;
  params.x = CW_USEDEFAULT;
  params.y = CW_USEDEFAULT;
  params.width = 0;
  params.height = 0;
  window_ = create_window(params);
  // Messages sent during create_window come before this pointer is set; the procedure then finds
  // null and leaves them to the default handling.
  set_window_user_data(window_, reinterpret_cast<LParam>(this));
  g_current.store(this);
}

CActiveScheduler::~CActiveScheduler() {
  const int32_t count = active_counter_.load();
  if (count != 0)
    os::fatal_error(u"", u"Some active objects still live while scheduler is terminating active_counter=" +
                             liba::decimal(count));
  CActiveScheduler* self = this;
  // Cleared only while it still points to this scheduler, so that another one stored since stays
  // current.
  g_current.compare_exchange_strong(self, nullptr);
  platform::destroy_window(window_);
  liba::ScopedLock lock(lock_);
  ready_.clear();
  timers_.clear();
}

CActiveScheduler* CActiveScheduler::current() { return g_current.load(); }

platform::LResult CActiveScheduler::procedure(platform::Window window, uint32_t message, platform::WParam wparam,
                                              platform::LParam lparam) {
  auto* self = reinterpret_cast<CActiveScheduler*>(platform::get_window_user_data(window));
  if (self && message == run_message) self->process_actives();
  if (self && message == platform::WM_TIMER) self->process_timers();
  return platform::default_window_procedure(window, message, wparam, lparam);
}

void CActiveScheduler::set_active(CActive& object) {
  if (object.IsActive())
    os::fatal_error(u"CActiveScheduler::set_active()",
                    u"Object " + liba::decimal(object.id()) + u" is already active");
  log_line(u"CActive::SetActive() ", object.id());
  object.active_.store(true, std::memory_order_release);
  active_counter_.fetch_add(1);
}

void CActiveScheduler::notify(CActive& object) {
  if (!object.IsActive())
    os::fatal_error(u"CActiveScheduler::notify()",
                    u"Active object " + liba::decimal(object.id()) + u" is not active");
  liba::ScopedLock lock(lock_);
  // Logged before the object is queued: once the lock is released, the UI thread may run the
  // object and RunL may destroy it.
  log_line(u"In CActive::Notify() ", object.id());
  ready_.push_back(&object);
  platform::post_message(window_, run_message, 0, 0);
}

// One wake-up drains the whole queue, so later messages for objects already run find it empty and
// return. The lock is released before RunL, which may therefore call Notify itself.
void CActiveScheduler::process_actives() {
  for (;;) {
    CActive* object = nullptr;
    {
      liba::ScopedLock lock(lock_);
      if (ready_.empty()) return;
      object = ready_.front();
      ready_.pop_front();
    }
    if (!object->IsActive())
      os::fatal_error(u"CActiveScheduler::process_actives()",
                      u"Active object " + liba::decimal(object->id()) + u" is not marked active");
    // Cleared before RunL so that RunL can start the next request with SetActive or delete the
    // object, which is not touched afterwards.
    object->active_.store(false, std::memory_order_release);
    active_counter_.fetch_sub(1);
    log_line(u"CActive::RunL() ", object->id());
    object->RunL();
  }
}

// Completes the request without calling RunL. DoCancel has to lead to a Notify, since the loop
// waits until the object appears in the ready queue; it looks there before waiting because
// DoCancel may already have notified.
void CActiveScheduler::cancel(CActive& object) {
  log_line(u"CActive::DoCancel() ", object.id());
  object.DoCancel();
  platform::Message taken{};
  bool quit = false;
  for (;;) {
    {
      liba::ScopedLock lock(lock_);
      auto it = std::find(ready_.begin(), ready_.end(), &object);
      if (it != ready_.end()) {
        log_line(u"CActive::Cancel() ", object.id());
        ready_.erase(it);
        object.active_.store(false, std::memory_order_release);
        active_counter_.fetch_sub(1);
        break;
      }
    }
    // Waits for the completion; the wake-up messages taken here are not
    // dispatched, so one is posted again below for the objects behind it.
    const platform::GetResult got = platform::get_message(taken, window_, run_message, run_message);
    if (got == platform::GetResult::quit) quit = true;
    if (got != platform::GetResult::message) break;
  }
  // If B's wake-up was taken while waiting for A, B is still queued with no message left to run
  // it; one new message is enough, as it drains the queue.
  if (taken.message != 0) {
    os::get_log() << u"PostMessage repeated\n";
    platform::post_message(window_, run_message, 0, 0);
  }
  // The quit belongs to the loop outside; taking it here must not lose it.
  if (quit) platform::post_quit_message(static_cast<int>(taken.wparam));
}

// Only appends; the system timer is not set until process_timers next runs. The object must be a
// liba::Timer::Impl, because process_timers casts it without a check.
void CActiveScheduler::add_timer(CActive& timer) { timers_.push_back(&timer); }

void CActiveScheduler::process_timers() {
  platform::kill_timer(window_, system_timer_id);
  const uint32_t now = platform::tick_count();
  int32_t shortest = longest_wait;
  for (auto it = timers_.begin(); it != timers_.end();) {
    auto* timer = static_cast<liba::Timer::Impl*>(*it);
    // The signed difference survives the wrap of the tick counter: with now 0xFFFFFFF0 and a
    // deadline of 0x10 it is 32, not a huge negative number.
    const int32_t remaining = static_cast<int32_t>(timer->deadline_ - now);
    if (remaining <= 0) {
      // Only queues the timer; RunL comes later with the wake-up message, so it cannot change the
      // list during this walk.
      notify(*timer);
      it = timers_.erase(it);
    } else {
      shortest = std::min(shortest, remaining);
      ++it;
    }
  }
  // With 50 and 300 ticks remaining the timer is set to 50, and the next pass works out the other
  // wait afresh.
  if (!timers_.empty()) platform::set_timer(window_, system_timer_id, static_cast<uint32_t>(shortest));
}
