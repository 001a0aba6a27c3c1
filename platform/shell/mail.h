#pragma once

#include <string>
#include <vector>

namespace platform {

// The desktop's mail program takes the place of the handheld's: xdg-email
// from the folder of system programs opens the user's mail program with a
// new message. The note is one argument of its own, whatever its name holds.
std::u16string mail_program();
std::vector<std::u16string> mail_arguments(const std::u16string& attachment);

}  // namespace platform
