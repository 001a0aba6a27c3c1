#pragma once

#include <string>
#include <vector>

namespace platform {

// On Linux no shell reads the handheld's button registry, so a button given
// to a program is also bound where the desktop lets a program bind keys: on
// GNOME (XDG_CURRENT_DESKTOP names it) as a custom keyboard shortcut of its
// settings daemon, written with the gsettings tool found on PATH. Other
// desktops bind nothing; their users bind a shortcut by hand.
//
// A key is named as the desktop names it (a GTK accelerator such as
// "XF86AudioRecord" or "<Super><Alt>r"). Each key has one shortcut of ours;
// the user's other shortcuts stay as they are.

// True when bindings are made on this desktop.
bool desktop_binds_keys();

// Makes the key run the program with its arguments, titled `name` in the
// desktop's settings. False when the desktop binds nothing or gsettings
// failed.
bool bind_desktop_key(const std::u16string& key, const std::u16string& name,
                      const std::vector<std::u16string>& command);

// Removes our shortcut of the key, if there is one. False when the desktop
// binds nothing or gsettings failed.
bool unbind_desktop_key(const std::u16string& key);

// The command text the settings daemon runs, quoted as it splits it: each
// word in single quotes.
std::string desktop_command_text(const std::vector<std::u16string>& command);

}  // namespace platform
