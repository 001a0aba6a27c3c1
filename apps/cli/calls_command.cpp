// sonalin-cli calls: shows the line devices of the telephony backend in use
// and every call event on them as it happens, until interrupted. A user
// checks with it that their modem is seen.

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <map>
#include <thread>

#include "apps/cli/cli_command.h"
#include "platform/telephony/backend_choice.h"
#include "platform/telephony/telephony.h"
#include "platform/text/utf.h"
#include "platform/window/message_queue.h"

namespace cli {
namespace {

using namespace platform::telephony;

constexpr uint32_t kStopMessage = platform::WM_USER + 1;

std::map<Line, uint32_t> g_devices;

const char* state_name(uint32_t state) {
  switch (state) {
    case LINECALLSTATE_IDLE:
      return "idle";
    case LINECALLSTATE_OFFERING:
      return "ringing";
    case LINECALLSTATE_DIALING:
      return "dialling";
    case LINECALLSTATE_RINGBACK:
      return "ringing out";
    case LINECALLSTATE_CONNECTED:
      return "connected";
    case LINECALLSTATE_ONHOLD:
      return "on hold";
    case LINECALLSTATE_DISCONNECTED:
      return "disconnected";
    default:
      return "unknown";
  }
}

// Names and numbers come from the network or from whoever drives the
// simulated line: a control character in them would act on the terminal
// (move the cursor, change colours, reorder the line) instead of showing.
std::string printable(const std::u16string& text) {
  std::u16string shown = text;
  for (char16_t& c : shown)
    if (platform::is_control_character(c)) c = 0xFFFD;
  return platform::to_utf8(shown);
}

void print_call(Line line, Call call, uint32_t state) {
  LineCallInfo info;
  std::string party = "?";
  const char* origin = "";
  if (line_get_call_info(call, info) == kOk) {
    const bool outgoing = info.origin == LINECALLORIGIN_OUTBOUND;
    origin = outgoing ? "outgoing" : info.origin == LINECALLORIGIN_INBOUND ? "incoming" : "other";
    const std::u16string& number = outgoing ? info.called_number : info.caller_number;
    const std::u16string& name = outgoing ? info.called_name : info.caller_name;
    party = number.empty() ? "(no number)" : printable(number);
    if (!name.empty()) party += " (" + printable(name) + ")";
  }
  std::printf("line %u: call %u %s %s %s\n", g_devices[line], call.id, state_name(state), origin, party.c_str());
  std::fflush(stdout);
}

void on_call_state(const LineCallState& message) { print_call(message.line, message.call, message.state); }

// Ctrl-C and a termination end the watch through the message loop, so the
// line is closed properly.
void stop_on_signals(platform::ThreadId ui) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([signals, ui] {
    int received = 0;
    sigwait(&signals, &received);
    platform::post_thread_message(ui, kStopMessage, 0, 0);
  }).detach();
}

}  // namespace

int run_calls(const Arguments& arguments) {
  if (!arguments.empty()) return fail(exit_usage, "calls takes no arguments");
  const platform::ThreadId ui = platform::current_thread_id();
  stop_on_signals(ui);

  LineApp app = 0;
  uint32_t count = 0;
  if (line_initialize(&on_call_state, u"sonalin-cli", app, count) != kOk)
    return fail(exit_failure, "the telephony service cannot be used");
  std::printf("backend: %s\n%u line device(s)\n", telephony_backend_name().c_str(), count);
  for (uint32_t device = 0; device < count; ++device) {
    uint32_t version = 0;
    LineDevCaps caps;
    Line line = 0;
    if (line_negotiate_api_version(app, device, kLowestApiVersion, kHighestApiVersion, version) != kOk ||
        line_get_dev_caps(app, device, version, caps) != kOk)
      continue;
    const bool open = line_open(app, device, line, version, LINECALLPRIVILEGE_MONITOR, 0, 0) == kOk;
    std::printf("line %u: %s%s\n", device, platform::to_utf8(caps.line_name).c_str(), open ? "" : " (cannot be watched)");
    if (!open) continue;
    g_devices[line] = device;
    std::vector<Call> calls;
    line_get_new_calls(line, LINECALLSELECT_LINE, calls);
    for (Call call : calls) {
      LineCallStatus status;
      if (line_get_call_status(call, status) == kOk) print_call(line, call, status.state);
    }
  }
  std::fflush(stdout);

  platform::Message message;
  while (platform::get_message(message) == platform::GetResult::message && message.message != kStopMessage)
    platform::dispatch_message(message);
  line_shutdown(app);
  return exit_ok;
}

}  // namespace cli
