// Playback chains: the factory recognises files by their contents, and
// files from outside encoders play through the player to the end as ffmpeg
// decodes them; seeking in each kind's units; titles; empty and foreign
// files; lending the reader to a recording chain.

#include "recorder/audio/play_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "platform/audio/backend_choice.h"
#include "recorder/audio/player_pcm.h"
#include "recorder/audio/record_chain.h"
#include "tests/recorder/audio/decoder_reference.h"
#include "tests/recorder/audio/wav_test_util.h"

namespace audio {
namespace {

using namespace decoder_reference;
using sonalin_test::make_temp_folder;
using wav_test::u16;

bool wait_until(const std::function<bool()>& done) { return sonalin_test::wait_until(done, 60000); }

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
  if (!have_tools({"lame", "oggenc", "mpcenc"})) GTEST_SKIP() << "espeak-ng, sox, ffmpeg, lame, oggenc or mpcenc not installed";
  for (const OutsideFile& f : outside_files()) {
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
      ASSERT_EQ(sonalin_test::run_command("sox " + in_quotes(path) + " -t s16 -", &sox), 0);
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
  if (!have_tools({"lame", "oggenc", "mpcenc"})) GTEST_SKIP() << "espeak-ng, sox, ffmpeg, lame, oggenc or mpcenc not installed";
  struct Case {
    const char* name;
    double seconds;
    int64_t units;   // where a seek to `seconds` lands
    // Frames by which playing may go on away from the target: coded units
    // start only so often (an MP3 decoder starting afresh also needs a
    // frame or two before it gives sound).
    int32_t grain;
  } cases[] = {
      {"MP3 44100 Hz 128 kbit/s ID3v1", 2.0, 32000, 3 * 1152},  // bytes
      {"Vorbis stereo", 2.0, 88200, 0},                          // samples
      {"Musepack", 2.0, 88200, 0},                               // samples
      {"PCM WAV 16-bit stereo", 2.0, 88200 * 4, 0},              // bytes of the data
      {"ADPCM WAV mono", 2.0, 2 * 22050 / 1012, 1012},          // blocks (1012 samples each at 22050 Hz)
      {"GSM WAV", 2.0, 2 * 8000 / 320, 320},                     // blocks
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
    chain->provider().get_data(100);  // playing has begun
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
  if (!have_tools({"lame", "oggenc", "mpcenc"})) GTEST_SKIP() << "espeak-ng, sox, ffmpeg, lame, oggenc or mpcenc not installed";
  for (const char* name : {"MP3 VBR stereo", "Vorbis stereo", "Musepack", "ADPCM WAV stereo"}) {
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

TEST_F(PlayChainTest, MP3TitleIsTheTagsTitleOrThePath) {
  if (!have_tools({"lame"})) GTEST_SKIP() << "espeak-ng, sox, ffmpeg or lame not installed";
  const std::vector<OutsideFile> files = outside_files();
  const std::string tagged = make_outside_file(files[1], make_temp_folder("title"));
  const std::string v2 = make_outside_file(files[2], make_temp_folder("title"));
  const std::string bare = make_outside_file(files[0], make_temp_folder("title"));
  EXPECT_EQ(make_play_chain(u16(tagged))->title(), u"Minutes");
  // Only the version 1 tag is read.
  EXPECT_EQ(make_play_chain(u16(v2))->title(), u16(v2));
  EXPECT_EQ(make_play_chain(u16(bare))->title(), u16(bare));
  // A title of blanks is no title.
  std::string bytes = sonalin_test::read_file(tagged);
  bytes.replace(bytes.size() - 125, 30, std::string(30, ' '));
  sonalin_test::write_file(tagged, bytes);
  EXPECT_EQ(make_play_chain(u16(tagged))->title(), u16(tagged));
}

TEST_F(PlayChainTest, AnEmptyFileIsAnEmptyMP3ThatEndsAtOnce) {
  const std::string path = folder_ + "/empty.wav";
  sonalin_test::write_file(path, "");
  const std::unique_ptr<PlayChain> chain = make_play_chain(u16(path));
  ASSERT_TRUE(chain);
  EXPECT_EQ(chain->codec_name(), u"mp3");
  EXPECT_EQ(chain->title(), u16(path));
  FileReader& reader = chain->reader();
  EXPECT_EQ(reader.channels(), 0);
  EXPECT_EQ(reader.sample_rate(), 0);
  EXPECT_EQ(reader.bit_rate(), 0);
  EXPECT_EQ(reader.length_units(), 0);
  EXPECT_EQ(reader.duration(), 0);
  const std::string played = play_to_end(*chain);
  EXPECT_EQ(sonalin_test::read_file(played), "");  // the device never opened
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

TEST_F(PlayChainTest, AChainLendsItsReaderOnlyToARecordingChainOfItsOwnFormat) {
  if (!have_tools({"lame", "oggenc", "mpcenc"})) GTEST_SKIP() << "espeak-ng, sox, ffmpeg, lame, oggenc or mpcenc not installed";
  std::map<std::string, std::string> files;
  for (const OutsideFile& f : outside_files())
    if (!files.count(f.codec_name) && f.channels == 1 + (std::string(f.codec_name) == "MPC"))
      files[f.codec_name] = make_outside_file(f, make_temp_folder("attach"));
  ASSERT_EQ(files.size(), 6u);
  for (const auto& [codec, path] : files) {
    for (const char* record_codec : {"PCM", "mp3", "ADPCM", "GSM"}) {
      const std::string copy = make_temp_folder("attach-copy") + "/copy";
      const std::unique_ptr<RecordChain> record = make_record_chain(u16(copy), u16(record_codec), 1, 16, 32000, false);
      ASSERT_TRUE(record) << record_codec;
      std::unique_ptr<PlayChain> chain = make_play_chain(u16(path));
      ASSERT_TRUE(chain) << codec;
      const bool attached = chain->attach_to(*record);
      EXPECT_EQ(attached, codec == record_codec) << codec << " to " << record_codec;
      if (!attached) continue;
      // The coded data goes to the copy unchanged.
      const int64_t length = chain->reader().length_units();
      chain->reader().copy_units(length);
      chain.reset();
      EXPECT_EQ(record->writer().length_units(), length) << codec;
    }
  }
}

}  // namespace
}  // namespace audio
