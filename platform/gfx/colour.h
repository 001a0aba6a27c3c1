#pragma once

#include <cstdint>

namespace platform {

// A colour as the program names it: red in the low byte, then green, then
// blue, the top byte unused, so a colour's first three bytes in memory are
// red, green and blue.
using Colour = uint32_t;

constexpr Colour rgb(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<Colour>(red) | (static_cast<Colour>(green) << 8) | (static_cast<Colour>(blue) << 16);
}
constexpr uint8_t red_of(Colour c) { return static_cast<uint8_t>(c); }
constexpr uint8_t green_of(Colour c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t blue_of(Colour c) { return static_cast<uint8_t>(c >> 16); }

// What reading a pixel outside what may be read answers.
inline constexpr Colour CLR_INVALID = 0xFFFFFFFFu;

// A pixel of a bitmap as a 32-bit number: blue in the low byte, then green,
// red and alpha, which in memory are the bytes blue, green, red, alpha.
using Pixel = uint32_t;

constexpr Pixel pixel_of(Colour c, uint8_t alpha = 0) {
  return static_cast<Pixel>(blue_of(c)) | (static_cast<Pixel>(green_of(c)) << 8) |
         (static_cast<Pixel>(red_of(c)) << 16) | (static_cast<Pixel>(alpha) << 24);
}
constexpr Colour colour_of(Pixel p) {
  return rgb(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
}
constexpr uint8_t alpha_of(Pixel p) { return static_cast<uint8_t>(p >> 24); }

// Lays `over` on `under` with a coverage of 0 (none) to 255 (all), channel
// by channel, rounded. The result is drawn colour: its alpha byte is 0.
constexpr Pixel blend(Pixel under, Pixel over, uint32_t coverage) {
  Pixel out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t u = (under >> shift) & 0xFFu, o = (over >> shift) & 0xFFu;
    out |= ((o * coverage + u * (255u - coverage) + 127u) / 255u) << shift;
  }
  return out;
}

}  // namespace platform
