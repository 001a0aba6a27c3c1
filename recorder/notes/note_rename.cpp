#include "base/file_info.h"
#include "base/paths.h"
#include "platform/files/move_file.h"
#include "platform/shell/cursor.h"
#include "recorder/notes/note_operations.h"

namespace os {
namespace {

constexpr char16_t kCaption[] = u"Rename";
// A name holding one of these could not name a file on the handheld, or
// would reach into another folder.
constexpr char16_t kForbidden[] = u"*+/:<>?\\";
// Measured as below, a path of this many characters is too long.
constexpr size_t kTooLong = 255;

std::u16string quoted(const std::u16string& name) { return u"\n\"" + name + u"\""; }

// The parts of a note's path: its folder with the trailing separator, and
// its extension without the dot (empty when it has none).
struct PathParts {
  std::u16string folder;
  std::u16string name;
  std::u16string extension;
};

PathParts parts_of(const std::u16string& path) {
  const size_t slash = path.find_last_of(u'/');
  PathParts parts;
  parts.folder = slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
  parts.name = path.substr(parts.folder.size());
  const size_t dot = parts.name.find_last_of(u'.');
  if (dot != std::u16string::npos) parts.extension = parts.name.substr(dot + 1);
  return parts;
}

// The name without its own last extension: a typed ".txt" goes, the
// note's extension is put back after.
std::u16string without_extension(const std::u16string& name) { return name.substr(0, name.find_last_of(u'.')); }

}  // namespace

void NoteOperations::rename(size_t row, const std::u16string& new_name, bool accepted) {
  if (!accepted || row >= list_.row_count()) return;
  const std::u16string old_path = list_.row_note(row).path;
  const PathParts old = parts_of(old_path);
  // The edit shows the name without its extension; taken back unchanged it
  // renames nothing, also where the name itself holds a dot ("v1.2.mp3"),
  // which the rule below would take for a typed extension.
  if (new_name == without_extension(old.name)) return;

  // The length is measured on the folder with its separator and one more
  // before the name, as the limit has always been counted.
  if (expand_path(old.folder + u"/" + new_name + u"." + old.extension).size() >= kTooLong) {
    tell(kCaption, text(u"Too_long_name"));
    return;
  }
  const std::u16string stem = without_extension(new_name);
  // A name with nothing before its extension would make a hidden file that
  // the user can no longer tell from the others.
  if (new_name.find_first_of(kForbidden) != std::u16string::npos || stem.empty()) {
    tell(kCaption, text(u"Bad_name"));
    return;
  }
  const std::u16string target = old.folder + stem + u"." + old.extension;
  if (file_info(target).exists && expand_path_lower(target) != expand_path_lower(old_path)) {
    tell(kCaption, text(u"Sorry_file_exists") + quoted(parts_of(target).name));
    return;
  }

  bool renamed;
  {
    platform::WaitCursor wait;
    renamed = platform::move_file(expand_path(old_path), expand_path(target));
    rebuild();
  }
  if (renamed && file_info(target).exists) {
    list_.select_note(target);
    return;
  }
  tell(kCaption, text(u"Sorry_cannot_rename") + quoted(old.name));
  list_.select_note(old_path);
}

}  // namespace os
