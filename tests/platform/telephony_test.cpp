// The line and phone service over the simulated line, and the simulated
// line driven from outside.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/telephony/backend_choice.h"
#include "platform/telephony/sim_control.h"
#include "platform/telephony/sim_line.h"
#include "platform/telephony/telephony.h"
#include "platform/window/message_queue.h"
#include "tests/support/test_environment.h"

namespace platform::telephony {
namespace {

// A delivered message with the thread it was delivered on, so that a test can check both.
struct Heard {
  LineCallState message;
  ThreadId thread = 0;
};
// Global because the callback is a plain function that receives only the message. SetUp empties
// it, so nothing heard in one test counts in the next.
std::vector<Heard> g_heard;

void remember(const LineCallState& message) { g_heard.push_back({message, current_thread_id()}); }

void pump() {
  Message m;
  while (peek_message(m, {}, 0, 0, PeekMode::remove)) dispatch_message(m);
}

// Has to run on the thread that initialised the line, since that thread's queue carries the
// messages. The queue is emptied before each check, so whatever done() waits for may arrive in the
// same round. The 20 seconds only limit a failing test; a passing one returns as soon as the
// condition holds.
template <typename Done>
bool pump_until(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    pump();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::vector<uint32_t> heard_states() {
  std::vector<uint32_t> out;
  for (const Heard& h : g_heard) out.push_back(h.message.state);
  return out;
}

// Starts each test with an initialised application on a freshly reset simulated line. No line is
// open yet, so a test decides itself what happens before open().
class SimLineTest : public testing::Test {
 protected:
  void SetUp() override {
    // The backend is chosen first, so that the handle in app_ and the device count come from the
    // simulated line.
    ASSERT_TRUE(select_telephony_backend("sim"));
    sim::reset();
    g_heard.clear();
    ASSERT_EQ(line_initialize(&remember, u"test", app_, count_), kOk);
  }
  void TearDown() override {
    // app_ is 0 when a test has already shut the application down, and a second shutdown is
    // skipped then.
    if (app_) line_shutdown(app_);
    sim::reset();
  }
  // The instance value is handed back in the messages of this line, which lets a test tell that
  // they belong to this opening. A failed open is recorded but does not end the test.
  Line open(uintptr_t instance = 7) {
    Line line = 0;
    EXPECT_EQ(line_open(app_, 0, line, kHighestApiVersion, LINECALLPRIVILEGE_MONITOR, 0, instance), kOk);
    return line;
  }
  LineApp app_ = 0;
  uint32_t count_ = 0;
};

TEST_F(SimLineTest, DevicesVersionsAndHandles) {
  EXPECT_EQ(count_, 1u);
  LineDevCaps caps;
  EXPECT_EQ(line_get_dev_caps(app_, 0, 0x00020000, caps), kOk);
  EXPECT_EQ(caps.line_name, u"Cellular Line");

  struct Case {
    uint32_t low, high;
    int32_t result;
    uint32_t version;
  };
  // The caller offers a range and gets the highest version that both sides know: 0x00010004 to
  // 0x00030000 gives 0x00020000. A range wholly above or wholly below the known versions fails,
  // and so does one whose low end is above its high end.
  for (const Case& c : {Case{0x00020000, 0x00020000, kOk, 0x00020000}, Case{0x00010004, 0x00030000, kOk, 0x00020000},
                        Case{0x00010004, 0x00010004, kOk, 0x00010004}, Case{0x00030000, 0x00040000, kErrIncompatibleVersion, 0},
                        Case{0x00010000, 0x00010003, kErrIncompatibleVersion, 0}, Case{0x00020000, 0x00010004, kErrIncompatibleVersion, 0}}) {
    uint32_t version = 0;
    EXPECT_EQ(line_negotiate_api_version(app_, 0, c.low, c.high, version), c.result) << std::hex << c.low;
    if (c.result == kOk) {
      EXPECT_EQ(version, c.version);
    }
  }
  uint32_t version = 0;
  // Device numbers start at 0, so with one device the number 1 is already out of range.
  EXPECT_EQ(line_negotiate_api_version(app_, 1, 0x00020000, 0x00020000, version), kErrBadDevice);
  EXPECT_EQ(line_get_dev_caps(app_ + 1000, 0, 0x00020000, caps), kErrBadHandle);

  Line line = 0;
  // Only monitoring is asked for elsewhere in these tests; a request for ownership of the line is
  // refused as a bad argument, not as a bad device.
  EXPECT_EQ(line_open(app_, 0, line, 0x00020000, 0x4 /* owner */, 0, 0), kErrBadArgument);
  EXPECT_EQ(line_open(app_, 1, line, 0x00020000, LINECALLPRIVILEGE_MONITOR, 0, 0), kErrBadDevice);
  std::vector<Call> calls;
  EXPECT_EQ(line_get_new_calls(12345, LINECALLSELECT_LINE, calls), kErrBadHandle);
  LineCallStatus status;
  // A call is named by its application and its number together. The application is valid here, so
  // it is the unknown number 999 that makes the handle bad.
  EXPECT_EQ(line_get_call_status(Call{app_, 999}, status), kErrBadHandle);
  EXPECT_EQ(line_close(12345), kErrBadHandle);
}

TEST_F(SimLineTest, ChangesFromAnyThreadAreHeardOnTheInitialisingThreadInOrder) {
  const Line line = open(42);
  const ThreadId ui = current_thread_id();
  // Written by the other thread and read only after join(), which orders the two without a lock.
  uint32_t call = 0;
  std::thread([&] {
    call = sim::call_arrives(sim::Direction::incoming, u"+1 (555) 0100", u"Carol");
    sim::connect_call(call);
    sim::end_call(call);
  }).join();
  // By now all three changes have been made, so an empty list shows that they wait in the queue
  // and that the callback was not run on the other thread.
  EXPECT_TRUE(g_heard.empty()) << "nothing is delivered outside the message loop";
  ASSERT_TRUE(pump_until([] { return g_heard.size() == 3; }));
  EXPECT_EQ(heard_states(),
            (std::vector<uint32_t>{LINECALLSTATE_OFFERING, LINECALLSTATE_CONNECTED, LINECALLSTATE_DISCONNECTED}));
  for (const Heard& h : g_heard) {
    EXPECT_EQ(h.thread, ui);
    EXPECT_EQ(h.message.line, line);
    EXPECT_EQ(h.message.instance, 42u);
    EXPECT_EQ(h.message.call, (Call{app_, call}));
  }
  LineCallInfo info;
  // The call has ended by now, yet its details can still be read through the handle carried by the
  // first message.
  ASSERT_EQ(line_get_call_info(g_heard[0].message.call, info), kOk);
  EXPECT_EQ(info.origin, LINECALLORIGIN_INBOUND);
  EXPECT_EQ(info.media_mode, LINEMEDIAMODE_INTERACTIVEVOICE);
  EXPECT_EQ(info.caller_number, u"+1 (555) 0100");
  EXPECT_EQ(info.caller_name, u"Carol");
  // The other party's number is stored by direction: an incoming call fills the caller's fields
  // and leaves the called number empty, an outgoing one fills the called number.
  EXPECT_TRUE(info.called_number.empty());
}

TEST_F(SimLineTest, CallsPresentAreListedAndEndedOnesAreNot) {
  // Both calls are made before the line is opened. One is still connected at that moment and the
  // other has ended.
  const uint32_t early = sim::call_arrives(sim::Direction::outgoing, u"1");
  sim::connect_call(early);
  const uint32_t gone = sim::call_arrives(sim::Direction::incoming, u"2");
  sim::end_call(gone);
  const Line line = open();
  std::vector<Call> calls;
  ASSERT_EQ(line_get_new_calls(line, LINECALLSELECT_LINE, calls), kOk);
  // Only the connected call is left in the list. The size is asserted because calls[0] is read
  // next.
  ASSERT_EQ(calls.size(), 1u);
  LineCallStatus status;
  ASSERT_EQ(line_get_call_status(calls[0], status), kOk);
  EXPECT_EQ(status.state, LINECALLSTATE_CONNECTED);
  LineCallInfo info;
  ASSERT_EQ(line_get_call_info(calls[0], info), kOk);
  EXPECT_EQ(info.origin, LINECALLORIGIN_OUTBOUND);
  EXPECT_EQ(info.called_number, u"1");
  pump();
  EXPECT_TRUE(g_heard.empty()) << "calls present at opening are listed, not notified";
}

TEST_F(SimLineTest, NothingIsDeliveredAfterCloseOrShutdown) {
  const Line line = open();
  // The message about this call is still undelivered when the line closes, so closing has to keep
  // it from reaching the callback.
  sim::call_arrives(sim::Direction::incoming, u"1");
  ASSERT_EQ(line_close(line), kOk);
  pump();
  EXPECT_TRUE(g_heard.empty());

  // This time the line is left open, and shutting down the application has to silence it as well.
  open();
  sim::call_arrives(sim::Direction::incoming, u"2");
  ASSERT_EQ(line_shutdown(app_), kOk);
  // Tells TearDown that there is nothing left to shut down.
  app_ = 0;
  pump();
  EXPECT_TRUE(g_heard.empty());
  sim::call_arrives(sim::Direction::incoming, u"3");
  pump();
  EXPECT_TRUE(g_heard.empty());
}

TEST(SimControlProtocol, Commands) {
  using sim::ControlCommand;
  struct Case {
    const char* line;
    bool ok;
    ControlCommand::Kind kind;
    sim::Direction direction;
    const char* number;
  };
  // A command is a word, and for a call a direction and a number. Quotes, brackets and spaces
  // belong to the number and come through unchanged. A missing number, an unknown direction, a
  // control character in the number and extra text after hangup are refused.
  const Case cases[] = {
      {"hangup", true, ControlCommand::Kind::hangup, sim::Direction::incoming, ""},
      {"call in +49 (30) 123-45\"67", true, ControlCommand::Kind::call, sim::Direction::incoming, "+49 (30) 123-45\"67"},
      {"call out 555", true, ControlCommand::Kind::call, sim::Direction::outgoing, "555"},
      {"call in ", false, {}, {}, ""},
      {"call sideways 1", false, {}, {}, ""},
      {"call in 1\x1b[2J", false, {}, {}, ""},
      {"hangup now", false, {}, {}, ""},
      {"", false, {}, {}, ""},
  };
  for (const Case& c : cases) {
    ControlCommand command;
    ASSERT_EQ(sim::decode_command(c.line, command), c.ok) << c.line;
    // After a refusal the contents of command mean nothing to this test, so they are not compared.
    if (!c.ok) continue;
    EXPECT_EQ(command.kind, c.kind);
    EXPECT_EQ(command.number, c.number);
    if (c.kind == ControlCommand::Kind::call) {
      EXPECT_EQ(command.direction, c.direction);
    }
    // Encoding is the reverse of decoding, except that it adds the newline that ends a command on
    // the wire; decode_command gets the line without it.
    const std::string encoded = sim::encode_command(command);
    EXPECT_EQ(encoded, std::string(c.line) + "\n");
  }
  // 257 digits are more than the encoder accepts. It reports that with an empty string and does
  // not shorten the number, which would call somebody else.
  ControlCommand too_long{ControlCommand::Kind::call, sim::Direction::incoming, std::string(257, '1')};
  EXPECT_EQ(sim::encode_command(too_long), "");
}

TEST_F(SimLineTest, DrivenFromOutsideThroughThePrivateRuntimeFolder) {
  std::string error;
  // The result counts the listeners reached: 0 while no line is open, 1 once this test has opened
  // one.
  EXPECT_EQ(sim::send_control(sim::ControlCommand{}, error), 0) << "nobody listens before a line is open";
  EXPECT_TRUE(sim::control_socket_path().empty());

  const Line line = open();
  const std::string path = sim::control_socket_path();
  ASSERT_FALSE(path.empty());
  struct stat socket_stat {}, folder_stat {};
  // lstat does not follow links, so a symbolic link in the socket's place would fail the S_ISSOCK
  // check below.
  ASSERT_EQ(::lstat(path.c_str(), &socket_stat), 0);
  ASSERT_EQ(::lstat(path.substr(0, path.rfind('/')).c_str(), &folder_stat), 0);
  EXPECT_TRUE(S_ISSOCK(socket_stat.st_mode));
  // The mask keeps the permission bits only. Just the owner may use the socket (0600) or enter its
  // folder (0700).
  EXPECT_EQ(socket_stat.st_mode & 0777, 0600u);
  EXPECT_EQ(folder_stat.st_mode & 0777, 0700u);

  sim::ControlCommand call{sim::ControlCommand::Kind::call, sim::Direction::outgoing, "+33 1 23 45 67 89"};
  EXPECT_EQ(sim::send_control(call, error), 1);
  // One outgoing call command yields two messages, as the simulated call goes from dialing to
  // connected without a further command.
  ASSERT_TRUE(pump_until([] { return g_heard.size() == 2; }));
  EXPECT_EQ(heard_states(), (std::vector<uint32_t>{LINECALLSTATE_DIALING, LINECALLSTATE_CONNECTED}));
  LineCallInfo info;
  ASSERT_EQ(line_get_call_info(g_heard[1].message.call, info), kOk);
  EXPECT_EQ(info.called_number, u"+33 1 23 45 67 89");
  // A default ControlCommand is a hangup, which the disconnected state heard next confirms.
  EXPECT_EQ(sim::send_control(sim::ControlCommand{}, error), 1);
  ASSERT_TRUE(pump_until([] { return g_heard.size() == 3; }));
  EXPECT_EQ(g_heard[2].message.state, LINECALLSTATE_DISCONNECTED);

  line_close(line);
  // Closing the line ends the listening: the path is forgotten, the socket is gone from the
  // folder, and a command reaches nobody.
  EXPECT_TRUE(sim::control_socket_path().empty());
  EXPECT_NE(::access(path.c_str(), F_OK), 0);
  EXPECT_EQ(sim::send_control(sim::ControlCommand{}, error), 0);
}

// `sonalin-cli calls` on the simulated line of its own, driven by
// `sonalin-cli call` and `sonalin-cli hangup` from beside it.
TEST(SonalinCliCalls, WatchesTheCallsThatCallAndHangupMake) {
  // The temporary folder doubles as the runtime folder, so the commands meet only the watcher
  // started here.
  const std::string folder = sonalin_test::make_temp_folder("cli");
  const std::string cli = SONALIN_CLI;
  const std::string out = folder + "/calls.txt";
  const std::string script = folder + "/drive.sh";
  // The watcher runs in the background with its output in a file. The script polls that file for
  // up to 2000 * 0.01 = 20 seconds before the first call, since a command sent before the line is
  // open would reach nobody. It polls again for the end of the second call, so that the interrupt
  // does not cut off output still to come.
  sonalin_test::write_file(
      script, "export SONALIN_TELEPHONY=sim XDG_RUNTIME_DIR='" + folder + "'\n'" + cli + "' calls > '" + out +
                  "' 2>&1 &\nwatcher=$!\n"
                  "for i in $(seq 2000); do grep -q '^line 0: Cellular Line$' '" + out +
                  "' && break; sleep 0.01; done\n'" + cli + "' call in '+49 (30) 123-45\"67' && '" + cli +
                  "' hangup\nstatus=$?\n'" + cli + "' call in \"$(printf 'x\\033')\"\necho usage=$?\n"
                  // A bidirectional override and a C1 control sequence start.
                  "'" + cli + "' call out \"$(printf '+1\\342\\200\\2562\\302\\233[31m')\" && '" + cli +
                  "' hangup\nfor i in $(seq 2000); do grep -q 'call 2 disconnected' '" + out +
                  "' && break; sleep 0.01; done\n"
                  "kill -INT $watcher\nwait $watcher\necho watcher=$? status=$status\n");
  std::string output;
  sonalin_test::run_command("bash '" + script + "' 2>&1", &output);
  EXPECT_NE(output.find("usage=2"), std::string::npos) << output;
  // wait passes on the watcher's exit status. 0 means it ended in an orderly way on the interrupt;
  // a shell reports 130 for a process killed by it.
  EXPECT_NE(output.find("watcher=0 status=0"), std::string::npos) << output;
  // The script has waited for the watcher to exit, so the file is complete when it is read.
  const std::string watched = sonalin_test::read_file(out);
  EXPECT_NE(watched.find("backend: sim\n1 line device(s)\nline 0: Cellular Line\n"), std::string::npos) << watched;
  EXPECT_NE(watched.find("call 1 connected incoming +49 (30) 123-45\"67\n"), std::string::npos) << watched;
  EXPECT_NE(watched.find("call 1 disconnected incoming"), std::string::npos) << watched;
  // Characters that would act on the terminal are shown replaced.
  EXPECT_NE(watched.find("call 2 connected outgoing +1\xEF\xBF\xBD" "2\xEF\xBF\xBD[31m\n"), std::string::npos)
      << watched;
  // These are the bytes the script printed in octal: \\342\\200\\256 is E2 80 AE, the override
  // U+202E, and \\302\\233 is C2 9B, the control character U+009B. Neither may get through in raw
  // form.
  EXPECT_EQ(watched.find("\xE2\x80\xAE"), std::string::npos) << watched;
  EXPECT_EQ(watched.find("\xC2\x9B"), std::string::npos) << watched;

  std::string lonely;
  // The watcher has ended, so this hangup finds no listener and fails with status 1, unlike the
  // status 2 of a malformed number.
  const int status = sonalin_test::run_command(
      "XDG_RUNTIME_DIR='" + folder + "' '" + cli + "' hangup 2>&1", &lonely);
  EXPECT_EQ(status, 1) << lonely;
}

TEST(SimPhone, SpeakerHookSwitch) {
  ASSERT_TRUE(select_telephony_backend("sim"));
  sim::reset();
  PhoneApp app = 0;
  uint32_t count = 0;
  ASSERT_EQ(phone_initialize(u"test", app, count), kOk);
  ASSERT_EQ(count, 1u);
  uint32_t version = 0;
  // The offered range runs from 0x00010004 to 0x00020001, and the phone settles on 0x00020000
  // inside it.
  ASSERT_EQ(phone_negotiate_api_version(app, 0, 0x00010004, 0x00020001, version), kOk);
  EXPECT_EQ(version, 0x00020000u);
  Phone phone = 0;
  EXPECT_EQ(phone_open(app, 0, phone, version, 0x1 /* monitor */), kErrBadArgument);
  ASSERT_EQ(phone_open(app, 0, phone, version, PHONEPRIVILEGE_OWNER), kOk);
  EXPECT_EQ(phone_set_hook_switch(phone, PHONEHOOKSWITCHDEV_SPEAKER, PHONEHOOKSWITCHMODE_SPEAKER), kOk);
  EXPECT_TRUE(sim::speaker_on());
  // A refused request has to leave the speaker as it was, which is checked after an unsupported
  // mode and an unsupported device.
  EXPECT_EQ(phone_set_hook_switch(phone, PHONEHOOKSWITCHDEV_SPEAKER, 0x2 /* microphone */), kErrBadArgument);
  EXPECT_EQ(phone_set_hook_switch(phone, 0x1 /* handset */, PHONEHOOKSWITCHMODE_ONHOOK), kErrBadArgument);
  EXPECT_TRUE(sim::speaker_on());
  EXPECT_EQ(phone_set_hook_switch(phone, PHONEHOOKSWITCHDEV_SPEAKER, PHONEHOOKSWITCHMODE_ONHOOK), kOk);
  EXPECT_FALSE(sim::speaker_on());
  EXPECT_EQ(phone_close(phone), kOk);
  // The handle is dead once the phone is closed, although the application is still initialised;
  // the same then holds for the application after its shutdown.
  EXPECT_EQ(phone_set_hook_switch(phone, PHONEHOOKSWITCHDEV_SPEAKER, PHONEHOOKSWITCHMODE_SPEAKER), kErrBadHandle);
  EXPECT_EQ(phone_shutdown(app), kOk);
  EXPECT_EQ(phone_shutdown(app), kErrBadHandle);
}

}  // namespace
}  // namespace platform::telephony
