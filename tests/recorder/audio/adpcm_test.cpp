#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/text/utf.h"
#include "recorder/audio/adpcm_decoder.h"
#include "recorder/audio/adpcm_encoder.h"
#include "recorder/audio/adpcm_format.h"
#include "recorder/audio/wav_reader.h"
#include "recorder/audio/wav_writer.h"
#include "tests/recorder/audio/reference_tools.h"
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

// Pushes interleaved samples into the encoder in blocks of `chunk` frames as
// the recording chain does.
void feed(const std::vector<int16_t>& s, int32_t channels, int32_t rate, EncoderADPCM& encoder, size_t chunk) {
  Source<PCMData> source;
  link<PCMData>(source, &encoder);
  const size_t step = chunk * channels;
  for (size_t at = 0; at < s.size(); at += step)
    push<PCMData>(source, block_of(s.data() + at, std::min(step, s.size() - at), channels, rate));
  link<PCMData>(source, nullptr);
}

// The coded blocks the encoder makes of the samples.
std::vector<ADPCMData> encode(const std::vector<int16_t>& s, int32_t channels, int32_t rate, EncoderADPCM& encoder,
                              size_t chunk = 1000) {
  Collector<ADPCMData> sink;
  link<ADPCMData>(encoder, &sink);
  feed(s, channels, rate, encoder, chunk);
  link<ADPCMData>(encoder, nullptr);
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
  // Sizes no header can describe hold no samples, however large.
  EXPECT_EQ(adpcm::samples_per_block(0xFFFF, 1), 131058);
  for (const int32_t size : {0x10000, 0x10000000, INT32_MAX}) {
    EXPECT_EQ(adpcm::samples_per_block(size, 1), 0) << size;
    EXPECT_TRUE(decode({coded(std::vector<uint8_t>(256, 0), 2, size)}).empty()) << size;
  }
}

std::u16string u16(const std::string& path) { return platform::from_utf8(path); }

// Our decoding of an ADPCM WAV file: the WAV reader feeding the decoder, both
// in pull mode as in playback.
std::vector<int16_t> decode_file(const std::string& path) {
  FileReaderWAVADPCM reader(u16(path));
  if (!reader.is_valid()) return {};
  DecoderADPCM decoder;
  link<ADPCMData>(reader, &decoder);
  std::vector<int16_t> out;
  for (PCMData b = decoder.get_data(4410); !b.empty(); b = decoder.get_data(4410)) {
    const std::vector<int16_t> s = samples_of(b);
    out.insert(out.end(), s.begin(), s.end());
  }
  link<ADPCMData>(reader, nullptr);
  return out;
}

using reference::ffmpeg_decode;
using reference::in_quotes;
using reference::snr_db;
using reference::sox_decode;

// A 16-bit PCM WAV of the samples in the folder, for the tools to encode.
std::string pcm_wav(const std::string& folder, const std::vector<int16_t>& s, int32_t rate, int32_t channels) {
  return reference::pcm_wav(folder + "/input.wav", s, rate, channels);
}

// Equal sample for sample where both have samples; they may differ in length
// by less than one block, as tools differ in how they treat the last one.
void expect_same_samples(const std::vector<int16_t>& ours, const std::vector<int16_t>& theirs, size_t block_samples,
                         const char* who) {
  ASSERT_FALSE(ours.empty());
  ASSERT_FALSE(theirs.empty()) << who;
  const size_t common = std::min(ours.size(), theirs.size());
  EXPECT_LT(std::max(ours.size(), theirs.size()) - common, block_samples) << who;
  size_t differ = 0, first = 0;
  for (size_t k = 0; k < common; ++k)
    if (ours[k] != theirs[k] && differ++ == 0) first = k;
  EXPECT_EQ(differ, 0u) << who << ": first difference at sample " << first << " of " << common;
}

// ffmpeg divides the prediction by 256, truncating toward zero, where the
// format (and sox) shift arithmetically; for predictors whose coefficients
// are not multiples of 256 its decoding strays from the exact one by a step
// on negative predictions, and the predictor carries that on for a while.
// The stray must stay well below the coding noise, which is 20 to 31 dB
// below the signal on this speech: at least 35 dB down.
void expect_close_samples(const std::vector<int16_t>& ours, const std::vector<int16_t>& theirs, size_t block_samples,
                          const char* who) {
  ASSERT_FALSE(theirs.empty()) << who;
  const size_t common = std::min(ours.size(), theirs.size());
  EXPECT_LT(std::max(ours.size(), theirs.size()) - common, block_samples) << who;
  const double agreement = snr_db(ours, theirs);
  std::printf("%s: %.1f dB from the exact decoding\n", who, agreement);
  EXPECT_GE(agreement, 35.0) << who;
}

