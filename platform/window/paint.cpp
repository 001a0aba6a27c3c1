#include "platform/window/paint.h"

#include <algorithm>
#include <utility>

#include "platform/window/message_numbers.h"
#include "platform/window/message_queue.h"
#include "platform/window/window_system.h"

namespace platform {

using namespace detail;

namespace {

Rect unite(const Rect& a, const Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

bool covers(const Rect& outer, const Rect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// A parent paints over its children's place on the shared surface; the
// children under the painted part paint again after it (parents come
// first), so they stay on top as if the parent had been clipped around them.
void invalidate_children_under(State& s, const WindowRecord& parent, const Rect& painted) {
  if (painted.empty()) return;
  for (auto& [id, child] : s.windows) {
    if (child.parent != parent.handle || child.destroying || !(child.style & WS_VISIBLE)) continue;
    const Rect under = intersect_rects(child.rect, painted);
    if (under.empty()) continue;
    const Rect local{under.left - child.rect.left, under.top - child.rect.top, under.right - child.rect.left,
                     under.bottom - child.rect.top};
    child.invalid = unite(child.invalid, local);
    wake_thread(s, child.thread);
  }
}

}  // namespace

bool invalidate_rect(Window window, const Rect* rect) {
  return with_window(window, false, [&](State& s, WindowRecord& r) {
    const Rect client{0, 0, r.rect.width(), r.rect.height()};
    // Nothing to draw in a hidden window; it is wholly invalidated when shown.
    if (!(r.style & WS_VISIBLE)) return true;
    const Rect added = intersect_rects(client, rect ? *rect : client);
    if (added.empty()) return true;
    r.invalid = unite(r.invalid, added);
    wake_thread(s, r.thread);
    return true;
  });
}

bool validate_rect(Window window, const Rect* rect) {
  return with_window_even_destroying(window, false, [&](WindowRecord& r) {
    if (!rect || covers(*rect, r.invalid)) r.invalid = Rect{};
    return true;
  });
}

Rect get_update_rect(Window window) {
  return with_window(window, Rect{}, [](const WindowRecord& r) { return r.invalid; });
}

PaintInfo begin_paint(Window window) {
  return with_window_even_destroying(window, PaintInfo{}, [](State& s, WindowRecord& r) {
    const PaintInfo info{std::exchange(r.invalid, Rect{})};
    invalidate_children_under(s, r, info.paint);
    return info;
  });
}

void end_paint(Window, const PaintInfo&) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  ++s.screen_generation;
}

void update_window(Window window) {
  const bool invalid = with_window(
      window, false, [](State& s, const WindowRecord& r) { return !r.invalid.empty() && visible_chain(s, r); });
  if (invalid) send_message(window, WM_PAINT, 0, 0);
}

}  // namespace platform
