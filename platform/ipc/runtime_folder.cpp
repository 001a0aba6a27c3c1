#include "platform/ipc/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform::ipc {

bool make_private_folder(const std::string& path, uid_t owner) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != owner) return false;
  if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

std::string runtime_folder() {
  const uid_t self = ::geteuid();
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder;
  if (runtime && *runtime) {
    folder = std::string(runtime) + "/sonalin";
  } else {
    // /tmp is shared: a folder someone else made under our name is refused
    // rather than used.
    const char* tmp = std::getenv("TMPDIR");
    folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/sonalin-" + std::to_string(self);
  }
  return make_private_folder(folder, self) ? folder : std::string();
}

}  // namespace platform::ipc