// Appending to a note from another program: the encoder makes blocks of the
// note's size, whatever size it would pick for the rate, up to sizes beyond
// any it picks itself.
TEST(Adpcm, EncoderTakesTheLayoutOfTheNote) {
  struct Case {
    int32_t rate, channels, block_size, frames;
  };
  for (const Case c : {Case{22050, 1, 1024, 2036}, Case{192000, 2, 8704, 8692}, Case{8000, 1, 7, 2}}) {
    SCOPED_TRACE(::testing::Message() << c.block_size << "-byte blocks, " << c.channels << " channels");
    EncoderADPCM encoder(adpcm::BlockLayout{c.block_size, c.frames});
    std::vector<int16_t> tone(static_cast<size_t>(c.frames) * c.channels * 3);
    for (size_t k = 0; k < tone.size(); ++k) tone[k] = static_cast<int16_t>(8000 * std::sin(k / c.channels * 0.05));
    const std::vector<ADPCMData> blocks = encode(tone, c.channels, c.rate, encoder);
    ASSERT_EQ(blocks.size(), 3u);
    for (const ADPCMData& b : blocks) {
      EXPECT_EQ(b.block_size, c.block_size);
      EXPECT_EQ(static_cast<int32_t>(b.bytes.length()), c.block_size);
    }
    EXPECT_EQ(encoder.bit_rate(), static_cast<int32_t>(8LL * c.block_size * c.rate / c.frames));
    const std::vector<int16_t> decoded = decode(blocks);
    ASSERT_EQ(decoded.size(), tone.size());
    EXPECT_GT(snr_db(tone, decoded), 20.0);
  }
  // PCM with other channels than the note's has no place in it.
  EncoderADPCM encoder(adpcm::BlockLayout{1024, 2036});
  EXPECT_TRUE(encode(std::vector<int16_t>(20000, 100), 2, 22050, encoder).empty());
}

struct Format {
  int32_t rate, channels;
};
constexpr Format formats[] = {{8000, 1}, {8000, 2}, {22050, 1}, {22050, 2}};

// Files the reference encoders made decode to exactly what the tools
// themselves decode from them.
TEST(Adpcm, DecodesWhatSoxAndFfmpegEncodeAsTheyDo) {
  if (!speech::tools_present()) GTEST_SKIP() << "espeak-ng or sox is not installed";
  const bool ffmpeg = have_tool("ffmpeg");
  for (const Format f : formats) {
    SCOPED_TRACE(::testing::Message() << f.rate << " Hz, " << f.channels << " channels");
    const std::string folder = make_temp_folder("adpcm-reference");
    const std::string input = pcm_wav(folder, speech::samples(f.rate, f.channels), f.rate, f.channels);

    const std::string by_sox = folder + "/sox.wav";
    ASSERT_EQ(run_command("sox " + in_quotes(input) + " -e ms-adpcm " + in_quotes(by_sox) + " 2>&1"), 0);
    const std::vector<int16_t> ours = decode_file(by_sox);
    expect_same_samples(ours, sox_decode(by_sox), 2048 * 2, "sox file, sox decoding");
    if (ffmpeg) expect_close_samples(ours, ffmpeg_decode(by_sox), 2048 * 2, "sox file, ffmpeg decoding");

    if (!ffmpeg) continue;
    const std::string by_ffmpeg = folder + "/ffmpeg.wav";
    ASSERT_EQ(run_command("ffmpeg -nostdin -y -loglevel error -i " + in_quotes(input) + " -c:a adpcm_ms " +
                          in_quotes(by_ffmpeg) + " 2>&1"),
              0);
    const std::vector<int16_t> ours_of_ffmpeg = decode_file(by_ffmpeg);
    expect_same_samples(ours_of_ffmpeg, sox_decode(by_ffmpeg), 2048 * 2, "ffmpeg file, sox decoding");
    expect_same_samples(ours_of_ffmpeg, ffmpeg_decode(by_ffmpeg), 2048 * 2, "ffmpeg file, ffmpeg decoding");
  }
  if (!ffmpeg) GTEST_SKIP() << "ffmpeg is not installed: only sox's files and decoding were compared";
}

