#pragma once

#include "platform/gfx/bitmap.h"
#include "platform/window/types.h"

// What the device screen draws over the windows itself.
namespace platform {

// A ring of the given outer radius and thickness around a point.
void draw_ring(Bitmap& screen, Point centre, int32_t radius, int32_t thickness, Pixel colour);

// The handheld's wait mark: a ring of coloured quarters in the middle of
// the screen, shown while the wait cursor is current.
void draw_wait_mark(Bitmap& screen);

}  // namespace platform
