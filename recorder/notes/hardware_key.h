#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/icon.h"

namespace os {

// One hardware button as the shell keeps it in the registry, with the
// user's choice of whether it records. The buttons screen lists these,
// lets at most one be chosen and applies the choice.
struct HardwareKey {
  std::u16string key_path;       // the button's registry key
  std::u16string name;           // "Name"
  std::u16string command;        // the default value: what the button runs
  std::u16string reset_command;  // "ResetCmd": what it ran before the recorder took it, or after
  std::u16string recorder_command;
  std::shared_ptr<const platform::Icon> icon;  // none when the button has no usable "Icon"
  bool assigned = false;
};

// What a button given to the recorder runs: the commands launcher, quoted,
// with the word "record".
std::u16string recorder_button_command();

// True when two command lines name the same, as paths compare without
// regard to case.
bool same_command(const std::u16string& a, const std::u16string& b);

// Every button below the shell's key, sorted by name without regard to case
// (equal names keep the registry's order); a button is assigned when it
// runs the recorder command already.
std::vector<HardwareKey> read_hardware_keys();

// The user's click on a row: it changes its mark, and every other row loses
// its own, so at most one button is assigned.
void toggle_hardware_key(std::vector<HardwareKey>& keys, size_t index);

// Writes the choice: a newly assigned button keeps its command in
// "ResetCmd" and runs the recorder; a released one gets that command back
// and keeps the recorder's in "ResetCmd". Buttons whose state did not
// change are not written. On a desktop that binds keys the button's key is
// bound to the launcher, or released, as well.
void apply_hardware_keys(const std::vector<HardwareKey>& keys);

}  // namespace os
