/*
 * Plays streams through PlayerPCM into a backend that writes a WAV file in place of speakers, and
 * compares the file with what the stream held. A test picks the backend and its speed, fills a
 * Stream, links it to the player and calls play(). From then on the player pulls on a thread of
 * its own, so the tests poll for each state they need instead of expecting it at once. The end of
 * playing and the completion of the file are separate events and are waited for separately. When a
 * device is opened again, its sound goes to a new numbered file.
 */
#include "recorder/audio/player_pcm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <thread>
#include <vector>

#include "base/fatal_error.h"
#include "platform/audio/backend_choice.h"
#include "platform/audio/wave_types.h"
#include "platform/bytes/byte_order.h"
#include "tests/recorder/audio/scoped_link.h"
#include "tests/support/fatal_end.h"
#include "tests/support/test_environment.h"

namespace audio {
namespace {

// Hands out its blocks in slices of at most the asked frames, as a playback
// chain does; counts the pulls.
class Stream : public Provider<PCMData> {
 public:
  void add(const std::vector<uint8_t>& bytes, int32_t channels, int32_t bits, int32_t rate) {
    PCMData block;
    block.samples = SharedBuffer(static_cast<uint32_t>(bytes.size()), bytes.data());
    block.channels = channels;
    block.bits_per_sample = bits;
    block.sample_rate = rate;
    // The player may be pulling on its own thread while a block is added.
    std::lock_guard<std::mutex> lock(lock_);
    blocks_.push_back(block);
  }

  PCMData get_data(int32_t count) override {
    std::lock_guard<std::mutex> lock(lock_);
    // Pulls that find nothing count too; the test with an empty stream relies on that to know the
    // player has asked.
    ++pulls_;
    if (blocks_.empty()) return PCMData{};
    PCMData& front = blocks_.front();
    // The count is in frames, so the bytes depend on the format: 100 frames are 400 bytes in
    // 16-bit stereo and 100 bytes in 8-bit mono.
    const uint32_t bytes = std::min<uint32_t>(front.samples.length(), static_cast<uint32_t>(count * front.frame_size()));
    PCMData answer = front;
    answer.samples = SharedBuffer::slice(front.samples, 0, bytes);
    front.samples = SharedBuffer::slice(front.samples, bytes, front.samples.length() - bytes);
    // An empty answer tells the player that the stream has ended, so a used-up block must not stay
    // in front of the next one.
    if (front.samples.length() == 0) blocks_.pop_front();
    return answer;
  }

  int pulls() {
    std::lock_guard<std::mutex> lock(lock_);
    return pulls_;
  }

 private:
  std::mutex lock_;
  std::deque<PCMData> blocks_;
  int pulls_ = 0;
};

using sonalin_test::wait_until;
using test_links::ScopedLink;

// The data chunk of a WAV file the file backend wrote once its device closed
// (until then the header says 0 bytes); the rate in `rate`.
std::vector<uint8_t> played(const std::string& path, uint32_t* rate = nullptr) {
  // Gives an empty result for a file that is missing, too short or still being written, which lets
  // the tests poll it until the sound is there. In the 44-byte header the sample rate is at offset
  // 24 and the size of the data at 40.
  const std::string file = sonalin_test::read_file(path);
  if (file.size() < 44) return {};
  auto u32 = [&](size_t at) { return platform::load_le32(&file[at]); };
  if (rate) *rate = u32(24);
  const uint32_t size = u32(40);
  // A size beyond what the file holds means that the data is not all there. The sum is made in
  // size_t so that a large size cannot wrap around in 32 bits.
  if (44 + static_cast<size_t>(size) > file.size()) return {};
  return std::vector<uint8_t>(file.begin() + 44, file.begin() + 44 + size);
}

// A sine in 16-bit mono samples. The period is counted in samples and need not be whole; the
// amplitude has to stay within 32767 to fit.
std::vector<uint8_t> wave16(size_t samples, double amplitude, double period) {
  std::vector<uint8_t> bytes(samples * 2);
  for (size_t i = 0; i < samples; ++i) {
    platform::store_sample16(&bytes[2 * i],
                             static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * 3.14159265358979 * i / period))));
  }
  return bytes;
}

class PlayerPCMTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = sonalin_test::make_temp_folder("player"); }
  void TearDown() override { platform::select_audio_backend("none"); }

  // Speed 1 plays in real time and 50 plays fifty times as fast. Tests that pause or stop in the
  // middle use 1, so that there is time to do so. A failed ASSERT leaves this helper only, not the
  // test that called it.
  void speakers(double speed) {
    ASSERT_TRUE(platform::select_audio_backend("file:silence," + out() + ",speed=" + std::to_string(speed)));
  }
  // The first device opened writes out.wav, the second out-2.wav, and so on.
  std::string out(int number = 1) const {
    return folder_ + (number == 1 ? "/out.wav" : "/out-" + std::to_string(number) + ".wav");
  }

  std::string folder_;
};

TEST_F(PlayerPCMTest, PlaysAStreamByteExact) {
  struct Case {
    int32_t channels, bits, rate;
    size_t bytes;
  };
  // Lengths that end inside a buffer and inside a pull.
  for (const Case& c : {Case{1, 16, 22050, 22050 * 2 * 3 + 1234}, Case{2, 16, 44100, 44100 * 4 + 4 * 16384 + 8},
                        Case{1, 8, 8000, 8000 * 2 + 77}}) {
    SCOPED_TRACE(c.rate);
    speakers(50);
    std::vector<uint8_t> bytes = wave16(c.bytes / 2, 20000, 37.5);
    // wave16 makes whole 16-bit samples, so the odd length of 16077 bytes comes out one short; the
    // filler byte makes it up.
    bytes.resize(c.bytes, 0x42);
    Stream stream;
    stream.add(bytes, c.channels, c.bits, c.rate);
    PlayerPCM player;
    // A player that was never started counts as finished.
    EXPECT_TRUE(player.is_finished());
    ScopedLink<PCMData> linked(stream, &player);
    player.play();
    ASSERT_TRUE(wait_until([&] { return player.is_finished(); }));
    ASSERT_TRUE(wait_until([&] { return !played(out()).empty(); }));
    EXPECT_EQ(played(out()), bytes);
    EXPECT_FALSE(player.device_failed());
    // The next case writes to the same path. If this file stayed, the wait for a complete file
    // could be met by the old one.
    std::filesystem::remove(out());
  }
}

TEST_F(PlayerPCMTest, ReopensTheDeviceWhenTheRateChanges) {
  speakers(50);
  const std::vector<uint8_t> first = wave16(22050, 10000, 50), second = wave16(8000, 10000, 20);
  Stream stream;
  stream.add(first, 1, 16, 22050);
  stream.add(second, 1, 16, 8000);
  PlayerPCM player;
  ScopedLink<PCMData> linked(stream, &player);
  player.play();
  // The second file exists only if the change from 22050 to 8000 Hz made the player close one
  // device and open another. A WAV file has a single rate, so each part needs its own.
  ASSERT_TRUE(wait_until([&] { return !played(out(2)).empty(); }));
  ASSERT_TRUE(wait_until([&] { return player.is_finished(); }));
  uint32_t rate = 0;
  EXPECT_EQ(played(out(1), &rate), first);
  EXPECT_EQ(rate, 22050u);
  EXPECT_EQ(played(out(2), &rate), second);
  EXPECT_EQ(rate, 8000u);
}

TEST_F(PlayerPCMTest, AnEmptyStreamFinishesWithoutOpeningTheDevice) {
  speakers(50);
  Stream stream;
  PlayerPCM player;
  ScopedLink<PCMData> linked(stream, &player);
  player.play();
  // is_finished() alone proves little, as it also holds before playing; the pull shows that the
  // player really went to the stream.
  ASSERT_TRUE(wait_until([&] { return stream.pulls() >= 1 && player.is_finished(); }));
  // Leaves time for a device opened late to show up as a file.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(std::filesystem::exists(out()));
}

TEST_F(PlayerPCMTest, PausingTwiceAndPlayingOnceResumes) {
  speakers(1);
  const std::vector<uint8_t> bytes = wave16(8000 * 6 / 10, 8000, 40);  // 0.6 s
  Stream stream;
  stream.add(bytes, 1, 16, 8000);
  PlayerPCM player;
  ScopedLink<PCMData> linked(stream, &player);
  player.play();
  // Makes sure that the pause meets a player already at work.
  ASSERT_TRUE(wait_until([&] { return stream.pulls() >= 1; }));
  player.pause();
  // Pauses do not add up: the single play() below has to undo both.
  player.pause();
  // Well past the stream's length: a paused player does not finish.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_FALSE(player.is_finished());
  player.play();
  ASSERT_TRUE(wait_until([&] { return player.is_finished(); }));
  ASSERT_TRUE(wait_until([&] { return !played(out()).empty(); }));
  // Equal bytes show that the pause neither dropped nor repeated any sound.
  EXPECT_EQ(played(out()), bytes);
}

