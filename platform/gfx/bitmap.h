#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/colour.h"

namespace platform {

struct Size {
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// A 32-bit picture in memory, rows from the top, each pixel the bytes blue,
// green, red, alpha. The screen is 32-bit as well, so every bitmap is also
// one "compatible with the screen". Drawing writes colours with alpha 0;
// only copies and decoded pictures carry other alpha bytes.
//
// Bitmaps are big, so they move but are not copied by accident.
class Bitmap {
 public:
  static constexpr int32_t max_side = 16384;
  static constexpr int32_t bits_per_pixel = 32;
  static constexpr int32_t planes = 1;

  Bitmap() = default;
  // A blank bitmap (every byte 0). A negative side, or one above max_side,
  // makes the empty 0 x 0 bitmap instead.
  Bitmap(int32_t width, int32_t height);
  Bitmap(Bitmap&&) noexcept = default;
  Bitmap& operator=(Bitmap&&) noexcept = default;
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  Bitmap copy() const;
  // Makes this the blank bitmap of that size (empty for a size the
  // constructor refuses), in the memory it holds when that is enough, so
  // that a scratch bitmap drawn over and over allocates only to grow.
  void reset(int32_t width, int32_t height);

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  Size size() const { return {width_, height_}; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  // Rows are width() pixels long with nothing between them.
  Pixel* row(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); }
  const Pixel* row(int32_t y) const {
    return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
  }
  Pixel pixel(int32_t x, int32_t y) const { return row(y)[x]; }
  void set_pixel(int32_t x, int32_t y, Pixel p) { row(y)[x] = p; }
  std::span<Pixel> pixels() { return pixels_; }
  std::span<const Pixel> pixels() const { return pixels_; }

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<Pixel> pixels_;
};

}  // namespace platform
