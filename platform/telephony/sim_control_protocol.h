#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/telephony/sim_line.h"

namespace platform::telephony::sim {

// What `sonalin-cli` asks of a running program's simulated line: one line of
// UTF-8 text, "call in NUMBER", "call out NUMBER" or "hangup", answered with
// "ok" or "refused".

struct ControlCommand {
  enum class Kind { call, hangup };
  Kind kind = Kind::hangup;
  Direction direction = Direction::incoming;
  std::string number;  // UTF-8
};

inline constexpr size_t kMaxNumberBytes = 256;
inline constexpr size_t kMaxCommandBytes = 512;  // with the line break

// False for a number that cannot travel: empty, too long, or holding a
// control character (it ends up on a terminal).
bool number_acceptable(std::string_view number);

// The command with its line break. Empty when the number is not acceptable.
std::string encode_command(const ControlCommand& command);

// One line without its line break; false for anything else.
bool decode_command(std::string_view line, ControlCommand& command);

}  // namespace platform::telephony::sim
