#pragma once

#include <string>
#include <vector>

namespace platform {

// The arguments of a command-line text: words separated by blanks or tabs;
// double quotes group a run with blanks into one word and are dropped; a
// backslash before a double quote makes it a plain character, and "\\"
// before one stands for one backslash; other backslashes are plain.
std::vector<std::u16string> split_command_line(const std::u16string& text);

}  // namespace platform
