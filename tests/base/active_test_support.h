#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "base/active_scheduler.h"
#include "platform/window/message_queue.h"
#include "platform/window/tick_count.h"

namespace active_testing {

// An active object whose completion and cancel do what the test says.
class Probe : public CActive {
 public:
  std::function<void()> on_run;
  std::function<void()> on_cancel;
  int runs = 0;
  void RunL() override {
    ++runs;
    if (on_run) on_run();
  }
  void DoCancel() override {
    if (on_cancel) on_cancel();
  }
  ~Probe() override { Cancel(); }
};

// Dispatches what is queued now; answers how many messages.
inline int pump() {
  int count = 0;
  platform::Message m;
  while (platform::peek_message(m, {}, 0, 0, platform::PeekMode::remove)) {
    if (m.message == platform::WM_QUIT) break;
    platform::dispatch_message(m);
    ++count;
  }
  return count;
}

// Wake-up messages of the scheduler waiting in the queue.
inline int queued_wakeups(const CActiveScheduler& s) {
  int count = 0;
  platform::Message m;
  std::vector<platform::Message> taken;
  while (platform::peek_message(m, s.window(), CActiveScheduler::run_message, CActiveScheduler::run_message,
                                platform::PeekMode::remove)) {
    taken.push_back(m);
    ++count;
  }
  for (const auto& t : taken) platform::post_message(t.window, t.message, t.wparam, t.lparam);
  return count;
}

class SchedulerTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::drive_tick_count(0xFFFFF000u);  // the wrap comes within the tests
    scheduler_ = std::make_unique<CActiveScheduler>();
  }
  void TearDown() override {
    pump();
    scheduler_.reset();
    platform::release_tick_count();
  }
  std::unique_ptr<CActiveScheduler> scheduler_;
};

}  // namespace active_testing
