#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::telephony::sim {

// The simulated telephone of this process, served by the "sim" backend.
// Tests drive it directly; `sonalin-cli call` and `sonalin-cli hangup` drive
// it from outside through the control socket (sim_control.h). Any thread.

enum class Direction { incoming, outgoing };

// A call arrives on the line named "Cellular Line" (the first device when
// none has that name): an incoming one rings, an outgoing one is dialled.
// `name` is what the network tells of the other party. Answers the call's
// id.
uint32_t call_arrives(Direction direction, const std::u16string& number, const std::u16string& name = {});
// The other party answers. False when the call is unknown or has ended.
bool connect_call(uint32_t call);
// False when the call is unknown or has ended already.
bool end_call(uint32_t call);
// Ends every call in progress; answers how many.
int end_all_calls();

// The names of the line devices that sessions started from now on see;
// "Cellular Line" alone unless a test says otherwise.
void set_line_names(std::vector<std::u16string> names);

// Where the phone's speaker hook switch stands.
bool speaker_on();

// Back to the start: no calls, the one line, speaker off.
void reset();

}  // namespace platform::telephony::sim
