// The desktop's screensaver and sleep held off while the recorder works,
// against a private bus with a small fake of the two services on it: the
// screensaver service's Inhibit and UnInhibit, and logind's Inhibit, which
// hands out a descriptor that holds as long as it stays open.
#include <gtest/gtest.h>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/power/display_power.h"
#include "platform/window/tick_count.h"
#include "tests/helpers/private_bus.h"
#include "tests/support/test_environment.h"

namespace platform {
namespace {

// Both services on one connection of their own, served on a thread.
class FakeDesktop {
 public:
  // The constructor returns only once serve() has set ready_ or failed_, so a test may ask up()
  // straight away and, when it is true, both bus names are already taken.
  explicit FakeDesktop(const std::string& address) : address_(address) {
    thread_ = std::thread([this] { serve(); });
    while (!ready_ && !failed_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~FakeDesktop() {
    // The thread has to be joined before the read ends are closed: after that no handler can add
    // to sleep_holds_, so the loop needs no lock. The serving loop looks at stop_ again after a
    // wait of at most 20 ms.
    stop_ = true;
    thread_.join();
    for (const Hold& h : sleep_holds_) ::close(h.read_end);
  }

  bool up() const { return ready_; }
  int screensaver_inhibits() const { return inhibits_; }
  int screensaver_releases() const { return releases_; }
  std::string last_reason() {
    std::lock_guard<std::mutex> lock(lock_);
    return reason_;
  }
  // Sleep holds asked for, and those whose descriptor is closed by now.
  int sleep_inhibits() {
    std::lock_guard<std::mutex> lock(lock_);
    return static_cast<int>(sleep_holds_.size());
  }
  // The fake keeps the read end of each pipe and the caller holds the write end. Once the last
  // copy of the write end is closed, poll reports POLLHUP, which it does whether or not it was
  // asked for. The timeout of 0 makes this a look at the present state, never a wait.
  int sleep_releases() {
    std::lock_guard<std::mutex> lock(lock_);
    int closed = 0;
    for (const Hold& h : sleep_holds_) {
      pollfd p{h.read_end, POLLIN, 0};
      if (::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP)) ++closed;
    }
    return closed;
  }
  std::string last_what() {
    std::lock_guard<std::mutex> lock(lock_);
    return sleep_holds_.empty() ? "" : sleep_holds_.back().what + " " + sleep_holds_.back().mode;
  }

 private:
  struct Hold {
    int read_end;
    std::string what;
    std::string mode;
  };

  // The handlers run on the serving thread, with self being the pointer given to
  // sd_bus_add_object_vtable. The strings read belong to the message, so they are copied into
  // reason_ under the lock.
  static int inhibit(sd_bus_message* m, void* self, sd_bus_error*) {
    auto* fake = static_cast<FakeDesktop*>(self);
    const char* application = nullptr;
    const char* reason = nullptr;
    sd_bus_message_read(m, "ss", &application, &reason);
    {
      std::lock_guard<std::mutex> lock(fake->lock_);
      fake->reason_ = std::string(application) + ": " + reason;
    }
    // The cookie is the count so far plus 100: the first caller gets 101, the second 102.
    return sd_bus_reply_method_return(m, "u", static_cast<uint32_t>(++fake->inhibits_ + 100));
  }
  static int uninhibit(sd_bus_message* m, void* self, sd_bus_error*) {
    auto* fake = static_cast<FakeDesktop*>(self);
    uint32_t cookie = 0;
    sd_bus_message_read(m, "u", &cookie);
    // Only the cookie handed out last counts as a release. After two inhibits that is 102; a late
    // 101 would be answered but not counted.
    if (cookie == static_cast<uint32_t>(fake->inhibits_ + 100)) ++fake->releases_;
    return sd_bus_reply_method_return(m, "");
  }
  static int inhibit_sleep(sd_bus_message* m, void* self, sd_bus_error*) {
    auto* fake = static_cast<FakeDesktop*>(self);
    const char *what = nullptr, *who = nullptr, *why = nullptr, *mode = nullptr;
    sd_bus_message_read(m, "ssss", &what, &who, &why, &mode);
    int ends[2];
    // A negative errno returned from a handler makes sd-bus answer the call with an error.
    if (::pipe(ends) != 0) return -errno;
    // The reply carries its own duplicate of the write end, so this copy must be closed here. Left
    // open, it would keep the pipe from ever hanging up and no release would be seen.
    const int r = sd_bus_reply_method_return(m, "h", ends[1]);
    ::close(ends[1]);
    std::lock_guard<std::mutex> lock(fake->lock_);
    fake->sleep_holds_.push_back(Hold{ends[0], what, mode});
    return r;
  }

  // The connection is made, used and closed on this one thread, since an sd_bus object must not be
  // shared between threads. In the chain below the first failure leaves r negative and skips the
  // remaining steps.
  void serve() {
    static const sd_bus_vtable screensaver[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Inhibit", "ss", "u", &FakeDesktop::inhibit, 0),
        SD_BUS_METHOD("UnInhibit", "u", "", &FakeDesktop::uninhibit, 0),
        SD_BUS_VTABLE_END,
    };
    static const sd_bus_vtable login[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Inhibit", "ssss", "h", &FakeDesktop::inhibit_sleep, 0),
        SD_BUS_VTABLE_END,
    };
    sd_bus* bus = nullptr;
    int r = sd_bus_new(&bus);
    if (r >= 0) r = sd_bus_set_address(bus, address_.c_str());
    // Being a bus client makes the connection greet the daemon, without which it could not own
    // names. Descriptor passing must likewise be settled before the start, or the "h" reply could
    // not be sent.
    if (r >= 0) r = sd_bus_set_bus_client(bus, 1);
    if (r >= 0) r = sd_bus_negotiate_fds(bus, 1);
    if (r >= 0) r = sd_bus_start(bus);
    if (r >= 0)
      r = sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                                   screensaver, this);
    if (r >= 0)
      r = sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", login,
                                   this);
    // The names are requested after the objects are in place, so whoever finds a name on the bus
    // also finds its methods.
    if (r >= 0) r = sd_bus_request_name(bus, "org.freedesktop.ScreenSaver", 0);
    if (r >= 0) r = sd_bus_request_name(bus, "org.freedesktop.login1", 0);
    if (r < 0) {
      failed_ = true;
      sd_bus_unref(bus);
      return;
    }
    ready_ = true;
    while (!stop_) {
      // A positive result means something was handled and more may be queued, so the loop waits
      // only when the queue is drained. The wait is in microseconds, which bounds the delay in
      // noticing stop_.
      if (sd_bus_process(bus, nullptr) > 0) continue;
      sd_bus_wait(bus, 20'000);
    }
    sd_bus_flush_close_unref(bus);
  }

