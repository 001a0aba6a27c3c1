#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/message_queue.h"
#include "recorder/notes/call_monitor.h"
#include "tests/base/active_test_support.h"

namespace notes_testing {

// What the monitor told its listener, and on which thread.
struct CallLog : os::CallMonitor::Listener {
  struct Start {
    std::u16string name;
    std::u16string number;
    int type = 0;
    platform::ThreadId thread = 0;
  };
  std::vector<Start> starts;
  int ends = 0;

  void on_call_start(const std::u16string& name, const std::u16string& number, int type) override {
    starts.push_back({name, number, type, platform::current_thread_id()});
  }
  void on_call_end() override { ++ends; }
};

// Runs the UI thread's messages until `done` holds; false when it does not
// within a generous time (a fault, not a speed limit).
template <typename Done>
bool pump_until(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    active_testing::pump();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace notes_testing
