/*
 * Checks a byte buffer whose copies and slices share one counted block until one of them is
 * written. Each writing call must first give its view a block of its own, so the tests compare
 * contents and reference counts on both sides of a write. The last test does the same from several
 * threads at once.
 */
#include "base/shared_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace liba {
namespace {

std::string str(const SharedBuffer& b) { return std::string(reinterpret_cast<const char*>(b.data()), b.length()); }

TEST(SharedBuffer, Construction) {
  SharedBuffer empty;
  EXPECT_EQ(empty.length(), 0u);
  EXPECT_EQ(empty.reference_count(), 1u);
  SharedBuffer sized(10);
  EXPECT_EQ(sized.length(), 10u);
  SharedBuffer copied(3, "abc");
  EXPECT_EQ(str(copied), "abc");
}

TEST(SharedBuffer, WritingThroughASharedViewCopiesFirst) {
  SharedBuffer a(5, "hello");
  SharedBuffer b = a;
  EXPECT_EQ(a.reference_count(), 2u);
  b.writable()[0] = 'j';
  EXPECT_EQ(str(a), "hello");
  EXPECT_EQ(str(b), "jello");
  EXPECT_EQ(a.reference_count(), 1u);
  EXPECT_EQ(b.reference_count(), 1u);
}

TEST(SharedBuffer, SliceSharesAndCopiesOnlyItsBytesWhenWritten) {
  SharedBuffer a(6, "abcdef");
  SharedBuffer s = SharedBuffer::slice(a, 2, 3);
  EXPECT_TRUE(s.shares_block_with(a));
  EXPECT_EQ(str(s), "cde");
  // The view s holds "cde", so from 1 only 2 bytes remain; the "f" further on in the block stays
  // out of reach.
  SharedBuffer ss = SharedBuffer::slice(s, 1, 10);  // clamped to the source's view
  EXPECT_EQ(str(ss), "de");
  s.fill('x');
  EXPECT_EQ(str(s), "xxx");
  // The write left s with a block of just its 3 bytes, so its offset drops from 2 to 0.
  EXPECT_EQ(s.offset(), 0u);
  EXPECT_EQ(str(a), "abcdef");
}

TEST(SharedBuffer, CopyFrom) {
  SharedBuffer a(4, "....");
  EXPECT_EQ(a.copy_from(1, SharedBuffer(10, "0123456789")), 3u);
  EXPECT_EQ(str(a), ".012");
  EXPECT_EQ(a.copy_from(4, SharedBuffer(2, "zz")), 0u);  // at the end: nothing
  EXPECT_EQ(str(a), ".012");
  // Copying a view of the same block onto itself still sees the old bytes.
  SharedBuffer b(4, "abcd");
  // "abc" lands on positions 1 to 3; a plain forward byte copy would read its own output and give
  // "aaaa".
  EXPECT_EQ(b.copy_from(1, SharedBuffer::slice(b, 0, 3)), 3u);
  EXPECT_EQ(str(b), "aabc");
}

TEST(SharedBuffer, ViewsPassBetweenThreads) {
  SharedBuffer original(1024);
  original.fill(7);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Captured by value, so each thread owns a view and the block outlives the loop.
    threads.emplace_back([original] {
      for (int i = 0; i < 10000; ++i) {
        SharedBuffer copy = original;
        SharedBuffer part = SharedBuffer::slice(copy, 10, 10);
        if (i % 100 == 0) part.writable()[0] = 1;
      }
    });
  }
  for (auto& t : threads) t.join();
  // The count is back at 1 only if no increment or decrement was lost between the threads.
  EXPECT_EQ(original.reference_count(), 1u);
  EXPECT_EQ(original.data()[10], 7);
}

}  // namespace
}  // namespace liba
