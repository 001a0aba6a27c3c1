#include "base/thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <thread>

#include "base/fatal_error.h"
#include "base/log.h"

namespace liba {

// What the object and its worker share. The worker keeps its own reference,
// so the end of the body never touches a Thread that was destroyed while it
// finished; the system thread itself is detached and released by the system
// when it ends, exactly once.
struct Thread::Control {
  std::mutex lock;
  std::condition_variable changed;
  long tid = 0;
  bool started = false;
  bool done = false;
  int suspend_count = 0;
  bool pending_resume = false;
};

namespace {

long current_tid() { return static_cast<long>(::syscall(SYS_gettid)); }

// The nice value a level is run at, around the process's own: the nice value
// of its main thread, which no level ever changes. Taking the calling
// thread's instead would stack the levels of a worker that sets its own.
int nice_for(int system_priority) {
  errno = 0;
  const int base = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
  const int offset = (system_priority - 3) * 5;  // 5 lowest .. 1 highest
  return std::clamp(base + offset, -20, 19);
}

}  // namespace

Thread::Thread() = default;

Thread::~Thread() {
  // The worker would go on running in an object that is gone (the derived
  // part is already destroyed here): owners stop and join first.
  if (attached()) os::fatal_error(u"Thread::~Thread()", u"A thread object is destroyed while its thread still runs");
  std::lock_guard<std::mutex> guard(lock_);
  control_.reset();
}

std::shared_ptr<Thread::Control> Thread::attached_control() const {
  std::lock_guard<std::mutex> guard(lock_);
  if (!control_) return nullptr;
  std::lock_guard<std::mutex> inner(control_->lock);
  return control_->done ? nullptr : control_;
}

bool Thread::attached() const { return attached_control() != nullptr; }

long Thread::system_id() const {
  auto control = attached_control();
  if (!control) return 0;
  std::lock_guard<std::mutex> guard(control->lock);
  return control->tid;
}

bool Thread::start() {
  std::unique_lock<std::mutex> guard(lock_);
  if (control_) {
    std::lock_guard<std::mutex> inner(control_->lock);
    if (!control_->done) return false;
  }
  stop_.store(false, std::memory_order_release);
  auto control = std::make_shared<Control>();
  try {
    std::thread(&Thread::body, this, control).detach();
  } catch (const std::system_error&) {
    return false;
  }
  control_ = control;
  // The worker's id is known before start returns, so that priority and
  // parking work at once.
  std::unique_lock<std::mutex> inner(control->lock);
  control->changed.wait(inner, [&] { return control->started; });
  return true;
}

void Thread::body(Thread* self, std::shared_ptr<Control> control) {
  {
    std::lock_guard<std::mutex> guard(control->lock);
    control->tid = current_tid();
    control->started = true;
  }
  control->changed.notify_all();
  self->run();
  {
    std::lock_guard<std::mutex> guard(control->lock);
    control->done = true;
  }
  control->changed.notify_all();
}

void Thread::join() {
  std::shared_ptr<Control> control;
  {
    std::lock_guard<std::mutex> guard(lock_);
    control = control_;
  }
  if (!control) return;
  {
    std::unique_lock<std::mutex> inner(control->lock);
    if (control->tid == current_tid()) return;
    control->changed.wait(inner, [&] { return control->done; });
  }
  std::lock_guard<std::mutex> guard(lock_);
  if (control_ == control) control_.reset();
}

int Thread::suspend() {
  int result = -1;
  if (auto control = attached_control()) {
    std::unique_lock<std::mutex> inner(control->lock);
    if (control->tid == current_tid()) {
      result = control->suspend_count;
      if (control->pending_resume) {
        control->pending_resume = false;
      } else {
        control->suspend_count = 1;
        control->changed.wait(inner, [&] { return control->suspend_count == 0; });
      }
    }
  }
  os::get_log() << u"Thread::suspend() result=" << result << u"\n";
  return result;
}

int Thread::resume() {
  int result = -1;
  if (auto control = attached_control()) {
    {
      std::lock_guard<std::mutex> inner(control->lock);
      result = control->suspend_count;
      if (control->suspend_count > 0)
        control->suspend_count = 0;
      else
        control->pending_resume = true;
    }
    control->changed.notify_all();
  }
  os::get_log() << u"Thread::resume() result=" << result << u"\n";
  return result;
}

int Thread::system_priority(int level) {
  static constexpr int table[] = {5, 4, 3, 2, 1};
  return table[std::clamp(level, -2, 2) + 2];
}

bool Thread::set_priority(int level) {
  auto control = attached_control();
  if (!control) return false;
  long tid;
  {
    std::lock_guard<std::mutex> inner(control->lock);
    tid = control->tid;
  }
  return ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice_for(system_priority(level))) == 0;
}

}  // namespace liba
