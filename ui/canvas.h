#pragma once

#include <vector>

#include "base/nocopy.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/device_context.h"

namespace rirezar {

using platform::Colour;
using platform::Point;
using platform::Rect;
using platform::Size;

// What one paint pass draws into: a device context and a stack of clip
// rectangles, the first of which is the canvas's own rectangle. Drawing code
// narrows the clip around each child and restores it afterwards; pictures
// and text take the context itself.
struct CanvasImpl : liba::Nocopy {
  CanvasImpl(platform::DeviceContext& dc, Point position, Size size);
  virtual ~CanvasImpl() = default;

  // Fills with the colour's first three bytes (red, green, blue).
  void fill_rect(Point position, Size size, Colour colour);
  // The new clip is the part of the current one that the rectangle covers.
  void push_clip(Point position, Size size);
  // Never removes the canvas's own rectangle.
  void pop_clip();

  const Rect& clip() const { return clips.back(); }

  platform::DeviceContext* dc;  // not owned
  std::vector<Rect> clips;

 private:
  void apply_clip();
};

// The handle paint operations receive.
using Canvas = CanvasImpl*;

}  // namespace rirezar
