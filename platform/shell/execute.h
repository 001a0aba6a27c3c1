#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// Starting other programs: always with an argument vector, never through a
// shell, so that no character of a file name or argument is ever taken as
// shell syntax. A program named without a "/" is looked for on PATH.
// Started programs are not waited for, but are reaped when they end.

// False when the program could not be started (missing, not executable).
bool start_program(const std::u16string& program, const std::vector<std::u16string>& arguments);

// The shell's execute call: an executable file is started with the
// parameters split into arguments by the command-line quoting rules; any
// other file is a document and opens with the desktop's program for it
// (xdg-open). False when nothing could be started.
bool execute_file(const std::u16string& file, const std::u16string& parameters);

// Runs a program to its end and answers what it wrote to its standard
// output, or nothing when it could not be started, ended with another
// status than 0, or did not end within the time (it is then killed).
std::optional<std::string> run_program(const std::u16string& program, const std::vector<std::u16string>& arguments,
                                       int timeout_ms);

}  // namespace platform
