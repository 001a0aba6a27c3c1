/*
 * Holds where drawing lands and how far it may reach. A context draws either on a window's surface
 * or on a selected bitmap, and target picks between them. The limit and the clip are kept in
 * bitmap coordinates, with origin_ translating from the caller's; readable cuts the bitmap by the
 * limit, and drawable cuts that by the clip.
 */
#include "platform/gfx/device_context.h"

#include <utility>

#include "platform/gfx/font.h"
#include "platform/window/surface.h"

namespace platform {

DeviceContext::DeviceContext(Window window) {
  PaintTarget target = paint_target(window);
  surface_ = std::move(target.surface);
  origin_ = target.origin;
  limit_ = target.visible;
}

DeviceContext::DeviceContext(Window window, const Rect& limit) : DeviceContext(window) {
  // The delegated constructor has set limit_ and origin_ by now, so the dereference and the offset
  // are valid.
  limit_ = intersect_rects(*limit_, offset_rect(limit, origin_));
}

Bitmap* DeviceContext::select_bitmap(Bitmap* bitmap) {
  // limit_ marks a window context even when it got no surface.
  if (surface_ || limit_) return nullptr;
  return std::exchange(bitmap_, bitmap);
}

const Font* DeviceContext::select_font(const Font* font) { return std::exchange(font_, font); }

const Font* DeviceContext::font() const { return font_ ? font_ : default_font(); }

Colour DeviceContext::set_text_colour(Colour colour) { return std::exchange(text_colour_, colour); }

Colour DeviceContext::set_background_colour(Colour colour) { return std::exchange(background_colour_, colour); }

BackgroundMode DeviceContext::set_background_mode(BackgroundMode mode) { return std::exchange(background_mode_, mode); }

void DeviceContext::intersect_clip(const Rect& rect) {
  const Rect device = offset_rect(rect, origin_);
  // An empty clip is stored as a value, because an unset one means no clipping.
  clip_ = clip_ ? intersect_rects(*clip_, device) : (device.empty() ? Rect{} : device);
}

Bitmap* DeviceContext::target() const { return surface_ ? surface_.get() : bitmap_; }

Rect DeviceContext::readable() const {
  const Bitmap* bitmap = target();
  if (!bitmap) return {};
  const Rect whole{0, 0, bitmap->width(), bitmap->height()};
  return limit_ ? intersect_rects(whole, *limit_) : whole;
}

Rect DeviceContext::drawable() const {
  const Rect r = readable();
  return clip_ ? intersect_rects(r, *clip_) : r;
}

Rect DeviceContext::clip_box() const {
  const Rect r = drawable();
  return r.empty() ? Rect{} : offset_rect(r, Point{-origin_.x, -origin_.y});
}

}  // namespace platform
