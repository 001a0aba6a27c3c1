#include "recorder/audio/active_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/audio/free_memory.h"
#include "tests/recorder/audio/scoped_link.h"
#include "tests/support/test_environment.h"

namespace audio {
namespace {

using sonalin_test::wait_until;
using test_links::ScopedLink;

PCMData numbered(uint32_t number, uint32_t size = 64) {
  PCMData block;
  block.samples = SharedBuffer(size);
  block.samples.fill(0);
  std::memcpy(block.samples.writable(), &number, std::min<size_t>(size, sizeof number));
  block.channels = 1;
  block.bits_per_sample = 16;
  block.sample_rate = 8000;
  return block;
}

uint32_t number_of(const PCMData& block) {
  uint32_t number = 0;
  std::memcpy(&number, block.samples.data(), sizeof number);
  return number;
}

// A slow encoder: holds each block until the gate opens, and notes the thread
// it ran on.
class GatedSink : public Consumer<PCMData> {
 public:
  void on_data(const PCMData& block) override {
    holding_ = true;
    gate_.wait();
    numbers_.push_back(number_of(block));
    thread_ = std::this_thread::get_id();
  }
  void open() { gate_.set(); }
  // Whether a block has reached it (and, while shut, is held there).
  bool holding() const { return holding_; }
  std::vector<uint32_t> numbers() {
    liba::ScopedLock lock(mutex());
    return numbers_;
  }
  std::thread::id thread() {
    liba::ScopedLock lock(mutex());
    return thread_;
  }

