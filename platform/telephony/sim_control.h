#pragma once

#include <string>
#include <sys/types.h>

#include "platform/telephony/sim_control_protocol.h"

namespace platform::telephony::sim {

// While some line application of the process watches the simulated line,
// the process listens for control commands on the socket "<pid>.line" in
// the runtime folder: a private folder, a socket only its owner may use,
// and every peer checked to be our own user, as for the command hand-over.
// Counted: the socket is open while retained more often than released.
void retain_control();
void release_control();

// The control socket of the process, while it listens; empty otherwise.
std::string control_socket_path();

// Sends the command to the simulated line of every running program of ours
// that listens. Answers how many took it; -1 when the runtime folder cannot
// be used (with the reason in `error`).
int send_control(const ControlCommand& command, std::string& error);

}  // namespace platform::telephony::sim
