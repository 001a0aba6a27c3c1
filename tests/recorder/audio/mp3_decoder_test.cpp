// MP3 files made by LAME, found frame by frame and decoded by libmad, and
// compared with ffmpeg; the conversion to 16 bits.

#include <gtest/gtest.h>

#include "recorder/audio/mp3_decoder.h"
#include "recorder/audio/mp3_reader.h"
#include "tests/recorder/audio/decoder_reference.h"
#include "tests/recorder/audio/wav_test_util.h"

namespace audio {
namespace {

using namespace decoder_reference;
using sonalin_test::make_temp_folder;
using wav_test::u16;

constexpr int32_t one = 1 << 28;  // full scale of the synthesised samples

std::vector<int16_t> converted(const std::vector<int32_t>& samples) {
  std::vector<int16_t> out(samples.size());
  pcm16_from_mad(samples.data(), static_cast<int32_t>(samples.size()), out.data(), 1);
  return out;
}

TEST(DecoderMP3, SamplesBecomeSixteenBitsWithTheRoundingErrorCarriedOn) {
  // Half a step, again and again: the carried error makes every second
  // sample a step up.
  EXPECT_EQ(converted({4096, 4096, 4096, 4096}), (std::vector<int16_t>{0, 1, 0, 1}));
  EXPECT_EQ(converted({8192, -8192, 3 * 8192 + 100, 0}), (std::vector<int16_t>{1, -1, 3, 0}));
  EXPECT_EQ(converted({-1, -1}), (std::vector<int16_t>{-1, 0}));
  // Full scale and beyond clip, and what the clip cut off is not carried
  // into the samples after it.
  EXPECT_EQ(converted({one / 2, one - 1, one, 3 * one / 2, 7 * one, -one, -7 * one, 0, 0}),
            (std::vector<int16_t>{16384, 32767, 32767, 32767, 32767, -32768, -32768, 0, 0}));
  std::vector<int32_t> loud(1152, 3 * one / 2);
  loud.push_back(one / 4);
  EXPECT_EQ(converted(loud).back(), 8192);

  // Channels are written interleaved, each with its own error.
  const int32_t left[] = {4096, 4096, 4096};
  const int32_t right[] = {-4096, -4096, -4096};
  int16_t out[6] = {};
  pcm16_from_mad(left, 3, out, 2);
  pcm16_from_mad(right, 3, out + 1, 2);
  EXPECT_EQ(std::vector<int16_t>(out, out + 6), (std::vector<int16_t>{0, -1, 1, 0, 0, -1}));
}

std::vector<OutsideFile> lame_files() {
  std::vector<OutsideFile> files;
  for (const OutsideFile& f : outside_files())
    if (std::string(f.tool) == "lame") files.push_back(f);
  return files;
}

// Reader and decoder linked as a playback chain links them.
struct Mp3Chain {
  explicit Mp3Chain(const std::string& path) : reader(u16(path)) { link<MP3Data>(reader, &decoder); }
  ~Mp3Chain() { link<MP3Data>(reader, nullptr); }
  FileReaderMP3 reader;
  DecoderMP3 decoder;
};

TEST(DecoderMP3, LameFilesDecodeAsFfmpegDecodesThem) {
  if (!have_tools({"lame"})) GTEST_SKIP() << "espeak-ng, sox, ffmpeg or lame not installed";
  for (const OutsideFile& f : lame_files()) {
    const std::string mp3 = make_outside_file(f, make_temp_folder("mp3"));
    // LAME keeps the rate and channels of what it is given.
    const int32_t samples_per_frame = f.rate < 32000 ? 576 : 1152;
    ASSERT_FALSE(mp3.empty()) << f.name;
    const std::vector<int16_t> reference = ffmpeg_decode(mp3);
    ASSERT_FALSE(reference.empty()) << f.name;

    Mp3Chain chain(mp3);
    ASSERT_TRUE(chain.reader.is_valid()) << f.name;
    EXPECT_EQ(chain.reader.sample_rate(), f.rate) << f.name;
    EXPECT_EQ(chain.reader.channels(), f.channels) << f.name;
    const PCMData first = chain.decoder.get_data(100000);
    EXPECT_EQ(first.frames(), samples_per_frame) << f.name;
    EXPECT_EQ(first.sample_rate, f.rate) << f.name;
    EXPECT_EQ(first.channels, f.channels) << f.name;
    std::vector<int16_t> ours = speech::samples_of(first);
    const std::vector<int16_t> rest = pull_all(chain.decoder);
    ours.insert(ours.end(), rest.begin(), rest.end());
    EXPECT_TRUE(chain.reader.at_end()) << f.name;

    // ffmpeg leaves out LAME's information frame and its encoder delay.
    const Comparison result = compare(ours, reference, f.channels, 4000);
    report(f.name, result, ours.size() / f.channels, reference.size() / f.channels);
    EXPECT_GE(result.lag, 0) << f.name;
    EXPECT_LE(ours.size() / f.channels, reference.size() / f.channels + result.lag + 2 * 1152) << f.name;
    EXPECT_GE(result.frames + 1152, reference.size() / f.channels) << f.name;
    EXPECT_GT(result.snr_db, 60) << f.name;
    EXPECT_LE(result.max_difference, 4) << f.name;
  }
}

TEST(DecoderMP3, AfterASeekAndAFreshStartPlayingGoesOnFromThere) {
  if (!have_tools({"lame"})) GTEST_SKIP() << "espeak-ng, sox, ffmpeg or lame not installed";
  const std::string mp3 = make_outside_file(lame_files()[1], make_temp_folder("mp3"));
  ASSERT_FALSE(mp3.empty());
  std::vector<int16_t> whole;
  {
    Mp3Chain chain(mp3);
    whole = pull_all(chain.decoder);
  }
  Mp3Chain chain(mp3);
  chain.decoder.get_data(1152 * 10);
  chain.reader.seek_seconds(2.0);
  EXPECT_EQ(chain.reader.position_units(), 32000);
  chain.decoder.reset();
  const std::vector<int16_t> rest = pull_all(chain.decoder);
  // From the frame after the seek target on: 2 s and about half a frame of
  // the file are skipped; the first frame or two may be lost while the
  // library gathers the data they lean on, and from then on the samples are
  // those of playing from the start.
  const size_t skipped = whole.size() - rest.size();
  EXPECT_GE(skipped, 2u * 88200);
  EXPECT_LE(skipped, 2u * (88200 + 3 * 1152));
  const size_t tail = rest.size() - 2 * 3 * 1152;
  EXPECT_TRUE(std::equal(rest.end() - tail, rest.end(), whole.end() - tail));
}

TEST(DecoderMP3, FramesOfTwelveKilohertzAreNotDecoded) {
  if (!have_tools({"lame"})) GTEST_SKIP() << "espeak-ng, sox, ffmpeg or lame not installed";
  const std::string folder = make_temp_folder("mp3");
  const std::string mp3 = encode("lame --quiet -b 16 -m m IN OUT", speech_wav(folder, 12000, 1), folder + "/a.mp3");
  ASSERT_FALSE(mp3.empty());
  Mp3Chain chain(mp3);
  ASSERT_TRUE(chain.reader.is_valid());
  EXPECT_EQ(chain.reader.sample_rate(), 12000);
  EXPECT_TRUE(chain.decoder.get_data(1152).empty());
  EXPECT_TRUE(chain.reader.at_end());
}

}  // namespace
}  // namespace audio
