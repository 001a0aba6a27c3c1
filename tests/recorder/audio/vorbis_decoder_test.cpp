// Ogg Vorbis files made by oggenc, decoded by Tremor and compared with
// ffmpeg; files that are not Ogg Vorbis.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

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
    // The table also lists files of other codecs; only its Vorbis rows are decoded here.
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
    // Lengths and positions count frames, while the reference holds interleaved samples, hence the
    // division by the channel count.
    EXPECT_EQ(reader.length_units(), static_cast<int64_t>(reference.size()) / c.channels);
    EXPECT_EQ(reader.position_units(), 0);
    EXPECT_FALSE(reader.at_end());

    // Asked for more than it reads at once, it hands out at most 8192 frames.
    std::vector<int16_t> ours;
    // An empty block marks the end. Asking for 16384 frames, twice the limit, makes the cap show;
    // a caller must therefore go by the size of the block it gets and not by the size it asked
    // for.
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
    // No lag and equal sizes together mean that nothing is added or lost at either end. The
    // samples themselves may differ slightly, since Tremor computes in fixed point and rounds
    // differently from ffmpeg.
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
    // Decoding the whole file with a reader of its own gives the samples that the seeking reader
    // is measured against.
    DecoderVorbis reader(u16(ogg));
    whole = pull_all(reader);
  }
  DecoderVorbis reader(u16(ogg));
  // At 44100 Hz, unit 44100 is the frame at exactly one second. In stereo that skips 88200
  // interleaved samples, the 2 * 44100 below.
  reader.seek_units(44100);
  EXPECT_EQ(reader.position_units(), 44100);
  EXPECT_DOUBLE_EQ(reader.position_seconds(), 1.0);
  const std::vector<int16_t> rest = pull_all(reader);
  // This must stop the test on a mismatch: std::equal takes its length from the rest alone and
  // would run past the end of the whole if the rest were longer.
  ASSERT_EQ(rest.size(), whole.size() - 2 * 44100);
  EXPECT_TRUE(std::equal(rest.begin(), rest.end(), whole.begin() + 2 * 44100));

  // Back to the start, and past the end: the end.
  reader.seek_seconds(0);
  // The reader stood at its end after the last pull, so this also shows that seeking back makes a
  // finished reader play again.
  EXPECT_EQ(pull_all(reader).size(), whole.size());
  // A target beyond the length is not an error: the reader stands at its end and hands out empty
  // blocks.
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
    // The file is mono, so the number of samples pulled equals the number of frames.
    EXPECT_EQ(static_cast<int64_t>(pull_all(reader).size()), frames) << length;
  }
}

TEST(DecoderVorbis, FilesThatAreNotOggVorbisAreRefused) {
  const std::string folder = make_temp_folder("vorbis");
  // The second path is never written, so it stands for a file that does not exist; the first
  // exists but holds no bytes.
  std::vector<std::string> files = {folder + "/empty.ogg", folder + "/missing.ogg", folder + "/note.wav"};
  sonalin_test::write_file(files[0], "");
  sonalin_test::write_file(files[2], wav_test::pcm_file(std::string(8000, '\x10')));
  if (have_tools({})) {
    // An Opus file has the right container, Ogg, but the wrong codec, so finding Ogg pages is not
    // enough to accept a file.
    const std::string opus =
        encode("ffmpeg -nostdin -y -i IN -c:a libopus -f ogg OUT", speech_wav(folder, 48000, 1), folder + "/a.opus");
    // Not an assertion that stops the test: when ffmpeg fails, the other files are still tried.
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

// How many frames oggdec, the reference decoder, makes of the file.
int64_t oggdec_frames(const std::string& ogg, int32_t channels) {
  const std::string raw = ogg + ".oggdec.raw";
  // A failing exit status alone does not count, as long as oggdec left an output file. Only when
  // both are lacking is the result -1, which no real frame count equals.
  if (sonalin_test::run_command("oggdec -Q -R -o " + in_quotes(raw) + " " + in_quotes(ogg) + " 2>/dev/null") != 0 &&
      !std::ifstream(raw).good())
    return -1;
  // The raw output has 2 bytes per sample, and a frame has one sample per channel.
  return static_cast<int64_t>(sonalin_test::read_file(raw).size()) / 2 / channels;
}

// A damaged stretch loses the pages it hits; the rest plays, as it does in
// other players.
TEST(DecoderVorbis, AHoleIsSkipped) {
  if (!have_tools({"oggenc", "oggdec"})) GTEST_SKIP() << "espeak-ng, sox, ffmpeg, oggenc or oggdec not installed";
  const std::string folder = make_temp_folder("vorbis-hole");
  const std::string ogg = encode("oggenc -Q -q 3 -o OUT IN", speech_wav(folder, 44100, 1), folder + "/hole.ogg");
  ASSERT_FALSE(ogg.empty());
  std::string bytes = sonalin_test::read_file(ogg);
  // The length is taken while the file is still intact; the temporary reader is gone before the
  // bytes are changed.
  const int64_t whole = DecoderVorbis(u16(ogg)).length_units();
  const size_t at = bytes.size() * 2 / 5;
  // The 300 bytes are overwritten in place, so the file keeps its size. Ogg pages carry a
  // checksum, so a page with changed bytes no longer matches its own and is dropped whole; more
  // audio is lost than the 300 bytes held.
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + 300), '\x55');
  sonalin_test::write_file(ogg, bytes);

  const int64_t reference = oggdec_frames(ogg, 1);
  // Guards the comparison below: it rules out the -1 of a failed oggdec and a reference that lost
  // most of the note.
  ASSERT_GT(reference, whole / 2);
  DecoderVorbis reader(u16(ogg));
  ASSERT_TRUE(reader.is_valid());
  const int64_t played = static_cast<int64_t>(pull_all(reader).size());
  EXPECT_EQ(played, reference);
  // Shows that the damage really hit audio; otherwise equal counts would prove nothing about
  // holes.
  EXPECT_LT(played, whole);
  EXPECT_TRUE(reader.at_end());
}