 private:
  liba::Event gate_{true};
  std::atomic<bool> holding_{false};
  std::vector<uint32_t> numbers_;
  std::thread::id thread_;
};

class Source : public Provider<PCMData> {
 public:
  PCMData get_data(int32_t) override { return PCMData{}; }
};

std::optional<uint64_t> plenty() { return 4'000'000'000ull; }
std::optional<uint64_t> just_below_floor() { return 999'999; }
std::optional<uint64_t> at_floor() { return 1'000'000; }
std::optional<uint64_t> unknown() { return std::nullopt; }

class ActiveBufferTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::set_available_memory_source(&plenty); }
  void TearDown() override { platform::set_available_memory_source(nullptr); }
};

TEST_F(ActiveBufferTest, HandsBlocksOnInOrderFromItsOwnThreadWhileTheProducerGoesOn) {
  Source producer;
  ActiveBuffer buffer;
  GatedSink sink;
  ScopedLink<PCMData> in(producer, &buffer), out(buffer, &sink);
  constexpr uint32_t count = 500;
  // The consumer is stuck on the first block: pushing all the rest must not
  // wait for it.
  for (uint32_t i = 0; i < count; ++i) push<PCMData>(producer, numbered(i));
  EXPECT_EQ(buffer.queued_bytes(), count * 64);
  sink.open();
  ASSERT_TRUE(wait_until([&] { return buffer.queued_bytes() == 0; }));
  // Drained means handed on: nothing is in flight any more.
  const std::vector<uint32_t> numbers = sink.numbers();
  ASSERT_EQ(numbers.size(), count);
  for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(numbers[i], i);
  EXPECT_NE(sink.thread(), std::this_thread::get_id());
  EXPECT_EQ(buffer.get_data(100).samples.length(), 0u);
}

// Blocks that trickle in one at a time, each after the worker found the queue
// empty, are each woken for.
TEST_F(ActiveBufferTest, NoWakeUpIsLost) {
  Source producer;
  ActiveBuffer buffer;
  GatedSink sink;
  sink.open();
  ScopedLink<PCMData> in(producer, &buffer), out(buffer, &sink);
  for (uint32_t i = 0; i < 300; ++i) {
    push<PCMData>(producer, numbered(i));
    if (i % 3 == 0) std::this_thread::yield();
  }
  ASSERT_TRUE(wait_until([&] { return sink.numbers().size() == 300; }));
  EXPECT_EQ(buffer.queued_bytes(), 0u);
}

TEST_F(ActiveBufferTest, RefusesPastTheQueueLimitUntilCleared) {
  Source producer;
  ActiveBuffer buffer;
  GatedSink sink;  // stays shut: everything stays queued
  ScopedLink<PCMData> in(producer, &buffer), out(buffer, &sink);
  for (uint32_t i = 0; i < 10; ++i) push<PCMData>(producer, numbered(i, 1'000'000));
  EXPECT_TRUE(buffer.is_accepting());
  EXPECT_EQ(buffer.queued_bytes(), 10'000'000u);
  push<PCMData>(producer, numbered(10, 1));  // 10 000 000 < limit: taken
  EXPECT_TRUE(buffer.is_accepting());
  EXPECT_EQ(buffer.queued_bytes(), 10'000'001u);
  push<PCMData>(producer, numbered(11, 1));  // at the limit: refused
  EXPECT_FALSE(buffer.is_accepting());
  EXPECT_EQ(buffer.queued_bytes(), 10'000'001u);
  push<PCMData>(producer, numbered(12, 1));  // and everything after it
  EXPECT_EQ(buffer.queued_bytes(), 10'000'001u);

  // The first block is in the consumer's hands before the rest is cleared.
  ASSERT_TRUE(wait_until([&] { return sink.holding(); }));
  buffer.clear();
  EXPECT_TRUE(buffer.is_accepting());
  // Only the block in the consumer's hands is still counted.
  EXPECT_EQ(buffer.queued_bytes(), 1'000'000u);
  push<PCMData>(producer, numbered(13, 10));
  EXPECT_EQ(buffer.queued_bytes(), 1'000'010u);
  sink.open();
  ASSERT_TRUE(wait_until([&] { return buffer.queued_bytes() == 0; }));
  EXPECT_EQ(sink.numbers(), (std::vector<uint32_t>{0, 13}));
}

TEST_F(ActiveBufferTest, RefusesWhenFreeMemoryRunsLow) {
  Source producer;
  ActiveBuffer buffer;
  ScopedLink<PCMData> in(producer, &buffer);
  platform::set_available_memory_source(&at_floor);
  push<PCMData>(producer, numbered(0));
  EXPECT_TRUE(buffer.is_accepting());
  platform::set_available_memory_source(&just_below_floor);
  push<PCMData>(producer, numbered(1));
  EXPECT_FALSE(buffer.is_accepting());
  platform::set_available_memory_source(&plenty);
  push<PCMData>(producer, numbered(2));
  EXPECT_FALSE(buffer.is_accepting());  // stays refusing until clear
  buffer.clear();
  EXPECT_TRUE(buffer.is_accepting());
}

TEST_F(ActiveBufferTest, UnknownFreeMemoryDoesNotStopTheRecording) {
  Source producer;
  ActiveBuffer buffer;
  GatedSink sink;  // shut: the block stays counted until the check is done
  ScopedLink<PCMData> in(producer, &buffer), out(buffer, &sink);
  platform::set_available_memory_source(&unknown);
  push<PCMData>(producer, numbered(0));
  EXPECT_TRUE(buffer.is_accepting());
  EXPECT_EQ(buffer.queued_bytes(), 64u);
  sink.open();
  ASSERT_TRUE(wait_until([&] { return buffer.queued_bytes() == 0; }));
}

TEST(FreeMemory, ReadsTheSystemsAvailableMemoryOrTheKernelsCount) {
  // Any machine that runs the tests has a megabyte free, however it is read.
  const std::string folder = sonalin_test::make_temp_folder("meminfo");
  sonalin_test::write_file(folder + "/no-available", "MemTotal:       16000000 kB\nMemFree:   1000 kB\n");
  sonalin_test::write_file(folder + "/available", "MemTotal: 16000000 kB\nMemAvailable:    2000 kB\n");
  EXPECT_GT(platform::available_physical_memory().value_or(0), 1'000'000u);
  EXPECT_EQ(platform::available_physical_memory(folder + "/available"), 2000u * 1024);
  EXPECT_GT(platform::available_physical_memory(folder + "/no-available").value_or(0), 1'000'000u);
  EXPECT_GT(platform::available_physical_memory(folder + "/missing").value_or(0), 1'000'000u);
}

TEST_F(ActiveBufferTest, DestroyingWithBlocksQueuedEnds) {
  Source producer;
  GatedSink sink;
  sink.open();
  {
    ActiveBuffer buffer;
    link<PCMData>(producer, &buffer);
    link<PCMData>(buffer, &sink);
    for (uint32_t i = 0; i < 100; ++i) push<PCMData>(producer, numbered(i, 100'000));
    link<PCMData>(producer, nullptr);
    link<PCMData>(buffer, nullptr);
  }
  // Whatever was handed on came in order.
  const std::vector<uint32_t> numbers = sink.numbers();
  for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], i);
}

}  // namespace
}  // namespace audio
