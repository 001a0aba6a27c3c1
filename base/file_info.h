#pragma once

#include <cstdint>
#include <string>

namespace os {

// What one directory lookup tells of a file or folder. Times are nanoseconds
// since 1970-01-01 UTC.
struct FileInfo {
  bool exists = false;
  bool is_folder = false;
  uint64_t size = 0;
  // Where the file system keeps no birth time, it is the last-write time.
  int64_t birth_time = 0;
  int64_t write_time = 0;
};

// Looks the path up (path macros allowed), following a symbolic link to what
// it names; `exists` false when there is nothing there.
FileInfo file_info(const std::u16string& path);

// Creates the folder together with every missing folder above it; true when
// the folder exists afterwards.
bool create_folders(const std::u16string& path);

}  // namespace os
