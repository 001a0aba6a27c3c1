/*
 * Turns shortcut paths and command lines into freedesktop desktop entry files, and removes such
 * files again. Creating one maps the path to its file, makes the folders above it, builds the
 * whole text in memory and hands that to replace_file; removal goes through the same mapping, so
 * both reach the same file. The command line is split into arguments, each is quoted for the Exec
 * key, and the joined result is then escaped once more as a string value.
 */
#include "platform/shell/shortcut.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/files/replace_file.h"
#include "platform/shell/command_line.h"
#include "platform/text/utf.h"

namespace platform {
namespace {

constexpr std::u16string_view kLink = u".lnk";

bool ends_with(const std::u16string& text, std::u16string_view end) {
  return text.size() >= end.size() && std::u16string_view(text).substr(text.size() - end.size()) == end;
}

// One argument of the Exec key: quoted where the entry format asks for it
// (always for the program, as the shortcut's target names it), and "%"
// doubled since a single one starts a field code.
std::string exec_argument(const std::string& argument, bool always_quote) {
  constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string out;
  const bool quote = always_quote || argument.empty() || argument.find_first_of(reserved) != std::string::npos;
  if (quote) out.push_back('"');
  for (const char c : argument) {
    // This backslash is doubled later by entry_value: the argument a$b becomes "a\$b" here and
    // stands in the file as "a\\$b".
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out.push_back('\\');
    out.push_back(c);
    if (c == '%') out.push_back('%');
  }
  if (quote) out.push_back('"');
  return out;
}

// A string value of the entry: one line, backslashes and line ends escaped.
std::string entry_value(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// "/a/Notes.desktop" gives "Notes". A dot in first place starts a name rather than an extension,
// so ".notes" stays whole. Without a slash, npos + 1 wraps to 0 and the whole path is the name.
std::u16string entry_name(const std::u16string& path) {
  std::u16string name = path.substr(path.find_last_of(u'/') + 1);
  const size_t dot = name.find_last_of(u'.');
  return dot == std::u16string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The search starts at 1 to pass over the root's slash, and the part after the last slash, the
// file itself, is not made. Results are ignored because mkdir also fails for a folder that already
// exists.
void make_folders_above(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    ::mkdir(path.substr(0, slash).c_str(), 0755);
}

}  // namespace

std::u16string shortcut_file(const std::u16string& path) {
  return ends_with(path, kLink) ? path.substr(0, path.size() - kLink.size()) + u".desktop" : path;
}

std::string desktop_entry(const std::u16string& name, const std::u16string& target) {
  std::string exec;
  const std::vector<std::u16string> arguments = split_command_line(target);
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) exec.push_back(' ');
    exec += exec_argument(to_utf8(arguments[i]), i == 0);
  }
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" + entry_value(to_utf8(name)) + "\n"
         "Exec=" + entry_value(exec) + "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool create_shortcut(const std::u16string& path, const std::u16string& target) {
  const std::u16string file = shortcut_file(path);
  // A relative path would depend on the folder the program happens to run in.
  if (file.empty() || file[0] != u'/') return false;
  const std::string native = to_utf8(file);
  make_folders_above(native);
  return replace_file(native, desktop_entry(entry_name(file), target), 0644);
}

bool remove_shortcut(const std::u16string& path) {
  const std::string native = to_utf8(shortcut_file(path));
  return ::unlink(native.c_str()) == 0 || errno == ENOENT;
}

}  // namespace platform
