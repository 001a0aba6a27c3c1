/*
 * Reads the headers at the start of a BMP and turns its pixel rows into 32-bit bitmaps.
 * read_bmp_headers only decodes fields and tests nothing but the length; planes, depth and size
 * are judged in bitmap_from_rows, which runs check before it does arithmetic on the header. Each
 * row then goes through convert_row, which branches on the bit count.
 */
#include "platform/gfx/bitmap_rows.h"

#include <algorithm>
#include <cstdlib>

#include "platform/bytes/byte_order.h"
#include "platform/text/utf.h"

namespace platform {
namespace {

std::u16string decimal(int64_t value) { return from_utf8(std::to_string(value)); }

std::u16string check(const BitmapHeader& h) {
  if (h.planes != 1) return u"a bitmap has one plane, not " + decimal(h.planes);
  switch (h.bit_count) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return u"bitmaps of " + decimal(h.bit_count) + u" bits per pixel are not read";
  }
  // Widened first, because the absolute value of the lowest int32_t does not fit in 32 bits.
  const int64_t height = std::abs(static_cast<int64_t>(h.height));
  if (h.width <= 0 || height == 0 || h.width > Bitmap::max_side || height > Bitmap::max_side)
    return u"a bitmap of " + decimal(h.width) + u" x " + decimal(h.height) + u" pixels is not made";
  return {};
}

// The reserved byte of the entry is dropped, so palette pixels come out with alpha 0.
Pixel table_pixel(std::span<const ColourTableEntry> colours, uint32_t index) {
  if (index >= colours.size()) return 0;
  const ColourTableEntry& e = colours[index];
  return static_cast<Pixel>(e.blue) | (static_cast<Pixel>(e.green) << 8) | (static_cast<Pixel>(e.red) << 16);
}

// Five bits of a channel widened to eight, 31 to 255 (as the decompressor
// widens them, so both readers make the same picture).
Pixel widened(uint32_t five) { return five * 255 / 31; }

void convert_row(const uint8_t* in, Pixel* out, int32_t width, uint16_t bits,
                 std::span<const ColourTableEntry> colours) {
  switch (bits) {
    case 16:
      for (int32_t x = 0; x < width; ++x, in += 2) {
        const uint32_t v = load_le16(in);
        // Blue sits in the low five bits and bit 15 is ignored: 0x7C00 has only the red bits set
        // and gives 0x00FF0000.
        out[x] = widened(v & 31) | (widened((v >> 5) & 31) << 8) | (widened((v >> 10) & 31) << 16);
      }
      return;
    case 32:
      for (int32_t x = 0; x < width; ++x, in += 4) out[x] = load_le32(in);
      return;
    case 24:
      for (int32_t x = 0; x < width; ++x, in += 3)
        out[x] = static_cast<Pixel>(in[0]) | (static_cast<Pixel>(in[1]) << 8) | (static_cast<Pixel>(in[2]) << 16);
      return;
    default: {
      // Palette indices, the leftmost pixel in the highest bits of a byte.
      const uint32_t per_byte = 8u / bits;
      const uint32_t mask = (1u << bits) - 1u;
      for (int32_t x = 0; x < width; ++x) {
        // At 4 bits, x = 2 reads byte 1 with shift 8 - 4 * 1 = 4, the high half, and x = 3 reads
        // it with shift 0.
        const uint32_t shift = 8u - bits * (static_cast<uint32_t>(x) % per_byte + 1u);
        out[x] = table_pixel(colours, (in[static_cast<uint32_t>(x) / per_byte] >> shift) & mask);
      }
    }
  }
}

}  // namespace

uint64_t bitmap_row_bytes(uint16_t bit_count, int32_t width) {
  if (width <= 0) return 0;
  // Rounds up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, so
  // 12 bytes.
  return (static_cast<uint64_t>(bit_count) * static_cast<uint64_t>(width) + 31u) / 32u * 4u;
}

uint64_t bitmap_rows_size(const BitmapHeader& header) {
  const uint64_t rows = static_cast<uint64_t>(std::abs(static_cast<int64_t>(header.height)));
  if (rows == 0 || header.width <= 0) return 0;
  // Rounded to bytes only: 3 x 2 pixels at 24 bits take 12 for the first row plus 9 for the last,
  // 21.
  const uint64_t last = (static_cast<uint64_t>(header.bit_count) * static_cast<uint64_t>(header.width) + 7u) / 8u;
  return (rows - 1) * bitmap_row_bytes(header.bit_count, header.width) + last;
}

std::optional<BmpHeaders> read_bmp_headers(std::span<const uint8_t> bytes) {
  auto le16 = [&](size_t at) { return load_le16(&bytes[at]); };
  auto le32 = [&](size_t at) { return load_le32(&bytes[at]); };
  // Eighteen bytes reach the end of the info size at offset 14, which decides how many more are
  // needed.
  if (bytes.size() < 18) return std::nullopt;
  BmpHeaders out;
  out.pixel_offset = le32(10);
  out.info_size = le32(14);
  BitmapHeader& h = out.bitmap;
  if (out.info_size == 12) {  // the old OS/2 header: 16-bit sides, no compression
    if (bytes.size() < 26) return std::nullopt;
    h.width = le16(18);
    h.height = le16(20);
    h.planes = le16(22);
    h.bit_count = le16(24);
    return out;
  }
  if (bytes.size() < 54) return std::nullopt;
  // The cast to signed keeps a negative height negative, which marks rows stored from the top
  // down.
  h.width = static_cast<int32_t>(le32(18));
  h.height = static_cast<int32_t>(le32(22));
  h.planes = le16(26);
  h.bit_count = le16(28);
  h.compression = le32(30);
  return out;
}

LoadResult<Bitmap> bitmap_from_rows(const BitmapHeader& header, std::span<const ColourTableEntry> colours,
                                    std::span<const uint8_t> rows) {
  if (std::u16string fault = check(header); !fault.empty()) return LoadResult<Bitmap>::failure(std::move(fault));
  const bool bottom_up = header.height > 0;
  // The negation cannot overflow, and row_bytes below cannot be 0, because check has passed the
  // width, height and bit count.
  const int32_t height = bottom_up ? header.height : -header.height;
  Bitmap bitmap(header.width, height);
  const uint64_t row_bytes = bitmap_row_bytes(header.bit_count, header.width);
  const int32_t complete_rows = static_cast<int32_t>(std::min<uint64_t>(rows.size() / row_bytes, height));
  for (int32_t i = 0; i < complete_rows; ++i) {
    // With height 5 and bottom-up rows, stored row 0 lands on y = 4 and stored row 4 on y = 0.
    const int32_t y = bottom_up ? height - 1 - i : i;
    convert_row(rows.data() + static_cast<size_t>(i) * row_bytes, bitmap.row(y), header.width, header.bit_count,
                colours);
  }
  return bitmap;
}

}  // namespace platform
