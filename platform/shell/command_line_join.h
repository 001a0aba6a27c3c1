#pragma once

#include <string>
#include <vector>

namespace platform {

// The command line of a program: its arguments joined by single blanks. An
// argument that is empty or holds a blank, a tab or a double quote is
// quoted, so that split_command_line gives the same arguments back.
std::u16string join_command_line(const std::vector<std::u16string>& arguments);

// The command line the program was started with (its arguments after the
// program's own name), each argument taken as a file name would be, so
// that bytes that are not UTF-8 reach a program started with it unchanged.
std::u16string command_line_of(int argc, char** argv);

}  // namespace platform
