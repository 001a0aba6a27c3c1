/*
 * Writes a bitmap as an uncompressed 24-bit BMP in memory: a 54-byte header, then the rows, with
 * alpha dropped. The output vector starts zeroed, so header fields not stored here, compression
 * among them, and the row padding stay 0.
 */
#include <cstddef>

#include "platform/bytes/byte_order.h"
#include "platform/gfx/picture.h"

namespace platform {

std::vector<uint8_t> encode_bmp24(const Bitmap& bitmap) {
  constexpr size_t header = 54;
  // Width 3 gives (72 + 31) / 32 * 4 = 12 bytes; at the largest side, 49152 * 16384 bytes still
  // fit in 32 bits.
  const uint32_t row = ((24u * static_cast<uint32_t>(bitmap.width()) + 31) / 32) * 4;
  const uint32_t data = row * static_cast<uint32_t>(bitmap.height());
  std::vector<uint8_t> out(header + data);
  out[0] = 'B';
  out[1] = 'M';
  store_le32(&out[2], static_cast<uint32_t>(out.size()));
  store_le32(&out[10], header);
  store_le32(&out[14], 40);
  store_le32(&out[18], static_cast<uint32_t>(bitmap.width()));
  store_le32(&out[22], static_cast<uint32_t>(bitmap.height()));
  store_le16(&out[26], 1);
  store_le16(&out[28], 24);
  store_le32(&out[34], data);
  // Bottom-up rows of blue, green, red, each padded to four bytes.
  for (int32_t y = 0; y < bitmap.height(); ++y) {
    const Pixel* source = bitmap.row(bitmap.height() - 1 - y);
    uint8_t* target = out.data() + header + static_cast<size_t>(y) * row;
    for (int32_t x = 0; x < bitmap.width(); ++x) {
      target[3 * x] = static_cast<uint8_t>(source[x]);
      target[3 * x + 1] = static_cast<uint8_t>(source[x] >> 8);
      target[3 * x + 2] = static_cast<uint8_t>(source[x] >> 16);
    }
  }
  return out;
}

}  // namespace platform
