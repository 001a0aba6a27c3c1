/*
 * Binds keys on GNOME by running the gsettings tool, and turns a command into the quoted text
 * stored with a binding. A binding lives in two places: three values (name, command, binding)
 * under a path derived from the key, and that path's entry in the one list of custom shortcuts.
 * Binding writes the values first and the list last; unbinding takes the entry out of the list
 * first and resets the values last. Nothing is cached: each call reads the list anew and writes it
 * back whole, with the user's own entries in it.
 */
#include "platform/shell/desktop_keys.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/shell/execute.h"
#include "platform/shell/gvariant_text.h"
#include "platform/text/utf.h"

namespace platform {
namespace {

constexpr char16_t kTool[] = u"gsettings";
constexpr char16_t kListSchema[] = u"org.gnome.settings-daemon.plugins.media-keys";
constexpr char16_t kListKey[] = u"custom-keybindings";
constexpr char16_t kShortcutSchema[] = u"org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr std::string_view kShortcutFolder = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";
// gsettings answers at once; a stuck one must not hold the screen that
// asked for the binding for long.
constexpr int kToolTimeoutMs = 5000;

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The settings path of our shortcut of a key: a path element may hold
// letters, digits and "-" only, so the key's bytes are written in hex.
std::string shortcut_path(const std::u16string& key) {
  // The path depends on nothing but the key, so binding again and unbinding find the same one.
  // "F1" is the bytes 0x46 0x31 and ends the path with "sonalin-4631/".
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string path(kShortcutFolder);
  path += "sonalin-";
  for (const char c : to_utf8(key)) {
    // Unsigned first: where char is signed, a byte from 0x80 up is negative, and the shift would
    // give an index outside the digits.
    const auto byte = static_cast<unsigned char>(c);
    path.push_back(kDigits[byte >> 4]);
    path.push_back(kDigits[byte & 15]);
  }
  path.push_back('/');
  return path;
}

std::optional<std::string> gsettings(const std::vector<std::u16string>& arguments) {
  return run_program(kTool, arguments, kToolTimeoutMs);
}

std::optional<std::vector<std::string>> read_shortcut_list() {
  const std::optional<std::string> printed = gsettings({u"get", kListSchema, kListKey});
  // A failed read is kept apart from an empty list. The callers stop on it; going on would write
  // back a list without the user's shortcuts.
  if (!printed) return std::nullopt;
  return parse_gvariant_string_array(*printed);
}

bool write_shortcut_list(const std::vector<std::string>& paths) {
  return gsettings({u"set", kListSchema, kListKey, from_utf8(gvariant_string_array(paths))}).has_value();
}

bool set_shortcut_value(const std::string& path, const char16_t* name, const std::string& value) {
  // This schema has no fixed path, so gsettings takes the path after a colon. The parentheses
  // build a string first, as two character arrays cannot be added.
  const std::u16string schema = kShortcutSchema + (u":" + from_utf8(path));
  return gsettings({u"set", schema, name, from_utf8(gvariant_string(value))}).has_value();
}

}  // namespace

bool desktop_binds_keys() {
  const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
  if (!desktops) return false;
  std::string_view rest = desktops;
  // The variable is a list separated by colons. "ubuntu:GNOME" fails on "ubuntu", loses its first
  // 7 characters and then matches.
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    if (equal_ignoring_case(rest.substr(0, colon), "GNOME")) return true;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

std::string desktop_command_text(const std::vector<std::u16string>& command) {
  std::string text;
  for (const std::u16string& word : command) {
    if (!text.empty()) text.push_back(' ');
    text.push_back('\'');
    for (const char c : to_utf8(word)) {
      // Nothing can be escaped inside single quotes, so the quote closes the word, adds an escaped
      // quote and opens it again: it's becomes 'it'\''s'.
      if (c == '\'')
        text += "'\\''";
      else
        text.push_back(c);
    }
    text.push_back('\'');
  }
  return text;
}

bool bind_desktop_key(const std::u16string& key, const std::u16string& name,
                      const std::vector<std::u16string>& command) {
  if (!desktop_binds_keys() || command.empty()) return false;
  std::optional<std::vector<std::string>> paths = read_shortcut_list();
  if (!paths) return false;
  const std::string path = shortcut_path(key);
  // The shortcut is whole before the daemon is told of it.
  if (!set_shortcut_value(path, u"name", to_utf8(name)) ||
      !set_shortcut_value(path, u"command", desktop_command_text(command)) ||
      !set_shortcut_value(path, u"binding", to_utf8(key)))
    return false;
  // The path is listed already, so the values just written are enough; adding it again would list
  // it twice.
  if (std::find(paths->begin(), paths->end(), path) != paths->end()) return true;
  paths->push_back(path);
  return write_shortcut_list(*paths);
}

bool unbind_desktop_key(const std::u16string& key) {
  if (!desktop_binds_keys()) return false;
  std::optional<std::vector<std::string>> paths = read_shortcut_list();
  if (!paths) return false;
  const std::string path = shortcut_path(key);
  const auto ours = std::remove(paths->begin(), paths->end(), path);
  if (ours != paths->end()) {
    paths->erase(ours, paths->end());
    if (!write_shortcut_list(*paths)) return false;
  }
  // Runs even when the list did not hold the path, and so also clears values left by a binding
  // that failed before its list was written.
  return gsettings({u"reset-recursively", kShortcutSchema + (u":" + from_utf8(path))}).has_value();
}

}  // namespace platform
