#pragma once

#include "platform/window/types.h"

namespace platform {

// The invalid part of a window is kept as the smallest rectangle that covers
// every invalidated piece, in client coordinates. A visible window with an
// invalid part gets WM_PAINT when its thread's queue holds nothing else;
// parents are painted before their children, top-level windows in creation
// order.

// Adds a rectangle (or, with nullptr, the whole client area) to the invalid
// part. False when the window does not exist.
bool invalidate_rect(Window window, const Rect* rect);
// Removes the rectangle (nullptr: everything). A part that leaves an
// invalid remainder keeps the covering rectangle, so nothing is lost.
bool validate_rect(Window window, const Rect* rect);
// The covering rectangle; empty when nothing is invalid.
Rect get_update_rect(Window window);

struct PaintInfo {
  Rect paint;  // what is to be drawn, in client coordinates
};
// Hands out the invalid part and validates the window. The visible children
// under that part become invalid there, to be painted after it.
PaintInfo begin_paint(Window window);
void end_paint(Window window, const PaintInfo& info);

// Sends WM_PAINT at once when the window has an invalid part.
void update_window(Window window);

}  // namespace platform
