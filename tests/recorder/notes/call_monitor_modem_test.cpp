// The call monitor over the modem backend, against a fake ModemManager on a
// private bus of the test's own.
#include <ModemManager.h>
#include <gtest/gtest.h>

#include "platform/telephony/backend_choice.h"
#include "platform/telephony/telephony.h"
#include "recorder/notes/call_monitor.h"
#include "recorder/notes/phone_speaker_switch.h"
#include "tests/helpers/private_bus.h"
#include "tests/recorder/notes/call_monitor_test_support.h"
#include "tests/support/test_environment.h"

namespace os {
namespace {

using namespace notes_testing;

// The monitors are locals of the test bodies, so they are gone before the bus and the log they
// use. A member monitor would have to be declared after both.
class ModemCallMonitorTest : public active_testing::SchedulerTest {
 protected:
  void SetUp() override {
    SchedulerTest::SetUp();
    std::string reason;
    // A machine that cannot start a private bus skips the test instead of failing it. The skip
    // returns from SetUp, so the backend is not selected in that case.
    if (!bus_.start(sonalin_test::make_temp_folder("bus"), reason)) GTEST_SKIP() << reason;
    ASSERT_TRUE(platform::telephony::select_telephony_backend("modem"));
  }

  sonalin_test::PrivateBus bus_;
  CallLog log_;
};

TEST_F(ModemCallMonitorTest, IncomingAndOutgoingCallsStartAndEnd) {
  CallMonitor monitor(log_);
  ASSERT_TRUE(monitor.is_open());
  const platform::ThreadId ui = platform::current_thread_id();

  const std::string in = bus_.add_call(MM_CALL_DIRECTION_INCOMING, "+49 (30) 123-4567", MM_CALL_STATE_RINGING_IN);
  ASSERT_FALSE(in.empty());
  ASSERT_NE(bus_.set_state(in, MM_CALL_STATE_ACTIVE), 0u);
  // The state change travels over the bus and arrives some time later, so the test pumps messages
  // until the start is there instead of looking once.
  ASSERT_TRUE(pump_until([&] { return log_.starts.size() == 1; }));
  EXPECT_EQ(log_.starts[0].number, u"+49 (30) 123-4567");
  EXPECT_EQ(log_.starts[0].name, u"") << "the network's name is not on the call interface";
  // The type follows the call's direction: 1 for incoming, 2 for outgoing and 3 for unknown, as
  // the later checks show.
  EXPECT_EQ(log_.starts[0].type, 1);
  EXPECT_EQ(log_.starts[0].thread, ui);
  bus_.set_state(in, MM_CALL_STATE_TERMINATED);
  ASSERT_TRUE(pump_until([&] { return log_.ends == 1; }));
  // This call's end has been reported already, so deleting it must not count as a second end. The
  // check waits until the next call has started, which gives the deletion time to arrive.
  bus_.delete_call(in);

  // An outgoing call that is deleted without ever being terminated.
  const std::string out = bus_.add_call(MM_CALL_DIRECTION_OUTGOING, "555", MM_CALL_STATE_DIALING);
  bus_.set_state(out, MM_CALL_STATE_RINGING_OUT);
  bus_.set_state(out, MM_CALL_STATE_ACTIVE);
  ASSERT_TRUE(pump_until([&] { return log_.starts.size() == 2; }));
  EXPECT_EQ(log_.starts[1].number, u"555");
  EXPECT_EQ(log_.starts[1].type, 2);
  EXPECT_EQ(log_.ends, 1) << "deleting the terminated call ended nothing more";
  bus_.delete_call(out);
  ASSERT_TRUE(pump_until([&] { return log_.ends == 2; }));
}

TEST_F(ModemCallMonitorTest, NumberLearnedLaterAndUnknownDirection) {
  CallMonitor monitor(log_);
  // The call rings without a number and gets one before it becomes active. The start must carry
  // the number known at that moment, not the empty one the call was added with.
  const std::string late = bus_.add_call(MM_CALL_DIRECTION_INCOMING, "", MM_CALL_STATE_RINGING_IN);
  bus_.set_number(late, "+44 20 7946 0000");
  bus_.set_state(late, MM_CALL_STATE_ACTIVE);
  ASSERT_TRUE(pump_until([&] { return log_.starts.size() == 1; }));
  EXPECT_EQ(log_.starts[0].number, u"+44 20 7946 0000");

  // With the direction unknown the number is withheld: the call has "123", but the listener gets
  // an empty text and type 3.
  const std::string odd = bus_.add_call(MM_CALL_DIRECTION_UNKNOWN, "123", MM_CALL_STATE_ACTIVE);
  ASSERT_TRUE(pump_until([&] { return log_.starts.size() == 2; }));
  EXPECT_EQ(log_.starts[1].type, 3);
  EXPECT_EQ(log_.starts[1].number, u"");
}

TEST_F(ModemCallMonitorTest, ActiveCallAtStartIsReadWithoutNotification) {
  // The call is active before the monitor exists, so no change of state will ever announce it. The
  // monitor has to read it while it is being built, and get_call() finds it without any pumping.
  bus_.add_call(MM_CALL_DIRECTION_INCOMING, "777", MM_CALL_STATE_ACTIVE);
  CallMonitor monitor(log_);
  std::u16string name, number;
  EXPECT_EQ(monitor.get_call(name, number), 1);
  EXPECT_EQ(number, u"777");
  // A later call is heard, and nothing was heard of the first.
  const std::string next = bus_.add_call(MM_CALL_DIRECTION_OUTGOING, "888", MM_CALL_STATE_ACTIVE);
  // The second call serves as a marker. Had the first one been reported too, there would be two
  // starts or the first would carry 777.
  ASSERT_TRUE(pump_until([&] { return !log_.starts.empty(); }));
  ASSERT_EQ(log_.starts.size(), 1u);
  EXPECT_EQ(log_.starts[0].number, u"888");
}

// A signal about a call from anyone but ModemManager changes nothing.
TEST_F(ModemCallMonitorTest, SignalsFromOthersAreIgnored) {
  CallMonitor monitor(log_);
  const std::string call = bus_.add_call(MM_CALL_DIRECTION_INCOMING, "1", MM_CALL_STATE_RINGING_IN);
  // The signal has the right path, interface and arguments and claims the step from ringing to
  // active. Only its sender is wrong, as it leaves from the test's own connection. sd-bus returns
  // a negative number on failure, hence the checks against 0.
  ASSERT_GE(sd_bus_emit_signal(bus_.bus(), call.c_str(), MM_DBUS_INTERFACE_CALL, "StateChanged", "iiu",
                               MM_CALL_STATE_RINGING_IN, MM_CALL_STATE_ACTIVE, 0u),
            0);
  ASSERT_GE(sd_bus_flush(bus_.bus()), 0);
  // A genuine change follows the false one. Once its end has arrived, a start taken from the false
  // signal would have shown up as well.
  bus_.set_state(call, MM_CALL_STATE_TERMINATED);
  ASSERT_TRUE(pump_until([&] { return log_.ends == 1; }));
  EXPECT_TRUE(log_.starts.empty());
}

TEST_F(ModemCallMonitorTest, CallsEndWhenTheModemOrModemManagerGoes) {
  CallMonitor monitor(log_);
  bus_.add_call(MM_CALL_DIRECTION_INCOMING, "1", MM_CALL_STATE_ACTIVE);
  ASSERT_TRUE(pump_until([&] { return log_.starts.size() == 1; }));
  // The call is never set to terminated here. Losing the modem's voice interface must be enough to
  // end it for the listener.
  bus_.remove_voice();
  ASSERT_TRUE(pump_until([&] { return log_.ends == 1; }));

  // The new monitor gets a log of its own, since the first monitor is still alive and goes on
  // reporting to log_.
  CallLog second;
  bus_.stop_modem_manager();
  // A fresh monitor finds no ModemManager: closed, and nothing fails.
  CallMonitor after(second);
  EXPECT_FALSE(after.is_open());
}

TEST_F(ModemCallMonitorTest, ModemManagerEndingEndsTheCallInProgress) {
  CallMonitor monitor(log_);
  bus_.add_call(MM_CALL_DIRECTION_OUTGOING, "2", MM_CALL_STATE_ACTIVE);
  ASSERT_TRUE(pump_until([&] { return log_.starts.size() == 1; }));
  // The service vanishes without a word about the call, so the monitor has to notice the loss
  // itself. Otherwise a recording tied to the call would never hear of its end.
  bus_.stop_modem_manager();
  ASSERT_TRUE(pump_until([&] { return log_.ends == 1; }));
}

TEST_F(ModemCallMonitorTest, OnlyModemsWithVoiceAreLines) {
  platform::telephony::LineApp app = 0;
  uint32_t count = 0;
  // The callback does nothing because this test only counts lines and reads the name of the first.
  // A successful start is paired with line_shutdown() below.
  ASSERT_EQ(platform::telephony::line_initialize([](const platform::telephony::LineCallState&) {}, u"test", app,
                                                 count),
            platform::telephony::kOk);
  EXPECT_EQ(count, 1u);
  platform::telephony::LineDevCaps caps;
  ASSERT_EQ(platform::telephony::line_get_dev_caps(app, 0, platform::telephony::kHighestApiVersion, caps),
            platform::telephony::kOk);
  EXPECT_EQ(caps.line_name, u"Cellular Line");
  platform::telephony::line_shutdown(app);
}

TEST_F(ModemCallMonitorTest, SpeakerSwitchAsksCallAudio) {
  PhoneSpeakerSwitch speaker;
  ASSERT_TRUE(speaker.is_usable());
  speaker.switch_speaker(true);
  // The state is read straight after the switch with no pumping between, so the request must have
  // reached the fake before switch_speaker() returns.
  EXPECT_EQ(bus_.speaker_state(), 1u);
  speaker.switch_speaker(false);
  EXPECT_EQ(bus_.speaker_state(), 0u);
}

TEST(ModemWithoutBus, MonitorStaysClosed) {
  ::setenv("SONALIN_MODEM_BUS", "unix:path=/nonexistent/sonalin-bus", 1);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/sonalin-bus", 1);
  // Without the fixture the test sets up clock and scheduler by hand. The nested blocks fix the
  // order of the end: monitor and speaker first, then the log and the scheduler, and the clock
  // last.
  platform::drive_tick_count(0);
  {
    CActiveScheduler scheduler;
    ASSERT_TRUE(platform::telephony::select_telephony_backend("modem"));
    CallLog log;
    {
      CallMonitor monitor(log);
      EXPECT_FALSE(monitor.is_open());
      PhoneSpeakerSwitch speaker;
      EXPECT_FALSE(speaker.is_usable());
      // Switching an unusable speaker must simply return, as callers may not have asked
      // is_usable() first.
      speaker.switch_speaker(true);
    }
    // Pumping once more after the monitor is gone shows that it left nothing in the queue that
    // still needs it.
    active_testing::pump();
  }
  platform::release_tick_count();
}

}  // namespace
}  // namespace os
