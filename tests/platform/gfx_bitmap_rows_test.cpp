/*
 * Checks how raw bitmap rows, as a BMP file stores them, become 32-bit pixels. Each test builds a
 * header and row bytes by hand, passes them to bitmap_from_rows and compares the result with
 * pixels written out as numbers. The colour table at the top is shared by the depths that store
 * indices. The tests cover the accepted depths in both row orders, data that ends too early, and
 * headers that must be refused.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/gfx/bitmap_rows.h"
#include "platform/text/utf.h"
#include "tests/platform/gfx_test_support.h"

namespace platform {
namespace {

using namespace testing_support;

// Entries are blue, green, red and a spare byte, so the third one reads as pixel 0x102030.
const std::vector<ColourTableEntry> table = {
    {0x00, 0x00, 0x00, 0}, {0xFF, 0xFF, 0xFF, 0}, {0x30, 0x20, 0x10, 0}, {0x03, 0x02, 0x01, 0}};

TEST(GfxBitmapRows, EachDepthBecomesThirtyTwoBits) {
  // Three pixels by two rows, the top row first in the expected pixels;
  // the rows below come bottom-up as files keep them, padded to 4 bytes.
  struct Case {
    uint16_t bits;
    // Below 8 bits the leftmost pixel sits in the highest bits: at 4 bits 0x21, 0x30 gives indices
    // 2, 1, 3, and the last half byte is padding.
    std::vector<uint8_t> rows;
    std::vector<Pixel> expected;
  } cases[] = {
      {1, {0b01000000, 0, 0, 0, 0b10100000, 0, 0, 0}, {0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF, 0}},
      {4, {0x21, 0x30, 0, 0, 0x03, 0x20, 0, 0}, {0, 0x010203, 0x102030, 0x102030, 0xFFFFFF, 0x010203}},
      {8, {3, 2, 1, 0, 0, 1, 9, 0}, {0, 0xFFFFFF, 0 /* past the table */, 0x010203, 0x102030, 0xFFFFFF}},
      // 5 bits each of blue, green and red, scaled to 0..255.
      {16, {0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C, 0, 0, 0x21, 0x04, 0xFF, 0x7F, 0x10, 0x42, 0, 0},
       {0x080808, 0xFFFFFF, 0x838383, 0x0000FF, 0x00FF00, 0xFF0000}},
      {24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0},
       {0x070809, 0x040506, 0x010203, 0x030201, 0x060504, 0x090807}},
      {32, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
       {0x100F0E0D, 0x14131211, 0x18171615, 0x04030201, 0x08070605, 0x0C0B0A09}},
  };
  for (const Case& c : cases) {
    // The data holds two rows, so half of it is one padded row: at 24 bits, 9 bytes become 12.
    EXPECT_EQ(bitmap_row_bytes(c.bits, 3), c.rows.size() / 2);
    LoadResult<Bitmap> bottom_up = bitmap_from_rows(BitmapHeader{3, 2, 1, c.bits, BI_RGB}, table, c.rows);
    ASSERT_TRUE(bottom_up.ok()) << platform::to_utf8(bottom_up.reason());
    EXPECT_EQ(pixels_of(bottom_up.value()), c.expected) << c.bits << " bits";
    // A negative height reads the same rows from the top down.
    LoadResult<Bitmap> top_down = bitmap_from_rows(BitmapHeader{3, -2, 1, c.bits, BI_RGB}, table, c.rows);
    ASSERT_TRUE(top_down.ok());
    std::vector<Pixel> flipped(c.expected.begin() + 3, c.expected.end());
    flipped.insert(flipped.end(), c.expected.begin(), c.expected.begin() + 3);
    EXPECT_EQ(pixels_of(top_down.value()), flipped) << c.bits << " bits";
  }
}

TEST(GfxBitmapRows, ShortDataLeavesTheMissingRowsBlack) {
  // One whole row of 12 bytes, then a single byte of the next.
  const std::vector<uint8_t> one_row = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 0xFF};
  LoadResult<Bitmap> r = bitmap_from_rows(BitmapHeader{3, 3, 1, 24, BI_RGB}, {}, one_row);
  ASSERT_TRUE(r.ok());
  // The row present is the bottom one. The lone 0xFF does not show, as a row that is not complete
  // stays black.
  EXPECT_EQ(pixels_of(r.value()), (std::vector<Pixel>{0, 0, 0, 0, 0, 0, 0x030201, 0x060504, 0x090807}));
  EXPECT_TRUE(bitmap_from_rows(BitmapHeader{3, 3, 1, 8, BI_RGB}, {}, {}).ok());
}

TEST(GfxBitmapRows, HeadersThatCannotBeMadeAreRefusedWithAReason) {
  const std::vector<uint8_t> rows(64, 0);
  // In order: unsupported depths, two planes, zero or negative width, zero height, a height whose
  // negation overflows int32_t, and sides just past the limit.
  const BitmapHeader bad[] = {
      {3, 2, 1, 12, BI_RGB}, {3, 2, 1, 0, BI_RGB},  {3, 2, 2, 24, BI_RGB},
      {0, 2, 1, 24, BI_RGB}, {-3, 2, 1, 24, BI_RGB}, {3, 0, 1, 24, BI_RGB},       {3, INT32_MIN, 1, 24, BI_RGB},
      {Bitmap::max_side + 1, 1, 1, 1, BI_RGB},        {1, -(Bitmap::max_side + 1), 1, 1, BI_RGB},
  };
  for (const BitmapHeader& h : bad) {
    LoadResult<Bitmap> r = bitmap_from_rows(h, table, rows);
    EXPECT_FALSE(r.ok()) << h.width << "x" << h.height << " " << h.bit_count;
    EXPECT_TRUE(r.value().empty());
  }
}

}  // namespace
}  // namespace platform
