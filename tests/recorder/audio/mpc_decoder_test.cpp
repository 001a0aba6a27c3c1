// Musepack files made by mpcenc, decoded by libmpcdec and compared with
// ffmpeg; the conversion to 16 bits; files that are not Musepack.

#include <gtest/gtest.h>

#include "recorder/audio/mpc_decoder.h"
#include "tests/recorder/audio/decoder_reference.h"
#include "tests/recorder/audio/wav_test_util.h"

namespace audio {
namespace {

using namespace decoder_reference;
using sonalin_test::make_temp_folder;
using wav_test::u16;

// Encodes the 44100 Hz speech sample with mpcenc at quality 5, as mono or stereo, and gives the
// path of the .mpc file. The tests check that path for being empty before they open it.
std::string mpcenc_file(const std::string& folder, int32_t channels) {
  return encode("mpcenc --silent --quality 5 IN OUT", speech_wav(folder, 44100, channels), folder + "/a.mpc");
}

// Decodes one file per channel count with both decoders and compares format, length and samples.
// The samples need only be close, since two decoders may round differently.
TEST(DecoderMPC, MpcencFilesDecodeAsFfmpegDecodesThem) {
  if (!have_tools({"mpcenc"})) GTEST_SKIP() << "espeak-ng, sox, ffmpeg or mpcenc not installed";
  for (const int32_t channels : {1, 2}) {
    const std::string folder = make_temp_folder("mpc");
    const std::string mpc = mpcenc_file(folder, channels);
    ASSERT_FALSE(mpc.empty());
    const std::vector<int16_t> reference = ffmpeg_decode(mpc);
    ASSERT_FALSE(reference.empty());

    DecoderMPC reader(u16(mpc));
    ASSERT_TRUE(reader.is_valid());
    EXPECT_EQ(reader.channels(), channels);
    EXPECT_EQ(reader.sample_rate(), 44100);
    EXPECT_EQ(reader.bits_per_sample(), 16);
    EXPECT_GT(reader.bit_rate(), 16000);
    EXPECT_LT(reader.bit_rate(), 400000);
    // samples() counts every channel's samples, so dividing by the channel count gives frames, the
    // unit of length_units(). For stereo, 44100 frames are 88200 samples.
    const int64_t speech_frames = static_cast<int64_t>(speech::samples(44100, channels).size()) / channels;
    EXPECT_EQ(reader.length_units(), speech_frames);

    const std::vector<int16_t> ours = pull_all(reader, 16384);
    EXPECT_TRUE(reader.at_end());
    EXPECT_EQ(static_cast<int64_t>(ours.size()), speech_frames * channels);
    const Comparison result = compare(ours, reference, channels, 4096);
    report("mpcenc 44100 Hz x" + std::to_string(channels), result, ours.size() / channels,
           reference.size() / channels);
    EXPECT_EQ(result.lag, -481);  // ffmpeg keeps the synthesis delay
    EXPECT_GT(result.snr_db, 60);
    EXPECT_LE(result.max_difference, 4);
  }
}

TEST(DecoderMPC, FramesAreDecodedOneAtATimeAndHandedOutInThePiecesAskedFor) {
  if (!have_tools({"mpcenc"})) GTEST_SKIP() << "espeak-ng, sox, ffmpeg or mpcenc not installed";
  const std::string mpc = mpcenc_file(make_temp_folder("mpc"), 2);
  ASSERT_FALSE(mpc.empty());
  // Pulling uses a reader up, so the reference comes from a reader of its own and the one under
  // test starts fresh.
  std::vector<int16_t> whole;
  {
    DecoderMPC reader(u16(mpc));
    whole = pull_all(reader, 16384);
  }
  DecoderMPC reader(u16(mpc));
  // The first frame loses the synthesis delay; every later one is whole.
  const PCMData first = reader.get_data(16384);
  const int64_t head = first.frames();
  EXPECT_EQ(head, 1152 - 481);
  EXPECT_EQ(reader.position_units(), head);
  EXPECT_EQ(reader.get_data(16384).frames(), 1152);
  EXPECT_EQ(reader.position_units(), head + 1152);
  // A request never reaches across two decoded frames: 1000 of the 1152 are handed out here, and
  // the next request for 1000 gets just the 152 left over.
  const PCMData piece = reader.get_data(1000);
  EXPECT_EQ(piece.frames(), 1000);
  EXPECT_EQ(reader.get_data(1000).frames(), 152);
  EXPECT_EQ(reader.position_units(), head + 2 * 1152);
  EXPECT_EQ(reader.get_data(1).frames(), 1);
  // The position moves by whole decoded frames. One frame of sound was handed out, yet all 1152 of
  // its block are already counted.
  EXPECT_EQ(reader.position_units(), head + 3 * 1152);
  // Index of the piece in the interleaved stereo samples: it starts after the short first block
  // and one whole block, at 2 * (671 + 1152) = 3646, and its 1000 frames are 2000 samples.
  const size_t at = static_cast<size_t>(2 * (head + 1152));
  EXPECT_EQ(speech::samples_of(piece), std::vector<int16_t>(whole.begin() + at, whole.begin() + at + 2000));
}

TEST(DecoderMPC, SeekingLandsOnTheSampleAndPlayingGoesOnFromThere) {
  if (!have_tools({"mpcenc"})) GTEST_SKIP() << "espeak-ng, sox, ffmpeg or mpcenc not installed";
  const std::string mpc = mpcenc_file(make_temp_folder("mpc"), 2);
  ASSERT_FALSE(mpc.empty());
  std::vector<int16_t> whole;
  {
    DecoderMPC reader(u16(mpc));
    whole = pull_all(reader);
  }
  DecoderMPC reader(u16(mpc));
  reader.get_data(500);  // a frame pending when the seek comes
  reader.seek_seconds(1.5);
  // 1.5 s * 44100 = 66150 frames.
  EXPECT_EQ(reader.position_units(), 66150);
  EXPECT_DOUBLE_EQ(reader.position_seconds(), 1.5);
  const std::vector<int16_t> rest = pull_all(reader);
  // The exact count shows that the remainder of the frame pending before the seek was thrown away;
  // had it been kept, there would be more samples than the file has after 1.5 s.
  ASSERT_EQ(rest.size(), whole.size() - 2 * 66150);
  const Comparison result = compare(rest, std::vector<int16_t>(whole.begin() + 2 * 66150, whole.end()), 2, 16);
  EXPECT_EQ(result.lag, 0);
  EXPECT_GT(result.snr_db, 60);

  // A seek past the end stops at the end, where pulling gives empty blocks.
  reader.seek_units(reader.length_units() + 5);
  EXPECT_TRUE(reader.at_end());
  EXPECT_TRUE(reader.get_data(100).empty());
}

// The scale is 32768, so 0.5 becomes 16384. -0.5 / 32768 must give -1, which tells rounding down
// from cutting off towards zero. 1.0 would be 32768, one more than 16 bits hold, and 1e30 fits no
// integer type, so the clipping has to come before the conversion to an integer.
TEST(DecoderMPC, SamplesBecomeSixteenBitsRoundedDownAndClipped) {
  struct Case {
    float sample;
    int16_t expected;
  } cases[] = {
      {0.0f, 0},          {1.0f / 32768, 1},      {-1.0f / 32768, -1}, {-0.5f / 32768, -1},
      {0.99f / 32768, 0}, {0.5f, 16384},          {-0.5f, -16384},     {1.0f, 32767},
      {1.5f, 32767},      {-1.0f, -32768},        {-1.0000001f, -32768}, {-7.0f, -32768},
      {1e30f, 32767},     {-1e30f, -32768},
  };
  for (const Case& c : cases) EXPECT_EQ(pcm16_from_mpc(c.sample), c.expected) << c.sample;
}

TEST(DecoderMPC, FilesThatAreNotMusepackAreRefused) {
  const std::string folder = make_temp_folder("mpc");
  const std::vector<std::string> files = {folder + "/empty.mpc", folder + "/missing.mpc", folder + "/note.wav",
                                          folder + "/header-only.mpc"};
  // files[1] is not written, so that its path leads nowhere. The others are an empty file, a
  // proper WAV file, and the four bytes that open a Musepack stream with nothing after them.
  sonalin_test::write_file(files[0], "");
  sonalin_test::write_file(files[2], wav_test::pcm_file(std::string(8000, '\x10')));
  sonalin_test::write_file(files[3], "MPCK");
  for (const std::string& path : files) {
    DecoderMPC reader(u16(path));
    expect_refused(reader, path);
  }
}

}  // namespace
}  // namespace audio
