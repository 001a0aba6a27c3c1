/*
 * Checks the call monitor against a simulated phone, where a test makes calls arrive, connect and
 * end at will. A change of state is first only noted by the monitor, and the listener hears of it
 * when the UI thread's messages are pumped. The tests therefore change the phone, pump, and then
 * read the log or ask get_call(). They also cover calls older than the monitor, the cutting of
 * long texts, the choice of line and the trace. The simulated phone is shared state and is reset
 * around each test.
 */
#include "recorder/notes/call_monitor.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/registry/registry_store.h"
#include "platform/telephony/backend_choice.h"
#include "platform/telephony/sim_line.h"
#include "tests/recorder/notes/call_monitor_test_support.h"
#include "tests/support/test_environment.h"

namespace os {
namespace {

using namespace notes_testing;
namespace sim = platform::telephony::sim;

class CallMonitorTest : public active_testing::SchedulerTest {
 protected:
  void SetUp() override {
    SchedulerTest::SetUp();
    ASSERT_TRUE(platform::telephony::select_telephony_backend("sim"));
    // The reset comes after the backend is selected and again at the end, so that neither calls
    // nor line names pass from one test to the next.
    sim::reset();
  }
  void TearDown() override {
    sim::reset();
    SchedulerTest::TearDown();
  }
  CallLog log_;
};

TEST_F(CallMonitorTest, ConnectedCallsReachTheListenerOnTheUiThreadAndTheirEndFollows) {
  CallMonitor monitor(log_);
  ASSERT_TRUE(monitor.is_open());
  const platform::ThreadId ui = platform::current_thread_id();

  const uint32_t in = sim::call_arrives(sim::Direction::incoming, u"+49 30 1234567", u"Anna");
  active_testing::pump();
  EXPECT_TRUE(log_.starts.empty()) << "ringing is no start";
  // The change is only noted when it arrives; the listener hears of it from
  // the timer, on the UI thread.
  std::thread([&] { sim::connect_call(in); }).join();
  // The connecting thread has finished, yet nothing may be logged: a listener called directly from
  // that thread would show up here.
  EXPECT_TRUE(log_.starts.empty());
  ASSERT_TRUE(pump_until([&] { return log_.starts.size() == 1; }));
  EXPECT_EQ(log_.starts[0].name, u"Anna");
  EXPECT_EQ(log_.starts[0].number, u"+49 30 1234567");
  EXPECT_EQ(log_.starts[0].type, 1);
  EXPECT_EQ(log_.starts[0].thread, ui);
  std::u16string name, number;
  EXPECT_EQ(monitor.get_call(name, number), 1);
  EXPECT_EQ(number, u"+49 30 1234567");

  sim::end_call(in);
  ASSERT_TRUE(pump_until([&] { return log_.ends == 1; }));
  // After the end get_call() returns 0 and also clears the two texts, so a caller cannot mistake
  // the last call's number for a current one.
  EXPECT_EQ(monitor.get_call(name, number), 0);
  EXPECT_TRUE(name.empty() && number.empty());

  const uint32_t out = sim::call_arrives(sim::Direction::outgoing, u"555 0100");
  sim::connect_call(out);
  ASSERT_TRUE(pump_until([&] { return log_.starts.size() == 2; }));
  EXPECT_EQ(log_.starts[1].number, u"555 0100");
  EXPECT_EQ(log_.starts[1].name, u"");
  EXPECT_EQ(log_.starts[1].type, 2);
}

TEST_F(CallMonitorTest, OnePendingStateTheLastChangeBeforeTheTimerWins) {
  CallMonitor monitor(log_);
  const uint32_t call = sim::call_arrives(sim::Direction::incoming, u"1");
  sim::connect_call(call);
  // Both changes come before any pumping. The end overwrites the noted connection, so the listener
  // gets no start and exactly one end.
  sim::end_call(call);
  active_testing::pump();
  EXPECT_TRUE(log_.starts.empty());
  EXPECT_EQ(log_.ends, 1) << "an end without a start is still reported";
}

TEST_F(CallMonitorTest, CallInProgressAtStartIsKnownWithoutNotification) {
  const uint32_t held = sim::call_arrives(sim::Direction::incoming, u"+1 555 0199", u"Bob");
  // The call is connected before the monitor is built, so get_call() must know it at once. Pumping
  // afterwards brings neither a start nor an end, as nothing changed while the monitor was
  // listening.
  sim::connect_call(held);
  CallMonitor monitor(log_);
  std::u16string name, number;
  EXPECT_EQ(monitor.get_call(name, number), 1);
  EXPECT_EQ(name, u"Bob");
  EXPECT_EQ(number, u"+1 555 0199");
  active_testing::pump();
  EXPECT_TRUE(log_.starts.empty());
  EXPECT_EQ(log_.ends, 0);
}

TEST_F(CallMonitorTest, LongTextsAreCutTo127Characters) {
  CallMonitor monitor(log_);
  const std::u16string long_name(300, u'n');
  sim::connect_call(sim::call_arrives(sim::Direction::incoming, std::u16string(200, u'7'), long_name));
  ASSERT_TRUE(pump_until([&] { return log_.starts.size() == 1; }));
  EXPECT_EQ(log_.starts[0].name, std::u16string(127, u'n'));
  EXPECT_EQ(log_.starts[0].number, std::u16string(127, u'7'));

  // An emoji across the 127th unit is left out whole, never halved.
  const std::u16string emoji_name = std::u16string(126, u'n') + u"\U0001F600tail";
  // The 126 letters are followed by an emoji of two UTF-16 units, the 127th and 128th. A plain cut
  // at 127 would keep half of the pair, so the name stops at 126.
  sim::connect_call(sim::call_arrives(sim::Direction::incoming, u"1", emoji_name));
  ASSERT_TRUE(pump_until([&] { return log_.starts.size() == 2; }));
  EXPECT_EQ(log_.starts[1].name, std::u16string(126, u'n'));
}

// The calls of the simulated phone arrive on the first line named exactly
// "Cellular Line"; only a monitor that opened that one hears them.
TEST_F(CallMonitorTest, WatchesTheFirstLineNamedExactlyCellularLine) {
  sim::set_line_names({u"Modem", u"Cellular Line", u"Cellular Line"});
  {
    CallMonitor monitor(log_);
    ASSERT_TRUE(monitor.is_open());
    sim::connect_call(sim::call_arrives(sim::Direction::incoming, u"42"));
    ASSERT_TRUE(pump_until([&] { return log_.starts.size() == 1; }));
  }
  // One list differs only in letter case and the other is empty. In both cases no line matches and
  // the monitor stays closed.
  for (const auto& names : {std::vector<std::u16string>{u"Modem", u"cellular line"}, std::vector<std::u16string>{}}) {
    sim::set_line_names(names);
    CallMonitor monitor(log_);
    EXPECT_FALSE(monitor.is_open());
  }
}

TEST_F(CallMonitorTest, WithoutTelephonyTheMonitorStaysClosedAndNothingFails) {
  ASSERT_TRUE(platform::telephony::select_telephony_backend("none"));
  CallMonitor monitor(log_);
  EXPECT_FALSE(monitor.is_open());
  // The texts start out filled to show that get_call() empties them even when the monitor is
  // closed.
  std::u16string name = u"x", number = u"y";
  EXPECT_EQ(monitor.get_call(name, number), 0);
  EXPECT_TRUE(name.empty() && number.empty());
}

std::u16string read_log() {
  const std::string bytes = sonalin_test::read_file(sonalin_test::log_file());
  std::u16string text;
  // The first two bytes are skipped and the rest is joined in pairs, low byte first: 0x41 0x00
  // becomes 0x0041, the letter A. The unsigned casts keep a byte such as 0xE9 from spreading its
  // sign into the high half. A single byte left at the end is dropped.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8));
  return text;
}

TEST_F(CallMonitorTest, TraceLines) {
  namespace reg = platform::registry;
  // The trace is written only while this value is 1. It is set back to 0 before the log is
  // checked, so a failed check does not leave tracing on for later tests.
  ASSERT_TRUE(reg::set_value(reg::Root::current_user, u"Software\\Tarn", u"Log", reg::Value::of_dword(1)));
  {
    // The call is connected first so that the monitor reads its details while being built, which
    // writes the get_call_info lines. Ending the call then gives the lineCallback line.
    sim::connect_call(sim::call_arrives(sim::Direction::incoming, u"1"));
    CallMonitor monitor(log_);
    sim::end_all_calls();
    active_testing::pump();
  }
  ASSERT_TRUE(reg::set_value(reg::Root::current_user, u"Software\\Tarn", u"Log", reg::Value::of_dword(0)));
  const std::u16string log = read_log();
  EXPECT_NE(log.find(u"lineOpen 0\nget_call_info1\nget_call_info2\nget_call_info3\nget_call_info4\n"
                     u"get_call_info5\nget_call_info6\n"),
            std::u16string::npos);
  EXPECT_NE(log.find(u"lineCallback 16384\n"), std::u16string::npos);
}

}  // namespace
}  // namespace os
