/*
 * Finds the folders of mounted cards by walking a mount table and asking the block class folder
 * about each device. storage_cards either takes its list from the environment or passes the
 * system's table to removable_mounts, which splits each line into fields, undoes their escapes and
 * keeps the folder when is_card_device agrees. A file that cannot be read comes out as empty text,
 * so an absent attribute means "not a card" and not an error.
 */
#include "platform/shell/storage_cards.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/text/file_names.h"

namespace platform {
namespace {

// Reads to the end instead of asking for a size first, since files under /proc and /sys do not
// report their true length.
std::string read_small_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Attribute files end with a line break: "1\n" becomes "1". Without any blank, end is npos and
// substr takes the whole text.
std::string first_word(const std::string& text) {
  const size_t end = text.find_first_of(" \t\r\n");
  return text.substr(0, end);
}

bool exists(const std::string& path) { return std::ifstream(path).good(); }

std::string real_path(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The block device's name in the class folder, following the device file's
// links (/dev/disk/by-label/...).
std::string device_name(const std::string& device) {
  // A link /dev/disk/by-label/CARD that leads to /dev/sdb1 gives "sdb1". When the path cannot be
  // resolved, its own last part is used.
  std::string path = real_path(device);
  if (path.empty()) path = device;
  return path.substr(path.rfind('/') + 1);
}

// A partition carries the removable mark of its disk, one folder up.
bool is_card_device(const std::string& block_class_folder, const std::string& name) {
  // The name becomes part of a path below, and ".." could lead that path out of the class folder.
  if (name.empty() || name.find("..") != std::string::npos) return false;
  std::string folder = block_class_folder + "/" + name;
  // Entries of the class folder are links into the device tree. Only the resolved path, such as
  // .../block/sdb/sdb1, has the disk as its parent folder.
  if (const std::string resolved = real_path(folder); !resolved.empty()) folder = resolved;
  if (exists(folder + "/partition")) folder = folder.substr(0, folder.rfind('/'));
  if (first_word(read_small_file(folder + "/removable")) == "1") return true;
  return first_word(read_small_file(folder + "/device/type")) == "SD";
}

std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the end of the line leave an empty run here, which is no field.
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

}  // namespace

std::string unescape_mount_field(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    const auto octal = [&](size_t at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
    if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      const int code = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
      // "\040" is 0 * 64 + 4 * 8 + 0 = 32, a blank. "\400" would be 256, which no byte holds, so
      // it stays as written, and so does "\000".
      if (code <= 0xFF && code != 0) {
        out.push_back(static_cast<char>(code));
        i += 3;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

std::vector<std::string> removable_mounts(std::string_view mount_table, const std::string& block_class_folder) {
  std::vector<std::string> mounts;
  while (!mount_table.empty()) {
    const size_t end = mount_table.find('\n');
    const std::string_view line = mount_table.substr(0, end);
    mount_table = end == std::string_view::npos ? std::string_view() : mount_table.substr(end + 1);
    const std::vector<std::string_view> fields = fields_of(line);
    if (fields.size() < 2) continue;
    const std::string device = unescape_mount_field(fields[0]);
    const std::string folder = unescape_mount_field(fields[1]);
    // Mounts such as proc or tmpfs name no device file and have no entry in the class folder.
    if (device.rfind("/dev/", 0) != 0 || folder.empty() || folder[0] != '/') continue;
    if (is_card_device(block_class_folder, device_name(device))) mounts.push_back(folder);
  }
  return mounts;
}

std::vector<std::u16string> storage_cards() {
  std::vector<std::u16string> cards;
  if (const char* chosen = std::getenv("SONALIN_STORAGE_CARDS")) {
    std::string_view rest(chosen);
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      const std::string_view folder = rest.substr(0, colon);
      // Empty parts are passed over: "/a::/b" gives two folders.
      if (!folder.empty()) cards.push_back(from_file_name(folder));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return cards;
  }
  for (const std::string& folder : removable_mounts(read_small_file("/proc/self/mounts"), "/sys/class/block"))
    cards.push_back(from_file_name(folder));
  return cards;
}

}  // namespace platform
