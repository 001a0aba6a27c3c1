/*
 * Checks how audio blocks travel between linked stages. A push carries a block from a provider to
 * its consumer, a pull asks a consumer's provider for one, and processors and block codecs stand
 * in between and do both. Source and Collector serve as the two ends of the chains, and small
 * codecs with easily added-up results show how samples are gathered into blocks and handed out in
 * parts. Links are two-sided and have to be undone before either stage is destroyed, so the tests
 * hold them in ScopedLink objects declared after the stages. The later tests relink during pushes
 * and destroy stages that are still linked.
 */
#include "recorder/audio/pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "recorder/audio/block_codec.h"
#include "tests/recorder/audio/scoped_link.h"
#include "tests/recorder/audio/speech_samples.h"
#include "tests/support/fatal_end.h"

namespace audio {
namespace {

using speech::samples_of;
using test_links::ScopedLink;

// The defaults, mono at 8000 Hz, are the one format SumEncoder accepts; tests pass another rate to
// have a block refused.
PCMData pcm(std::vector<int16_t> samples, int channels = 1, int rate = 8000) {
  return speech::block_of(samples.data(), samples.size(), channels, rate);
}

class Collector : public Consumer<PCMData> {
 public:
  void on_data(const PCMData& block) override { blocks.push_back(block); }
  std::vector<PCMData> blocks;
};

// Answers a pull from the front block alone, so a request may get less than it asked for but never
// a mix of two blocks. An empty block means that the queue has run out.
class Source : public Provider<PCMData> {
 public:
  PCMData get_data(int32_t count) override {
    if (queue.empty()) return PCMData{};
    PCMData front = queue.front();
    // Counts two bytes a sample and leaves channels aside, which is enough for the mono blocks
    // used here. With {5, 6, 7} queued and 2 asked for, 4 bytes go out and 2 stay.
    const uint32_t bytes = std::min<uint32_t>(front.samples.length(), static_cast<uint32_t>(count) * 2);
    PCMData answer = front;
    answer.samples = SharedBuffer::slice(front.samples, 0, bytes);
    queue.front().samples = SharedBuffer::slice(front.samples, bytes, front.samples.length() - bytes);
    // A used-up block has to go, or the next pull would return no samples and look like the end of
    // the data.
    if (queue.front().samples.length() == 0) queue.erase(queue.begin());
    return answer;
  }
  std::vector<PCMData> queue;
};

class PassThrough : public Processor<PCMData, PCMData> {
 protected:
  PCMData process(const PCMData& block) override { return block; }
};

TEST(Pipeline, PushWithoutConsumerDropsAndPullWithoutProviderIsEmpty) {
  Source source;
  push<PCMData>(source, pcm({1, 2, 3}));  // no consumer: nothing happens
  Collector sink;
  const PCMData nothing = pull<PCMData>(sink, 100);
  EXPECT_EQ(nothing.samples.length(), 0u);
  EXPECT_EQ(nothing.channels, 0);
  EXPECT_EQ(nothing.bits_per_sample, 0);
  EXPECT_EQ(nothing.sample_rate, 0);
}

TEST(Pipeline, FramesUseIntegerDivision) {
  PCMData block;
  // Three bytes hold one 16-bit frame and half of another; the half is not counted.
  block.samples = SharedBuffer(3);
  block.channels = 1;
  block.bits_per_sample = 16;
  EXPECT_EQ(block.frames(), 1);
  block.samples = SharedBuffer(0);
  EXPECT_EQ(block.frames(), 0);
}

// A provider has one consumer at a time. Linking a second one must also clear the first one's
// pointer back to the provider, or the first would go on pulling from it.
TEST(Pipeline, RelinkingLeavesTheFirstConsumerUnlinked) {
  Source source;
  Collector first, second;
  link<PCMData>(source, &first);
  link<PCMData>(source, &second);
  EXPECT_EQ(first.provider(), nullptr);
  EXPECT_EQ(second.provider(), &source);
  push<PCMData>(source, pcm({7}));
  EXPECT_TRUE(first.blocks.empty());
  ASSERT_EQ(second.blocks.size(), 1u);
  link<PCMData>(source, nullptr);
  EXPECT_EQ(second.provider(), nullptr);
  EXPECT_EQ(source.consumer(), nullptr);
}

// A chain runs in one direction at a time (the lock orders of the two
// directions are opposite), so each direction gets a chain of its own.
TEST(Pipeline, ProcessorsShareBuffersInBothDirections) {
  for (const bool pushing : {true, false}) {
    Source source;
    PassThrough a, b, c;
    Collector sink;
    // The array is declared after the stages and so is destroyed before them, which undoes the
    // links while both ends still exist.
    ScopedLink<PCMData> links[] = {{source, &a}, {a, &b}, {b, &c}, {c, &sink}};
    if (pushing) {
      const PCMData block = pcm({1, 2, 3, 4});
      push<PCMData>(source, block);
      ASSERT_EQ(sink.blocks.size(), 1u);
      EXPECT_TRUE(sink.blocks[0].samples.shares_block_with(block.samples));
    } else {
      source.queue.push_back(pcm({5, 6, 7}));
      const PCMData pulled = pull<PCMData>(sink, 2);
      EXPECT_EQ(samples_of(pulled), (std::vector<int16_t>{5, 6}));
      // The 7 left in the queue and the two samples pulled are slices of one buffer: three
      // processors passed the block on without copying it.
      EXPECT_TRUE(pulled.samples.shares_block_with(source.queue.front().samples));
    }
  }
}

// Encodes each 4-sample input block into a PCM block holding its sum, so the
// test can see what was gathered.
class SumEncoder : public BlockEncoderPCM<PCMData> {
 protected:
  PCMData encode_block(const PCMData& input) override {
    int sum = 0;
    for (int16_t s : samples_of(input)) sum += s;
    return pcm({static_cast<int16_t>(sum)});
  }
  // Decides from the first block whether the format is taken, and gives the block to be filled: 8
  // bytes, which is four 16-bit samples. For any other format the block returned is empty, which
  // refuses it.
  PCMData input_block(const PCMData& first) override {
    PCMData block;
    if (first.sample_rate != 8000 || first.channels != 1) return block;
    block = first;
    block.samples = SharedBuffer(8);
    return block;
  }
};

class SumCollector : public Consumer<PCMData> {
 public:
  // Reading the first sample is enough, as SumEncoder puts out blocks of one sample.
  void on_data(const PCMData& block) override { sums.push_back(samples_of(block)[0]); }
  std::vector<int> sums;
};

TEST(BlockEncoder, GathersWholeBlocksAndKeepsTheRest) {
  Source source;
  SumEncoder encoder;
  SumCollector sink;
  ScopedLink<PCMData> in(source, &encoder), out(encoder, &sink);
  push<PCMData>(source, pcm({1, 1, 1, 1, 2, 2}));  // one and a half blocks
  EXPECT_EQ(sink.sums, (std::vector<int>{4}));
  // The position is in bytes: the two samples waiting for the next block take up 4.
  EXPECT_EQ(encoder.fill_position(), 4u);
  // The two samples kept and the first two of these make 2 + 2 + 2 + 2 = 8; the 3 stays behind in
  // the encoder.
  push<PCMData>(source, pcm({2, 2, 3}));
  EXPECT_EQ(sink.sums, (std::vector<int>{4, 8}));
  // Another format is dropped, not mixed in.
  push<PCMData>(source, pcm({100, 100, 100, 100}, 1, 22050));
  EXPECT_EQ(sink.sums, (std::vector<int>{4, 8}));
}

TEST(BlockEncoder, RefusedFormatPushesNothing) {
  Source source;
  SumEncoder encoder;
  SumCollector sink;
  ScopedLink<PCMData> in(source, &encoder), out(encoder, &sink);
  // Each push would fill two blocks if the format were taken. Repeating it checks that a refusal
  // holds for later blocks too.
  for (int i = 0; i < 3; ++i) push<PCMData>(source, pcm({1, 2, 3, 4, 5, 6, 7, 8}, 1, 11025));
  EXPECT_TRUE(sink.sums.empty());
}

TEST(BlockEncoder, PullGathersOneBlockFromSmallPieces) {
  Source source;
  source.queue = {pcm({1}), pcm({2, 3}), pcm({4, 5, 6, 7, 8})};
  SumEncoder encoder;
  ScopedLink<PCMData> in(source, &encoder);
  // 1 + 2 + 3 + 4 = 10 draws on all three queued blocks, and 5 + 6 + 7 + 8 = 26 is what remains of
  // the third.
  EXPECT_EQ(samples_of(encoder.get_data(1)), (std::vector<int16_t>{10}));
  EXPECT_EQ(samples_of(encoder.get_data(1)), (std::vector<int16_t>{26}));
}

// Decodes each coded block (one sample n) into n frames of value n.
class RepeatDecoder : public BlockDecoderPCM<PCMData> {
 public:
  // Goes up whenever the decoder asks how much to pull, so it shows whether a request was met from
  // samples already decoded.
  int pulls = 0;

