/*
 * Builds a complete BMP file in memory, headers first and then the pixel rows, from a bitmap's
 * pixels.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace sonalin_test {

// A 24-bit bottom-up BMP file of the bitmap's colours, as paint programs
// write them; for skins made in tests and benchmarks.
inline std::vector<uint8_t> bmp_of(const platform::Bitmap& b) {
  // Rows are padded to a multiple of four bytes: width 5 gives (120 + 31) / 32 * 4 = 16 for 15
  // bytes of colour.
  const uint32_t row = ((24u * static_cast<uint32_t>(b.width()) + 31) / 32) * 4;
  const uint32_t data = row * static_cast<uint32_t>(b.height());
  // The headers take 14 + 40 bytes; fields not set below, and the row padding, stay zero.
  std::vector<uint8_t> out(54 + data);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<uint32_t>(out.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(b.width()));
  put32(22, static_cast<uint32_t>(b.height()));
  out[26] = 1;
  out[28] = 24;
  put32(34, data);
  for (int32_t y = 0; y < b.height(); ++y)
    for (int32_t x = 0; x < b.width(); ++x) {
      // File row 0 takes the bitmap's last line.
      const platform::Pixel p = b.pixel(x, b.height() - 1 - y);
      const size_t at = 54 + static_cast<size_t>(y) * row + static_cast<size_t>(x) * 3;
      out[at] = static_cast<uint8_t>(p);
      out[at + 1] = static_cast<uint8_t>(p >> 8);
      out[at + 2] = static_cast<uint8_t>(p >> 16);
    }
  return out;
}

}  // namespace sonalin_test
