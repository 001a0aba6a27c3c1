#pragma once

#include <memory>
#include <string>

#include "platform/display/display_backend.h"

namespace platform {

// The desktop window that shows the device screen, on SDL2 (X11, Wayland or
// KMSDRM). It runs on a thread of its own, which owns everything of SDL's
// video: it shows each presented screen, scaled by a whole factor when the
// desktop is large enough, and turns the desktop's input into the device's
// (platform/display/device_input.h): mouse and touch as the pointer, keys
// as virtual keys, typed text as characters, the close button as a request
// to close the foreground window. On a desktop smaller than the device
// screen (a phone), or with SONALIN_SCREEN=full, the window takes the whole
// display and the device screen takes its size.
struct SdlDisplayStart {
  std::unique_ptr<DisplayBackend> backend;  // null when it could not start
  int screen_width = 0;
  int screen_height = 0;
  std::string error;
};
SdlDisplayStart start_sdl_display(int width, int height);

// The virtual key of an SDL key (SDL_Keycode); 0 for keys the device does
// not have.
uint32_t virtual_key_of_sdl(int32_t sdl_keycode);

}  // namespace platform
