#pragma once

#include <string>

namespace platform {

// What kind of device the program runs as, and its screen. Read once from
// the environment: SONALIN_DEVICE ("PocketPC", the default, or
// "SmartPhone") and SONALIN_SCREEN ("<width>x<height>", default 480x640).
// The display may change the screen size when it starts (full screen on a
// phone); tests set everything directly.
struct DeviceDescription {
  std::u16string platform_type = u"PocketPC";
  int screen_width = 480;
  int screen_height = 640;
  // Pixels per inch: 192 when the shorter side has 480 pixels or more (a
  // VGA handheld), else 96.
  int density = 192;
  int os_major_version = 5;
};

DeviceDescription device();
void set_device(const DeviceDescription& description);
void set_screen_size(int width, int height);

// Device capabilities of the screen, at the indices the handheld's drawing
// interface uses.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
// 0 for an index it does not know.
int screen_caps(int index);

}  // namespace platform
