/*
 * Checks that the capability queries answer with the screen size last set and a density that goes
 * with it.
 */
#include "platform/shell/device.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Device, ScreenCapabilitiesFollowTheScreenSize) {
  // The device description is shared by the whole program, so it is put back at the end for other
  // tests.
  const DeviceDescription saved = device();
  struct Case {
    int width, height, density;
  };
  for (const Case& c : {Case{480, 640, 192}, Case{640, 480, 192}, Case{240, 320, 96}, Case{176, 220, 96}}) {
    set_screen_size(c.width, c.height);
    EXPECT_EQ(screen_caps(HORZRES), c.width);
    EXPECT_EQ(screen_caps(VERTRES), c.height);
    EXPECT_EQ(screen_caps(LOGPIXELSX), c.density);
    EXPECT_EQ(screen_caps(LOGPIXELSY), c.density);
  }
  EXPECT_EQ(screen_caps(BITSPIXEL), 32);
  // An unknown index answers 0.
  EXPECT_EQ(screen_caps(12345), 0);
  set_device(saved);
}

}  // namespace
}  // namespace platform