 protected:
  PCMData decode_block(const PCMData& block) override {
    const int16_t n = samples_of(block)[0];
    return pcm(std::vector<int16_t>(static_cast<size_t>(n), n));
  }
  // One unit whatever number of frames is wanted: Source counts in samples, and a coded block here
  // is a single sample.
  int32_t units_for(int32_t) override {
    ++pulls;
    return 1;
  }
};

TEST(BlockDecoder, HandsOutPartsOfADecodedBlockBeforePullingAgain) {
  Source source;
  source.queue = {pcm({5}), pcm({2})};
  RepeatDecoder decoder;
  ScopedLink<PCMData> in(source, &decoder);
  EXPECT_EQ(samples_of(decoder.get_data(3)), (std::vector<int16_t>{5, 5, 5}));
  // Three are asked for but two are left of the five. The decoder hands those out alone and does
  // not pull to fill up the request, so the count of pulls stays at 1.
  EXPECT_EQ(samples_of(decoder.get_data(3)), (std::vector<int16_t>{5, 5}));
  EXPECT_EQ(decoder.pulls, 1);
  EXPECT_EQ(samples_of(decoder.get_data(3)), (std::vector<int16_t>{2, 2}));
  EXPECT_TRUE(decoder.get_data(3).empty());
}

// Pushing on one thread while another relinks must keep the lock order (run
// under ThreadSanitizer to see it) and never deliver to an unlinked consumer.
TEST(Pipeline, PushWhileRelinkingFromAnotherThread) {
  Source source;
  PassThrough stage;
  ScopedLink<PCMData> in(source, &stage);

  class Counting : public Consumer<PCMData> {
   public:
    void on_data(const PCMData&) override {
      // Runs on the pushing thread in the middle of a delivery. A consumer already unlinked would
      // see another provider here, so this checks that relinking waits for the delivery to end.
      EXPECT_EQ(provider(), expected);
      ++count;
    }
    Provider<PCMData>* expected = nullptr;
    std::atomic<int> count{0};
  } first, second;
  // Set before the pushing thread starts and before either consumer is linked, so the plain
  // pointers need no lock.
  first.expected = second.expected = &stage;

  std::atomic<bool> done{false};
  std::atomic<int> pushes{0};
  std::thread pusher([&] {
    const PCMData block = pcm({1, 2});
    while (!done) {
      push<PCMData>(source, block);
      ++pushes;
    }
  });
  while (pushes == 0) std::this_thread::yield();
  // The last i is 4999, which is odd, so the loop ends with first linked; that is why the wait
  // below watches first.
  for (int i = 0; i < 5000; ++i) link<PCMData>(stage, (i % 2) ? &first : &second);
  // However the threads were scheduled, blocks reach the consumer linked last.
  while (first.count == 0) std::this_thread::yield();
  done = true;
  pusher.join();
  // Both consumers are destroyed before the stage, and one of them is still linked, which would
  // end the program.
  link<PCMData>(stage, nullptr);
  EXPECT_GT(first.count + second.count, 0);
  // A push reaches one consumer at most, and none while nothing is linked, so deliveries cannot
  // outnumber pushes.
  EXPECT_LE(first.count + second.count, pushes.load());
}

// A stage destroyed while still linked would leave its neighbour pointing
// at freed memory; the program ends with the fatal error instead.
TEST(PipelineDeathTest, DestroyingALinkedStageIsAFatalError) {
  // The statement runs in a child process, which the fatal error ends while the test itself goes
  // on. The stages are made inside it so that their destruction happens there.
  EXPECT_EXIT(
      {
        Source source;
        auto sink = std::make_unique<Collector>();
        link<PCMData>(source, sink.get());
        sink.reset();
      },
      sonalin_test::exited_with_failure, "A stage is destroyed while a provider is still linked to it");
  EXPECT_EXIT(
      {
        Collector sink;
        auto source = std::make_unique<PassThrough>();
        link<PCMData>(*source, &sink);
        source.reset();
      },
      sonalin_test::exited_with_failure, "A stage is destroyed while it is still linked to a consumer");
  // Unlinked first, either may go.
  Collector sink;
  auto source = std::make_unique<Source>();
  link<PCMData>(*source, &sink);
  // Unlinking from the provider's side clears both ends, so the sink is left with no pointer to
  // the source destroyed next.
  link<PCMData>(*source, nullptr);
  source.reset();
  EXPECT_EQ(sink.provider(), nullptr);
}

}  // namespace
}  // namespace audio
