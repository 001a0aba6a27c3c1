// Playback chains: the factory recognises files by their contents, and
// files from outside encoders play through the player to the end as ffmpeg
// decodes them; seeking in each kind's units; foreign files.

#include "recorder/audio/play_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/audio/backend_choice.h"
#include "recorder/audio/player_pcm.h"
#include "tests/recorder/audio/decoder_reference.h"
#include "tests/recorder/audio/wav_test_util.h"

namespace audio {
namespace {

using namespace decoder_reference;
using sonalin_test::make_temp_folder;
using wav_test::u16;

// The kinds the factory knows so far.
bool playable(const OutsideFile& f) {
  const std::string codec = f.codec_name;
  return codec == "PCM" || codec == "ADPCM" || codec == "Vorbis" || codec == "MPC";
}

bool wait_until(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

PCMData raw_pcm_of(const std::string& bytes) {
  PCMData block;
  block.samples = SharedBuffer(static_cast<uint32_t>(bytes.size()), bytes.data());
  return block;
}

class PlayChainTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = make_temp_folder("play-chain"); }
  void TearDown() override { platform::select_audio_backend("none"); }

  // Plays the chain to its end on the file backend; the path of the WAV
  // file the speakers wrote.
  std::string play_to_end(PlayChain& chain) {
    const std::string out = folder_ + "/played-" + std::to_string(++played_) + ".wav";
    EXPECT_TRUE(platform::select_audio_backend("file:silence," + out + ",speed=1000"));
    PlayerPCM player;
    link<PCMData>(chain.provider(), &player);
    player.play();
    EXPECT_TRUE(wait_until([&] { return player.is_finished(); }));
    player.stop();
    link<PCMData>(chain.provider(), nullptr);
    return out;
  }

