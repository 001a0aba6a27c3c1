/*
 * Drives the wave input and output calls through SDL drivers picked by name, and checks what
 * reaches standard error around a failing open. The fixture keeps the id of the test's thread,
 * because devices opened with CALLBACK_THREAD post their messages to that thread's queue, where
 * the waits in the tests pick them up. A fixture test selects its backend before it opens a
 * device, and teardown goes back to "none". For the last two tests a small capture class points
 * descriptor 2 at a file, so that the text can be compared.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "platform/audio/backend_choice.h"
#include "platform/audio/standard_error_hold.h"
#include "platform/audio/wave_in.h"
#include "platform/audio/wave_out.h"
#include "tests/platform/audio_test_support.h"

// SDL's dummy driver stands in for a sound card: it captures silence and
// swallows output at the real pace.
namespace platform {
namespace {

using namespace audio_testing;

class SdlBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    thread_ = current_thread_id();
    drain_messages();
  }
  void TearDown() override {
    // The next test runs on the same thread and so shares its queue; a message nobody waited for
    // would be found there.
    drain_messages();
    select_audio_backend("none");
  }
  ThreadId thread_ = 0;
};

TEST_F(SdlBackend, DummyDriverCapturesSilence) {
  ASSERT_TRUE(select_audio_backend("sdl:dummy"));
  WaveInHandle device = 0;
  ASSERT_EQ(wave_in_open(&device, WAVE_MAPPER, make_pcm_format(1, 8000, 16), thread_, 0, CALLBACK_THREAD),
            MMSYSERR_NOERROR);
  EXPECT_TRUE(wait_for_message(MM_WIM_OPEN));
  Buffer first(800), second(800);  // 50 ms each
  for (Buffer* b : {&first, &second}) {
    // A new Buffer is all zeros already, so the silence check below would pass on untouched
    // memory. With 0x55 in place it proves that the capture wrote the zeros.
    std::fill(b->bytes.begin(), b->bytes.end(), 0x55);
    ASSERT_EQ(wave_in_prepare_header(device, &b->header), MMSYSERR_NOERROR);
    ASSERT_EQ(wave_in_add_buffer(device, &b->header), MMSYSERR_NOERROR);
  }
  ASSERT_EQ(wave_in_start(device), MMSYSERR_NOERROR);
  // Buffers are filled in the order they were added, so once the second is done the first must be
  // too.
  EXPECT_TRUE(wait_until([&] { return second.header.done(); }));
  EXPECT_TRUE(first.header.done());
  EXPECT_EQ(first.header.bytes_recorded, 800u);
  EXPECT_TRUE(std::all_of(first.bytes.begin(), first.bytes.end(), [](uint8_t b) { return b == 0; }));
  ASSERT_EQ(wave_in_reset(device), MMSYSERR_NOERROR);
  EXPECT_EQ(wave_in_close(device), MMSYSERR_NOERROR);
}

TEST_F(SdlBackend, DummyDriverPlaysBuffersInOrder) {
  ASSERT_TRUE(select_audio_backend("sdl:dummy"));
  WaveOutHandle device = 0;
  ASSERT_EQ(wave_out_open(&device, WAVE_MAPPER, make_pcm_format(2, 44100, 16), thread_, 0, CALLBACK_THREAD),
            MMSYSERR_NOERROR);
  EXPECT_TRUE(wait_for_message(MM_WOM_OPEN));
  Buffer first(17640), second(17640);  // 100 ms each
  for (Buffer* b : {&first, &second}) {
    ASSERT_EQ(wave_out_prepare_header(device, &b->header), MMSYSERR_NOERROR);
    ASSERT_EQ(wave_out_write(device, &b->header), MMSYSERR_NOERROR);
  }
  Message done;
  // The wait takes only MM_WOM_DONE and leaves other kinds queued. The message's lparam is the
  // address of the finished header, which shows whose turn it was.
  ASSERT_TRUE(wait_for_message(MM_WOM_DONE, &done));
  EXPECT_EQ(done.lparam, reinterpret_cast<LParam>(&first.header));
  ASSERT_TRUE(wait_for_message(MM_WOM_DONE, &done));
  EXPECT_EQ(done.lparam, reinterpret_cast<LParam>(&second.header));
  // Both buffers have come back by now, so pause and restart must also be accepted with nothing
  // left to play.
  ASSERT_EQ(wave_out_pause(device), MMSYSERR_NOERROR);
  ASSERT_EQ(wave_out_restart(device), MMSYSERR_NOERROR);
  EXPECT_EQ(wave_out_close(device), MMSYSERR_NOERROR);
  EXPECT_TRUE(wait_for_message(MM_WOM_CLOSE));
}

TEST_F(SdlBackend, FailsCleanlyWithoutADevice) {
  ASSERT_TRUE(select_audio_backend("sdl:no-such-driver"));
  // Starting from 1 lets the checks below show that the failed open itself sets the handle to 0.
  WaveInHandle in = 1;
  WaveOutHandle out = 1;
  EXPECT_EQ(wave_in_open(&in, WAVE_MAPPER, make_pcm_format(1, 8000, 16), 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
  EXPECT_EQ(wave_out_open(&out, WAVE_MAPPER, make_pcm_format(1, 8000, 16), 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
  EXPECT_EQ(in, 0u);
  EXPECT_EQ(out, 0u);
  // A driver that comes back after the failed one works again.
  ASSERT_TRUE(select_audio_backend("sdl:dummy"));
  EXPECT_EQ(wave_out_open(&out, WAVE_MAPPER, make_pcm_format(1, 8000, 16), 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  EXPECT_EQ(wave_out_close(out), MMSYSERR_NOERROR);
}

// What reaches this process's standard error while it lives.
class StandardErrorCapture {
 public:
  StandardErrorCapture() : path_(sonalin_test::make_temp_folder("stderr") + "/stderr.txt") {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    std::FILE* file = std::fopen(path_.c_str(), "w");
    ::dup2(::fileno(file), STDERR_FILENO);
    // Descriptor 2 is a duplicate with a life of its own, so closing the stream leaves the
    // redirection in place.
    std::fclose(file);
  }
  ~StandardErrorCapture() { text(); }
  // The first call ends the capture: it puts the saved descriptor back and marks it as gone with
  // -1. Later calls, the destructor's included, only read the file again.
  std::string text() {
    if (saved_ >= 0) {
      std::fflush(stderr);
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
      saved_ = -1;
    }
    return sonalin_test::read_file(path_);
  }

 private:
  std::string path_;
  int saved_ = -1;
};

TEST(StandardErrorHold, LeavesOutTheLibraryLinesOnlyWhenOurMessageSaysTheSame) {
  // Two library lines, the last without a line end, surround one from elsewhere. Released with
  // true, only "another thread" and "|after" remain; with false the text comes out whole, ending
  // in "ALSA lib x|after".
  const std::string written = "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\nanother thread\nALSA lib x";
  for (const bool said_by_us : {false, true}) {
    StandardErrorCapture capture;
    audio_backend::StandardErrorHold hold;
    std::fputs(written.c_str(), stderr);
    hold.release(said_by_us);
    std::fputs("|after\n", stderr);
    EXPECT_EQ(capture.text(), (said_by_us ? "another thread\n" : written) + "|after\n") << said_by_us;
  }
}

// ALSA's own lines about a device that is not there would come before our
// message and say the same at length.
TEST_F(SdlBackend, AFailedOpenShowsOurMessageWithoutTheSoundLibrarysLines) {
  sonalin_test::ScopedVariable device("AUDIODEV", "sonalin-no-such-device");
  ASSERT_TRUE(select_audio_backend("sdl:alsa"));
  StandardErrorCapture capture;
  WaveInHandle in = 0;
  const WaveResult result = wave_in_open(&in, WAVE_MAPPER, make_pcm_format(1, 8000, 16), 0, 0, CALLBACK_NULL);
  // Taken before the result is judged, so that standard error is back in place for whatever the
  // skip or a failed check prints.
  const std::string text = capture.text();
  if (result == MMSYSERR_NODRIVER) GTEST_SKIP() << "SDL has no ALSA driver here: " << text;
  ASSERT_NE(result, MMSYSERR_NOERROR);
  EXPECT_NE(text.find("sonalin: cannot open the microphone"), std::string::npos) << text;
  EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
}

}  // namespace
}  // namespace platform
