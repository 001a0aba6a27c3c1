// sonalin-cli call in|out NUMBER and sonalin-cli hangup: drive the
// simulated line of the programs that run with SONALIN_TELEPHONY=sim, so a
// call recording can be tried without a modem.

#include <cstdio>

#include "apps/cli/cli_command.h"
#include "platform/telephony/sim_control.h"

namespace cli {
namespace {

using platform::telephony::sim::ControlCommand;

int send(const ControlCommand& command, const char* what) {
  std::string error;
  const int taken = platform::telephony::sim::send_control(command, error);
  if (taken < 0) return fail(exit_failure, error);
  if (taken == 0) return fail(exit_failure, "no running program watches a simulated line (SONALIN_TELEPHONY=sim)");
  std::printf("%s: taken by %d program(s)\n", what, taken);
  return exit_ok;
}

}  // namespace

int run_call(const Arguments& arguments) {
  if (arguments.size() != 2 || (arguments[0] != "in" && arguments[0] != "out"))
    return fail(exit_usage, "usage: sonalin-cli call in|out NUMBER");
  ControlCommand command;
  command.kind = ControlCommand::Kind::call;
  command.direction = arguments[0] == "in" ? platform::telephony::sim::Direction::incoming
                                           : platform::telephony::sim::Direction::outgoing;
  command.number = arguments[1];
  if (!platform::telephony::sim::number_acceptable(command.number))
    return fail(exit_usage, "the number is empty, too long or holds control characters");
  return send(command, "call");
}

int run_hangup(const Arguments& arguments) {
  if (!arguments.empty()) return fail(exit_usage, "hangup takes no arguments");
  return send(ControlCommand{}, "hangup");
}

}  // namespace cli