  std::string folder_;
  int played_ = 0;
};

TEST_F(PlayChainTest, OutsideFilesPlayToTheEndAsFfmpegDecodesThem) {
  if (!have_tools({"oggenc", "mpcenc"})) GTEST_SKIP() << "espeak-ng, sox, ffmpeg, oggenc or mpcenc not installed";
  for (const OutsideFile& f : outside_files()) {
    if (!playable(f)) continue;
    const std::string path = make_outside_file(f, make_temp_folder("outside"));
    ASSERT_FALSE(path.empty()) << f.name;
    const std::unique_ptr<PlayChain> chain = make_play_chain(u16(path));
    ASSERT_TRUE(chain) << f.name;
    EXPECT_EQ(chain->codec_name(), u16(f.codec_name)) << f.name;
    EXPECT_EQ(chain->reader().sample_rate(), f.rate) << f.name;
    EXPECT_EQ(chain->reader().channels(), f.channels) << f.name;
    const std::string played = play_to_end(*chain);
    EXPECT_TRUE(chain->reader().at_end()) << f.name;

    // ffmpeg reads what the speakers got too, whatever its sample size.
    const std::vector<int16_t> ours = ffmpeg_decode(played);
    const std::vector<int16_t> reference = ffmpeg_decode(path);
    ASSERT_FALSE(reference.empty()) << f.name;
    const Comparison result = compare(ours, reference, f.channels, 4000);
    report(std::string("played ") + f.name, result, ours.size() / f.channels, reference.size() / f.channels);
    // Our decoders keep the silence at the start that ffmpeg leaves out
    // (LAME's information frame and encoder delay; Musepack's synthesis
    // delay is the other way round), and nothing at the end is lost.
    EXPECT_GE(result.frames + 1152, reference.size() / f.channels) << f.name;
    const std::string codec = f.codec_name;
    if (codec == "ADPCM") {
      // sox and ffmpeg decode Microsoft ADPCM differently from each other
      // (their rounding of the adapted step); ours is sox's to the sample.
      std::string sox;
      ASSERT_EQ(sonalin_test::run_command("sox " + quoted(path) + " -t s16 -", &sox), 0);
      const Comparison with_sox = compare(ours, speech::samples_of(raw_pcm_of(sox)), f.channels, 16);
      report(std::string("played ") + f.name, with_sox, ours.size() / f.channels, sox.size() / 2 / f.channels, "sox");
      EXPECT_EQ(with_sox.max_difference, 0) << f.name;
      EXPECT_GT(result.snr_db, 30) << f.name;
      continue;
    }
    const bool exact = codec == "PCM";
    EXPECT_GT(result.snr_db, exact ? 199 : 60) << f.name;
    EXPECT_LE(result.max_difference, exact ? 0 : 4) << f.name;
  }
}

TEST_F(PlayChainTest, SeekingLandsInEachKindsUnitsAndPlayingGoesOnFromThere) {
  if (!have_tools({"oggenc", "mpcenc"})) GTEST_SKIP() << "espeak-ng, sox, ffmpeg, oggenc or mpcenc not installed";
  struct Case {
    const char* name;
    double seconds;
    int64_t units;   // where a seek to `seconds` lands
    int32_t grain;   // frames of one unit of coded data, or a few frames
  } cases[] = {
      {"Vorbis stereo", 2.0, 88200, 0},                          // samples
      {"Musepack", 2.0, 88200, 0},                               // samples
      {"PCM WAV 16-bit stereo", 2.0, 88200 * 4, 0},              // bytes of the data
      {"ADPCM WAV mono", 2.0, 2 * 22050 / 1012, 1012},          // blocks (1012 samples each at 22050 Hz)
  };
  for (const Case& c : cases) {
    const auto f = std::find_if(outside_files().begin(), outside_files().end(),
                                [&](const OutsideFile& o) { return std::string(o.name) == c.name; });
    ASSERT_NE(f, outside_files().end());
    const std::string path = make_outside_file(*f, make_temp_folder("seek"));
    std::vector<int16_t> whole;
    {
      const std::unique_ptr<PlayChain> chain = make_play_chain(u16(path));
      ASSERT_TRUE(chain) << c.name;
      whole = pull_all(chain->provider());
    }
    const std::unique_ptr<PlayChain> chain = make_play_chain(u16(path));
    chain->provider().get_data(5000);
    FileReader& reader = chain->reader();
    reader.seek_seconds(c.seconds);
    chain->reset_decoder();
    EXPECT_EQ(reader.position_units(), c.units) << c.name;
    EXPECT_NEAR(reader.position_seconds(), c.seconds, 0.05) << c.name;
    const std::vector<int16_t> rest = pull_all(chain->provider());
    const size_t skipped = (whole.size() - rest.size()) / f->channels;
    const size_t target = static_cast<size_t>(c.seconds * f->rate);
    EXPECT_GE(skipped + c.grain, target) << c.name;
    EXPECT_LE(skipped, target + c.grain) << c.name;
    // Past the first frames after the seek, the samples are those of
    // playing from the start.
    const size_t tail = rest.size() - static_cast<size_t>(f->channels) * 3 * 1152;
    const Comparison result = compare(std::vector<int16_t>(rest.end() - tail, rest.end()),
                                      std::vector<int16_t>(whole.end() - tail, whole.end()), f->channels, 8);
    EXPECT_EQ(result.lag, 0) << c.name;
    EXPECT_GT(result.snr_db, 60) << c.name;
  }
}

TEST_F(PlayChainTest, PositionsAndSeeksFromAnotherThreadWhilePlaying) {
  if (!have_tools({"oggenc", "mpcenc"})) GTEST_SKIP() << "espeak-ng, sox, ffmpeg, oggenc or mpcenc not installed";
  for (const char* name : {"Vorbis stereo", "Musepack", "ADPCM WAV stereo"}) {
    const auto f = std::find_if(outside_files().begin(), outside_files().end(),
                                [&](const OutsideFile& o) { return std::string(o.name) == name; });
    const std::unique_ptr<PlayChain> chain = make_play_chain(u16(make_outside_file(*f, make_temp_folder("busy"))));
    ASSERT_TRUE(chain) << name;
    ASSERT_TRUE(platform::select_audio_backend("file:silence," + folder_ + "/busy.wav,speed=20"));
    FileReader& reader = chain->reader();
    PlayerPCM player;
    link<PCMData>(chain->provider(), &player);
    player.play();
    // The screens read the position and the user drags the slider back and
    // forth while the player's worker decodes.
    const int64_t length = reader.length_units();
    for (int step = 0; !player.is_finished() && step < 400; ++step) {
      EXPECT_LE(reader.position_units(), length) << name;
      reader.position_seconds();
      if (step % 10 == 0 && step < 200) {
        reader.seek_units(length * (step % 7) / 8);
        chain->reset_decoder();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    reader.seek_units(length - length / 50);
    chain->reset_decoder();
    EXPECT_TRUE(wait_until([&] { return player.is_finished(); })) << name;
    player.stop();
    link<PCMData>(chain->provider(), nullptr);
  }
}

TEST_F(PlayChainTest, FilesNoReaderTakesGiveNoChain) {
  std::string noise(20000, '\0');
  uint32_t state = 12345;
  for (char& c : noise) {
    state = state * 1103515245 + 12345;
    c = static_cast<char>((state >> 16) & 0x7F);  // never a frame's sync byte
  }
  sonalin_test::write_file(folder_ + "/noise.mp3", noise);
  EXPECT_FALSE(make_play_chain(u16(folder_ + "/noise.mp3")));
  EXPECT_FALSE(make_play_chain(u16(folder_ + "/missing.wav")));
}

}  // namespace
}  // namespace audio
