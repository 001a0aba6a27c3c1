#include "recorder/audio/level_meter.h"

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
  PCMData get_data(int32_t) override { return next; }
  PCMData next;
};

// A meter between a source and a collector.
struct Metered {
  Metered() {
    link<PCMData>(source, &meter);
    link<PCMData>(meter, &sink);
  }
  ~Metered() {
    link<PCMData>(meter, nullptr);
    link<PCMData>(source, nullptr);
  }
  void feed(const std::vector<int16_t>& s, int32_t rate = 8000, int32_t channels = 1) {
    push<PCMData>(source, speech::block_of(s.data(), s.size(), channels, rate));
  }
  Source source;
  LevelMeterRecord meter;
  Collector sink;
};

TEST(LevelMeterRecord, PeakOfTheLastBlockAndPassesItUnchanged) {
  Metered m;
  m.feed({100, -16384, 300});
  EXPECT_NEAR(m.meter.peak(), 16384 / 32767.0, 1e-12);
  ASSERT_EQ(m.sink.blocks.size(), 1u);
  EXPECT_EQ(speech::samples_of(m.sink.blocks[0]), (std::vector<int16_t>{100, -16384, 300}));
  m.feed({-32768, 0});
  EXPECT_NEAR(m.meter.peak(), 32768 / 32767.0, 1e-12);
  m.feed({});  // an empty block changes nothing
  EXPECT_NEAR(m.meter.peak(), 32768 / 32767.0, 1e-12);

  // 8-bit samples are unsigned around 128.
  PCMData eight;
  const uint8_t bytes[] = {128, 1, 200};
  eight.samples = SharedBuffer(3, bytes);
  eight.channels = 1;
  eight.bits_per_sample = 8;
  eight.sample_rate = 8000;
  push<PCMData>(m.source, eight);
  EXPECT_NEAR(m.meter.peak(), 1.0, 1e-12);

  // Pull mode measures what passes too.
  m.source.next = speech::block_of(std::vector<int16_t>{50, -70}.data(), 2, 1, 8000);
  EXPECT_EQ(m.meter.get_data(2).samples.length(), 4u);
  EXPECT_NEAR(m.meter.peak(), 70 / 32767.0, 1e-12);
}

TEST(LevelMeterRecord, QuietTimeAgainstTheThreshold) {
  Metered m;
  m.meter.set_threshold(0.1);  // 3276 of 16-bit full scale
  EXPECT_DOUBLE_EQ(m.meter.threshold(), 0.1);
  // 2.5 s of samples just below the threshold at 8000 Hz.
  std::vector<int16_t> quiet(4000, 3275);
  for (int i = 0; i < 4; ++i) m.feed(quiet);
  EXPECT_DOUBLE_EQ(m.meter.quiet_time(), 2.0);
  EXPECT_FALSE(m.meter.is_quiet()) << "strictly longer than the limit";
  m.feed(quiet);
  EXPECT_DOUBLE_EQ(m.meter.quiet_time(), 2.5);
  EXPECT_TRUE(m.meter.is_quiet());

  // A loud sample restarts the count from the sample after the last loud one.
  quiet[1000] = -3276;
  m.feed(quiet);
  EXPECT_DOUBLE_EQ(m.meter.quiet_time(), 2999 / 8000.0);
  EXPECT_FALSE(m.meter.is_quiet());

  // Stereo: the count is in samples of all channels.
  std::vector<int16_t> stereo(8000, 0);
  stereo[7999] = 4000;
  m.feed(stereo, 8000, 2);
  EXPECT_DOUBLE_EQ(m.meter.quiet_time(), 0.0);
  stereo[7999] = 0;
  m.feed(stereo, 8000, 2);
  EXPECT_DOUBLE_EQ(m.meter.quiet_time(), 0.5);
}

TEST(LevelMeterRecord, ThresholdZeroIsNeverQuiet) {
  Metered m;
  m.meter.set_threshold(0.0);
  for (int i = 0; i < 10; ++i) m.feed(std::vector<int16_t>(8000, 0));
  EXPECT_DOUBLE_EQ(m.meter.quiet_time(), 0.0);
  EXPECT_FALSE(m.meter.is_quiet());
}

}  // namespace
}  // namespace audio
