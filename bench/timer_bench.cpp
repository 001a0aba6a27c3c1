// Cost of starting and stopping one liba::Timer while 1000 other timers are
// running: every start and every stop walks the timer list once.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "base/active_scheduler.h"
#include "base/timer.h"
#include "platform/window/message_queue.h"

namespace {

struct Quiet : liba::Timer::Listener {
  void on_timer(liba::Timer&) override {}
};

void drain() {
  platform::Message m;
  while (platform::peek_message(m, {}, 0, 0, platform::PeekMode::remove)) platform::dispatch_message(m);
}

void BM_TimerStartStop(benchmark::State& state) {
  CActiveScheduler scheduler;
  Quiet quiet;
  std::vector<std::unique_ptr<liba::Timer>> running;
  for (int i = 0; i < state.range(0); ++i) {
    running.push_back(std::make_unique<liba::Timer>(quiet));
    running.back()->start(1000.0 + i);  // far away: they stay in the list
  }
  liba::Timer timer(quiet);
  int64_t count = 0;
  for (auto _ : state) {
    timer.start(0.5);
    timer.stop();
    // Each stop completes through the scheduler, leaving a wake-up message;
    // they are handled outside the measured time.
    if (++count % 1024 == 0) {
      state.PauseTiming();
      drain();
      state.ResumeTiming();
    }
  }
  drain();
  running.clear();
}
BENCHMARK(BM_TimerStartStop)->Arg(1000)->Arg(0);

}  // namespace
