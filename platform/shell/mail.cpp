#include "platform/shell/mail.h"

#include "platform/shell/shell_folders.h"

namespace platform {

// Without a folder of system programs, PATH says where it is.
std::u16string mail_program() {
  const std::u16string folder = special_folder(SpecialFolder::windows);
  return folder.empty() ? u"xdg-email" : folder + u"/xdg-email";
}

std::vector<std::u16string> mail_arguments(const std::u16string& attachment) { return {u"--attach", attachment}; }

}  // namespace platform
