#include "platform/ipc/runtime_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform::ipc {
namespace {

// A variable that names a folder; relative paths are ignored, as the XDG
// rules ask.
std::string absolute_variable(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string home_folder() {
  std::string home = absolute_variable("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    home = found->pw_dir;
  return home;
}

// Creates the missing folders above ours in the state folder; they hold
// nothing of ours but the next folder down, which is checked on its own.
void make_parents(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    ::mkdir(path.substr(0, slash).c_str(), 0700);
}

// Every socket name in the folder, "<pid>.sock" with the largest process id,
// must fit a socket address.
bool fits_socket_names(const std::string& folder) {
  return folder.size() + sizeof "/4294967295.sock" <= sizeof(sockaddr_un::sun_path);
}

}  // namespace

bool make_private_folder(const std::string& path, uid_t owner) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != owner) return false;
  if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

std::string runtime_folder_location() {
  const std::string runtime = absolute_variable("XDG_RUNTIME_DIR");
  if (!runtime.empty()) return runtime + "/sonalin";
  std::string state = absolute_variable("XDG_STATE_HOME");
  if (state.empty()) {
    const std::string home = home_folder();
    if (home.empty()) return {};
    state = home + "/.local/state";
  }
  return state + "/sonalin/runtime";
}

std::string runtime_folder() {
  const std::string folder = runtime_folder_location();
  if (folder.empty() || !fits_socket_names(folder)) return {};
  // The runtime folder of a session is the system's to make; a state
  // folder is ours.
  if (absolute_variable("XDG_RUNTIME_DIR").empty()) make_parents(folder);
  return make_private_folder(folder, ::geteuid()) ? folder : std::string();
}

}  // namespace platform::ipc
