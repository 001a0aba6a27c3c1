#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

// A window is named by a small number that is never reused in the life of the
// process, so a handle kept after its window is gone (a message posted late,
// a pointer into a destroyed form) finds nothing instead of a stranger.
struct Window {
  uint32_t id = 0;

  explicit operator bool() const { return id != 0; }
  friend bool operator==(Window, Window) = default;
};

// Numbers a thread for the message system: 0 is no thread; each thread that
// asks gets the next number, never reused.
using ThreadId = uint32_t;

using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

// One message as the queue hands it out.
struct Message {
  Window window;  // none for a thread message
  uint32_t message = 0;
  WParam wparam = 0;
  LParam lparam = 0;
  uint32_t time = 0;  // tick count when it was posted or generated
  // A key-down from the keyboard: the character the key types, which
  // translate_message turns into WM_CHAR; 0 when it types none.
  char16_t character = 0;
};

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Right and bottom are outside the rectangle.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The part two rectangles share; the empty rectangle when they do not
// overlap.
inline Rect intersect_rects(const Rect& a, const Rect& b) {
  const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  return r.empty() ? Rect{} : r;
}
inline Rect offset_rect(const Rect& r, Point by) {
  return Rect{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y};
}

// The procedure that handles the messages of a window. Replacing it and
// calling the previous one is how a window is specialised after creation.
using WindowProcedure = LResult (*)(Window window, uint32_t message, WParam wparam, LParam lparam);

// The payload of WM_COPYDATA: a number and a block of bytes. The bytes stay
// valid only while the message is being handled, which is why it is sent,
// never posted.
struct CopyData {
  uintptr_t data = 0;
  uint32_t size = 0;
  const void* bytes = nullptr;
};

inline LParam make_lparam(int32_t low, int32_t high) {
  return static_cast<LParam>(static_cast<uint32_t>((static_cast<uint32_t>(low) & 0xFFFFu) |
                                                   (static_cast<uint32_t>(high) << 16)));
}
inline int16_t low_word(uintptr_t value) { return static_cast<int16_t>(value & 0xFFFFu); }
inline int16_t high_word(uintptr_t value) { return static_cast<int16_t>((value >> 16) & 0xFFFFu); }

}  // namespace platform

template <>
struct std::hash<platform::Window> {
  size_t operator()(platform::Window w) const noexcept { return std::hash<uint32_t>()(w.id); }
};
