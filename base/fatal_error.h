#pragma once

#include <string>

namespace os {

// Reports a programming error or an unusable resource and ends the process at
// once with exit code 0: log line "Gluck: <message> @ <place>", a message box
// captioned with the place, then the end. Nothing is saved.
[[noreturn]] void fatal_error(const std::u16string& place, const std::u16string& message);

// Ends the process at once, running no destructors.
[[noreturn]] void terminate_process();

// Tests replace the end of the process; the handler must not return (it
// throws or jumps). Pass nullptr to restore the real end.
using ProcessEndHandler = void (*)();
void set_process_end_handler(ProcessEndHandler handler);

}  // namespace os
