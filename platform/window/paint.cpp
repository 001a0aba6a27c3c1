#include "platform/window/paint.h"

#include <algorithm>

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
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  WindowRecord* record = find_window(s, window);
  if (!record) return false;
  const Rect client{0, 0, record->rect.width(), record->rect.height()};
  // Nothing to draw in a hidden window; it is wholly invalidated when shown.
  if (!(record->style & WS_VISIBLE)) return true;
  const Rect added = intersect_rects(client, rect ? *rect : client);
  if (added.empty()) return true;
  record->invalid = unite(record->invalid, added);
  wake_thread(s, record->thread);
  return true;
}

bool validate_rect(Window window, const Rect* rect) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  WindowRecord* record = find_window_even_destroying(s, window);
  if (!record) return false;
  if (!rect || covers(*rect, record->invalid)) record->invalid = Rect{};
  return true;
}

Rect get_update_rect(Window window) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  const WindowRecord* record = find_window(s, window);
  return record ? record->invalid : Rect{};
}

PaintInfo begin_paint(Window window) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  WindowRecord* record = find_window_even_destroying(s, window);
  if (!record) return {};
  PaintInfo info{record->invalid};
  record->invalid = Rect{};
  invalidate_children_under(s, *record, info.paint);
  return info;
}

void end_paint(Window, const PaintInfo&) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  ++s.screen_generation;
}

void update_window(Window window) {
  bool invalid = false;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    const WindowRecord* record = find_window(s, window);
    invalid = record && !record->invalid.empty() && visible_chain(s, *record);
  }
  if (invalid) send_message(window, WM_PAINT, 0, 0);
}

}  // namespace platform
