/*
 * Finds the special folders and the program's own file on a Linux desktop. special_folder takes an
 * environment override first, and otherwise builds the path from the XDG variables, the home
 * folder or the place of the running executable. Among the helpers an empty string means that a
 * folder is not known, and each passes it on or tries its next source.
 */
#include "platform/shell/shell_folders.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include "platform/text/file_names.h"

namespace platform {
namespace {

// An unset variable and an empty one come out the same.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Stops at one character so that the root stays "/"; "/data//" becomes "/data".
std::string strip_trailing_separator(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Only an absolute folder is the user's own: a relative one would depend on
// wherever the program happened to be started.
std::string absolute(std::string path) { return !path.empty() && path[0] == '/' ? path : std::string(); }

std::string home() { return absolute(env("HOME")); }

// A folder below a base folder; empty when the base is not known, so that an
// unknown folder never turns into one at the top of the file system.
std::string below(const std::string& base, const char* name) { return base.empty() ? base : base + "/" + name; }

// Empty when neither the variable nor a home folder says where it is.
std::string xdg(const char* var, const char* fallback_below_home) {
  if (std::string v = absolute(env(var)); !v.empty()) return v;
  // Reached when the variable is unset, empty or relative: with HOME=/home/user, ".config" gives
  // /home/user/.config.
  return below(home(), fallback_below_home);
}

// `xdg-user-dir DOCUMENTS` reads user-dirs.dirs; reading the file ourselves
// avoids starting a process during start-up.
std::string documents_folder() {
  const std::string config = xdg("XDG_CONFIG_HOME", ".config");
  if (FILE* f = config.empty() ? nullptr : std::fopen((config + "/user-dirs.dirs").c_str(), "r")) {
    char line[4096];
    std::string found;
    while (std::fgets(line, sizeof line, f)) {
      std::string s(line);
      const std::string key = "XDG_DOCUMENTS_DIR=\"";
      // The key has to start the line, which also passes over lines commented out with "#".
      if (s.rfind(key, 0) != 0) continue;
      s = s.substr(key.size());
      const auto end = s.find('"');
      if (end == std::string::npos) continue;
      s = s.substr(0, end);
      // With HOME=/home/user, "$HOME/Docs" becomes /home/user/Docs. Without a known home the value
      // turns empty and the next test drops it.
      if (s.rfind("$HOME", 0) == 0) s = home().empty() ? std::string() : home() + s.substr(5);
      // No break here: when several lines match, the last usable one counts.
      if (!s.empty() && s[0] == '/') found = s;
    }
    std::fclose(f);
    if (!found.empty()) return found;
  }
  return below(home(), "Documents");
}

// "/a/b" gives "/a"; "/b" and a bare name give an empty string, so the root is not reported as a
// parent.
std::string parent_folder(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

std::string real_program_file_name() {
  std::string buf(1024, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return std::string();
    // readlink cuts a long path without saying so. Only a result shorter than the buffer is known
    // to be whole; a full buffer is doubled and read again.
    if (static_cast<size_t>(n) < buf.size()) return buf.substr(0, static_cast<size_t>(n));
    buf.resize(buf.size() * 2);
  }
}

// Guards the override below, which is read and replaced as a whole under it.
std::mutex g_program_name_lock;
std::optional<std::u16string> g_program_name_override;

}  // namespace

std::u16string special_folder(SpecialFolder folder) {
  const char* override_var = nullptr;
  // A new folder needs a case here too, or getenv is called with a null pointer.
  switch (folder) {
    case SpecialFolder::my_documents: override_var = "SONALIN_FOLDER_MY_DOCUMENTS"; break;
    case SpecialFolder::windows: override_var = "SONALIN_FOLDER_WINDOWS"; break;
    case SpecialFolder::startup: override_var = "SONALIN_FOLDER_STARTUP"; break;
    case SpecialFolder::programs: override_var = "SONALIN_FOLDER_PROGRAMS"; break;
    case SpecialFolder::start_menu: override_var = "SONALIN_FOLDER_START_MENU"; break;
    case SpecialFolder::program_files: override_var = "SONALIN_FOLDER_PROGRAM_FILES"; break;
  }
  // Any set variable counts, even an empty or relative one; that is why this does not go through
  // env or absolute.
  if (const char* v = std::getenv(override_var)) return from_file_name(strip_trailing_separator(v));

  std::string path;
  switch (folder) {
    case SpecialFolder::my_documents: path = documents_folder(); break;
    case SpecialFolder::windows: path = "/usr/bin"; break;
    case SpecialFolder::startup: path = below(xdg("XDG_CONFIG_HOME", ".config"), "autostart"); break;
    case SpecialFolder::programs:
    case SpecialFolder::start_menu: path = below(xdg("XDG_DATA_HOME", ".local/share"), "applications"); break;
    // Two steps up from the executable: /opt/app/bin/prog gives /opt/app.
    case SpecialFolder::program_files: path = parent_folder(parent_folder(real_program_file_name())); break;
  }
  return from_file_name(strip_trailing_separator(path));
}

std::u16string program_file_name() {
  {
    std::lock_guard<std::mutex> lock(g_program_name_lock);
    // The copy is made while the lock is still held.
    if (g_program_name_override) return *g_program_name_override;
  }
  return from_file_name(real_program_file_name());
}

void set_program_file_name_for_test(const std::u16string* name) {
  std::lock_guard<std::mutex> lock(g_program_name_lock);
  // A null name removes the override, and the real path is answered again.
  if (name)
    g_program_name_override = *name;
  else
    g_program_name_override.reset();
}

}  // namespace platform
