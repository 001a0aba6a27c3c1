/*
 * Checks GSM speech coding in both directions, where one coded block of 65 bytes stands for 320
 * samples at 8000 Hz mono. Encoding is driven by pushing sample blocks from a source through the
 * encoder into a collector, while decoding is pulled, with the decoder asking its provider for
 * coded blocks until an empty result comes back. Two small helpers pass between coded blocks and
 * one flat byte string, so that a stream can be cut at any byte or put into a file. The first test
 * needs only silence, and the other two compare with sox, and with ffmpeg if present, on real
 * speech.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorder/audio/gsm_decoder.h"
#include "recorder/audio/gsm_encoder.h"
#include "recorder/audio/wav_reader.h"
#include "recorder/audio/wav_writer.h"
#include "tests/recorder/audio/reference_tools.h"
#include "tests/recorder/audio/wav_test_util.h"

namespace audio {
namespace {

using namespace wav_test;
using reference::in_quotes;
using sonalin_test::make_temp_folder;
using sonalin_test::run_command;

// Only whole blocks come back: with 480 samples the first 320 make a block and the other 160 never
// reach the sink. The default chunk of 1600 samples is five blocks' worth.
std::vector<GSMData> encode(const std::vector<int16_t>& samples, int32_t rate = 8000, size_t chunk = 1600) {
  EncoderGSM encoder;
  BlockSource<PCMData> source;
  Collector<GSMData> sink;
  link<PCMData>(source, &encoder);
  link<GSMData>(encoder, &sink);
  for (size_t at = 0; at < samples.size(); at += chunk)
    source.send(speech::block_of(samples.data() + at, std::min(chunk, samples.size() - at), 1, rate));
  // Locals are destroyed in reverse order, the sink first, so both links are undone while their
  // two ends still exist.
  link<GSMData>(encoder, nullptr);
  link<PCMData>(source, nullptr);
  return sink.blocks;
}

std::string joined(const std::vector<GSMData>& blocks) {
  std::string bytes;
  for (const GSMData& b : blocks) bytes.append(reinterpret_cast<const char*>(b.bytes.data()), b.bytes.length());
  return bytes;
}

GSMData block_of_bytes(const std::string& bytes) {
  GSMData block;
  block.bytes = SharedBuffer(static_cast<uint32_t>(bytes.size()), bytes.data());
  return block;
}

// Pulls everything the decoder makes of the coded bytes, `frames` at a time.
std::vector<int16_t> decode(const std::string& bytes, int32_t frames = 300) {
  class Source : public Provider<GSMData> {
   public:
    explicit Source(std::string bytes) : rest(std::move(bytes)) {}
    // Hands out up to 65 bytes per block asked for. A shorter tail goes out as it is, so the
    // decoder itself has to cope with a piece of a block.
    GSMData get_data(int32_t blocks) override {
      asked.push_back(blocks);
      const size_t n = std::min(rest.size(), static_cast<size_t>(blocks) * 65);
      const GSMData block = block_of_bytes(rest.substr(0, n));
      rest.erase(0, n);
      return n ? block : GSMData{};
    }
    std::string rest;
    std::vector<int32_t> asked;
  } source(bytes);
  DecoderGSM decoder;
  link<GSMData>(source, &decoder);
  std::vector<int16_t> out;
  // The default of 300 frames is no multiple of 320, so requests and block borders do not line up.
  for (PCMData b = decoder.get_data(frames); !b.empty(); b = decoder.get_data(frames)) {
    EXPECT_EQ(b.sample_rate, 8000);
    EXPECT_EQ(b.channels, 1);
    const std::vector<int16_t> s = speech::samples_of(b);
    out.insert(out.end(), s.begin(), s.end());
  }
  if (frames == 16384) {
    // 16384 / 160 is 102.4, rounded up to 103, whereas at 320 samples a block 52 would do.
    EXPECT_EQ(source.asked.front(), 103);
  }
  link<GSMData>(source, nullptr);
  return out;
}

TEST(Gsm, BlocksHoldTwoFramesOf160Samples) {
  // Silence: one block per 320 samples, and back.
  const std::vector<GSMData> silent = encode(std::vector<int16_t>(320, 0));
  ASSERT_EQ(silent.size(), 1u);
  EXPECT_EQ(silent[0].bytes.length(), 65u);
  EXPECT_EQ(decode(joined(silent)).size(), 320u);

  // Whole blocks only: a trailing piece of one is ignored.
  const std::string coded = joined(encode(std::vector<int16_t>(640, 0)));
  EXPECT_EQ(decode(coded).size(), 640u);
  // 100 bytes are one block of 65 and 35 left over; the 64 bytes below fall one short of a block.
  EXPECT_EQ(decode(coded.substr(0, 100)).size(), 320u);
  EXPECT_TRUE(decode(coded.substr(0, 64)).empty());

  // 16384 frames ask for twice the blocks they need.
  EXPECT_EQ(decode(coded, 16384).size(), 640u);

  // Input that is not 8000 Hz mono 16-bit is dropped, and so is a partly
  // filled last block.
  EXPECT_TRUE(encode(std::vector<int16_t>(11025, 1000), 11025).empty());
  EXPECT_EQ(encode(std::vector<int16_t>(480, 0)).size(), 1u);
}

TEST(Gsm, OurStreamDecodesInSoxCloseToTheInput) {
  if (!speech::tools_present()) GTEST_SKIP() << "espeak-ng or sox is not installed";
  const std::vector<int16_t> speech8k = speech::samples(8000);
  const std::string coded = joined(encode(speech8k));
  // Dividing first drops the unfinished block: 1000 samples would give 3 blocks, so 195 bytes.
  ASSERT_EQ(coded.size(), speech8k.size() / 320 * 65);

  // sox reads blocks in this packing only from a GSM WAV file.
  const std::string path = make_temp_folder("gsm-sox") + "/ours.wav";
  {
    // The inner scope destroys the writer before sox opens the file.
    FileWriterWAVGSM writer(u16(path));
    BlockSource<GSMData> source;
    link<GSMData>(source, &writer);
    source.send(block_of_bytes(coded));
    link<GSMData>(source, nullptr);
  }

  const std::vector<int16_t> by_sox = reference::sox_decode(path);
  ASSERT_EQ(by_sox.size(), coded.size() / 65 * 320);
  const std::vector<int16_t> ours = decode(coded);
  // The decoded samples must match exactly, not just closely.
  EXPECT_EQ(ours, by_sox);
  // GSM full rate keeps speech some 10 dB above its coding noise; a frame
  // packed in the wrong half or order decodes to noise far louder.
  const double snr = reference::snr_db(speech8k, by_sox);
  std::printf("GSM speech through our encoder and sox's decoder: %.1f dB\n", snr);
  EXPECT_GT(snr, 7.0);
}

TEST(Gsm, FilesOfTheToolsDecodeAsSoxDecodesThem) {
  if (!speech::tools_present()) GTEST_SKIP() << "espeak-ng or sox is not installed";
  const std::string folder = make_temp_folder("gsm-reference");
  const std::string input = reference::pcm_wav(folder + "/input.wav", speech::samples(8000), 8000);
  std::vector<std::string> files = {folder + "/sox.wav"};
  ASSERT_EQ(run_command("sox " + in_quotes(input) + " -e gsm-full-rate " + in_quotes(files[0]) + " 2>/dev/null"), 0);
  const bool ffmpeg = reference::have_ffmpeg();
  if (ffmpeg) {
    files.push_back(folder + "/ffmpeg.wav");
    ASSERT_EQ(run_command("ffmpeg -nostdin -y -loglevel error -i " + in_quotes(input) + " -c:a gsm_ms " +
                          in_quotes(files[1]) + " 2>/dev/null"),
              0);
  }
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    FileReaderWAVGSM reader(u16(file));
    ASSERT_TRUE(reader.is_valid());
    DecoderGSM decoder;
    link<GSMData>(reader, &decoder);
    std::vector<int16_t> ours;
    for (PCMData b = decoder.get_data(4000); !b.empty(); b = decoder.get_data(4000)) {
      const std::vector<int16_t> s = speech::samples_of(b);
      ours.insert(ours.end(), s.begin(), s.end());
    }
    link<GSMData>(reader, nullptr);
    std::vector<int16_t> by_sox = reference::sox_decode(file);
    ASSERT_FALSE(by_sox.empty());
    // sox stops at the fact count; the last block may be partly used.
    ASSERT_GE(ours.size(), by_sox.size());
    EXPECT_LT(ours.size() - by_sox.size(), 320u);
    ours.resize(by_sox.size());
    EXPECT_EQ(ours, by_sox);
  }
  // Skipping comes last so that sox's file has been compared by then; a failure recorded earlier
  // still fails the test.
  if (!ffmpeg) GTEST_SKIP() << "ffmpeg is not installed: only sox's file was decoded";
}

}  // namespace
}  // namespace audio
