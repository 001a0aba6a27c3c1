// Ctrl+C and termination requests for the commands that run until stopped:
// the first request only asks the command to stop, so that it can finish its
// note; the handlers stay until the program ends.
#pragma once

namespace cli {

void catch_interrupts();
bool interrupt_requested();

}  // namespace cli
