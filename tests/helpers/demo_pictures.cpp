// Writes the pictures of the demonstration skin (tests/ui/demo) as BMP
// files into a folder, for skinc to pack: each look of the demonstration
// controls a framed square of its colours, and one larger picture.
//
//   demo_pictures FOLDER
#include <cstdio>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"

namespace {

// A square with a border two pixels wide.
platform::Bitmap framed(platform::Pixel border, platform::Pixel fill, int32_t size = 12) {
  platform::Bitmap b(size, size);
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) {
      const bool edge = x < 2 || y < 2 || x >= size - 2 || y >= size - 2;
      b.set_pixel(x, y, edge ? border : fill);
    }
  return b;
}

// Sky over grass, with a sun: something to see shrunk into a picture
// control.
platform::Bitmap landscape() {
  platform::Bitmap b(96, 64);
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 96; ++x) {
      const int32_t dx = x - 70, dy = y - 16;
      platform::Pixel p = y < 40 ? 0x4080E0 + static_cast<platform::Pixel>(y * 2) : 0x30A040;
      if (dx * dx + dy * dy < 100) p = 0xF0D020;
      b.set_pixel(x, y, p);
    }
  return b;
}

bool write(const std::string& folder, const std::string& name, const platform::Bitmap& b) {
  const std::vector<uint8_t> bytes = platform::encode_bmp24(b);
  std::FILE* f = std::fopen((folder + "/" + name + ".bmp").c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  const struct {
    const char* name;
    platform::Bitmap bitmap;
  } pictures[] = {
      {"look_normal", framed(0x3C4A60, 0x5B7BA8)},   {"look_focus", framed(0xF0C040, 0x5B7BA8)},
      {"look_pressed", framed(0x20304A, 0x2E4A78)},  {"look_high", framed(0x3C4A60, 0x7FA3D6)},
      {"look_highfocus", framed(0xF0C040, 0x7FA3D6)}, {"look_disabled", framed(0x909090, 0xC8C8C8)},
      {"check_normal", framed(0x2E6B3A, 0x4CA35E)},  {"check_focus", framed(0xF0C040, 0x4CA35E)},
      {"check_pressed", framed(0x1E4B2A, 0x2E7A40)}, {"bar_back", framed(0xA0A0A0, 0xE0E0E0)},
      {"bar_fill", framed(0x2E6B3A, 0x4CA35E)},      {"bar_track", framed(0x802020, 0xD04040)},
      {"label_back", framed(0xE0D0A0, 0xFFF4D0)},    {"landscape", landscape()},
  };
  for (const auto& picture : pictures)
    if (!write(folder, picture.name, picture.bitmap)) return 1;
  return 0;
}
