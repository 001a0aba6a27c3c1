#include "platform/bytes/byte_order.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// The fields of a RIFF header and an MPEG audio header as the files hold
// them, whatever the byte type the caller reads them through.
TEST(ByteOrder, FieldsReadAndWriteInTheirOrder) {
  const uint8_t bytes[] = {0xFF, 0xFB, 0x90, 0x64};
  EXPECT_EQ(load_le16(bytes), 0xFBFFu);
  EXPECT_EQ(load_le32(bytes), 0x6490FBFFu);
  EXPECT_EQ(load_be16(bytes), 0xFFFBu);
  EXPECT_EQ(load_be32(bytes), 0xFFFB9064u);
  const std::string text(reinterpret_cast<const char*>(bytes), 4);
  EXPECT_EQ(load_le32(text.data()), 0x6490FBFFu) << "bytes above 0x7F through a signed char";

  std::vector<uint8_t> built;
  append_le16(built, 0x1234);
  append_le32(built, 0x89ABCDEF);
  EXPECT_EQ(built, (std::vector<uint8_t>{0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89}));
  char field[4];
  store_le32(field, 0xFFFEFDFC);
  EXPECT_EQ(load_le32(field), 0xFFFEFDFCu);
}

TEST(ByteOrder, SixteenBitSamplesAreSigned) {
  const struct {
    uint8_t low, high;
    int16_t sample;
  } cases[] = {{0x00, 0x00, 0}, {0xFF, 0x7F, 32767}, {0x00, 0x80, -32768}, {0xFF, 0xFF, -1}, {0x34, 0x12, 0x1234}};
  for (const auto& c : cases) {
    const uint8_t bytes[2] = {c.low, c.high};
    EXPECT_EQ(load_sample16(bytes), c.sample);
    uint8_t back[2];
    store_sample16(back, c.sample);
    EXPECT_EQ(back[0], c.low);
    EXPECT_EQ(back[1], c.high);
  }
  // Runs of them, into wider types as the signal stages keep them.
  const int32_t wide[] = {-32768, -1, 0, 32767};
  uint8_t packed[8];
  store_samples16(wide, 4, packed);
  int32_t again[4];
  load_samples16(packed, 4, again);
  EXPECT_EQ(std::vector<int32_t>(again, again + 4), std::vector<int32_t>(wide, wide + 4));
}

}  // namespace
}  // namespace platform
