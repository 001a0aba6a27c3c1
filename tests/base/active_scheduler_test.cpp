/*
 * Drives CActiveScheduler through Probe objects whose callbacks each test fills in, and watches
 * wake-up messages, run counts and the active count. The usual path is SetActive(), then Notify(),
 * which queues the object and posts a wake-up, then a dispatched message under which RunL() runs.
 * Other tests leave that path through Cancel(), with the completion already there, still to come,
 * or replaced by a quit message. The rest cover fatal errors, ids and trace lines, partly in child
 * processes because the code under test ends the process.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "base/fatal_error.h"
#include "base/log.h"
#include "base/timer.h"
#include "platform/registry/registry_store.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"
#include "tests/support/fatal_end.h"
#include "tests/base/active_test_support.h"
#include "tests/support/test_environment.h"

namespace {

using namespace active_testing;


// Objects run in the order of their Notify() calls, here b, a, c, and not in the order they were
// made active.
TEST_F(SchedulerTest, EveryNotifyPostsAWakeUpAndTheFirstDrainsTheQueue) {
  Probe a, b, c;
  std::vector<int> order;
  for (Probe* p : {&a, &b, &c}) {
    p->on_run = [&order, p] { order.push_back(p->id()); };
    p->SetActive();
  }
  EXPECT_EQ(scheduler_->active_count(), 3);
  b.Notify();
  a.Notify();
  c.Notify();
  EXPECT_TRUE(a.IsActive());  // until the scheduler takes it
  // Counting takes the messages out and posts them again, so the dispatch below still finds all
  // three.
  EXPECT_EQ(queued_wakeups(*scheduler_), 3);
  platform::Message m;
  ASSERT_TRUE(platform::peek_message(m, {}, 0, 0, platform::PeekMode::remove));
  platform::dispatch_message(m);
  EXPECT_EQ(order, (std::vector<int>{b.id(), a.id(), c.id()}));
  EXPECT_FALSE(a.IsActive());
  EXPECT_EQ(scheduler_->active_count(), 0);
  EXPECT_EQ(pump(), 2);  // the rest find the queue empty
  EXPECT_EQ(a.runs + b.runs + c.runs, 3);
}

// The completion is already queued when Cancel() is called, so there is nothing to wait for:
// DoCancel() runs and the object leaves the queue. The wake-up posted by Notify() stays behind and
// finds nothing to run.
TEST_F(SchedulerTest, CancelOfAReadyObjectRemovesItWithoutWaitOrRun) {
  Probe a;
  a.SetActive();
  a.Notify();
  bool cancelled = false;
  a.on_cancel = [&] { cancelled = true; };
  a.Cancel();
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(a.IsActive());
  EXPECT_EQ(queued_wakeups(*scheduler_), 1);  // nothing taken, nothing repeated
  pump();
  EXPECT_EQ(a.runs, 0);
  a.Cancel();  // idle: nothing happens
}

// The completion of a cancelled object arrives while the cancel waits: a
// worker sends a message whose handling (on this thread, inside the wait)
// notifies another object and then the cancelled one. The wait takes the
// other object's wake-up out of the queue, so one is posted again and the
// other object still runs.
Probe* g_other = nullptr;
// The window procedure is a plain function, so it reaches the two probes through these pointers.
// They are set before the cancel that starts the worker.
Probe* g_waiting = nullptr;
platform::LResult completing(platform::Window w, uint32_t message, platform::WParam wp, platform::LParam lp) {
  if (message == platform::WM_USER) {
    g_other->Notify();
    g_waiting->Notify();
  }
  return platform::default_window_procedure(w, message, wp, lp);
}

TEST_F(SchedulerTest, CancelWaitsForTheCompletionAndPostsOneWakeUpAgain) {
  platform::register_class(platform::WindowClass{u"Completing", 0, &completing});
  platform::CreateWindowParams params;
  params.class_name = u"Completing";
  params.style = platform::WS_POPUP;
  const platform::Window window = platform::create_window(params);
  Probe other, cancelled;
  other.SetActive();
  cancelled.SetActive();
  g_other = &other;
  g_waiting = &cancelled;
  std::thread worker;
  // Starting the worker from DoCancel() makes sure its message cannot be handled before the cancel
  // has begun. Until then the completion is still open, which is the case that forces Cancel() to
  // wait.
  cancelled.on_cancel = [&] {
    worker = std::thread([window] { platform::send_message(window, platform::WM_USER, 0, 0); });
  };
  cancelled.Cancel();
  // The worker's send returns only after this thread has handled the message, so the join depends
  // on Cancel() having let it through during its wait.
  worker.join();
  EXPECT_FALSE(cancelled.IsActive());
  // The cancelled object's own wake-up, and the one posted again.
  EXPECT_EQ(queued_wakeups(*scheduler_), 2);
  pump();
  EXPECT_EQ(cancelled.runs, 0);
  EXPECT_EQ(other.runs, 1);
  platform::destroy_window(window);
}

// A quit message ends the wait without a completion, so the object stays active. The quit must
// still be in the queue afterwards, with its exit code 4, or the outer loop would never learn of
// it.
TEST_F(SchedulerTest, QuitMetWhileCancellingIsKeptForTheOuterLoop) {
  Probe never;
  never.SetActive();
  platform::post_quit_message(4);
  never.Cancel();  // no completion comes; the quit ends the wait
  EXPECT_TRUE(never.IsActive());
  platform::Message m;
  ASSERT_TRUE(platform::peek_message(m, {}, platform::WM_QUIT, platform::WM_QUIT, platform::PeekMode::remove));
  EXPECT_EQ(m.wparam, 4u);
  // Settle it so the scheduler can go.
  never.Notify();
  // After Notify() the object is ready, so this call removes it without waiting. Left active, it
  // would be cancelled again by ~Probe(), with no completion to come.
  never.Cancel();
  EXPECT_FALSE(never.IsActive());
}

TEST_F(SchedulerTest, MisuseIsAFatalErrorWithItsText) {
  Probe a;
  struct Case {
    std::function<void()> act;
    std::string shown;
  };
  const std::string id = std::to_string(a.id());
  // The cases share one object, so their order matters. The first needs it idle; the second leaves
  // it active; the third relies on that and queues it twice. There pump() runs it for the first
  // entry, which makes it inactive, and the second entry is the error.
  const Case cases[] = {
      {[&] { a.Notify(); }, "[CActiveScheduler::notify()] Active object " + id + " is not active"},
      {[&] {
         a.SetActive();
         a.SetActive();
       },
       "[CActiveScheduler::set_active()] Object " + id + " is already active"},
      {[&] {
         a.Notify();
         a.Notify();  // twice for one request
         pump();
       },
       "[CActiveScheduler::process_actives()] Active object " + id + " is not marked active"},
  };
  for (const Case& c : cases) {
    // The fatal end is caught and reported back, so the loop goes on to the next case in the same
    // process.
    const sonalin_test::FatalEnd end = sonalin_test::run_to_fatal_end(c.act);
    EXPECT_TRUE(end.ended) << c.shown;
    EXPECT_NE(end.shown.find(c.shown), std::string::npos) << c.shown;
  }
  EXPECT_FALSE(a.IsActive());
  EXPECT_EQ(scheduler_->active_count(), 0);
}

TEST(SchedulerDeathTest, EndsTheProcessWhenActiveObjectsOutliveTheirTime) {
  // The probe is never deleted, since ~Probe() would call Cancel(). The scheduler's destructor
  // therefore meets exactly one active object, the active_counter=1 in the expected text.
  EXPECT_EXIT(
      {
        auto scheduler = std::make_unique<CActiveScheduler>();
        auto* leaked = new Probe;
        leaked->SetActive();
        scheduler.reset();
      },
      testing::ExitedWithCode(os::fatal_error_exit_code),
      "Some active objects still live while scheduler is terminating active_counter=1");
  // The inner braces destroy the object while the scheduler still lives, so it is the object's own
  // destructor that ends the process.
  EXPECT_EXIT(
      {
        CActiveScheduler scheduler;
        {
          struct Careless : CActive {
            // Unlike Probe, this type has no destructor calling Cancel(), so the base destructor
            // finds it still active.
            void RunL() override {}
            void DoCancel() override {}
          } careless;
          careless.SetActive();
        }
      },
      testing::ExitedWithCode(os::fatal_error_exit_code),
      "CActive::~CActive\\(\\)\\] Active object [0-9]+ is already active");
}

// Timers draw their ids from the same counter as other active objects: the timer made between the
// two probes gets 2, and the next probe gets 3.
TEST(ActiveIds, StartAtOneAndGrowByOneForTimersAndOtherObjects) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, a fresh counter
  EXPECT_EXIT(
      {
        CActiveScheduler scheduler;
        Probe first;
        struct Quiet : liba::Timer::Listener {
          void on_timer(liba::Timer&) override {}
        } quiet;
        liba::Timer timer(quiet);
        Probe third;
        std::fprintf(stderr, "ids %d %d %d\n", first.id(), timer.impl().id(), third.id());
        std::exit(0);
      },
      testing::ExitedWithCode(0), "ids 1 2 3");
}

TEST_F(SchedulerTest, WritesItsTraceLinesWhenLoggingIsOn) {
  namespace reg = platform::registry;
  ASSERT_TRUE(reg::set_value(reg::Root::current_user, u"Software\\Tarn", u"Log", reg::Value::of_dword(1)));
  // Kept outside the block because the expected text needs it after the object is gone. The block
  // ends while logging is still on, so the destructor's line is written too.
  int id = 0;
  {
    Probe a;
    id = a.id();
    a.SetActive();
    a.Notify();
    pump();
    a.SetActive();
    a.Notify();
    a.Cancel();
  }
  ASSERT_TRUE(reg::set_value(reg::Root::current_user, u"Software\\Tarn", u"Log", reg::Value::of_dword(0)));
  os::get_log();  // closes the file
  const std::string raw = sonalin_test::read_file(sonalin_test::log_file());
  std::string text;  // UTF-16LE, ASCII only here
  // Skips the first two bytes, then keeps the low byte of each pair: 43 00 41 00 gives "CA".
  for (size_t i = 2; i + 1 < raw.size(); i += 2) text.push_back(raw[i]);
  const std::string n = std::to_string(id);
  // Must occur as one unbroken run: a round that ends in RunL(), then one that ends in Cancel(),
  // whose line follows that of DoCancel(). ~Probe() calls Cancel() once more, but on an idle
  // object that writes nothing, so the destructor's line comes next.
  const std::string expected = "CActive::CActive() " + n + "\nCActive::SetActive() " + n + "\nIn CActive::Notify() " +
                               n + "\nCActive::RunL() " + n + "\nCActive::SetActive() " + n +
                               "\nIn CActive::Notify() " + n + "\nCActive::DoCancel() " + n +
                               "\nCActive::Cancel() " + n + "\nCActive::~CActive() " + n + "\n";
  EXPECT_NE(text.find(expected), std::string::npos) << text;
}

}  // namespace
