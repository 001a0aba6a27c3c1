#pragma once

#include <initializer_list>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/device_context.h"

namespace platform::testing_support {

// A bitmap of the given pixels, row by row.
inline Bitmap bitmap_of(int32_t width, int32_t height, std::initializer_list<Pixel> pixels) {
  Bitmap b(width, height);
  auto it = pixels.begin();
  for (Pixel& p : b.pixels()) p = it == pixels.end() ? 0 : *it++;
  return b;
}

inline std::vector<Pixel> pixels_of(const Bitmap& b) { return {b.pixels().begin(), b.pixels().end()}; }

inline Bitmap filled(int32_t width, int32_t height, Pixel p) {
  Bitmap b(width, height);
  for (Pixel& q : b.pixels()) q = p;
  return b;
}

// A context with the bitmap selected for as long as it lives.
struct BitmapContext {
  explicit BitmapContext(Bitmap& b) { dc.select_bitmap(&b); }
  DeviceContext dc;
};

// The smallest rectangle holding every pixel that differs from `background`.
inline Rect changed_area(const Bitmap& b, Pixel background) {
  Rect r{b.width(), b.height(), 0, 0};
  for (int32_t y = 0; y < b.height(); ++y)
    for (int32_t x = 0; x < b.width(); ++x)
      if (b.pixel(x, y) != background) {
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1);
        r.bottom = std::max(r.bottom, y + 1);
      }
  return r.empty() ? Rect{} : r;
}

}  // namespace platform::testing_support
