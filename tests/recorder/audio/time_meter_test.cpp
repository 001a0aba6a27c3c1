/*
 * Pushes blocks from a source through a meter into a collecting sink, and checks both the seconds
 * counted and what arrives. The links are undone by hand at the end, before the stages they join
 * are destroyed.
 */
#include "recorder/audio/time_meter.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/recorder/audio/speech_samples.h"

namespace audio {
namespace {

class Collector : public Consumer<PCMData> {
 public:
  void on_data(const PCMData& block) override { blocks.push_back(block); }
  std::vector<PCMData> blocks;
};

class Source : public Provider<PCMData> {
 public:
  PCMData get_data(int32_t) override { return PCMData{}; }
};

TEST(TimeMeter, AddsTheDurationOfWhatPassesUnchanged) {
  Source source;
  TimeMeter meter;
  Collector sink;
  link<PCMData>(source, &meter);
  link<PCMData>(meter, &sink);

  // 22050 mono samples at 22050 Hz last exactly one second, so the sum can be compared exactly.
  const std::vector<int16_t> second(22050, 7);
  const PCMData block = speech::block_of(second.data(), second.size(), 1, 22050);
  push<PCMData>(source, block);
  EXPECT_EQ(meter.elapsed(), 1.0);
  ASSERT_EQ(sink.blocks.size(), 1u);
  EXPECT_TRUE(sink.blocks[0].samples.shares_block_with(block.samples));

  // Stereo counts frames; a block without a rate adds nothing.
  push<PCMData>(source, speech::block_of(second.data(), 16000, 2, 16000));
  // The count given is samples, not frames: 16000 over 2 channels are 8000 frames, 0.5 s at 16000
  // Hz.
  EXPECT_DOUBLE_EQ(meter.elapsed(), 1.5);
  PCMData no_rate = block;
  no_rate.sample_rate = 0;
  push<PCMData>(source, no_rate);
  EXPECT_DOUBLE_EQ(meter.elapsed(), 1.5);
  EXPECT_EQ(sink.blocks.size(), 3u);

  meter.reset();
  EXPECT_EQ(meter.elapsed(), 0.0);
  link<PCMData>(meter, nullptr);
  link<PCMData>(source, nullptr);
}

}  // namespace
}  // namespace audio
