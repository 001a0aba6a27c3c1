/*
 * Tells whether a skin's letters admit the device's class, and how much of the screen forms get
 * once the top bar is taken off.
 */
#include "ui/work_area.h"

#include "platform/shell/device.h"
#include "ui/device_class.h"

namespace rirezar {
namespace {

// The height of the top bar, which the work area starts below.
int32_t top_bar_height(int32_t screen_width) {
  if (is_smartphone_class()) {
    switch (screen_width) {
      case 176: return 20;
      case 240: return 27;
      case 352: return 40;
      case 480: return 54;
      // At other widths no bar is subtracted, so forms get the full height.
      default: return 0;
    }
  }
  return screen_width < 480 ? 26 : 52;
}

}  // namespace

bool devices_allow(std::u16string_view letters) {
  if (letters.empty()) return true;
  return letters.find(is_smartphone_class() ? u'S' : u'P') != std::u16string_view::npos;
}

platform::Size work_area_size(bool full_screen) {
  const int32_t width = platform::screen_caps(platform::HORZRES), height = platform::screen_caps(platform::VERTRES);
  // On a 240 by 320 screen outside the smartphone class the bar takes 26, leaving 240 by 294.
  const int32_t top = full_screen ? 0 : top_bar_height(width);
  return platform::Size{width, height - top};
}

}  // namespace rirezar
