#pragma once

#include <string>

namespace os {

// The commands launcher, the small second program that a hardware button
// starts with "record": it hands its command line to the running recorder,
// or starts the recorder with it. Started without a command line (from the
// menu) and with no recorder running, it shows the splash picture until
// the recorder's window exists. Answers the program's exit code, always 0.
int run_launcher(const std::u16string& command_line);

}  // namespace os
