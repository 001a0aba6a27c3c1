// The two stages the document adds to the recording graph: the gate that
// decides what is written, and the watch for a silent microphone.

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "recorder/core/record_gate.h"
#include "recorder/core/silence_watch.h"
#include "tests/recorder/audio/speech_samples.h"

namespace {

using audio::PCMData;
using audio::speech::block_of;
using audio::speech::samples_of;

// Blocks are pushed through the graph in these tests, so pulling from the source yields just an
// empty block.
class Source : public audio::Provider<PCMData> {
 public:
  PCMData get_data(int32_t) override { return {}; }
};

class Collector : public audio::Consumer<PCMData> {
 public:
  void on_data(const PCMData& block) override { blocks.push_back(block); }
  size_t frames() const {
    size_t total = 0;
    for (const PCMData& b : blocks) total += static_cast<size_t>(b.frames());
    return total;
  }
  std::vector<PCMData> blocks;
};

// A stage between a source and a collector.
template <typename Stage>
struct Bench {
  // The links are made in the body, when source, stage and sink have all been constructed.
  template <typename... Args>
  explicit Bench(Args&&... args) : stage(std::forward<Args>(args)...) {
    audio::link<PCMData>(source, &stage);
    audio::link<PCMData>(stage, &sink);
  }
  // Both links are undone while the three members still exist; they are destroyed only after this
  // body has run.
  ~Bench() {
    audio::link<PCMData>(stage, nullptr);
    audio::link<PCMData>(source, nullptr);
  }
  // samples holds the values of all channels interleaved, so 1000 stereo frames take 2000 values.
  void feed(const std::vector<int16_t>& samples, int32_t rate = 8000, int32_t channels = 1) {
    audio::push<PCMData>(source, block_of(samples.data(), samples.size(), channels, rate));
  }
  Source source;
  Stage stage;
  Collector sink;
};

// Values count up by one. The longest input in these tests has 17640 values, below the 16-bit
// limit, so no value repeats and a lost or doubled sample shows.
std::vector<int16_t> ramp(size_t count, int16_t first = 0) {
  std::vector<int16_t> samples(count);
  for (size_t k = 0; k < count; ++k) samples[k] = static_cast<int16_t>(first + k);
  return samples;
}

TEST(RecordGate, LetsThroughExactlyTheLengthCuttingTheBlockThatCrossesIt) {
  struct Case {
    double seconds;
    int32_t rate, channels;
    // In the stereo case the limit is 0.5 * 8000 = 4000 frames: 1000 from the first block, 3000 of
    // the second block's 5000, and nothing of the third.
    std::vector<size_t> blocks;  // frames of each pushed block
    size_t expected;             // frames let through
    bool reached;
  } cases[] = {
      {0.5, 8000, 1, {3000, 3000}, 4000, true},       // the second block is cut
      {0.5, 8000, 1, {4000, 4000}, 4000, true},       // ends on a block's end
      {0.5, 8000, 2, {1000, 5000, 100}, 4000, true},  // stereo: whole frames
      {1.0 / 3, 22050, 1, {8820, 8820}, 7350, true},  // rounded to the nearest frame
      {0.0, 8000, 1, {3000, 3000}, 6000, false},      // no length: everything
      {10.0, 8000, 1, {3000}, 3000, false},           // not reached yet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seconds) + " s at " + std::to_string(c.rate));
    // The meter is not linked to the source here, so it measures nothing and the length alone
    // decides what passes.
    audio::LevelMeterRecord meter;
    Bench<RecordGate> bench(meter);
    bench.stage.set_length(c.seconds);
    size_t fed = 0;
    for (const size_t frames : c.blocks) {
      // Each block continues the ramp where the last one stopped, which lets the joined output be
      // compared with a single ramp.
      bench.feed(ramp(frames * c.channels, static_cast<int16_t>(fed)), c.rate, c.channels);
      fed += frames * c.channels;
    }
    EXPECT_EQ(bench.sink.frames(), c.expected);
    EXPECT_EQ(bench.stage.length_reached(), c.reached);
    // What passed is the start of what came, unchanged.
    std::vector<int16_t> passed;
    for (const PCMData& b : bench.sink.blocks) {
      EXPECT_GT(b.frames(), 0) << "no empty block goes on: it would end the data";
      const std::vector<int16_t> s = samples_of(b);
      passed.insert(passed.end(), s.begin(), s.end());
    }
    EXPECT_EQ(passed, ramp(c.expected * c.channels));
  }
}

TEST(RecordGate, DropsWhatVoiceActivationFindsQuietAndStartsAfreshOnReset) {
  audio::LevelMeterRecord meter;
  meter.set_threshold(0.1);  // 3276
  RecordGate gate(meter);
  Source source;
  Collector sink;
  // The meter comes before the gate, so it has measured a block by the time the gate decides on
  // it. That is how a block that turns loud at its last sample can pass whole.
  audio::link<PCMData>(source, &meter);
  audio::link<PCMData>(meter, &gate);
  audio::link<PCMData>(gate, &sink);
  auto feed = [&](const std::vector<int16_t>& s) {
    audio::push<PCMData>(source, block_of(s.data(), s.size(), 1, 8000));
  };
  const std::vector<int16_t> quiet(4000, 100), loud(4000, 20000);
  std::vector<int16_t> starts_loud = quiet;
  starts_loud.back() = 20000;  // speech begins at the block's very end
  // Each block lasts half a second. Four make up the two seconds of quiet that still pass, and the
  // fifth is dropped.
  for (int i = 0; i < 5; ++i) feed(quiet);  // 2.5 s: the last block is past the limit
  EXPECT_EQ(sink.frames(), 4u * 4000) << "quiet only after two seconds";
  feed(starts_loud);
  feed(loud);
  EXPECT_EQ(sink.frames(), 6u * 4000) << "the block in which speech begins passes whole";

  gate.set_length(0.25);
  // The reset restarts the count but keeps the length: the 24000 frames already passed do not use
  // up the new limit of 0.25 * 8000 = 2000.
  gate.reset();
  sink.blocks.clear();
  feed(loud);
  EXPECT_EQ(sink.frames(), 2000u);
  EXPECT_TRUE(gate.length_reached());
  gate.reset();
  EXPECT_FALSE(gate.length_reached());
  audio::link<PCMData>(gate, nullptr);
  audio::link<PCMData>(meter, nullptr);
  audio::link<PCMData>(source, nullptr);
}

TEST(SilenceWatch, FiveSecondsWithinTwoOfZeroAreSilence) {
  struct Case {
    const char* name;
    int16_t level;      // every sample is +level, -level in turn
    // At 8000 Hz five seconds are frames 0 to 39999. A click at 39999 still prevents silence,
    // while one at 40000 comes too late.
    size_t loud_at;     // a sample of 1000 at this frame (none when beyond)
    int32_t rate;
    bool silent;
  } cases[] = {
      {"zeros", 0, SIZE_MAX, 8000, true},
      {"within two", 2, SIZE_MAX, 8000, true},
      {"three", 3, SIZE_MAX, 22050, false},
      {"one click in the first seconds", 0, 39999, 8000, false},
      {"sound only after five seconds", 0, 40000, 8000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<int> told{0};
    Bench<SilenceWatch> bench([&] { ++told; });
    // 6000 frames at 8000 Hz, so the seventh block covers 36000 to 41999. Both click positions lie
    // in it, and the watch has to tell them apart within one block.
    const size_t block = static_cast<size_t>(c.rate) * 3 / 4;  // blocks across the five-second mark
    size_t fed = 0;
    for (size_t start = 0; start < static_cast<size_t>(c.rate) * 7; start += block, fed += block) {
      std::vector<int16_t> samples(block);
      for (size_t k = 0; k < block; ++k) {
        // Alternating signs test the tolerance on both sides of zero.
        samples[k] = static_cast<int16_t>((start + k) % 2 ? c.level : -c.level);
        if (start + k == c.loud_at) samples[k] = 1000;
      }
      bench.feed(samples, c.rate);
    }
    EXPECT_EQ(bench.stage.silent(), c.silent);
    // Feeding goes on for about two seconds after the mark, so this also checks that the callback
    // is not repeated.
    EXPECT_EQ(told.load(), c.silent ? 1 : 0);
    EXPECT_EQ(bench.sink.frames(), fed) << "every block passes";
    bench.stage.reset();
    EXPECT_FALSE(bench.stage.silent());
  }
}

TEST(SilenceWatch, EightBitSilenceIsTheMiddleValue) {
  // Eight-bit PCM is unsigned with its middle at 128. One step there is as large as 256 steps of
  // 16-bit sound, so 129 is already outside the tolerance of two.
  for (const uint8_t value : {uint8_t{128}, uint8_t{129}}) {
    Bench<SilenceWatch> bench([] {});
    // Six seconds in one block: a single push has to be enough to reach the five-second mark.
    const std::vector<uint8_t> bytes(8000 * 6, value);
    PCMData block;
    block.samples = liba::SharedBuffer(static_cast<uint32_t>(bytes.size()), bytes.data());
    block.channels = 1;
    block.bits_per_sample = 8;
    block.sample_rate = 8000;
    audio::push<PCMData>(bench.source, block);
    EXPECT_EQ(bench.stage.silent(), value == 128);
  }
}

}  // namespace
