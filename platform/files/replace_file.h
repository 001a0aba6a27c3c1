#pragma once

#include <string>
#include <sys/types.h>

namespace platform {

// Puts the text in place of the file's contents in one step: it is written
// to a fresh file beside it, flushed to the disk and renamed over the old
// one, so a reader, or a crash, sees either the old file or the whole new
// one. A new file gets the mode. False, with the old file untouched, when
// any step fails.
bool replace_file(const std::string& path, const std::string& text, mode_t mode);

}  // namespace platform
