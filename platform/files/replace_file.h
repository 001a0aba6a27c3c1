#pragma once

#include <string>
#include <sys/types.h>

namespace platform {

// Puts the text in place of the file's contents in one step: it is written
// to a fresh file beside it, flushed to the disk and renamed over the old
// one, so a reader, or a crash, sees either the old file or the whole new
// one. The new file keeps the old one's mode; a file that did not exist
// gets `mode` (less the umask). A symbolic link is saved through: the file
// it names is replaced and the link stays. False, with the old file
// untouched, when any step fails or the file is read-only (no write
// permission for anyone, or none for us) or not a regular file.
bool replace_file(const std::string& path, const std::string& text, mode_t mode);

}  // namespace platform
