/*
 * Stresses Notify() from worker threads while the UI thread runs the completions. A worker waits
 * on its relay's event, writes the next sequence number and notifies; RunL(), run from the test's
 * message loop, records the number, re-arms the object and sets the event for the next round. The
 * last relay to finish posts the quit that ends the loop, and only then are the records checked.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "base/locks.h"
#include "tests/base/active_test_support.h"

namespace {

using namespace active_testing;

// One object per worker; the worker completes it again each time the UI
// thread has re-armed it, handing over a sequence number with each
// completion.
class Relay : public CActive {
 public:
  Relay(platform::ThreadId ui, int total) : ui_(ui), total_(total) {}
  ~Relay() override { Cancel(); }

  void RunL() override {
    if (platform::current_thread_id() != ui_) ++wrong_thread;
    // The number of entries so far is the payload due next: with 3 received, it must be 3. A lost,
    // repeated or swapped completion breaks the match.
    if (payload_ != static_cast<int>(received.size())) ++out_of_order;
    received.push_back(payload_);
    if (static_cast<int>(received.size()) < total_) {
      // Must come before the event is set, because the worker may call Notify() as soon as it
      // wakes, and that needs an active object.
      SetActive();
      armed_.set();
    } else if (--g_running == 0) {
      platform::post_quit_message(0);
    }
  }
  void DoCancel() override {}

  // Worker side.
  void complete_all() {
    for (int i = 0; i < total_; ++i) {
      armed_.wait();
      payload_ = i;  // published to the UI thread by the scheduler's lock
      Notify();
    }
  }

  void arm() {
    SetActive();
    armed_.set();
  }

  std::vector<int> received;
  int wrong_thread = 0;
  int out_of_order = 0;
  static inline int g_running = 0;

 private:
  const platform::ThreadId ui_;
  const int total_;
  int payload_ = -1;
  liba::Event armed_{false};
};

TEST_F(SchedulerTest, NotifyFromFourWorkersRunsEveryCompletionOnceInOrderOnTheUiThread) {
  platform::release_tick_count();
  constexpr int workers = 4;
  constexpr int each = 10000;
  const platform::ThreadId ui = platform::current_thread_id();
  std::vector<std::unique_ptr<Relay>> relays;
  for (int i = 0; i < workers; ++i) relays.push_back(std::make_unique<Relay>(ui, each));
  Relay::g_running = workers;
  std::vector<std::thread> threads;
  for (auto& relay : relays) {
    relay->arm();
    threads.emplace_back([r = relay.get()] { r->complete_all(); });
  }
  platform::Message m;
  while (platform::get_message(m) == platform::GetResult::message) platform::dispatch_message(m);
  for (auto& t : threads) t.join();
  for (auto& relay : relays) {
    ASSERT_EQ(relay->received.size(), static_cast<size_t>(each));
    EXPECT_EQ(relay->wrong_thread, 0);
    EXPECT_EQ(relay->out_of_order, 0);
  }
  EXPECT_EQ(scheduler_->active_count(), 0);
}

}  // namespace
