#pragma once

#include <string>
#include <vector>

namespace platform {

// The handheld's shell keeps one registry key per hardware button below
// this key, holding the command line the button runs ("" value), its
// display name ("Name") and its icon ("Icon").
inline constexpr char16_t kButtonKeysPath[] = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shell\\Keys";

// A button this platform offers: a key of the desktop (named as the desktop
// binds it, see desktop_keys.h) and what the user calls it.
struct HardwareButton {
  std::u16string key;
  std::u16string name;
};

// The keys a Linux desktop or phone has for the purpose: the Record key of
// multimedia keyboards and headsets, and a chord free on the usual desktops.
std::vector<HardwareButton> hardware_buttons();

// Writes a key for each of those buttons below the button keys when that key
// has none yet, as a handheld comes with its shell's keys; a store that
// already has button keys (the user's own included) is left as it is.
void provide_button_keys();

}  // namespace platform
