#pragma once

#include <memory>

#include "platform/gfx/bitmap.h"
#include "platform/window/types.h"

// Where windows paint. Each top-level window owns a surface, a bitmap of its
// own size; its children paint into the same surface at their offset, each
// held to its own client area as cut by its parents'. Composing the surfaces
// of the visible top-level windows, back to front at their screen
// positions, gives the screen.
//
// A surface is drawn and read on the thread that owns its window.
namespace platform {

// The surface of the top-level window that `window` belongs to, made blank
// on first use at the window's size, and made again at a new size when the
// window has been resized, keeping the pixels that still fit. Null when the
// window does not exist.
std::shared_ptr<Bitmap> window_surface(Window window);

struct PaintTarget {
  std::shared_ptr<Bitmap> surface;  // null when the window does not exist
  Point origin;                     // the window's client (0, 0) on the surface
  Rect visible;                     // what the window may paint, in surface coordinates
};
PaintTarget paint_target(Window window);

// A number that moves whenever what the screen shows may have changed: a
// paint ended, a top-level window was created, moved, shown, hidden, raised
// or destroyed, or someone said so with screen_changed (drawing outside a
// paint, an overlay of the display).
uint64_t screen_generation();
void screen_changed();

}  // namespace platform
