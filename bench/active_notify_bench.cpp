// Latency from CActive::Notify on a worker thread to the start of its RunL on
// the UI thread, through the scheduler's wake-up message and the message
// loop. Reported as median and 99th percentile over many round trips.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "base/active_scheduler.h"
#include "base/locks.h"
#include "platform/window/message_queue.h"

namespace {

using Clock = std::chrono::steady_clock;

class Timed : public CActive {
 public:
  ~Timed() override { Cancel(); }
  void RunL() override {
    latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
    done = true;
  }
  void DoCancel() override {}

  Clock::time_point sent;  // written by the worker before Notify
  std::vector<double> latencies;
  bool done = false;
};

void BM_NotifyToRunL(benchmark::State& state) {
  CActiveScheduler scheduler;
  Timed object;
  liba::Event armed(false);
  std::atomic<bool> finish{false};
  std::thread worker([&] {
    for (;;) {
      armed.wait();
      if (finish) return;
      object.sent = Clock::now();
      object.Notify();
    }
  });
  for (auto _ : state) {
    object.done = false;
    object.SetActive();
    armed.set();
    platform::Message m;
    while (!object.done && platform::get_message(m) == platform::GetResult::message) platform::dispatch_message(m);
  }
  finish = true;
  armed.set();
  worker.join();
  std::vector<double> sorted = object.latencies;
  std::sort(sorted.begin(), sorted.end());
  if (!sorted.empty()) {
    state.counters["median_us"] = sorted[sorted.size() / 2];
    state.counters["p99_us"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
  }
}
BENCHMARK(BM_NotifyToRunL)->Iterations(20000)->UseRealTime();

}  // namespace
