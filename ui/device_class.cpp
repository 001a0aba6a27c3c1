#include "ui/device_class.h"

#include <optional>
#include <string>

#include "base/log.h"
#include "platform/shell/device.h"
#include "platform/shell/shell_chrome.h"

namespace rirezar {
namespace {

// Asked and answered on the user-interface thread only.
std::optional<bool> g_smartphone;
std::optional<bool> g_newer_shell;

// The platform's name for its kind, as the settings query answers it into
// a buffer of 200 characters.
std::u16string platform_text() {
  std::u16string text = platform::platform_type();
  if (text.size() > 199) text.resize(199);
  return text;
}

std::u16string lower_ascii(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

}  // namespace

bool is_smartphone_class() {
  if (!g_smartphone) {
    const std::u16string text = platform_text();
    g_smartphone = lower_ascii(text) == u"smartphone";
    os::get_log() << u"static_capability_is_smartphone=" << text << u"\n";
  }
  return *g_smartphone;
}

bool has_newer_shell() {
  if (!g_newer_shell) g_newer_shell = is_smartphone_class() || platform::device().os_major_version > 4;
  return *g_newer_shell;
}

void forget_device_class() {
  g_smartphone.reset();
  g_newer_shell.reset();
}

}  // namespace rirezar
