#pragma once

#include <string>

namespace platform {

// Shortcuts are freedesktop desktop entries. A shortcut path ending in
// ".lnk" is kept with ".desktop" in its place; any other path as it is.
std::u16string shortcut_file(const std::u16string& path);

// Writes an application entry at the shortcut's file, named after the file,
// that runs the command line `target` (a program and its arguments, quoted
// as on a command line). The folder is made when missing; an old entry is
// replaced in one step. False when it could not be written.
bool create_shortcut(const std::u16string& path, const std::u16string& target);

// Removes the shortcut's file; true when none is left, so an absent one is
// no error.
bool remove_shortcut(const std::u16string& path);

// The text of the desktop entry create_shortcut writes.
std::string desktop_entry(const std::u16string& name, const std::u16string& target);

}  // namespace platform
