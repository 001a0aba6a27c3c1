#pragma once

#include <string>

namespace os {

// The exit code of a program ended by a fatal error: an internal software
// error, so that scripts and service managers never take it for success.
inline constexpr int fatal_error_exit_code = 70;

// Reports a programming error or an unusable resource and ends the process at
// once with fatal_error_exit_code: log line "Gluck: <message> @ <place>", a
// message box captioned with the place (on standard error as well where no
// display shows the box), then the end. Nothing is saved.
[[noreturn]] void fatal_error(const std::u16string& place, const std::u16string& message);

// Ends the process at once with that exit code, running no destructors.
[[noreturn]] void terminate_process(int exit_code);

// Tests replace the end of the process; the handler must not return (it
// throws or jumps). Pass nullptr to restore the real end.
using ProcessEndHandler = void (*)();
void set_process_end_handler(ProcessEndHandler handler);

}  // namespace os
