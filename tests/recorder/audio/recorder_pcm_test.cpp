/*
 * Checks that the recorder hands on what the device captured, byte for byte, through start, pause,
 * stop and destruction. hear() writes known samples to a WAV file and makes the file backend play
 * it as the microphone; a Collector linked to the recorder gathers the blocks, and joined() lets
 * them be compared with the source. Device observers count what was captured independently of the
 * recorder, and the log shows the order of its steps. The backend is chosen before the recorder is
 * constructed, because construction already opens the device.
 */
#include "recorder/audio/recorder_pcm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "base/fatal_error.h"
#include "base/log.h"
#include "platform/audio/backend_choice.h"
#include "platform/audio/wav_file.h"
#include "platform/audio/wave_in.h"
#include "platform/registry/registry_store.h"
#include "tests/support/fatal_end.h"
#include "tests/recorder/audio/speech_samples.h"
#include "tests/support/test_environment.h"

namespace audio {
namespace {

// Keeps every block it is handed; readers take its mutex like a pusher does.
class Collector : public Consumer<PCMData> {
 public:
  // Takes no lock itself, since the pusher already holds the mutex during the call.
  void on_data(const PCMData& block) override { blocks_.push_back(block); }

  // Answers a copy, so a test can look through the blocks after the lock is released while more
  // arrive.
  std::vector<PCMData> blocks() {
    liba::ScopedLock lock(mutex());
    return blocks_;
  }
  size_t bytes() {
    liba::ScopedLock lock(mutex());
    size_t total = 0;
    for (const PCMData& b : blocks_) total += b.samples.length();
    return total;
  }

 private:
  std::vector<PCMData> blocks_;
};

// Drops the block boundaries, so a capture can be compared with the source however it was divided.
std::vector<uint8_t> joined(const std::vector<PCMData>& blocks) {
  std::vector<uint8_t> bytes;
  for (const PCMData& b : blocks) bytes.insert(bytes.end(), b.samples.data(), b.samples.data() + b.samples.length());
  return bytes;
}

using sonalin_test::wait_until;

void set_logging(bool on) {
  namespace reg = platform::registry;
  // A failed ASSERT in a helper like this returns from the helper only; the calling test goes on.
  ASSERT_TRUE(reg::set_value(reg::Root::current_user, u"Software\\Tarn", u"Log", reg::Value::of_dword(on ? 1 : 0)));
  os::get_log();  // switches the sink now
}

// The log file as narrow text (the lines written here are ASCII).
std::string log_text() {
  const std::string raw = sonalin_test::read_file(sonalin_test::log_file());
  std::string text;
  // Starts at byte 2 and keeps the low byte of each little-endian 16-bit character. The test on i
  // + 1 leaves out a character of which only one byte is there.
  for (size_t i = 2; i + 1 < raw.size(); i += 2) text.push_back(raw[i]);
  return text;
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t count = 0;
  // The search resumes one character on, so overlapping matches count too: "aa" is found twice in
  // "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::vector<uint8_t> bytes_of(const std::vector<int16_t>& samples) {
  // Two bytes a sample, in the machine's own byte order.
  std::vector<uint8_t> bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

class RecorderPCMTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = sonalin_test::make_temp_folder("recorder"); }
  // The backend choice is global, so it is reset here to keep one test's file from being heard in
  // the next.
  void TearDown() override { platform::select_audio_backend("none"); }

  // Makes the microphone hear `samples` (16-bit mono at `rate`), then silence.
  void hear(const std::vector<uint8_t>& samples, int32_t rate, double speed) {
    const std::string path = folder_ + "/heard-" + std::to_string(rate) + ".wav";
    {
      // The inner scope ends the writer before the backend is pointed at the file, so the backend
      // finds it complete.
      platform::audio_backend::WavFileWriter writer(path, platform::make_pcm_format(1, static_cast<uint32_t>(rate), 16));
      writer.write(samples.data(), static_cast<uint32_t>(samples.size()));
    }
    ASSERT_TRUE(platform::select_audio_backend("file:" + path + ",,speed=" + std::to_string(speed)));
  }

