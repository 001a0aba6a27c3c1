#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/power/desktop_inhibit.h"
#include "platform/power/display_power.h"
#include "platform/window/tick_count.h"

namespace platform {
namespace {

std::atomic<bool> g_held{false};
std::atomic<uint32_t> g_held_until{0};

// The thread that holds the desktop's inhibit while the hold lasts: it
// asks the services when the hold begins, looks again when the hold would
// lapse, and gives everything back when it has.
class InhibitKeeper {
 public:
  void hold() {
    std::lock_guard<std::mutex> lock(lock_);
    if (running_) return;
    // A keeper that ended by itself has nothing left to do but be joined.
    if (thread_.joinable()) thread_.join();
    if (!exit_registered_) {
      exit_registered_ = true;
      std::atexit(&end_desktop_inhibit);
    }
    running_ = true;
    stop_ = false;
    thread_ = std::thread([this] { keep(); });
  }

  void end() {
    std::thread ending;
    {
      std::lock_guard<std::mutex> lock(lock_);
      stop_ = true;
      ending = std::move(thread_);
    }
    wake_.notify_all();
    if (ending.joinable()) ending.join();
  }

 private:
  void keep() {
    for (;;) {
      {
        DesktopInhibit inhibit("Recording or playing a voice note");
        std::unique_lock<std::mutex> lock(lock_);
        while (!stop_ && screensaver_held()) wake_.wait_for(lock, next_look());
      }
      // A reset that came while the hold was being given back found this
      // thread still running: it is asked for again here.
      std::lock_guard<std::mutex> lock(lock_);
      if (stop_ || !screensaver_held()) {
        running_ = false;
        return;
      }
    }
  }

  // When the hold would lapse; a test's clock moves by hand, so it is
  // looked at often then.
  static std::chrono::milliseconds next_look() {
    if (tick_count_driven()) return std::chrono::milliseconds(20);
    const auto left = static_cast<int32_t>(g_held_until.load() - tick_count());
    return std::chrono::milliseconds(left > 0 ? left + 1 : 1);
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::thread thread_;
  bool running_ = false;
  bool stop_ = false;
  bool exit_registered_ = false;
};

// Never destroyed: the program's end gives the hold back through atexit,
// before the objects the thread uses are gone.
InhibitKeeper& keeper() {
  static InhibitKeeper* k = new InhibitKeeper;
  return *k;
}

}  // namespace

void system_idle_timer_reset() {
  g_held_until.store(tick_count() + screensaver_hold_ms);
  g_held.store(true);
  keeper().hold();
}

bool screensaver_held() {
  if (!g_held.load()) return false;
  if (static_cast<int32_t>(g_held_until.load() - tick_count()) > 0) return true;
  g_held.store(false);
  return false;
}

void end_desktop_inhibit() { keeper().end(); }

}  // namespace platform
