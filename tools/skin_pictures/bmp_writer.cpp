/*
 * Encodes a bitmap in memory and writes the bytes to a file in one go.
 */
#include "tools/skin_pictures/bmp_writer.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/gfx/picture.h"

namespace skin_pictures {

bool write_bmp24(const platform::Bitmap& b, const std::string& path) {
  if (b.empty()) return false;
  const std::vector<uint8_t> out = platform::encode_bmp24(b);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // Closing comes first so that it happens after a short write too; buffered bytes may fail only
  // here.
  return std::fclose(f) == 0 && written;
}

}  // namespace skin_pictures
