/*
 * Finds the bitmap a window paints on and the part of it that the window may touch. The surface
 * hangs on the top-level window's record and is made or resized on demand under the state lock;
 * children share it at an offset worked out from screen positions. A separate counter tells when
 * the screen may have changed.
 */
#include "platform/window/surface.h"

#include <algorithm>
#include <cstring>

#include "platform/window/window_system.h"

namespace platform {

using namespace detail;

namespace {

// Copies row by row because the widths may differ: from 100x50 to 80x60 it takes 80 pixels of each
// of the 50 old rows.
std::shared_ptr<Bitmap> resize_keeping(const Bitmap& old, int32_t width, int32_t height) {
  auto surface = std::make_shared<Bitmap>(width, height);
  const int32_t w = std::min(old.width(), surface->width());
  const int32_t h = std::min(old.height(), surface->height());
  for (int32_t y = 0; y < h; ++y) std::memcpy(surface->row(y), old.row(y), static_cast<size_t>(w) * sizeof(Pixel));
  return surface;
}

// Expects the lock.
std::shared_ptr<Bitmap> locked_surface(WindowRecord& top) {
  // A resize replaces the bitmap, so a pointer handed out earlier still leads to the old one;
  // fetch the surface again after a resize.
  const int32_t width = top.rect.width(), height = top.rect.height();
  if (!top.surface)
    top.surface = std::make_shared<Bitmap>(width, height);
  else if (top.surface->size() != Size{std::max(0, width), std::max(0, height)})
    top.surface = resize_keeping(*top.surface, width, height);
  return top.surface;
}

// Where a window paints on its top-level window's surface, and the part of
// it that its parents leave visible. Expects the lock.
PaintTarget locked_paint_target(State& s, const WindowRecord& record) {
  WindowRecord* top = find_window_even_destroying(s, top_level_of(s, record.handle));
  if (!top) return {};
  PaintTarget target;
  target.surface = locked_surface(*top);
  // Walk up to the top-level window, turning each client area into surface
  // coordinates and cutting the visible part by it.
  const Point screen = screen_origin(s, record);
  const Point top_screen = screen_origin(s, *top);
  target.origin = Point{screen.x - top_screen.x, screen.y - top_screen.y};
  // A 200x100 child at screen (130, 90) under a top-level window at (100, 50) has origin (30, 40)
  // and starts with visible (30, 40, 230, 140); a 100x80 top-level window then cuts that to (30,
  // 40, 100, 80).
  target.visible = Rect{target.origin.x, target.origin.y, target.origin.x + record.rect.width(),
                        target.origin.y + record.rect.height()};
  for (const WindowRecord* r = &record; r && r->parent;) {
    r = find_window_even_destroying(s, r->parent);
    if (!r) break;
    const Point o = screen_origin(s, *r);
    const Point at{o.x - top_screen.x, o.y - top_screen.y};
    target.visible = intersect_rects(target.visible, Rect{at.x, at.y, at.x + r->rect.width(), at.y + r->rect.height()});
  }
  return target;
}

}  // namespace

std::shared_ptr<Bitmap> window_surface(Window window) {
  return with_window(window, std::shared_ptr<Bitmap>(), [&](State& s, const WindowRecord&) {
    WindowRecord* top = find_window_even_destroying(s, top_level_of(s, window));
    return top ? locked_surface(*top) : nullptr;
  });
}

PaintTarget paint_target(Window window) {
  return with_window_even_destroying(window, PaintTarget{}, locked_paint_target);
}

uint64_t screen_generation() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  return s.screen_generation;
}

void screen_changed() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  ++s.screen_generation;
}

}  // namespace platform
