/*
 * Creates or removes the login shortcut, with the program path quoted against spaces; an empty
 * shortcut path changes nothing.
 */
#include "recorder/core/autostart.h"

#include "base/paths.h"
#include "platform/shell/shortcut.h"

void apply_autostart(bool on) {
  const std::u16string shortcut = os::expand_path(u"%startup%/Sonalin Auto.lnk");
  if (shortcut.empty()) return;
  if (on)
    platform::create_shortcut(shortcut, u"\"" + os::expand_path(u"%app_full_name%") + u"\" auto");
  else
    platform::remove_shortcut(shortcut);
}
