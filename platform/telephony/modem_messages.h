#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/telephony/telephony_backend.h"

namespace platform::telephony {

// Reading what ModemManager sends. Each reader consumes its part of the
// message and answers false for anything of another shape.

// What a call object tells of itself; a change names only what changed.
struct CallProperties {
  std::optional<int32_t> state;      // MMCallState
  std::optional<int32_t> direction;  // MMCallDirection
  std::optional<std::string> number;
};

// An a{sv} of the call interface.
bool read_call_properties(sd_bus_message* message, CallProperties& properties);

// The direction and number into the record: the caller's number for an
// incoming call, the called party's for an outgoing one. The network's
// name of the other party is not on that interface, so the names stay
// empty.
void apply_properties(const CallProperties& properties, backend::CallRecord& record);

// MMCallState as a line call state.
uint32_t line_state(int32_t modem_state);

// The reply of GetManagedObjects: the objects with the voice interface.
bool read_voice_modems(sd_bus_message* message, std::vector<std::string>& paths);

// An array of object paths (ao), of texts (as).
bool read_object_paths(sd_bus_message* message, std::vector<std::string>& paths);
bool read_strings(sd_bus_message* message, std::vector<std::string>& texts);

}  // namespace platform::telephony