  std::string folder_;
};

std::vector<uint8_t> tone(int32_t rate, double seconds) {
  // A fraction of a sample is cut off. The peak of 12000 stays well inside the 16-bit range, so
  // the cast below can't overflow.
  std::vector<int16_t> samples(static_cast<size_t>(rate * seconds));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(std::lround(12000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / rate)));
  return bytes_of(samples);
}

// A minute of audio at a hundred times real time: every 200 ms block arrives whole,
// in order, once.
TEST_F(RecorderPCMTest, CapturesAMinuteByteExactAtEveryRate) {
  struct Case {
    int32_t rate;
    // `block` is 200 ms in bytes: 8000 * 2 / 5 = 3200, 22050 * 2 / 5 = 8820 and 44100 * 2 / 5 =
    // 17640.
    uint32_t block;
  };
  for (const Case& c : {Case{8000, 3200}, Case{22050, 8820}, Case{44100, 17640}}) {
    for (const bool speech : {false, true}) {
      SCOPED_TRACE(std::to_string(c.rate) + (speech ? " speech" : " tone"));
      std::vector<uint8_t> heard = speech ? bytes_of(speech::samples(c.rate)) : tone(c.rate, 60.0);
      if (heard.empty()) {
        std::printf("speech skipped: espeak-ng or sox missing\n");
        continue;
      }
      hear(heard, c.rate, 100.0);
      // At 8000 Hz this is 960000 bytes, or 300 blocks; at a hundred times real time it arrives in
      // about 0.6 seconds.
      const size_t minute = static_cast<size_t>(c.rate) * 2 * 60;
      Collector sink;
      {
        RecorderPCM recorder(1, c.rate, 16);
        link<PCMData>(recorder, &sink);
        ASSERT_TRUE(recorder.start());
        ASSERT_TRUE(wait_until([&] { return sink.bytes() >= minute; }));
        // Unlinked before the recorder ends, so that a part-filled buffer handed on at the end
        // can't reach the sink and fail the check for whole blocks.
        link<PCMData>(recorder, nullptr);
      }
      const std::vector<PCMData> blocks = sink.blocks();
      for (const PCMData& b : blocks) {
        ASSERT_EQ(b.samples.length(), c.block);
        ASSERT_EQ(b.channels, 1);
        ASSERT_EQ(b.bits_per_sample, 16);
        ASSERT_EQ(b.sample_rate, c.rate);
      }
      const std::vector<uint8_t> captured = joined(blocks);
      // The capture may run past the source, as when the speech is shorter than a minute. Padding
      // also keeps std::equal within `heard`.
      heard.resize(std::max(heard.size(), captured.size()), 0);  // silence after the end
      EXPECT_TRUE(std::equal(captured.begin(), captured.end(), heard.begin()));
    }
  }
}

// Counts the buffers the device filled completely, to compare with what the
// recorder handed on.
std::atomic<int> g_full_buffers{0};
// The observer is a plain function pointer without context, so its count lives in a global. A
// buffer returned empty or part-filled does not count.
void count_full(const platform::WaveHeader* header) {
  if (header->bytes_recorded == header->buffer_length) ++g_full_buffers;
}

// The recorder is destroyed while still linked and without a call to stop, unlike in the tests
// that end it in order.
TEST_F(RecorderPCMTest, DestroyingEarlyLosesAtMostTheLastBuffer) {
  const std::vector<uint8_t> heard = tone(8000, 5.0);
  hear(heard, 8000, 1.0);
  // The global keeps its value between tests, so it is cleared before the observer is set.
  g_full_buffers = 0;
  platform::set_wave_in_done_observer(&count_full);
  Collector sink;
  int full_before_end = 0;
  {
    RecorderPCM recorder(1, 8000, 16);
    link<PCMData>(recorder, &sink);
    ASSERT_TRUE(recorder.start());
    ASSERT_TRUE(wait_until([&] { return sink.blocks().size() >= 2; }));
    // Read before the destructor runs, so buffers that come back during the teardown do not raise
    // the number expected below.
    full_before_end = g_full_buffers.load();
  }
  platform::set_wave_in_done_observer(nullptr);
  const std::vector<PCMData> blocks = sink.blocks();
  // The last full buffer may still have been waiting to be handed on: with three full ones, two
  // blocks are enough.
  EXPECT_GE(static_cast<int>(blocks.size()), full_before_end - 1);
  const std::vector<uint8_t> captured = joined(blocks);
  // Compares only as far as the capture goes: it must be an unbroken start of the source, with no
  // gap or repeated block.
  EXPECT_TRUE(std::equal(captured.begin(), captured.end(), heard.begin()));
}