TEST_F(PlayerPCMTest, StopEndsPlaybackAndPlayStartsAgain) {
  speakers(1);
  const std::vector<uint8_t> bytes = wave16(8000 * 10, 8000, 40);  // 10 s
  Stream stream;
  stream.add(bytes, 1, 16, 8000);
  PlayerPCM player;
  ScopedLink<PCMData> linked(stream, &player);
  player.play();
  // A level above zero means that sound has got as far as the player's buffers. Stopping earlier
  // could leave the file with no data, and the wait for it below would then fail.
  ASSERT_TRUE(wait_until([&] { return player.level(0) > 0.0; }));
  player.stop();
  EXPECT_TRUE(player.is_finished());
  // The device closes: its file is complete, a prefix of the stream.
  ASSERT_TRUE(wait_until([&] { return !played(out()).empty(); }));
  const std::vector<uint8_t> first = played(out());
  // Half the stream is 5 s, far more than has played by now, so a longer file would mean that
  // stop() let the sound run on.
  EXPECT_LT(first.size(), bytes.size() / 2);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), bytes.begin()));
  // The level must be back at zero before playing again, or the wait after the next play() could
  // be met by the old sound.
  EXPECT_TRUE(wait_until([&] { return player.level(0) == 0.0; }));

  // Play goes on from where the stream stands, on a new device.
  player.play();
  // Checked without waiting: play() itself must end the finished state, or a caller that polls
  // right after it would take the new playback for done.
  EXPECT_FALSE(player.is_finished());
  ASSERT_TRUE(wait_until([&] { return player.level(0) > 0.0; }));
  player.stop();
  ASSERT_TRUE(wait_until([&] { return !played(out(2)).empty(); }));
}

// The recording control plays the next note with stop, unlink, link, play and
// nothing in between: the old note must end there, and the new one start from
// its first byte on a device of its own.
TEST_F(PlayerPCMTest, StopAndPlayAtOnceStartTheNextNoteOnItsOwnDevice) {
  speakers(1);
  const std::vector<uint8_t> old_note = wave16(8000 * 10, 8000, 40);  // 10 s
  const std::vector<uint8_t> new_note = wave16(8000 / 2, 12000, 16);  // 0.5 s
  Stream first, second;
  first.add(old_note, 1, 16, 8000);
  second.add(new_note, 1, 16, 8000);
  PlayerPCM player;
  ScopedLink<PCMData> first_linked(first, &player);
  player.play();
  ASSERT_TRUE(wait_until([&] { return player.level(0) > 0.0; }));
  player.stop();
  // The player has one provider at a time, so the old stream is unlinked before the new one takes
  // its place.
  link<PCMData>(first, nullptr);
  ScopedLink<PCMData> second_linked(second, &player);
  player.play();
  ASSERT_TRUE(wait_until([&] { return player.is_finished() && !played(out(2)).empty(); }));
  const std::vector<uint8_t> heard_first = played(out());
  EXPECT_LT(heard_first.size(), old_note.size() / 2);
  EXPECT_TRUE(std::equal(heard_first.begin(), heard_first.end(), old_note.begin()));
  // The whole new note and nothing else: buffers left over from the old note would show up at the
  // start of this file.
  EXPECT_EQ(played(out(2)), new_note);
}

