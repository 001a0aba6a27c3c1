#include "base/memory_stream.h"

#include <gtest/gtest.h>

namespace liba {
namespace {

TEST(MemoryReader, ReadsSeeksAndBehavesAsAFileAtTheEnd) {
  MemoryReader in("abcdef", 6);
  char buf[8] = {};
  EXPECT_EQ(in.size(), 6u);
  EXPECT_EQ(in.read(buf, 4), 4u);
  EXPECT_EQ(std::string(buf, 4), "abcd");
  EXPECT_EQ(in.tell(), 4u);
  EXPECT_EQ(in.read(buf, 4), 2u);  // short read at the end
  EXPECT_EQ(in.read(buf, 4), 0u);
  EXPECT_TRUE(in.seek(1));
  EXPECT_EQ(in.skip(2), 2u);
  EXPECT_EQ(in.read(buf, 1), 1u);
  EXPECT_EQ(buf[0], 'd');
  // Past the end, like a file: allowed, and nothing to read there.
  EXPECT_TRUE(in.seek(100));
  EXPECT_EQ(in.tell(), 100u);
  EXPECT_EQ(in.read(buf, 1), 0u);
  EXPECT_TRUE(in.seek(UINT32_MAX - 1));
  EXPECT_EQ(in.skip(10), 1u);  // never wraps around
  EXPECT_TRUE(in.good());
}

TEST(MemoryReader, SharesTheBytesItIsGiven) {
  SharedBuffer bytes(3, "xyz");
  MemoryReader in(bytes);
  EXPECT_EQ(bytes.reference_count(), 2u);
  char c;
  EXPECT_EQ(in.read(&c, 1), 1u);
  EXPECT_EQ(c, 'x');
}

}  // namespace
}  // namespace liba
