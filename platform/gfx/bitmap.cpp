/*
 * Allocates and blanks the pixel store of a bitmap, and makes the one deliberate copy, since the
 * copy constructor is deleted.
 */
#include "platform/gfx/bitmap.h"

#include <bit>

namespace platform {

static_assert(std::endian::native == std::endian::little,
              "pixels are kept as numbers whose bytes in memory are blue, green, red, alpha");

Bitmap::Bitmap(int32_t width, int32_t height) { reset(width, height); }

void Bitmap::reset(int32_t width, int32_t height) {
  // One bad side zeroes both, so no half-empty size reaches the allocation.
  if (width <= 0 || height <= 0 || width > max_side || height > max_side) width = height = 0;
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

Bitmap Bitmap::copy() const {
  Bitmap out;
  out.width_ = width_;
  out.height_ = height_;
  out.pixels_ = pixels_;
  return out;
}

}  // namespace platform