// Links of one chained file, one after the other: those in the first
// link's format play; from the first in another format on, nothing does,
// as in oggdec, and the length counts only what plays.
TEST(DecoderVorbis, AChainedFileEndsWhereTheFormatChanges) {
  if (!sonalin_test::have_tool("oggenc") || !sonalin_test::have_tool("oggdec") || !sonalin_test::have_tool("sox"))
    GTEST_SKIP() << "oggenc, oggdec or sox not installed";
  const std::string folder = make_temp_folder("vorbis-chain");
  // A link of the given seconds of tone, rate and channels (each encoded
  // afresh, so with a serial number of its own, as links must have).
  auto link_file = [&](double seconds, int32_t rate, int32_t channels) {
    // Seconds, rate and channels are all in the name, so links that differ in one of them do not
    // overwrite each other's files.
    const std::string name = folder + "/" + std::to_string(seconds) + "-" + std::to_string(rate) + "-" +
                             std::to_string(channels);
    sonalin_test::run_command("sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b 16 " +
                              in_quotes(name + ".wav") + " synth " + std::to_string(seconds) + " sine 440 vol 0.5");
    return sonalin_test::read_file(encode("oggenc -Q -q 3 -o OUT IN", name + ".wav", name + ".ogg"));
  };
  // This link opens every chained file below, so its format, 44100 Hz mono, is the one the reader
  // must keep to.
  const std::string first = link_file(3, 44100, 1);
  ASSERT_FALSE(first.empty());
  struct Case {
    const char* name;
    std::string chained;
    // Frames expected to play. Two links in one format add up, 3 s and 1 s giving 4 * 44100 =
    // 176400; with a change of format only the first 3 s count, 132300, even if a later link
    // returns to the first format.
    int64_t frames;
  } cases[] = {
      {"same format", first + link_file(1, 44100, 1), 4 * 44100},
      {"another rate", first + link_file(2, 22050, 1), 3 * 44100},
      {"another channel count", first + link_file(2, 44100, 2), 3 * 44100},
      {"back to the first format after another", first + link_file(2, 22050, 1) + link_file(1.5, 44100, 1),
       3 * 44100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string ogg = folder + "/chained.ogg";
    sonalin_test::write_file(ogg, c.chained);
    DecoderVorbis reader(u16(ogg));
    ASSERT_TRUE(reader.is_valid());
    EXPECT_EQ(reader.sample_rate(), 44100);
    EXPECT_EQ(reader.channels(), 1);
    EXPECT_EQ(reader.length_units(), c.frames);
    EXPECT_DOUBLE_EQ(reader.duration(), static_cast<double>(c.frames) / 44100);
    int64_t played = 0;
    for (PCMData block = reader.get_data(4096); !block.empty(); block = reader.get_data(4096)) {
      // Checked on each block, because a total alone would not show samples of another format
      // slipping through.
      ASSERT_TRUE(block.sample_rate == 44100 && block.channels == 1);
      played += block.frames();
    }
    EXPECT_EQ(played, c.frames);
    EXPECT_EQ(oggdec_frames(ogg, 1), c.frames) << "oggdec agrees";
    EXPECT_TRUE(reader.at_end());
    EXPECT_EQ(reader.position_units(), c.frames);
    // The limit for seeking is the playable length, so a seek cannot reach the links behind a
    // change of format.
    reader.seek_units(c.frames + 1000);
    EXPECT_EQ(reader.position_units(), c.frames);
    EXPECT_TRUE(reader.get_data(4096).empty());
  }
}

}  // namespace
}  // namespace audio
