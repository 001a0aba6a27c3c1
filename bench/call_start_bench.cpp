// Time from ModemManager's state change of a call to on_call_start on the UI
// thread: a fake ModemManager on a private bus stamps the moment before it
// sends the change; the listener stamps its call. The path in between: bus
// daemon, the modem session's bus thread, the line application's hidden
// window, the zero-second timer of the call monitor.

#include <ModemManager.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "base/active_scheduler.h"
#include "platform/telephony/backend_choice.h"
#include "platform/window/message_queue.h"
#include "recorder/notes/call_monitor.h"
#include "tests/helpers/private_bus.h"

namespace {

uint64_t now_usec() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000000u + static_cast<uint64_t>(t.tv_nsec) / 1000u;
}

struct Stamps : os::CallMonitor::Listener {
  int starts = 0;
  int ends = 0;
  uint64_t started = 0;
  void on_call_start(const std::u16string&, const std::u16string&, int) override {
    started = now_usec();
    ++starts;
  }
  void on_call_end() override { ++ends; }
};

// Blocks in the message loop, as the program does, until `done` holds.
template <typename Done>
void run_until(Done done) {
  platform::Message m;
  while (!done()) {
    platform::wait_message();
    while (platform::peek_message(m, {}, 0, 0, platform::PeekMode::remove)) platform::dispatch_message(m);
  }
}

void BM_ModemStateToCallStart(benchmark::State& state) {
  char folder[] = "/tmp/sonalin-bench-XXXXXX";
  if (!::mkdtemp(folder)) return state.SkipWithError("no temporary folder");
  ::setenv("XDG_RUNTIME_DIR", folder, 1);
  ::setenv("SONALIN_REGISTRY", (std::string(folder) + "/registry").c_str(), 1);
  sonalin_test::PrivateBus bus;
  std::string reason;
  if (!bus.start(folder, reason)) return state.SkipWithError(reason.c_str());
  platform::telephony::select_telephony_backend("modem");
  CActiveScheduler scheduler;
  Stamps stamps;
  {
    os::CallMonitor monitor(stamps);
    if (!monitor.is_open()) return state.SkipWithError("the line did not open");
    for (auto _ : state) {
      const std::string call = bus.add_call(MM_CALL_DIRECTION_INCOMING, "+49 30 1234567", MM_CALL_STATE_RINGING_IN);
      const int starts = stamps.starts;
      const uint64_t sent = bus.set_state(call, MM_CALL_STATE_ACTIVE);
      run_until([&] { return stamps.starts > starts; });
      state.SetIterationTime(static_cast<double>(stamps.started - sent) / 1e6);
      const int ends = stamps.ends;
      bus.set_state(call, MM_CALL_STATE_TERMINATED);
      run_until([&] { return stamps.ends > ends; });
      bus.delete_call(call);
    }
  }
  platform::Message m;
  while (platform::peek_message(m, {}, 0, 0, platform::PeekMode::remove)) platform::dispatch_message(m);
}
BENCHMARK(BM_ModemStateToCallStart)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace
