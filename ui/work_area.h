#pragma once

#include <string_view>

#include "platform/gfx/bitmap.h"

namespace rirezar {

// Whether a skin's device letters admit this device: "P" admits Pocket PC
// devices, "S" Smartphone devices, no letters at all admit both.
bool devices_allow(std::u16string_view letters);

// The part of the screen below the top bar that forms are laid out in,
// from the device's screen size: the screen itself when the form is full
// screen.
platform::Size work_area_size(bool full_screen);

}  // namespace rirezar
