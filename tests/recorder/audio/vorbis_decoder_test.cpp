// Ogg Vorbis files made by oggenc, decoded by Tremor and compared with
// ffmpeg; files that are not Ogg Vorbis.

#include <gtest/gtest.h>

#include "recorder/audio/vorbis_decoder.h"
#include "tests/recorder/audio/decoder_reference.h"
#include "tests/recorder/audio/wav_test_util.h"

namespace audio {
namespace {

using namespace decoder_reference;
using sonalin_test::make_temp_folder;
using wav_test::u16;

TEST(DecoderVorbis, OggencFilesDecodeAsFfmpegDecodesThem) {
  if (!have_tools({"oggenc"})) GTEST_SKIP() << "espeak-ng, sox, ffmpeg or oggenc not installed";
  for (const OutsideFile& c : outside_files()) {
    if (std::string(c.codec_name) != "Vorbis") continue;
    const std::string ogg = make_outside_file(c, make_temp_folder("vorbis"));
    ASSERT_FALSE(ogg.empty());
    const std::vector<int16_t> reference = ffmpeg_decode(ogg);
    ASSERT_FALSE(reference.empty());

    DecoderVorbis reader(u16(ogg));
    ASSERT_TRUE(reader.is_valid());
    EXPECT_EQ(reader.channels(), c.channels);
    EXPECT_EQ(reader.sample_rate(), c.rate);
    EXPECT_EQ(reader.bits_per_sample(), 16);
    EXPECT_GT(reader.bit_rate(), 16000);
    EXPECT_LT(reader.bit_rate(), 256000);
    EXPECT_EQ(reader.length_units(), static_cast<int64_t>(reference.size()) / c.channels);
    EXPECT_EQ(reader.position_units(), 0);
    EXPECT_FALSE(reader.at_end());

    // Asked for more than it reads at once, it hands out at most 8192 frames.
    std::vector<int16_t> ours;
    for (PCMData block = reader.get_data(16384); !block.empty(); block = reader.get_data(16384)) {
      ASSERT_LE(block.frames(), 8192);
      ASSERT_EQ(block.channels, c.channels);
      ASSERT_EQ(block.sample_rate, c.rate);
      const std::vector<int16_t> samples = speech::samples_of(block);
      ours.insert(ours.end(), samples.begin(), samples.end());
    }
    EXPECT_TRUE(reader.at_end());
    EXPECT_EQ(reader.position_units(), reader.length_units());
    const Comparison result = compare(ours, reference, c.channels, 2048);
    report(c.name, result,
           ours.size() / c.channels, reference.size() / c.channels);
    EXPECT_EQ(result.lag, 0);
    EXPECT_EQ(ours.size(), reference.size());
    EXPECT_GT(result.snr_db, 60);
    EXPECT_LE(result.max_difference, 4);
  }
}

TEST(DecoderVorbis, SeekingLandsOnTheSampleAndPlayingGoesOnFromThere) {
  if (!have_tools({"oggenc"})) GTEST_SKIP() << "espeak-ng, sox, ffmpeg or oggenc not installed";
  const std::string folder = make_temp_folder("vorbis");
  const std::string ogg = encode("oggenc -Q -q 3 -o OUT IN", speech_wav(folder, 44100, 2), folder + "/a.ogg");
  ASSERT_FALSE(ogg.empty());
  std::vector<int16_t> whole;
  {
    DecoderVorbis reader(u16(ogg));
    whole = pull_all(reader);
  }
  DecoderVorbis reader(u16(ogg));
  reader.seek_units(44100);
  EXPECT_EQ(reader.position_units(), 44100);
  EXPECT_DOUBLE_EQ(reader.position_seconds(), 1.0);
  const std::vector<int16_t> rest = pull_all(reader);
  ASSERT_EQ(rest.size(), whole.size() - 2 * 44100);
  EXPECT_TRUE(std::equal(rest.begin(), rest.end(), whole.begin() + 2 * 44100));

  // Back to the start, and past the end: the end.
  reader.seek_seconds(0);
  EXPECT_EQ(pull_all(reader).size(), whole.size());
  reader.seek_units(reader.length_units() + 1000);
  EXPECT_TRUE(reader.at_end());
  EXPECT_TRUE(reader.get_data(100).empty());
}

TEST(DecoderVorbis, ShortStreamsPlayAndHaveABitRate) {
  if (!sonalin_test::have_tool("oggenc") || !sonalin_test::have_tool("sox")) GTEST_SKIP() << "oggenc or sox not installed";
  // Shorter than a millisecond, and a fraction of a second: the library has
  // no average bit rate for either, and the nominal one stands in.
  for (const char* length : {"20s", "0.3"}) {
    const std::string folder = make_temp_folder("vorbis");
    const std::string wav = folder + "/short.wav";
    ASSERT_EQ(sonalin_test::run_command("sox -n -r 44100 -c 1 -b 16 " + in_quotes(wav) + " synth " + length + " sine 440"), 0);
    const std::string ogg = encode("oggenc -Q -q 3 -o OUT IN", wav, folder + "/short.ogg");
    ASSERT_FALSE(ogg.empty());
    DecoderVorbis reader(u16(ogg));
    ASSERT_TRUE(reader.is_valid()) << length;
    const int64_t frames = reader.length_units();
    EXPECT_GT(frames, 0) << length;
    EXPECT_LE(frames, 13230) << length;
    EXPECT_GT(reader.bit_rate(), 16000) << length;
    EXPECT_EQ(static_cast<int64_t>(pull_all(reader).size()), frames) << length;
  }
}

TEST(DecoderVorbis, FilesThatAreNotOggVorbisAreRefused) {
  const std::string folder = make_temp_folder("vorbis");
  std::vector<std::string> files = {folder + "/empty.ogg", folder + "/missing.ogg", folder + "/note.wav"};
  sonalin_test::write_file(files[0], "");
  sonalin_test::write_file(files[2], wav_test::pcm_file(std::string(8000, '\x10')));
  if (have_tools({})) {
    const std::string opus =
        encode("ffmpeg -nostdin -y -i IN -c:a libopus -f ogg OUT", speech_wav(folder, 48000, 1), folder + "/a.opus");
    EXPECT_FALSE(opus.empty()) << "ffmpeg could not make an Opus file";
    if (!opus.empty()) files.push_back(opus);
  } else {
    std::printf("espeak-ng, sox or ffmpeg not installed: no Opus file is tried\n");
  }
  for (const std::string& path : files) {
    DecoderVorbis reader(u16(path));
    expect_refused(reader, path);
  }
}

}  // namespace
}  // namespace audio
