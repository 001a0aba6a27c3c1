/*
 * Turns paths that may begin with a macro and use either slash into paths with forward slashes.
 * expand_path does the work, and the other path functions build on it. The special folders form a
 * snapshot: readers take a shared_ptr to it under g_folders_lock, and reload_special_folders swaps
 * in a new one, so a snapshot in use outlives its replacement.
 */
#include "base/paths.h"

#include <array>
#include <memory>
#include <mutex>
#include <string_view>

#include "base/text.h"
#include "platform/shell/shell_folders.h"

namespace os {
namespace {

// The separator is left out: "/opt/x/prog" gives "/opt/x". A name without one gives an empty path.
std::u16string app_path(const std::u16string& full) {
  const auto sep = full.find_last_of(u"\\/");
  return sep == std::u16string::npos ? std::u16string() : full.substr(0, sep);
}

std::u16string app_name(const std::u16string& full) {
  const auto sep = full.find_last_of(u"\\/");
  return sep == std::u16string::npos ? full : full.substr(sep + 1);
}

// The special folders are read once, before the program's entry point runs.
struct ShellFolders {
  std::u16string my_documents, windows, startup, programs, start_menu, program_files;
  ShellFolders()
      : my_documents(platform::special_folder(platform::SpecialFolder::my_documents)),
        windows(platform::special_folder(platform::SpecialFolder::windows)),
        startup(platform::special_folder(platform::SpecialFolder::startup)),
        programs(platform::special_folder(platform::SpecialFolder::programs)),
        start_menu(platform::special_folder(platform::SpecialFolder::start_menu)),
        program_files(platform::special_folder(platform::SpecialFolder::program_files)) {}
};

std::mutex g_folders_lock;

// Being local to the function, the slot is made on first use, so static initialisers elsewhere may
// expand paths before g_early is set.
std::shared_ptr<const ShellFolders>& folders_slot() {
  static std::shared_ptr<const ShellFolders> folders = std::make_shared<const ShellFolders>();
  return folders;
}

std::shared_ptr<const ShellFolders> shell_folders() {
  std::lock_guard<std::mutex> lock(g_folders_lock);
  return folders_slot();
}

// Looked up here, not in expand_path, so that the lookup happens at start-up.
[[maybe_unused]] const bool g_early = static_cast<bool>(shell_folders());

}  // namespace

std::u16string expand_path(const std::u16string& path) {
  static constexpr std::array<std::u16string_view, 9> kMacros = {
      u"%app_full_name%", u"%app_path%",  u"%app_name%",   u"%my_documents%",   u"%windows%",
      u"%startup%",       u"%programs%",  u"%start_menu%", u"%program_files%"};
  std::u16string result;
  size_t rest = 0;
  for (size_t i = 0; i < kMacros.size(); ++i) {
    // A macro counts only at the very start and in this exact case. The closing percent sign keeps
    // any macro from being the beginning of another, so the order of the table does not matter.
    if (std::u16string_view(path).substr(0, kMacros[i].size()) != kMacros[i]) continue;
    const auto folders = shell_folders();
    const ShellFolders& f = *folders;
    switch (i) {
      case 0: result = platform::program_file_name(); break;
      case 1: result = app_path(platform::program_file_name()); break;
      case 2: result = app_name(platform::program_file_name()); break;
      case 3: result = f.my_documents; break;
      case 4: result = f.windows; break;
      case 5: result = f.startup; break;
      case 6: result = f.programs; break;
      case 7: result = f.start_menu; break;
      case 8: result = f.program_files; break;
    }
    // A special folder that cannot be found leaves nothing to build on: the
    // path is unknown as a whole rather than one at the top of the file
    // system.
    if (i >= 3 && result.empty()) return result;
    rest = kMacros[i].size();
    break;
  }
  result.reserve(result.size() + path.size() - rest);
  // Only the text after the macro has its backslashes turned. For a program "/opt/x/prog",
  // "%app_path%\a" has rest = 10 and gives "/opt/x" followed by "/a".
  for (size_t i = rest; i < path.size(); ++i) result.push_back(path[i] == u'\\' ? u'/' : path[i]);
  return result;
}

void reload_special_folders() {
  // Looked up before the lock is taken, so that other threads do not wait for the lookup.
  auto fresh = std::make_shared<const ShellFolders>();
  std::lock_guard<std::mutex> lock(g_folders_lock);
  folders_slot() = std::move(fresh);
}

std::u16string expand_path_no_separator(const std::u16string& path) {
  std::u16string result = expand_path(path);
  // The root "/" becomes empty here, so callers that must tell it from an unknown path need
  // expand_path itself.
  if (!result.empty() && result.back() == u'/') result.pop_back();
  return result;
}

std::u16string expand_path_lower(const std::u16string& path) {
  return lower_case(expand_path_no_separator(path));
}

// Compares the text of the paths in lower case, resolving neither links nor "..". An empty or
// unknown folder contains nothing.
bool path_lies_in(const std::u16string& path, const std::u16string& folder) {
  const std::u16string inner = expand_path_lower(path);
  const std::u16string outer = expand_path_lower(folder);
  // The root loses its one separator above; everything lies in it.
  if (outer.empty()) return expand_path(folder) == u"/" && !inner.empty() && inner[0] == u'/';
  if (inner.size() < outer.size() || inner.compare(0, outer.size(), outer) != 0) return false;
  // The separator test keeps "/a/bc" out of "/a/b", whose four characters it shares. A folder lies
  // in itself.
  return inner.size() == outer.size() || inner[outer.size()] == u'/';
}

}  // namespace os
