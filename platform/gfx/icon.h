#pragma once

#include "platform/gfx/bitmap.h"
#include "platform/gfx/device_context.h"

namespace platform {

// An icon: a picture whose alpha bytes say how much of each pixel covers
// what lies below it (0 nothing, 255 all), as a decoded PNG has them.
struct Icon {
  Bitmap image;
};

// Draws the icon with its top-left corner at `at`, at its own size or
// stretched (nearest pixel) to `size` when that is not 0 x 0, within the
// clip.
void draw_icon(DeviceContext& dc, Point at, const Icon& icon, Size size = {});

}  // namespace platform
