#include "platform/shell/user_folders.h"

#include <cstdlib>

#include "platform/text/file_names.h"
#include "platform/text/utf.h"

namespace platform {
namespace {

// As the XDG rules ask, a relative path in the variable is ignored.
std::u16string own_folder(const char* variable, const char* below_home) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return from_file_name(value) + u"/sonalin";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return from_file_name(home) + u"/" + from_utf8(below_home) + u"/sonalin";
  return std::u16string();
}

}  // namespace

std::u16string settings_folder() { return own_folder("XDG_CONFIG_HOME", ".config"); }
std::u16string state_folder() { return own_folder("XDG_STATE_HOME", ".local/state"); }

}  // namespace platform
