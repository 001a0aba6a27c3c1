/*
 * Tests timers against a tick count moved by hand: a test starts timers, advances the count, and
 * calls pump() to let the scheduler run what is due. The Recorder listener notes the name of each
 * timer that fires, so the tests can compare both the number and the order of calls. Nothing fires
 * between an advance and the next dispatched message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/timer.h"
#include "tests/base/active_test_support.h"

namespace liba {
namespace {

using namespace active_testing;
using platform::advance_tick_count;

struct Recorder : Timer::Listener {
  std::vector<std::string> calls;
  // at() throws for an unknown timer, so make() enters the name before handing the timer out.
  std::string name_of(Timer& t) const { return names.at(&t); }
  std::map<Timer*, std::string> names;
  std::function<void(Timer&)> also;
  void on_timer(Timer& t) override {
    calls.push_back(name_of(t));
    if (also) also(t);
  }
};

class TimerTest : public SchedulerTest {
 protected:
  Timer& make(const std::string& name) {
    timers_.push_back(std::make_unique<Timer>(recorder_));
    recorder_.names[timers_.back().get()] = name;
    return *timers_.back();
  }
  // Timers must go while the scheduler still lives; the base class then resets it, and a scheduler
  // that ends with active objects is a fatal error.
  void TearDown() override {
    timers_.clear();
    SchedulerTest::TearDown();
  }
  Recorder recorder_;
  std::vector<std::unique_ptr<Timer>> timers_;
};

TEST_F(TimerTest, ZeroSecondsRunsOnTheNextWakeUpNeverInsideStart) {
  Timer& t = make("t");
  t.start(0);
  EXPECT_TRUE(recorder_.calls.empty());
  EXPECT_TRUE(t.is_active());
  pump();
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"t"}));
  EXPECT_FALSE(t.is_active());
}

TEST_F(TimerTest, RestartDropsTheEarlierRunAndStopCancels) {
  Timer& t = make("t");
  t.start(0.5);
  advance_tick_count(300);
  pump();
  t.start(0.5);  // 200 ms before the first deadline
  advance_tick_count(300);
  pump();
  // At 600 ms the first deadline of 500 has passed, but the restart at 300 moved it to 800, which
  // the next 200 ms reach.
  EXPECT_TRUE(recorder_.calls.empty());
  advance_tick_count(200);
  pump();
  EXPECT_EQ(recorder_.calls.size(), 1u);

  Timer& idle = make("idle");
  idle.stop();
  EXPECT_FALSE(idle.is_active());
  Timer& stopped = make("stopped");
  stopped.start(0.2);
  stopped.stop();
  EXPECT_FALSE(stopped.is_active());
  advance_tick_count(1000);
  pump();
  EXPECT_EQ(recorder_.calls.size(), 1u);
  EXPECT_EQ(scheduler_->active_count(), 0);
}

// At 500 ms both deadlines, 200 and 100, have passed. The pass goes by start order and not by
// deadline, so "late" runs first.
TEST_F(TimerTest, TimersDueInOnePassRunInStartOrder) {
  Timer& late = make("late");
  Timer& early = make("early");
  late.start(0.2);
  early.start(0.1);
  advance_tick_count(500);
  pump();
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"late", "early"}));
}

TEST_F(TimerTest, OneSystemTimerWaitsForTheShortestRemainingInterval) {
  Timer& a = make("a");
  Timer& b = make("b");
  // Deadlines are 500 and 200 ms: nothing at 199, b at 200, and a at 200 + 300 = 500.
  a.start(0.5);
  b.start(0.2);
  advance_tick_count(199);
  pump();
  EXPECT_TRUE(recorder_.calls.empty());
  advance_tick_count(1);
  pump();
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"b"}));
  advance_tick_count(300);
  pump();
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"b", "a"}));
}

TEST_F(TimerTest, DeadlineBeyondTheLongestWaitStillComes) {
  Timer& far = make("far");
  // Two steps of 10,000,000 leave 5,000,000 ms, which the last step covers exactly. The 32-bit
  // tick count wraps on the way, 4096 ms after the fixture's start value.
  far.start(25000.0);  // 25,000,000 ms
  for (int i = 0; i < 2; ++i) {
    advance_tick_count(10000000);
    pump();
  }
  EXPECT_TRUE(recorder_.calls.empty());
  advance_tick_count(5000000);
  pump();
  EXPECT_EQ(recorder_.calls.size(), 1u);
}

TEST_F(TimerTest, RestartWithZeroFromTheListenerRunsAgainInTheSamePass) {
  Timer& t = make("tick");
  int left = 3;
  recorder_.also = [&](Timer& timer) {
    // left falls to 2 and 1, each with a restart, then to 0 without one: three runs, all from the
    // single message dispatched below.
    if (--left > 0) timer.start(0);
  };
  t.start(0);
  platform::Message m;
  ASSERT_TRUE(platform::peek_message(m, {}, 0, 0, platform::PeekMode::remove));
  platform::dispatch_message(m);
  EXPECT_EQ(recorder_.calls.size(), 3u);
}

TEST_F(TimerTest, NegativeAndUnusableIntervalsAreDueAtOnce) {
  make("negative").start(-3);
  make("nan").start(std::numeric_limits<double>::quiet_NaN());
  pump();
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"negative", "nan"}));
}

}  // namespace
}  // namespace liba
