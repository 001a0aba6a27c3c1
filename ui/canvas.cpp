/*
 * Fills rectangles on a device context and keeps a stack of clips, each already cut to the one
 * below it, so the top alone is the whole clip in force.
 */
#include "ui/canvas.h"

#include <algorithm>

#include "platform/gfx/raster.h"

namespace rirezar {

CanvasImpl::CanvasImpl(platform::DeviceContext& context, Point position, Size size) : dc(&context) {
  clips.push_back(Rect{position.x, position.y, position.x + size.width, position.y + size.height});
  apply_clip();
}

void CanvasImpl::fill_rect(Point position, Size size, Colour colour) {
  platform::fill_rect(*dc, Rect{position.x, position.y, position.x + size.width, position.y + size.height},
                      colour & 0xFFFFFFu);
}

// On a clip from 0 to 100, pushing 30 wide at 90 keeps 90 to 100.
void CanvasImpl::push_clip(Point position, Size size) {
  const Rect& top = clips.back();
  Rect r{std::max(top.left, position.x), std::max(top.top, position.y), std::min(top.right, position.x + size.width),
         std::min(top.bottom, position.y + size.height)};
  // An empty clip shrinks to its top-left corner, so that whatever is pushed
  // inside it stays empty too.
  if (r.right <= r.left || r.bottom <= r.top) {
    r.right = r.left;
    r.bottom = r.top;
  }
  clips.push_back(r);
  apply_clip();
}

void CanvasImpl::pop_clip() {
  // The first entry stays, so clips.back() remains valid even after one pop too many.
  if (clips.size() > 1) clips.pop_back();
  apply_clip();
}

void CanvasImpl::apply_clip() {
  // Intersecting can only narrow, so without clearing first a pop could not widen the clip again.
  dc->clear_clip();
  dc->intersect_clip(clips.back());
}

}  // namespace rirezar
