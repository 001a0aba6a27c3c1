#include "tools/skin_pictures/bmp_writer.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace skin_pictures {

bool write_bmp24(const platform::Bitmap& b, const std::string& path) {
  if (b.empty()) return false;
  const uint32_t row = ((24u * static_cast<uint32_t>(b.width()) + 31) / 32) * 4;
  const uint32_t data = row * static_cast<uint32_t>(b.height());
  std::vector<uint8_t> out(54 + static_cast<size_t>(data));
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
  for (int32_t y = 0; y < b.height(); ++y) {
    const platform::Pixel* source = b.row(b.height() - 1 - y);
    uint8_t* target = out.data() + 54 + static_cast<size_t>(y) * row;
    for (int32_t x = 0; x < b.width(); ++x) {
      const platform::Pixel p = source[x];
      target[3 * x] = static_cast<uint8_t>(p);
      target[3 * x + 1] = static_cast<uint8_t>(p >> 8);
      target[3 * x + 2] = static_cast<uint8_t>(p >> 16);
    }
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && written;
}

}  // namespace skin_pictures
