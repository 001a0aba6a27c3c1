#pragma once

#include <string>

namespace os {

// Turns a file name written with an optional leading path macro
// ("%app_path%/skins/default/default.skin") into a native path. Both "/" and
// "\" become the native separator "/". Only a macro at the very start counts.
// A special folder that cannot be found makes the whole path the empty text.
std::u16string expand_path(const std::u16string& path);

// The special folders are read once at start-up; a test that changes them
// through the environment calls this to read them again.
void reload_special_folders();

// expand_path without one trailing separator.
std::u16string expand_path_no_separator(const std::u16string& path);

// expand_path_no_separator in lower case, for comparing paths without regard
// to case.
std::u16string expand_path_lower(const std::u16string& path);

// The path is the folder or lies below it, both compared as
// expand_path_lower gives them, a whole path component at a time.
bool path_lies_in(const std::u16string& path, const std::u16string& folder);

}  // namespace os
