/*
 * Looks up what a path names and creates missing folders, both after macro expansion and
 * conversion to a native name. Failure is told only by the result: a FileInfo with exists false,
 * or false.
 */
#include "base/file_info.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "base/paths.h"
#include "platform/text/file_names.h"

namespace os {
namespace {

int64_t nanoseconds(const struct statx_timestamp& t) { return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; }

bool is_folder(const std::string& native) {
  struct stat st;
  return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

FileInfo file_info(const std::u16string& path) {
  FileInfo info;
  const std::string native = platform::to_file_name(expand_path(path));
  if (native.empty()) return info;
  struct statx st;
  if (::statx(AT_FDCWD, native.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return info;
  info.exists = true;
  info.is_folder = S_ISDIR(st.stx_mode);
  info.size = st.stx_size;
  info.write_time = nanoseconds(st.stx_mtime);
  // The mask says whether the file system answered for the birth time; a
  // zero there would otherwise date every note to 1970.
  info.birth_time = (st.stx_mask & STATX_BTIME) ? nanoseconds(st.stx_btime) : info.write_time;
  return info;
}

bool create_folders(const std::u16string& path) {
  const std::string native = platform::to_file_name(expand_path_no_separator(path));
  if (native.empty()) return false;
  // Makes each prefix in turn: "/a/b" gives "/a", then, with slash at npos, the whole path.
  // Starting at 1 keeps a leading slash from yielding an empty name.
  for (size_t slash = native.find('/', 1);; slash = native.find('/', slash + 1)) {
    const std::string step = native.substr(0, slash);
    // An existing name is passed over even if it is a file; the next mkdir or the final is_folder
    // then fails.
    if (::mkdir(step.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  return is_folder(native);
}

}  // namespace os