TEST_F(PlayerPCMTest, VolumeScalesWhatIsPlayed) {
  speakers(50);
  std::vector<uint8_t> bytes = wave16(4000, 30000, 25);
  PlayerPCM player;
  // Volumes are held to the range 0 to 1: 1.5 becomes 1 and -2 becomes 0.
  player.set_volume(1.5);
  EXPECT_EQ(player.volume(), 1.0);
  player.set_volume(-2.0);
  EXPECT_EQ(player.volume(), 0.0);
  player.set_volume(0.5);
  EXPECT_EQ(player.volume(), 0.5);
  Stream stream;
  stream.add(bytes, 1, 16, 8000);
  ScopedLink<PCMData> linked(stream, &player);
  player.play();
  ASSERT_TRUE(wait_until([&] { return player.is_finished(); }));
  ASSERT_TRUE(wait_until([&] { return !played(out()).empty(); }));
  const std::vector<uint8_t> heard = played(out());
  ASSERT_EQ(heard.size(), bytes.size());
  const int32_t half = static_cast<int32_t>(0.5 * 65535);  // 32767 in each half of the device volume
  for (size_t i = 0; i < bytes.size(); i += 2) {
    const int16_t sent = platform::load_sample16(&bytes[i]);
    const int16_t got = platform::load_sample16(&heard[i]);
    // The division cuts off towards zero: 30000 * 32767 / 65535 gives 14999, and -30000 gives
    // -14999. The largest product, 32768 * 32767, still fits in 32 bits.
    ASSERT_EQ(got, sent * half / 0xFFFF) << i;
  }
}

TEST_F(PlayerPCMTest, LevelsArePeaksOfTheLastBuffer) {
  speakers(50);
  struct Case {
    int32_t channels, bits;
    // Repeated to fill the stream, so any buffer has the same peaks. Levels are parts of full
    // scale: 16384 / 32768 = 0.5 and 8192 / 32768 = 0.25, and for 8 bits, where silence is 128, 64
    // / 128 = 0.5.
    std::vector<uint8_t> frame;
    double left, right;
  };
  // 16-bit stereo: left -16384, right 8192; 8-bit mono: 128 + 64.
  for (const Case& c : {Case{2, 16, {0x00, 0xC0, 0x00, 0x20}, 0.5, 0.25}, Case{1, 8, {192}, 0.5, 0.5}}) {
    Stream stream;
    std::vector<uint8_t> bytes;
    // A minute, long enough that the player is still at it when paused: a
    // finished player has no levels any more.
    for (int i = 0; i < 8000 * 60; ++i) bytes.insert(bytes.end(), c.frame.begin(), c.frame.end());
    stream.add(bytes, c.channels, c.bits, 8000);
    PlayerPCM player;
    ScopedLink<PCMData> linked(stream, &player);
    EXPECT_EQ(player.level(0), 0.0);
    player.play();
    ASSERT_TRUE(wait_until([&] { return player.level(0) > 0.0; }));
    // Pausing holds the levels still while they are compared.
    player.pause();
    EXPECT_DOUBLE_EQ(player.level(0), c.left);
    // Channel numbers out of range go to the nearest channel: -1 reads the left and 5 the right.
    // In mono both sides give the one channel.
    EXPECT_DOUBLE_EQ(player.level(-1), c.left);
    EXPECT_DOUBLE_EQ(player.level(1), c.right);
    EXPECT_DOUBLE_EQ(player.level(5), c.right);
    player.stop();
    EXPECT_TRUE(player.is_finished());
  }
}

TEST_F(PlayerPCMTest, ADeviceThatCannotOpenWaitsForStop) {
  // With this backend no device can be opened.
  ASSERT_TRUE(platform::select_audio_backend("none"));
  Stream stream;
  stream.add(wave16(8000, 1000, 20), 1, 16, 8000);
  PlayerPCM player;
  ScopedLink<PCMData> linked(stream, &player);
  player.play();
  ASSERT_TRUE(wait_until([&] { return stream.pulls() >= 1; }));
  EXPECT_TRUE(wait_until([&] { return player.device_failed(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // A failed device is not the end of the stream: the player stays unfinished until stop() is
  // called, so the failure cannot pass for a note played to its end.
  EXPECT_FALSE(player.is_finished());
  player.stop();
  EXPECT_TRUE(player.is_finished());
}

TEST_F(PlayerPCMTest, PushingIsAFatalError) {
  PlayerPCM player;
  // The player fetches its data by pulling, so a block pushed into it is a mistake in how the
  // chain was built. The message has to name both the reason and the method.
  const sonalin_test::FatalEnd end = sonalin_test::run_to_fatal_end([&] { player.on_data(PCMData{}); });
  EXPECT_TRUE(end.ended);
  const std::string& shown = end.shown;
  EXPECT_NE(shown.find("on_data unexpected - player is active object"), std::string::npos) << shown;
  EXPECT_NE(shown.find("PlayerPCM::on_data"), std::string::npos) << shown;
}

}  // namespace
}  // namespace audio
