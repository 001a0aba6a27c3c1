/*
 * Exercises the message queue of the test's own thread: posting, filtered peeks and gets, quit,
 * bounded waits, and sends that cross threads. The fixture opens a popup whose procedure logs into
 * a vector reached through a global pointer, as a plain function has no access to the fixture.
 * Posted messages are read straight off this thread's queue without being dispatched, so the log
 * shows sends, not posts. The tests share this thread's queue, which is why teardown empties it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"

namespace platform {
namespace {

std::vector<uint32_t>* g_seen = nullptr;

Window make_popup() {
  CreateWindowParams params;
  params.class_name = u"QueueTestClass";
  params.style = WS_POPUP;
  return create_window(params);
}

// Messages below WM_USER stay out of the log, so window housekeeping does not disturb the checks.
// WM_USER + 7 answers twice its wparam, which proves to a sender that this procedure ran.
LResult recording_procedure(Window window, uint32_t message, WParam wparam, LParam lparam) {
  if (g_seen && message >= WM_USER) g_seen->push_back(message);
  if (message == WM_USER + 7) return static_cast<LResult>(wparam * 2);
  return default_window_procedure(window, message, wparam, lparam);
}

class QueueTest : public testing::Test {
 protected:
  void SetUp() override {
    register_class(WindowClass{u"QueueTestClass", 0, &recording_procedure});
    window_ = make_popup();
    ASSERT_TRUE(window_);
    g_seen = &seen_;
  }
  void TearDown() override {
    // Cleared before the window goes, so that nothing is logged into seen_ during destruction and
    // no pointer to it outlives the fixture.
    g_seen = nullptr;
    destroy_window(window_);
    drain();
  }
  static void drain() {
    Message m;
    while (peek_message(m, {}, 0, 0, PeekMode::remove)) {
    }
  }
  Window window_;
  std::vector<uint32_t> seen_;
};

TEST_F(QueueTest, FilteredOutMessageStaysQueuedForALaterGet) {
  ASSERT_TRUE(post_message(window_, WM_USER + 1, 1, 0));
  ASSERT_TRUE(post_message(window_, WM_USER + 2, 2, 0));
  ASSERT_TRUE(post_thread_message(current_thread_id(), MM_WIM_DATA, 3, 4));

  Message m;
  // The range holds one number, so WM_USER + 1 is passed over although it was posted first.
  ASSERT_EQ(get_message(m, {}, WM_USER + 2, WM_USER + 2), GetResult::message);
  EXPECT_EQ(m.wparam, 2u);
  // Thread messages do not pass a window filter.
  EXPECT_FALSE(peek_message(m, window_, MM_WIM_DATA, MM_WIM_DATA, PeekMode::remove));
  // Keeping the message lets the unfiltered get below return the same one.
  ASSERT_TRUE(peek_message(m, {}, 0, 0, PeekMode::keep));
  EXPECT_EQ(m.message, WM_USER + 1);
  ASSERT_EQ(get_message(m), GetResult::message);
  EXPECT_EQ(m.message, WM_USER + 1);
  EXPECT_EQ(m.window, window_);
  ASSERT_EQ(get_message(m), GetResult::message);
  EXPECT_EQ(m.message, MM_WIM_DATA);
  EXPECT_FALSE(m.window);
  EXPECT_EQ(m.lparam, 4);
  EXPECT_FALSE(peek_message(m, {}, 0, 0, PeekMode::remove));
}

TEST_F(QueueTest, QuitComesAfterPostedMessagesAndPassesEveryFilter) {
  post_quit_message(3);
  post_message(window_, WM_USER + 1, 0, 0);
  Message m;
  ASSERT_EQ(get_message(m), GetResult::message);
  EXPECT_EQ(m.message, WM_USER + 1);
  // No message matches this range; a filter that held quit back would leave the call blocked.
  ASSERT_EQ(get_message(m, window_, WM_USER + 5, WM_USER + 5), GetResult::quit);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wparam, 3u);
  EXPECT_FALSE(peek_message(m, {}, 0, 0, PeekMode::remove));
}

TEST_F(QueueTest, SendFromWorkerReturnsResultOnlyAfterOwnerHandledIt) {
  // -1 marks a send that has not returned; the procedure's answer will be 21 * 2 = 42.
  std::atomic<LResult> result{-1};
  std::thread worker([&] {
    result = send_message(window_, WM_USER + 7, 21, 0);
  });
  // The worker cannot finish until this thread looks at its queue.
  while (seen_.empty()) {
    EXPECT_EQ(result.load(), -1);
    // The loop neither peeks nor gets, so the wait itself has to run the pending send; otherwise
    // seen_ would stay empty.
    wait_message();
  }
  // The log can fill before the worker has stored its result, so 42 is checked only after the
  // join.
  worker.join();
  EXPECT_EQ(result.load(), 42);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0], WM_USER + 7);
}

// A bounded wait ends with nothing there, and a post from another thread ends
// it early; the message is then still queued.
TEST_F(QueueTest, BoundedWaitEndsWithOrWithoutAMessage) {
  Message m;
  wait_message(5);
  EXPECT_FALSE(peek_message(m, {}, 0, 0, PeekMode::keep));
  // Taken here because inside the lambda the call would name the poster thread.
  const ThreadId self = current_thread_id();
  std::thread poster([&] { post_thread_message(self, WM_USER + 9, 0, 0); });
  while (!peek_message(m, {}, 0, 0, PeekMode::keep)) wait_message(60000);
  poster.join();
  EXPECT_TRUE(peek_message(m, {}, WM_USER + 9, WM_USER + 9, PeekMode::remove));
}

TEST_F(QueueTest, PostToThreadsAndWindowsThatAreGoneFails) {
  ThreadId ended = 0;
  // Joining first ensures the thread has ended before its id is used.
  std::thread([&] { ended = current_thread_id(); }).join();
  EXPECT_NE(ended, 0u);
  EXPECT_NE(ended, current_thread_id());
  EXPECT_FALSE(post_thread_message(ended, WM_USER, 0, 0));
  EXPECT_FALSE(post_thread_message(0, WM_USER, 0, 0));

  Window gone = make_popup();
  ASSERT_TRUE(destroy_window(gone));
  EXPECT_FALSE(post_message(gone, WM_USER, 0, 0));
  // A live window would answer 1 * 2 = 2, so 0 shows that the procedure was not reached.
  EXPECT_EQ(send_message(gone, WM_USER + 7, 1, 0), 0);
  Message m;
  EXPECT_EQ(get_message(m, gone, 0, 0), GetResult::failed);
}

TEST_F(QueueTest, DestroyingAWindowDropsItsQueuedMessages) {
  Window other = make_popup();
  post_message(other, WM_USER + 1, 0, 0);
  post_message(window_, WM_USER + 2, 0, 0);
  post_message(other, WM_USER + 3, 0, 0);
  ASSERT_TRUE(destroy_window(other));
  Message m;
  ASSERT_TRUE(peek_message(m, {}, 0, 0, PeekMode::remove));
  EXPECT_EQ(m.message, WM_USER + 2);
  EXPECT_FALSE(peek_message(m, {}, 0, 0, PeekMode::remove));
}

// A worker's window that, while handling a send from the UI thread, sends
// back to a window of the UI thread: the UI thread handles that inner send
// while it waits for its own, so neither waits for ever.
Window g_ui_window;
LResult calls_back(Window window, uint32_t message, WParam wparam, LParam lparam) {
  // With wparam 5 the inner send answers 10 and the outer sender gets 11.
  if (message == WM_USER + 9) return send_message(g_ui_window, WM_USER + 7, wparam, 0) + 1;
  // Runs on the worker when it dispatches the message, so the quit ends the worker's own loop.
  if (message == WM_USER + 10) post_quit_message(0);
  return default_window_procedure(window, message, wparam, lparam);
}

TEST_F(QueueTest, SendsBetweenTwoThreadsInBothDirectionsDoNotLockUp) {
  register_class(WindowClass{u"CallsBack", 0, &calls_back});
  g_ui_window = window_;
  Window worker_window;
  std::promise<void> ready;
  std::thread worker([&] {
    CreateWindowParams params;
    params.class_name = u"CallsBack";
    params.style = WS_POPUP;
    worker_window = create_window(params);
    ready.set_value();
    Message m;
    while (get_message(m) == GetResult::message) dispatch_message(m);
    destroy_window(worker_window);
  });
  // The promise makes the worker's write to worker_window visible here before the handle is used.
  ready.get_future().wait();
  EXPECT_EQ(send_message(worker_window, WM_USER + 9, 5, 0), 11);
  EXPECT_EQ(seen_, (std::vector<uint32_t>{WM_USER + 7}));
  post_message(worker_window, WM_USER + 10, 0, 0);
  worker.join();
}

}  // namespace
}  // namespace platform
