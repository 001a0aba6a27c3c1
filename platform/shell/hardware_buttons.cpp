/*
 * Lists the buttons on offer and seeds the registry with a key for each. Seeding is all or
 * nothing: a single subkey already present stops it, even if that subkey belongs to none of these
 * buttons.
 */
#include "platform/shell/hardware_buttons.h"

#include <string_view>

#include "platform/registry/registry_store.h"

namespace platform {

std::vector<HardwareButton> hardware_buttons() {
  return {{u"XF86AudioRecord", u"Record key"}, {u"<Super><Alt>r", u"Super+Alt+R"}};
}

void provide_button_keys() {
  namespace reg = registry;
  // The path without its root name and separator.
  const std::u16string_view keys = std::u16string_view(kButtonKeysPath).substr(std::u16string_view(u"HKEY_LOCAL_MACHINE\\").size());
  if (!reg::subkeys(reg::Root::local_machine, keys).empty()) return;
  for (const HardwareButton& button : hardware_buttons()) {
    // The desktop's key name becomes the last part of the path unchanged, as in
    // "SOFTWARE\Microsoft\Shell\Keys\XF86AudioRecord".
    const std::u16string key = std::u16string(keys) + u"\\" + button.key;
    reg::set_value(reg::Root::local_machine, key, u"Name", reg::Value::of_text(button.name));
    reg::set_value(reg::Root::local_machine, key, u"", reg::Value::of_text(u""));
  }
}

}  // namespace platform
