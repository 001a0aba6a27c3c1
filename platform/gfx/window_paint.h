#pragma once

#include "platform/gfx/device_context.h"
#include "platform/window/paint.h"

namespace platform {

// Painting a window in answer to WM_PAINT: construction begins the painting
// (taking the invalid part and validating the window), the context draws on
// the window's surface held to that part, destruction ends the painting.
class WindowPaint {
 public:
  explicit WindowPaint(Window window) : window_(window), info_(begin_paint(window)), dc_(window, info_.paint) {}
  ~WindowPaint() { end_paint(window_, info_); }
  WindowPaint(const WindowPaint&) = delete;
  WindowPaint& operator=(const WindowPaint&) = delete;

  // The invalid part, in client coordinates.
  const Rect& paint_rect() const { return info_.paint; }
  DeviceContext& dc() { return dc_; }

 private:
  Window window_;
  PaintInfo info_;
  DeviceContext dc_;
};

}  // namespace platform
