/*
 * Keeps the one device description the process shares and answers capability queries from it. It
 * is built from the environment at the first access, whichever function makes it, and is read and
 * written under one lock. Readers get a copy, which later changes do not touch.
 */
#include "platform/shell/device.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace platform {
namespace {

int density_for(int width, int height) { return std::min(width, height) >= 480 ? 192 : 96; }

DeviceDescription from_environment() {
  DeviceDescription d;
  if (const char* kind = std::getenv("SONALIN_DEVICE"); kind && std::string(kind) == "SmartPhone")
    d.platform_type = u"SmartPhone";
  if (const char* size = std::getenv("SONALIN_SCREEN")) {
    int width = 0, height = 0;
    // Takes a character left over after the size: "480x640" reads two values and is accepted,
    // "480x640a" reads three and is not.
    char end = 0;
    // A size that does not read, or no screen at all, leaves the default.
    if (std::sscanf(size, "%dx%d%c", &width, &height, &end) == 2 && width > 0 && height > 0 && width <= 8192 &&
        height <= 8192) {
      d.screen_width = width;
      d.screen_height = height;
    }
  }
  d.density = density_for(d.screen_width, d.screen_height);
  return d;
}

std::mutex g_lock;

// Call with g_lock held: the reference leads to the shared object itself.
DeviceDescription& current() {
  static DeviceDescription d = from_environment();
  return d;
}

}  // namespace

DeviceDescription device() {
  std::lock_guard<std::mutex> lock(g_lock);
  return current();
}

void set_device(const DeviceDescription& description) {
  std::lock_guard<std::mutex> lock(g_lock);
  // The density is taken as given here, while set_screen_size works it out anew.
  current() = description;
}

void set_screen_size(int width, int height) {
  std::lock_guard<std::mutex> lock(g_lock);
  DeviceDescription& d = current();
  d.screen_width = width;
  d.screen_height = height;
  d.density = density_for(width, height);
}

int screen_caps(int index) {
  const DeviceDescription d = device();
  switch (index) {
    case HORZRES: return d.screen_width;
    case VERTRES: return d.screen_height;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return d.density;
    default: return 0;
  }
}

}  // namespace platform
