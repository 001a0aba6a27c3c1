/*
 * Checks timers against a tick count that the tests move by hand, so due times are exact and do
 * not depend on real time. A timer shows up as WM_TIMER through the same peek and get calls as
 * posted messages, and the tests pin down when it is due, how it ranks against posts and filters,
 * and what stops it. The fixture takes over the tick count before creating its window and gives it
 * back last.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/window/message_queue.h"
#include "platform/window/tick_count.h"
#include "platform/window/timers.h"
#include "tests/platform/window_test_support.h"

namespace platform {
namespace {

using namespace testing_support;

class TimerTest : public testing::Test {
 protected:
  void SetUp() override {
    // 256 ticks before the 32-bit count returns to 0.
    drive_tick_count(0xFFFFFF00u);  // close to the wrap on purpose
    window_ = make_window(WS_POPUP);
    // Pumping and then clearing removes what creation left in the queue and in the log, which is
    // shared by all tests.
    pump();
    message_log().clear();
  }
  void TearDown() override {
    destroy_window(window_);
    pump();
    release_tick_count();
  }
  Window window_;
};

TEST_F(TimerTest, DueTimerCoalescesAndRestartsFromTheHandOut) {
  ASSERT_EQ(set_timer(window_, 5, 100), 5u);
  Message m;
  advance_tick_count(99);
  EXPECT_FALSE(peek_message(m, {}, 0, 0, PeekMode::remove));
  // Now 1099 ticks after the start, so the count has wrapped.
  advance_tick_count(1000);  // ten periods late, across the wrap
  ASSERT_TRUE(peek_message(m, {}, 0, 0, PeekMode::keep));
  EXPECT_EQ(m.message, WM_TIMER);
  ASSERT_TRUE(peek_message(m, {}, 0, 0, PeekMode::remove));
  EXPECT_EQ(m.window, window_);
  EXPECT_EQ(m.wparam, 5u);
  EXPECT_EQ(m.time, tick_count());
  EXPECT_FALSE(peek_message(m, {}, 0, 0, PeekMode::remove));  // one, not ten
  // The new period runs from the hand-out at 1099, making the timer due again at 1199.
  advance_tick_count(100);
  EXPECT_TRUE(peek_message(m, {}, 0, 0, PeekMode::remove));
}

TEST_F(TimerTest, TimerMessageWaitsForPostedMessagesAndFilters) {
  set_timer(window_, 1, 10);
  advance_tick_count(10);
  // Posted after the timer fell due, yet handed out first.
  post_message(window_, WM_USER, 0, 0);
  Message m;
  ASSERT_EQ(get_message(m), GetResult::message);
  EXPECT_EQ(m.message, WM_USER);
  // A range that leaves WM_TIMER out leaves the timer due.
  EXPECT_FALSE(peek_message(m, {}, WM_USER, WM_USER, PeekMode::remove));
  ASSERT_EQ(get_message(m, window_, WM_TIMER, WM_TIMER), GetResult::message);
  EXPECT_EQ(m.message, WM_TIMER);
}

TEST_F(TimerTest, KillSetAgainAndDestroyStopTimers) {
  set_timer(window_, 1, 10);
  set_timer(window_, 1, 50);  // same id: restarted with the new period
  // Enough for the first period of 10, but the restarted timer is due only at 50.
  advance_tick_count(10);
  Message m;
  EXPECT_FALSE(peek_message(m, {}, 0, 0, PeekMode::remove));
  // 10 + 40 = 50: the timer is due but not yet fetched, and killing it must still suppress its
  // message.
  advance_tick_count(40);
  EXPECT_TRUE(kill_timer(window_, 1));
  EXPECT_FALSE(kill_timer(window_, 1));
  EXPECT_FALSE(peek_message(m, {}, 0, 0, PeekMode::remove));

  Window other = make_window(WS_POPUP);
  set_timer(other, 2, 10);
  advance_tick_count(10);
  destroy_window(other);
  EXPECT_FALSE(peek_message(m, {}, 0, 0, PeekMode::remove));
  // A destroyed window and a timer id of 0 are both refused with 0.
  EXPECT_EQ(set_timer(other, 2, 10), 0u);
  EXPECT_EQ(set_timer(window_, 0, 10), 0u);
}

TEST_F(TimerTest, BlockedGetWakesWhenTheDrivenTickReachesTheTimer) {
  set_timer(window_, 9, 30);
  std::thread driver([] {
    // Only the tick count moves; get_message must notice without a post.
    for (int i = 0; i < 3; ++i) advance_tick_count(10);
  });
  Message m;
  // The third step of 10 reaches the period of 30. The get succeeds whether the driver finishes
  // before it starts or while it blocks.
  ASSERT_EQ(get_message(m), GetResult::message);
  driver.join();
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.wparam, 9u);
}

}  // namespace
}  // namespace platform
