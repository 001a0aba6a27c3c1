/*
 * Reads the device's button bindings from the registry and writes back which button runs the
 * recorder. read_hardware_keys() builds a list holding each button's command and its saved earlier
 * one; toggle_hardware_key() changes only that list. apply_hardware_keys() compares the list with
 * the commands as they were read, writes the differences and then has the desktop shortcut follow.
 */
#include "recorder/notes/hardware_key.h"

#include <algorithm>
#include <optional>

#include "base/paths.h"
#include "base/registry_path.h"
#include "base/text.h"
#include "platform/shell/command_line.h"
#include "platform/shell/desktop_keys.h"
#include "platform/shell/file_icon.h"
#include "platform/shell/hardware_buttons.h"

namespace os {
namespace {

constexpr char16_t kResetCommand[] = u"ResetCmd";
// The desktop's settings list the shortcut under this title.
constexpr char16_t kShortcutName[] = u"Sonalin record";

std::u16string read_value(const std::u16string& key, const std::u16string& name) {
  std::u16string value;
  registry_read_text(key, name, value);
  return value;
}

// A file named alone, or followed by a comma and the index of an icon in it.
std::shared_ptr<const platform::Icon> icon_of(const std::u16string& source) {
  if (source.empty()) return nullptr;
  std::optional<platform::Icon> icon;
  // The part before the last comma is tried first, then the whole text, so a file whose own name
  // contains a comma can still be found.
  if (const size_t comma = source.rfind(u','); comma != std::u16string::npos)
    icon = platform::small_file_icon(expand_path(source.substr(0, comma)));
  if (!icon) icon = platform::small_file_icon(expand_path(source));
  return icon ? std::make_shared<const platform::Icon>(std::move(*icon)) : nullptr;
}

std::u16string last_component(const std::u16string& key_path) {
  // Without a backslash find_last_of gives npos, and adding 1 wraps to 0, so the whole text is
  // returned.
  return key_path.substr(key_path.find_last_of(u'\\') + 1);
}

// The desktop follows the registry; where it binds nothing this does
// nothing.
void follow_on_desktop(const HardwareKey& key, bool runs_recorder) {
  const std::u16string desktop_key = last_component(key.key_path);
  if (runs_recorder)
    platform::bind_desktop_key(desktop_key, kShortcutName, platform::split_command_line(key.recorder_command));
  else
    platform::unbind_desktop_key(desktop_key);
}

}  // namespace

std::u16string recorder_button_command() {
  // The quotes keep a program path with blanks in it together as one argument.
  return u"\"" + expand_path(u"%app_path%/sonalin-commands") + u"\" record";
}

bool same_command(const std::u16string& a, const std::u16string& b) {
  // Both sides are expanded and lowered, so a command written with %app_path% or in other case
  // still matches.
  return expand_path_lower(a) == expand_path_lower(b);
}

std::vector<HardwareKey> read_hardware_keys() {
  platform::provide_button_keys();
  const std::u16string keys_path = platform::kButtonKeysPath;
  const std::u16string recorder = recorder_button_command();
  std::vector<HardwareKey> keys;
  for (const std::u16string& subkey : registry_list_subkeys(keys_path)) {
    HardwareKey key;
    key.key_path = keys_path + u"\\" + subkey;
    key.name = read_value(key.key_path, u"Name");
    key.command = read_value(key.key_path, u"");
    key.reset_command = read_value(key.key_path, kResetCommand);
    key.recorder_command = recorder;
    key.icon = icon_of(read_value(key.key_path, u"Icon"));
    key.assigned = same_command(key.command, recorder);
    keys.push_back(std::move(key));
  }
  // Sorted by name regardless of case; buttons of equal name keep the order in which the registry
  // listed them. The index given to toggle_hardware_key() counts in this order.
  std::stable_sort(keys.begin(), keys.end(), [](const HardwareKey& a, const HardwareKey& b) {
    return lower_case(a.name) < lower_case(b.name);
  });
  return keys;
}

// Leaves at most one button assigned: toggling a free one takes the recorder from the others,
// toggling the assigned one leaves none. An index past the end changes nothing.
void toggle_hardware_key(std::vector<HardwareKey>& keys, size_t index) {
  if (index >= keys.size()) return;
  for (size_t i = 0; i < keys.size(); ++i)
    if (i != index) keys[i].assigned = false;
  keys[index].assigned = !keys[index].assigned;
}

void apply_hardware_keys(const std::vector<HardwareKey>& keys) {
  for (const HardwareKey& key : keys) {
    if (key.key_path.empty()) continue;
    const bool runs_recorder = same_command(key.command, key.recorder_command);
    // Only a changed button is written; otherwise the saved command would be replaced for no
    // reason.
    if (key.assigned == runs_recorder) continue;
    // The command in force is kept first; without it, the button's own
    // command could never be put back.
    if (!registry_write_text(key.key_path, kResetCommand, key.command)) continue;
    // When a button is released, the registry's ResetCmd has just been overwritten with the
    // recorder's command, so the earlier command must come from the list.
    const std::u16string& next = key.assigned ? key.recorder_command : key.reset_command;
    if (registry_write_text(key.key_path, u"", next)) follow_on_desktop(key, key.assigned);
  }
}

}  // namespace os
