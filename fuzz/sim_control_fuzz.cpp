// Control commands for the simulated line come from other processes: any
// line must be refused or decoded, and what decodes must encode back alike.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/telephony/sim_control_protocol.h"

using namespace platform::telephony::sim;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  ControlCommand command;
  if (decode_command(line, command) && encode_command(command) != line + "\n") std::abort();
  return 0;
}