std::atomic<uint64_t> g_captured_bytes{0};
// Counts part-filled buffers too, unlike count_full, because stop must hand those on as well.
void count_bytes(const platform::WaveHeader* header) { g_captured_bytes += header->bytes_recorded; }

// The end of a recording: the buffer the device was filling, and any it had
// finished that were not collected yet, are handed on by stop; after it,
// nothing more.
TEST_F(RecorderPCMTest, StopHandsOnEverythingCapturedThenNothing) {
  const std::vector<uint8_t> heard = tone(8000, 10.0);
  // The count grows by whole buffers of 3200 bytes. The first case waits for 7400 - 1000 = 6400,
  // exactly two buffers; the second for 15300 - 1000 = 14300, which is first passed at 16000, the
  // fifth.
  for (const uint64_t stop_at : {uint64_t{3200 * 2 + 1000}, uint64_t{3200 * 4 + 2500}}) {
    hear(heard, 8000, 4.0);
    g_captured_bytes = 0;
    platform::set_wave_in_done_observer(&count_bytes);
    Collector sink;
    {
      RecorderPCM recorder(1, 8000, 16);
      link<PCMData>(recorder, &sink);
      ASSERT_TRUE(recorder.start());
      // The device reports its buffers only once full: what it holds comes
      // from the file at the pace of the backend, which is waited for here.
      ASSERT_TRUE(wait_until([&] { return g_captured_bytes.load() >= stop_at - 1000; }));
      recorder.stop();
      // Compared without waiting: the remaining data must have reached the sink by the time stop
      // returns.
      EXPECT_EQ(sink.bytes(), g_captured_bytes.load()) << "every byte captured was handed on";
      EXPECT_FALSE(recorder.is_active());
    }
    platform::set_wave_in_done_observer(nullptr);
    const std::vector<uint8_t> captured = joined(sink.blocks());
    // Checked again after the destructor, which must not push anything further.
    EXPECT_EQ(captured.size(), g_captured_bytes.load()) << "nothing after stop";
    EXPECT_TRUE(std::equal(captured.begin(), captured.end(), heard.begin()));
  }
}

TEST_F(RecorderPCMTest, LogsItsStartAndPausesWithTheBufferBeingFilled) {
  set_logging(true);
  hear(tone(8000, 10.0), 8000, 1.0);
  Collector sink;
  {
    RecorderPCM recorder(1, 8000, 16);
    link<PCMData>(recorder, &sink);
    EXPECT_FALSE(recorder.is_paused());
    ASSERT_TRUE(recorder.start());
    ASSERT_TRUE(wait_until([&] { return sink.blocks().size() >= 1; }));
    EXPECT_TRUE(recorder.is_active());
    // At real speed a buffer takes 200 ms, so the pause falls about 50 ms, some 800 bytes, into
    // the next one.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(recorder.pause());
    EXPECT_TRUE(recorder.is_paused());
    EXPECT_TRUE(recorder.pause());  // already paused
    // The part-filled buffer still comes; then nothing more.
    ASSERT_TRUE(wait_until([&] { return sink.blocks().back().samples.length() < 3200; }, 5000));
    const size_t after_pause = sink.blocks().size();
    // Two buffers' worth of time, long enough for a recorder that was still running to deliver
    // more.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(sink.blocks().size(), after_pause);
    // Pausing keeps the recorder active; only is_paused tells the two states apart.
    EXPECT_TRUE(recorder.is_active());
  }
  // Done after the recorder's scope, so the line from its destructor is in the log.
  set_logging(false);
  const std::string log = log_text();
  EXPECT_EQ(count_of(log, "MM_WIM_OPEN\n"), 1u) << log;
  EXPECT_EQ(count_of(log, "recorder add "), 10u) << log;
  EXPECT_EQ(count_of(log, "recorder good start\n"), 1u) << log;
  EXPECT_EQ(count_of(log, "recorder ~RecorderPCMImpl "), 1u) << log;
  // The five exclamation marks end a failure line, such as the one for a refused device.
  EXPECT_EQ(log.find("!!!!!"), std::string::npos) << log;
  // Together these two place the ten add lines between the opening of the device and the good
  // start: the first comes after the one, the last before the other.
  EXPECT_LT(log.find("MM_WIM_OPEN\n"), log.find("recorder add "));
  EXPECT_LT(log.rfind("recorder add "), log.find("recorder good start\n"));
}