// Our encoder's blocks in our WAV writer's files: the tools read them, decode
// them as we do, and the quality is that of sox's own encoder or better.
TEST(Adpcm, EncodedFilesPlayEverywhere) {
  if (!speech::tools_present()) GTEST_SKIP() << "espeak-ng or sox is not installed";
  const bool ffmpeg = have_tool("ffmpeg") && have_tool("ffprobe");
  for (const Format f : formats) {
    SCOPED_TRACE(::testing::Message() << f.rate << " Hz, " << f.channels << " channels");
    const std::string folder = make_temp_folder("adpcm-encoded");
    const std::vector<int16_t> original = speech::samples(f.rate, f.channels);
    const std::string ours = folder + "/ours.wav";
    std::vector<ADPCMData> blocks;
    {
      EncoderADPCM encoder;
      FileWriterWAVADPCM writer(u16(ours));
      Collector<ADPCMData> sink;
      link<ADPCMData>(encoder, &writer);
      link<ADPCMData>(writer, &sink);
      feed(original, f.channels, f.rate, encoder, static_cast<size_t>(f.rate / 5));
      EXPECT_TRUE(writer.is_ok());
      EXPECT_EQ(writer.length_units(), static_cast<int64_t>(sink.blocks.size()));
      blocks = sink.blocks;
      link<ADPCMData>(writer, nullptr);
      link<ADPCMData>(encoder, nullptr);
    }
    ASSERT_FALSE(blocks.empty());
    const std::vector<int16_t> decoded = decode(blocks);
    EXPECT_EQ(decode_file(ours), decoded);
    expect_same_samples(decoded, sox_decode(ours), 1, "sox decoding");

    std::string info;
    ASSERT_EQ(run_command("sox --i -e " + in_quotes(ours), &info), 0);
    EXPECT_NE(info.find("ADPCM"), std::string::npos) << info;

    if (ffmpeg) {
      std::string probe;
      ASSERT_EQ(run_command("ffprobe -v error -show_entries stream=codec_name,channels,sample_rate -of default=nw=1 " +
                                in_quotes(ours),
                            &probe),
                0);
      EXPECT_NE(probe.find("codec_name=adpcm_ms"), std::string::npos) << probe;
      EXPECT_NE(probe.find("sample_rate=" + std::to_string(f.rate)), std::string::npos) << probe;
      EXPECT_NE(probe.find("channels=" + std::to_string(f.channels)), std::string::npos) << probe;
      expect_close_samples(decoded, ffmpeg_decode(ours), 1, "ffmpeg decoding");
    }

    const std::string by_sox = folder + "/sox.wav";
    ASSERT_EQ(run_command("sox " + in_quotes(pcm_wav(folder, original, f.rate, f.channels)) + " -e ms-adpcm " +
                          in_quotes(by_sox) + " 2>&1"),
              0);
    const double our_snr = snr_db(original, decoded);
    const double sox_snr = snr_db(original, sox_decode(by_sox));
    std::printf("ADPCM SNR at %d Hz, %d channel(s): ours %.2f dB, sox %.2f dB\n", f.rate, f.channels, our_snr, sox_snr);
    RecordProperty("snr_" + std::to_string(f.rate) + "_" + std::to_string(f.channels), std::to_string(our_snr) + " dB (sox " + std::to_string(sox_snr) + " dB)");
    EXPECT_GE(our_snr, sox_snr - 1.0);
  }
  if (!ffmpeg) GTEST_SKIP() << "ffmpeg or ffprobe is not installed: only sox read the files";
}

// The note that lost whole recordings: 22050 Hz mono as ffmpeg writes it,
// with 1024-byte blocks where our encoder would pick 512 for the rate. The
// encoder takes the layout the append writer reports, and every tool then
// plays the old audio followed by the new.
TEST(Adpcm, AppendingToAnFfmpegNoteKeepsItsLayout) {
  if (!speech::tools_present() || !have_tool("ffmpeg")) GTEST_SKIP() << "espeak-ng, sox or ffmpeg is not installed";
  const std::string folder = make_temp_folder("adpcm-append");
  const std::vector<int16_t> speech = speech::samples(22050, 1);
  const std::string note = folder + "/ffmpeg.wav";
  ASSERT_EQ(run_command("ffmpeg -nostdin -y -loglevel error -i " + in_quotes(pcm_wav(folder, speech, 22050, 1)) +
                        " -c:a adpcm_ms " + in_quotes(note) + " 2>&1"),
            0);
  const std::vector<int16_t> before = sox_decode(note);
  ASSERT_FALSE(before.empty());

  std::vector<ADPCMData> added;
  {
    FileWriterWAVADPCM writer(u16(note), true);
    ASSERT_TRUE(writer.is_ok());
    const adpcm::BlockLayout layout = writer.layout();
    EXPECT_EQ(layout.block_size, 1024);
    EXPECT_EQ(layout.samples_per_block, 2036);
    EncoderADPCM encoder(layout);
    Collector<ADPCMData> sink;
    link<ADPCMData>(encoder, &writer);
    link<ADPCMData>(writer, &sink);
    feed(speech, 1, 22050, encoder, 4410);
    EXPECT_TRUE(writer.is_ok());
    added = sink.blocks;
    link<ADPCMData>(writer, nullptr);
    link<ADPCMData>(encoder, nullptr);
  }
  ASSERT_FALSE(added.empty());
  const std::vector<int16_t> after = sox_decode(note);
  const std::vector<int16_t> new_part = decode(added);
  ASSERT_EQ(after.size(), before.size() + new_part.size());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
  EXPECT_TRUE(std::equal(new_part.begin(), new_part.end(), after.begin() + static_cast<ptrdiff_t>(before.size())));
  EXPECT_EQ(decode_file(note), after);
  EXPECT_EQ(ffmpeg_decode(note).size(), after.size());
}

}  // namespace
}  // namespace audio
