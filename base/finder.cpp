/*
 * Searches a folder, and on request those below it, by shell patterns. find first collects a
 * folder's entries, then hands matching files to on_file and matching folders to on_folder, going
 * down into each folder right after reporting it. A false from a handler passes up through every
 * level of the recursion and ends the search. Entries keep the order in which readdir gave them.
 */
#include "base/finder.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/paths.h"
#include "platform/text/file_names.h"

namespace os {
namespace {

enum class Kind { file, folder, other };

struct Entry {
  std::string name;
  Kind kind;
};

// The type from readdir spares a further lookup; only links and entries of unknown type need one.
Kind kind_of(int folder_fd, const dirent& entry) {
  switch (entry.d_type) {
    case DT_REG: return Kind::file;
    case DT_DIR: return Kind::folder;
    case DT_LNK:
    case DT_UNKNOWN: break;
    default: return Kind::other;
  }
  struct stat own;
  // The entry itself is examined before its target, so a link to a folder can be told from a
  // folder and ends as other.
  if (::fstatat(folder_fd, entry.d_name, &own, AT_SYMLINK_NOFOLLOW) != 0) return Kind::other;
  if (S_ISDIR(own.st_mode)) return Kind::folder;
  if (S_ISREG(own.st_mode)) return Kind::file;
  if (!S_ISLNK(own.st_mode)) return Kind::other;
  struct stat target;
  if (::fstatat(folder_fd, entry.d_name, &target, 0) != 0) return Kind::other;
  return S_ISREG(target.st_mode) ? Kind::file : Kind::other;
}

// Read in one go, so that the handlers may change the folder while it is
// reported.
std::vector<Entry> read_folder(const std::string& native) {
  std::vector<Entry> entries;
  // opendir fails on an empty name, so the current folder is spelled out.
  DIR* dir = ::opendir(native.empty() ? "." : native.c_str());
  if (!dir) return entries;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back({name, kind_of(::dirfd(dir), *entry)});
  }
  ::closedir(dir);
  return entries;
}

bool matches(const std::string& pattern, const std::string& name) {
  return ::fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}

}  // namespace

bool Finder::on_file(const std::u16string&) { return true; }
bool Finder::on_folder(const std::u16string&) { return true; }

bool Finder::find(const std::u16string& folder, const std::u16string& file_pattern,
                  const std::u16string& folder_pattern, bool recursive) {
  std::u16string base = expand_path(folder);
  // A macro whose folder is unknown names nothing.
  if (!folder.empty() && base.empty()) return true;
  // Drops one trailing slash but keeps a lone "/": "/a/" reports "/a/x", and "/" reports "/x".
  if (base.size() > 1 && base.back() == u'/') base.pop_back();
  const std::u16string prefix = base.empty() || base.back() == u'/' ? base : base + u"/";
  const std::vector<Entry> entries = read_folder(platform::to_file_name(base));

  const std::string files = platform::to_file_name(file_pattern);
  for (const Entry& entry : entries)
    if (entry.kind == Kind::file && matches(files, entry.name) && !on_file(prefix + platform::from_file_name(entry.name)))
      return false;

  const std::string folders = platform::to_file_name(folder_pattern);
  for (const Entry& entry : entries) {
    // The pattern limits the descent too: a folder that does not match is neither reported nor
    // searched.
    if (entry.kind != Kind::folder || !matches(folders, entry.name)) continue;
    const std::u16string path = prefix + platform::from_file_name(entry.name);
    if (!on_folder(path)) return false;
    if (recursive && !find(path, file_pattern, folder_pattern, true)) return false;
  }
  return true;
}

}  // namespace os
