/*
 * Translates control commands to and from their one-line text form. Encoding and decoding apply
 * the same number check, so both ends refuse the same numbers.
 */
#include "platform/telephony/sim_control_protocol.h"

#include <algorithm>

namespace platform::telephony::sim {

bool number_acceptable(std::string_view number) {
  return !number.empty() && number.size() <= kMaxNumberBytes &&
         std::none_of(number.begin(), number.end(), [](char c) {
           // Without the cast, a signed char would make the UTF-8 byte 0xC3 count as -61, below
           // 0x20, and refuse it.
           const auto byte = static_cast<unsigned char>(c);
           return byte < 0x20 || byte == 0x7F;
         });
}

std::string encode_command(const ControlCommand& command) {
  if (command.kind == ControlCommand::Kind::hangup) return "hangup\n";
  if (!number_acceptable(command.number)) return {};
  return std::string(command.direction == Direction::incoming ? "call in " : "call out ") + command.number + "\n";
}

bool decode_command(std::string_view line, ControlCommand& command) {
  if (line == "hangup") {
    command = ControlCommand{};
    return true;
  }
  ControlCommand call;
  call.kind = ControlCommand::Kind::call;
  std::string_view number;
  if (line.starts_with("call in ")) {
    call.direction = Direction::incoming;
    // 8 and 9 are the lengths of "call in " and "call out ", trailing space included.
    number = line.substr(8);
  } else if (line.starts_with("call out ")) {
    call.direction = Direction::outgoing;
    number = line.substr(9);
  } else {
    return false;
  }
  if (!number_acceptable(number)) return false;
  call.number = std::string(number);
  // `command` is written only on success; a refused line leaves it unchanged.
  command = std::move(call);
  return true;
}

}  // namespace platform::telephony::sim