  std::string address_;
  std::thread thread_;
  std::atomic<bool> ready_{false}, failed_{false}, stop_{false};
  std::atomic<int> inhibits_{0}, releases_{0};
  // Guards reason_ and sleep_holds_, which handlers write while the test's thread reads them; the
  // flags and counters are atomic instead.
  std::mutex lock_;
  std::string reason_;
  std::vector<Hold> sleep_holds_;
};

// Polls in real time, apart from the driven tick count, and returns as soon as the condition
// holds. False after 20 seconds means it never came true.
template <typename Done>
bool soon(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class DesktopInhibitTest : public testing::Test {
 protected:
  // Both bus addresses point at the private daemon, so neither the real session nor the real
  // logind is touched. The old values are kept with whether they were set at all, because an unset
  // variable must be unset again and not left empty.
  void SetUp() override {
    std::string reason;
    if (!bus_.start_daemon(sonalin_test::make_temp_folder("desktop-bus"), reason)) GTEST_SKIP() << reason;
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS"}) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? old : "", old != nullptr});
      ::setenv(name, bus_.address().c_str(), 1);
    }
    drive_tick_count(1000);
  }
  void TearDown() override {
    // The hold is ended while the driven clock and the private addresses are still in place.
    end_desktop_inhibit();
    release_tick_count();
    for (const Saved& s : saved_)
      if (s.was_set) ::setenv(s.name, s.value.c_str(), 1);
      else ::unsetenv(s.name);
  }

  struct Saved {
    const char* name;
    std::string value;
    bool was_set;
  };
  sonalin_test::PrivateBus bus_;
  std::vector<Saved> saved_;
};

TEST_F(DesktopInhibitTest, BothServicesHoldOffWhileResetsComeAndAreGivenBackAMinuteAfterTheLast) {
  FakeDesktop desktop(bus_.address());
  ASSERT_TRUE(desktop.up());

  system_idle_timer_reset();
  ASSERT_TRUE(soon([&] { return desktop.screensaver_inhibits() == 1 && desktop.sleep_inhibits() == 1; }));
  EXPECT_EQ(desktop.last_reason(), "Sonalin: Recording or playing a voice note");
  EXPECT_EQ(desktop.last_what(), "idle:sleep block");

  // Resets while recording keep the one hold.
  for (int i = 0; i < 4; ++i) {
    // Each round stops a second short of the hold's end and resets it. Together the four rounds
    // last far longer than one hold, so only renewal can keep it.
    advance_tick_count(screensaver_hold_ms - 1000);
    system_idle_timer_reset();
  }
  advance_tick_count(screensaver_hold_ms - 1000);
  // That nothing happens cannot be waited for with soon(), so a wrong release gets 100 ms of real
  // time to show up.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(desktop.screensaver_releases(), 0);
  EXPECT_EQ(desktop.sleep_releases(), 0);
  EXPECT_EQ(desktop.screensaver_inhibits(), 1);

  // This last second completes exactly one full hold since the last reset.
  advance_tick_count(1000);
  EXPECT_TRUE(soon([&] { return desktop.screensaver_releases() == 1 && desktop.sleep_releases() == 1; }));

  // The next recording asks again; the program's end gives it back at once.
  system_idle_timer_reset();
  ASSERT_TRUE(soon([&] { return desktop.screensaver_inhibits() == 2 && desktop.sleep_inhibits() == 2; }));
  end_desktop_inhibit();
  // Checked without soon(): end_desktop_inhibit() has to return only after both services have seen
  // the release.
  EXPECT_EQ(desktop.screensaver_releases(), 2);
  EXPECT_EQ(desktop.sleep_releases(), 2);
}

// No FakeDesktop is started, so nobody owns the two names on the bus. The hold must still begin
// with the reset and end on the tick count alone.
TEST_F(DesktopInhibitTest, WithoutTheServicesTheHoldIsOnlyTheProgramsOwn) {
  system_idle_timer_reset();
  EXPECT_TRUE(screensaver_held());
  advance_tick_count(screensaver_hold_ms);
  EXPECT_FALSE(screensaver_held());
  end_desktop_inhibit();
}

}  // namespace
}  // namespace platform
