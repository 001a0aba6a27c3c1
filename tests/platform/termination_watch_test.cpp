// A termination signal ends the watched thread's message loops as a quit
// does, from the watch's own thread; without a watch the signal's own
// handling stands.
#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include "platform/shell/termination_watch.h"
#include "platform/window/message_queue.h"

namespace platform {
namespace {

void drain() {
  Message m;
  while (peek_message(m, {}, 0, 0, PeekMode::remove)) {
  }
}

TEST(TerminationWatch, EachSignalEndsTheLoopOfTheWatchedThread) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    drain();
    TerminationWatch watch(current_thread_id());
    ASSERT_TRUE(watch.active());
    EXPECT_FALSE(watch.requested());
    ::raise(signal);
    // The loop that waits wakes up with the quit, from the watch's thread.
    Message m;
    EXPECT_EQ(get_message(m), GetResult::quit) << signal;
    EXPECT_TRUE(watch.requested());
  }
  drain();
}

TEST(TerminationWatch, TheLoopOfAnotherThreadEndsToo) {
  std::atomic<ThreadId> loop_thread{0};
  std::atomic<bool> ended{false};
  std::thread loop([&] {
    loop_thread = current_thread_id();
    Message m;
    while (get_message(m) == GetResult::message) {
    }
    ended = true;
  });
  while (loop_thread.load() == 0) std::this_thread::yield();
  {
    TerminationWatch watch(loop_thread.load());
    ::raise(SIGTERM);
    loop.join();
  }
  EXPECT_TRUE(ended.load());
}

TEST(TerminationWatch, OneAtATimeAndTheDefaultHandlingComesBack) {
  {
    TerminationWatch first(current_thread_id());
    TerminationWatch second(current_thread_id());
    EXPECT_TRUE(first.active());
    EXPECT_FALSE(second.active());
  }
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
  }
}

}  // namespace
}  // namespace platform
