#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/text/utf.h"
#include "recorder/audio/adpcm_decoder.h"
#include "recorder/audio/adpcm_encoder.h"
#include "recorder/audio/adpcm_format.h"
#include "recorder/audio/wav_writer.h"
#include "tests/recorder/audio/speech_samples.h"

namespace audio {
namespace {

using sonalin_test::have_tool;
using sonalin_test::make_temp_folder;
using sonalin_test::run_command;
using speech::block_of;
using speech::samples_of;

template <typename Data>
class Collector : public Consumer<Data> {
 public:
  void on_data(const Data& block) override { blocks.push_back(block); }
  std::vector<Data> blocks;
};

template <typename Data>
class Source : public Provider<Data> {
 public:
  Data get_data(int32_t) override {
    if (queue.empty()) return Data{};
    Data front = queue.front();
    queue.erase(queue.begin());
    return front;
  }
  std::vector<Data> queue;
};

// Encodes interleaved samples in blocks of `chunk` frames as the recording
// chain does; the coded blocks that came out.
std::vector<ADPCMData> encode(const std::vector<int16_t>& s, int32_t channels, int32_t rate, EncoderADPCM& encoder,
                              size_t chunk = 1000) {
  Source<PCMData> source;
  Collector<ADPCMData> sink;
  link<PCMData>(source, &encoder);
  link<ADPCMData>(encoder, &sink);
  const size_t step = chunk * channels;
  for (size_t at = 0; at < s.size(); at += step)
    push<PCMData>(source, block_of(s.data() + at, std::min(step, s.size() - at), channels, rate));
  link<ADPCMData>(encoder, nullptr);
  link<PCMData>(source, nullptr);
  return sink.blocks;
}

// Decodes coded blocks through the decoder's pull side, a few frames at a
// time, as the player asks for them.
std::vector<int16_t> decode(const std::vector<ADPCMData>& blocks, int32_t frames_per_pull = 300) {
  Source<ADPCMData> source;
  source.queue = blocks;
  DecoderADPCM decoder;
  link<ADPCMData>(source, &decoder);
  std::vector<int16_t> out;
  for (PCMData b = decoder.get_data(frames_per_pull); !b.empty(); b = decoder.get_data(frames_per_pull)) {
    const std::vector<int16_t> s = samples_of(b);
    out.insert(out.end(), s.begin(), s.end());
  }
  link<ADPCMData>(source, nullptr);
  return out;
}

ADPCMData coded(std::vector<uint8_t> bytes, int32_t channels, int32_t block_size) {
  ADPCMData block;
  block.bytes = SharedBuffer(static_cast<uint32_t>(bytes.size()), bytes.data());
  block.channels = channels;
  block.bits_per_sample = 4;
  block.sample_rate = 8000;
  block.block_size = block_size;
  return block;
}

TEST(Adpcm, BlockSizeSamplesPerBlockAndBitRateFollowRateAndChannels) {
  struct Case {
    int32_t rate, channels, block_size, frames, bit_rate;
  };
  for (const Case c : {Case{8000, 1, 256, 500, 32768}, Case{11025, 2, 512, 500, 90316}, Case{22050, 1, 512, 1012, 89245},
                       Case{22050, 2, 1024, 1012, 178491}, Case{44100, 1, 1024, 2036, 177439},
                       Case{96000, 2, 4096, 4084, 770256}}) {
    SCOPED_TRACE(::testing::Message() << c.rate << " Hz, " << c.channels << " channels");
    EncoderADPCM encoder;
    const std::vector<int16_t> silence(static_cast<size_t>(c.frames) * c.channels * 2 + 10, 0);
    const std::vector<ADPCMData> blocks = encode(silence, c.channels, c.rate, encoder);
    ASSERT_EQ(blocks.size(), 2u) << "two whole blocks, the rest kept";
    EXPECT_EQ(encoder.fill_position(), 10u * 2);
    for (const ADPCMData& b : blocks) {
      EXPECT_EQ(b.block_size, c.block_size);
      EXPECT_EQ(static_cast<int32_t>(b.bytes.length()), c.block_size);
      EXPECT_EQ(b.channels, c.channels);
      EXPECT_EQ(b.bits_per_sample, 4);
      EXPECT_EQ(b.sample_rate, c.rate);
      EXPECT_EQ(b.bytes.data()[0], 0) << "silence ties at error 0: predictor 0";
    }
    EXPECT_EQ(encoder.bit_rate(), c.bit_rate);
    EXPECT_EQ(adpcm::samples_per_block(c.block_size, c.channels), c.frames);
    EXPECT_EQ(decode(blocks).size(), static_cast<size_t>(c.frames) * c.channels * 2);
  }
}

TEST(Adpcm, EncoderRefusesWhatItCannotCode) {
  struct Case {
    int32_t channels, bits, rate;
  };
  for (const Case c : {Case{1, 8, 8000}, Case{3, 16, 44100}, Case{1, 16, 0}}) {
    EncoderADPCM encoder;
    const std::vector<int16_t> tone(30000, 1000);
    Source<PCMData> source;
    Collector<ADPCMData> sink;
    link<PCMData>(source, &encoder);
    link<ADPCMData>(encoder, &sink);
    PCMData block = block_of(tone.data(), tone.size(), c.channels, c.rate);
    block.bits_per_sample = c.bits;
    push<PCMData>(source, block);
    push<PCMData>(source, block);
    EXPECT_TRUE(sink.blocks.empty()) << c.channels << "/" << c.bits << "/" << c.rate;
    EXPECT_EQ(encoder.bit_rate(), 0);
    link<ADPCMData>(encoder, nullptr);
    link<PCMData>(source, nullptr);
  }
}

TEST(Adpcm, DecodesTheHeaderSamplesThenTheCodes) {
  // Mono, 16-byte blocks of 20 frames: predictor 0 (256, 0), delta 0, both
  // header samples 0, then the codes 1, 1, 7, -8 and zeros. A delta of 0 in
  // the header gives way to 16 after the first code: 0 + 0*1, 0 + 16*1,
  // 16 + 16*7 (delta 16*614>>8 = 38), 128 - 8*38, and the zeros repeat.
  const std::vector<uint8_t> block = {0, 0, 0, 0, 0, 0, 0, 0x11, 0x78, 0, 0, 0, 0, 0, 0, 0};
  std::vector<int16_t> expected = {0, 0, 0, 16, 128, -176};
  expected.resize(20, -176);
  EXPECT_EQ(decode({coded(block, 1, 16)}), expected);

  // Stereo, 18-byte blocks of 6 frames, two blocks in one coded unit. Left:
  // predictor 1 (512, -256), delta 16, sample 1 = 100, sample 2 = 50; right:
  // predictor 0, delta 20, sample 1 = -7, sample 2 = 3. One byte per frame,
  // left in the high nibble.
  const std::vector<uint8_t> stereo = {1, 0, 16, 0, 20, 0, 100, 0, 0xF9, 0xFF, 50, 0, 3, 0, 0x2F, 0x00, 0x81, 0x10};
  // Left: 2*100 - 50 = 150 + 16*2 = 182 (delta 16*230>>8 = 14 -> 16);
  //       2*182 - 100 = 264 + 0 (delta 16*230 -> 16); 2*264 - 182 = 346 - 8*16 = 218 (delta 48);
  //       2*218 - 264 = 172 + 48 = 220.
  // Right: -7 + 20*-1 = -27 (delta 20*230>>8 = 17); -27 + 0 (delta 17*230 -> 16);
  //        -27 + 16 = -11 (delta 16); -11 + 0 = -11.
  std::vector<uint8_t> both = stereo;
  both.insert(both.end(), stereo.begin(), stereo.end());
  both[18] = 7;  // the second block's left predictor is beyond the table
  const std::vector<int16_t> expected_stereo = {50, 3,   100, -7,  182, -27, 264, -27, 218, -11, 220, -11,
                                                0,  0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0};
  EXPECT_EQ(decode({coded(both, 2, 18)}), expected_stereo);
}

TEST(Adpcm, DecoderIgnoresCodedDataThatCannotBeAStream) {
  const std::vector<uint8_t> block(256, 0);
  struct Case {
    int32_t channels, bits, block_size;
  };
  for (const Case c : {Case{0, 4, 256}, Case{3, 4, 256}, Case{1, 0, 256}, Case{1, 3, 256}, Case{1, 4, 0},
                       Case{1, 4, 6}, Case{2, 4, 13}, Case{1, 4, 512}}) {
    ADPCMData data = coded(block, c.channels, c.block_size);
    data.bits_per_sample = c.bits;
    EXPECT_TRUE(decode({data}).empty()) << c.channels << "/" << c.bits << "/" << c.block_size;
  }
  // The smallest blocks have their two header frames only.
  EXPECT_EQ(decode({coded(std::vector<uint8_t>(7, 0), 1, 7)}).size(), 2u);
}

}  // namespace
}  // namespace audio
