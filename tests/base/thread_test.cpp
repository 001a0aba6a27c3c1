#include "base/thread.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "base/locks.h"
#include "tests/support/fatal_end.h"
#include "tests/support/test_environment.h"

namespace liba {
namespace {

// A worker whose body is given by the test.
class Worker : public Thread {
 public:
  std::function<void(Worker&)> body;
  std::atomic<int> runs{0};
  ~Worker() override {
    request_stop();
    resume();
    join();
  }

 protected:
  void run() override {
    ++runs;
    if (body) body(*this);
  }
};

TEST(Thread, StartsOnceWhileRunningAndAgainAfterTheBodyReturned) {
  Worker w;
  Event release(true);
  w.body = [&](Worker&) { release.wait(); };
  ASSERT_TRUE(w.start());
  EXPECT_TRUE(w.attached());
  EXPECT_NE(w.system_id(), 0);
  EXPECT_FALSE(w.start());  // creates nothing
  release.set();
  w.join();
  EXPECT_FALSE(w.attached());
  EXPECT_EQ(w.runs.load(), 1);
  w.join();  // nothing attached: returns at once
  ASSERT_TRUE(w.start());
  w.join();
  EXPECT_EQ(w.runs.load(), 2);
}

TEST(Thread, EndOfBodyLetsGoOfTheThreadSoStartWorksWithoutJoin) {
  Worker w;
  Event done(true);
  w.body = [&](Worker&) { done.set(); };
  ASSERT_TRUE(w.start());
  done.wait();
  // The body has returned or is about to; either way a new start succeeds
  // once the old thread is let go, and join waits for that.
  w.join();
  EXPECT_TRUE(w.start());
  w.join();  // before `done` goes
}

TEST(Thread, StopFlagIsClearedByStartAndSeenByAParkedWorker) {
  Worker w;
  std::atomic<bool> stop_at_start{true};
  Event started(true);
  w.body = [&](Worker& self) {
    stop_at_start = self.stop_requested();
    started.set();
    while (!self.stop_requested()) self.suspend();  // park until there is something to do
  };
  w.request_stop();
  ASSERT_TRUE(w.start());
  started.wait();
  EXPECT_FALSE(stop_at_start.load());
  // The stopping side: flag, wake, wait.
  w.request_stop();
  w.resume();
  w.join();
  EXPECT_FALSE(w.attached());
}

TEST(Thread, ParkAndWakeWithAResumeThatComesFirst) {
  Worker w;
  std::atomic<int> parks{0};
  Event at_park(false), parked_result_seen(false);
  std::atomic<int> result{99};
  w.body = [&](Worker& self) {
    at_park.wait();
    result = self.suspend();  // a resume already came: returns at once
    ++parks;
    parked_result_seen.set();
    self.suspend();  // parks for real
    ++parks;
  };
  ASSERT_TRUE(w.start());
  EXPECT_EQ(w.resume(), 0);  // not parked: remembered
  at_park.set();
  parked_result_seen.wait();
  EXPECT_EQ(result.load(), 0);
  EXPECT_EQ(w.suspend(), -1);  // only the worker parks itself
  // Wake it until it has gone through the second park.
  while (parks.load() < 2) {
    w.resume();
    std::this_thread::yield();
  }
  w.join();
  EXPECT_EQ(parks.load(), 2);
  EXPECT_EQ(w.resume(), -1);  // nothing attached
}

TEST(Thread, PriorityLevelsAreClampedAndMapped) {
  const struct {
    int level;
    int system;
  } table[] = {{-5, 5}, {-2, 5}, {-1, 4}, {0, 3}, {1, 2}, {2, 1}, {7, 1}};
  for (const auto& row : table) EXPECT_EQ(Thread::system_priority(row.level), row.system) << row.level;

  Worker w;
  Event release(true);
  w.body = [&](Worker&) { release.wait(); };
  EXPECT_FALSE(w.set_priority(0));  // no thread
  ASSERT_TRUE(w.start());
  const int base = getpriority(PRIO_PROCESS, 0);
  const auto nice_of = [&] { return getpriority(PRIO_PROCESS, static_cast<id_t>(w.system_id())); };
  ASSERT_TRUE(w.set_priority(-5));  // lowering is always allowed
  const int lowest = nice_of();
  EXPECT_EQ(lowest, std::min(19, base + 10));
  EXPECT_TRUE(w.set_priority(-2));
  EXPECT_EQ(nice_of(), lowest);
  // Raising needs a right the process may not have; 7 behaves like 2.
  const bool raised = w.set_priority(2);
  const int after_two = nice_of();
  EXPECT_EQ(w.set_priority(7), raised);
  EXPECT_EQ(nice_of(), after_two);
  if (raised) {
    EXPECT_EQ(after_two, std::max(-20, base - 10));
  }
  release.set();
  w.join();
}

// Audio workers set their own level from inside their body: levels never
// stack, and 0 returns to the process's own nice value.
TEST(Thread, PriorityLevelsSetByTheWorkerItselfDoNotStack) {
  const int base = getpriority(PRIO_PROCESS, 0);
  std::vector<int> seen;
  Worker w;
  w.body = [&](Worker& self) {
    for (int level : {-1, -1, -2, 0, -1}) {
      EXPECT_TRUE(self.set_priority(level));
      seen.push_back(getpriority(PRIO_PROCESS, 0));
    }
  };
  ASSERT_TRUE(w.start());
  w.join();
  const int one = std::min(19, base + 5), two = std::min(19, base + 10);
  EXPECT_EQ(seen, (std::vector<int>{one, one, two, base, one}));
}

// A worker left running in a destroyed object would run on freed memory;
// the program ends with the fatal error instead.
TEST(ThreadDeathTest, DestroyingAThreadObjectWhoseThreadRunsIsAFatalError) {
  // The misuse is a race by its nature, which ThreadSanitizer reports first.
  if (sonalin_test::under_thread_sanitizer()) GTEST_SKIP() << "the misuse is itself a data race";
  // Its owner forgot to request the stop and join. The owner lets it go only
  // once its work runs: a thread that had not yet entered run() would find
  // the object half destroyed and stop on a pure virtual call instead.
  class Forgotten : public Thread {
   public:
    std::atomic<bool> running{false};

   protected:
    void run() override {
      running = true;
      while (!stop_requested()) sleep_ms(1);
    }
  };
  EXPECT_EXIT(
      {
        auto worker = std::make_unique<Forgotten>();
        worker->start();
        while (!worker->running) sleep_ms(1);
        worker.reset();
      },
      sonalin_test::exited_with_failure, "A thread object is destroyed while its thread still runs");
}

}  // namespace
}  // namespace liba