TEST_F(RecorderPCMTest, ARefusedDeviceLogsAndAnswersFalse) {
  set_logging(true);
  ASSERT_TRUE(platform::select_audio_backend("none"));
  {
    // Construction itself does not fail when there is no device; the refusal shows in is_active,
    // start and pause.
    RecorderPCM recorder(1, 8000, 16);
    EXPECT_FALSE(recorder.is_active());
    EXPECT_FALSE(recorder.start());
    EXPECT_FALSE(recorder.pause());
  }
  set_logging(false);
  const std::string log = log_text();
  // The failure is logged once, although start and pause are both called afterwards.
  EXPECT_EQ(count_of(log, "recorder bad open!!!!!\n"), 1u) << log;
  EXPECT_EQ(log.find("recorder bad reset"), std::string::npos) << log;
}

TEST_F(RecorderPCMTest, NeverStartedPushesNothingAndEnds) {
  set_logging(true);
  hear(tone(8000, 1.0), 8000, 20.0);
  Collector sink;
  {
    RecorderPCM recorder(1, 8000, 16);
    link<PCMData>(recorder, &sink);
    // The open message may arrive after the constructor returns, so the log is polled for it.
    ASSERT_TRUE(wait_until([&] { return log_text().find("MM_WIM_OPEN\n") != std::string::npos; }));
    // Active means that the device is open, even before start.
    EXPECT_TRUE(recorder.is_active());
    // At twenty times real time this is two seconds of audio, enough for ten blocks if the
    // recorder were capturing.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  set_logging(false);
  EXPECT_TRUE(sink.blocks().empty());
  const std::string log = log_text();
  // Buffers go to the device only on start, which is why nothing could be captured.
  EXPECT_EQ(log.find("recorder add "), std::string::npos) << log;
  EXPECT_EQ(log.find("!!!!!"), std::string::npos) << log;
}

TEST_F(RecorderPCMTest, FormatAndBitRate) {
  ASSERT_TRUE(platform::select_audio_backend("file:silence,"));
  struct Case {
    int32_t channels, rate, bits, bit_rate;
  };
  // The bit rate is the product of the three: 2 * 22050 * 8 = 352800.
  for (const Case& c : {Case{1, 8000, 16, 128000}, Case{2, 22050, 8, 352800}, Case{1, 44100, 16, 705600}}) {
    RecorderPCM recorder(c.channels, c.rate, c.bits);
    EXPECT_EQ(recorder.channels(), c.channels);
    EXPECT_EQ(recorder.sample_rate(), c.rate);
    EXPECT_EQ(recorder.bits_per_sample(), c.bits);
    EXPECT_EQ(recorder.bit_rate(), c.bit_rate);
  }
}

// The recorder pushes its data, so asking it for some ends the program with a message. No device
// is needed for that, and the "none" backend will do.
TEST_F(RecorderPCMTest, PullingIsAFatalError) {
  ASSERT_TRUE(platform::select_audio_backend("none"));
  RecorderPCM recorder(1, 8000, 16);
  const sonalin_test::FatalEnd end = sonalin_test::run_to_fatal_end([&] { recorder.get_data(100); });
  EXPECT_TRUE(end.ended);
  const std::string& shown = end.shown;
  EXPECT_NE(shown.find("get_data unexpected - recorder is active object"), std::string::npos) << shown;
  EXPECT_NE(shown.find("RecorderPCM::get_data"), std::string::npos) << shown;
}

}  // namespace
}  // namespace audio
