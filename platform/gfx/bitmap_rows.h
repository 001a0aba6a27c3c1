#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/load_result.h"

// Bitmaps made from the header, colour table and pixel rows that a BMP file
// holds after its file header.
namespace platform {

inline constexpr uint32_t BI_RGB = 0;
inline constexpr uint32_t BI_RLE8 = 1;
inline constexpr uint32_t BI_RLE4 = 2;

struct BitmapHeader {
  int32_t width = 0;
  int32_t height = 0;  // positive: the rows run from the bottom up; negative: from the top down
  uint16_t planes = 1;
  uint16_t bit_count = 0;  // 1, 4, 8, 16, 24 or 32
  uint32_t compression = BI_RGB;
};

// The start of a BMP file: the file header (14 bytes: the magic, the file
// size, where the pixel rows start) and the info header after it, of any
// version from the 40-byte one on (the later ones begin alike) or the old
// 12-byte one. Nothing when the bytes are too few; the magic is not looked
// at.
struct BmpHeaders {
  uint32_t pixel_offset = 0;  // from the start of the file
  uint32_t info_size = 0;     // bytes of the info header; a colour table follows it
  BitmapHeader bitmap;
};
std::optional<BmpHeaders> read_bmp_headers(std::span<const uint8_t> bytes);

// One entry of a colour table, in the order of its bytes in a file.
struct ColourTableEntry {
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;
  uint8_t reserved = 0;
};

// Bytes of one pixel row: rows are padded to whole 32-bit words.
uint64_t bitmap_row_bytes(uint16_t bit_count, int32_t width);

// Bytes the uncompressed rows of the bitmap take, the padding of the last
// row not counted (some programs leave it out).
uint64_t bitmap_rows_size(const BitmapHeader& header);

// Converts the rows to a 32-bit bitmap. Palette pixels take their colour
// from the table (an index past its end is black); 16-bit pixels are 5 bits
// each of red, green and blue, scaled to 8; 16- and 24-bit pixels get alpha
// 0; 32-bit pixels keep all four bytes. The compression field is not looked
// at: the rows are taken as they are. Rows missing at the end of `rows` stay
// black, as a short read leaves them. Fails for a size of 0 or beyond
// Bitmap::max_side, another bit count, or more than one plane.
LoadResult<Bitmap> bitmap_from_rows(const BitmapHeader& header, std::span<const ColourTableEntry> colours,
                              std::span<const uint8_t> rows);

}  // namespace platform
