/*
 * Tests the wave_in and wave_out calls over the file backend, where recording reads a WAV file, a
 * generated tone or silence and playback is written to a WAV file. A test picks its backend with
 * choose(), opens a device, queues buffers and checks what comes back in the headers and the
 * messages sent to its own thread. Playback is checked by reading the written file after the
 * device is closed. FilePlayback builds on FileBackend, so both share the temporary folder, the
 * output path and the thread that receives the announcements.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>

#include "platform/audio/backend_choice.h"
#include "platform/audio/wave_in.h"
#include "platform/audio/wave_out.h"
#include "platform/text/utf.h"
#include "tests/platform/audio_test_support.h"

namespace platform {
namespace {

using namespace audio_testing;

class FileBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = sonalin_test::make_temp_folder("audio");
    // Devices opened with CALLBACK_THREAD post to this thread's queue. It is emptied here and in
    // TearDown() so that one test's messages are not taken for another's.
    thread_ = current_thread_id();
    drain_messages();
  }
  void TearDown() override { drain_messages(); }

  // For "tone:1000" this builds "file:tone:1000,<folder>/out.wav,speed=50.000000". Tests that
  // depend on elapsed time pass speed 1 instead of the fast default.
  void choose(const std::string& capture, double speed = 50) {
    ASSERT_TRUE(select_audio_backend("file:" + capture + "," + out() + ",speed=" + std::to_string(speed)));
  }
  std::string out() const { return folder_ + "/out.wav"; }

  // Captures `total` bytes through `count` buffers of `size` bytes, adding
  // each back as it comes, in the order it comes.
  std::vector<uint8_t> capture(const WaveFormat& format, size_t total, int count, uint32_t size) {
    WaveInHandle device = 0;
    EXPECT_EQ(wave_in_open(&device, WAVE_MAPPER, format, thread_, 0, CALLBACK_THREAD), MMSYSERR_NOERROR);
    Message opened;
    EXPECT_TRUE(wait_for_message(MM_WIM_OPEN, &opened));
    EXPECT_EQ(opened.wparam, device);
    std::vector<std::unique_ptr<Buffer>> buffers;
    // Mirrors the order in which the device holds the buffers, so its front is the one that must
    // be announced next.
    std::deque<Buffer*> queued;
    for (int i = 0; i < count; ++i) {
      buffers.push_back(std::make_unique<Buffer>(size));
      EXPECT_EQ(wave_in_prepare_header(device, &buffers.back()->header), MMSYSERR_NOERROR);
      EXPECT_EQ(wave_in_add_buffer(device, &buffers.back()->header), MMSYSERR_NOERROR);
      queued.push_back(buffers.back().get());
    }
    EXPECT_EQ(wave_in_start(device), MMSYSERR_NOERROR);
    std::vector<uint8_t> captured;
    while (captured.size() < total) {
      // Each returned buffer is announced, in order, once it is done.
      Buffer* next = queued.front();
      Message returned;
      // Without a message the loop would wait for data that does not come; leaving it gives the
      // caller fewer bytes than it asked for.
      if (!wait_for_message(MM_WIM_DATA, &returned)) break;
      EXPECT_EQ(returned.wparam, device);
      EXPECT_EQ(returned.lparam, reinterpret_cast<LParam>(&next->header));
      EXPECT_TRUE(next->header.done());
      queued.pop_front();
      EXPECT_EQ(next->header.bytes_recorded, size);
      // The bytes are copied out before the buffer is added again, because from then on the device
      // may overwrite them. The header stays prepared, so it needs no second prepare.
      captured.insert(captured.end(), next->bytes.begin(), next->bytes.begin() + next->header.bytes_recorded);
      EXPECT_EQ(wave_in_add_buffer(device, &next->header), MMSYSERR_NOERROR);
      queued.push_back(next);
    }
    // Takes back the buffers still queued. Until then unprepare and close would answer
    // WAVERR_STILLPLAYING.
    EXPECT_EQ(wave_in_reset(device), MMSYSERR_NOERROR);
    for (auto& buffer : buffers) {
      EXPECT_TRUE(buffer->header.done());
      EXPECT_EQ(wave_in_unprepare_header(device, &buffer->header), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(wave_in_close(device), MMSYSERR_NOERROR);
    EXPECT_TRUE(wait_for_message(MM_WIM_CLOSE));
    drain_messages();  // the announcements of the buffers the reset returned
    // Data comes in whole buffers, so the last one can run past total.
    captured.resize(std::min(captured.size(), total));
    return captured;
  }

  std::string folder_;
  ThreadId thread_ = 0;
};

TEST_F(FileBackend, CaptureHandsOnTheFileInOrderThenSilence) {
  struct Case {
    uint16_t channels, bits;
    uint32_t rate, buffer;
  };
  // The buffers last 0.1 s (1600 of 16000 bytes a second), 0.02 s (3528 of 176400) and about 0.05
  // s (1103 of 22050). The last size is odd, which 8-bit mono allows because its frame is one
  // byte.
  for (const Case& c : {Case{1, 16, 8000, 1600}, Case{2, 16, 44100, 3528}, Case{1, 8, 22050, 1103}}) {
    SCOPED_TRACE(c.rate);
    const WaveFormat format = make_pcm_format(c.channels, c.rate, c.bits);
    const std::vector<uint8_t> signal = ramp16(c.rate / 2);  // any bytes will do for 8 bits
    write_wav(folder_ + "/in.wav", format, signal);
    choose(folder_ + "/in.wav");
    // Asks for four buffers' worth more than the file holds, to see what follows its end.
    const std::vector<uint8_t> captured = capture(format, signal.size() + 4 * c.buffer, 3, c.buffer);
    ASSERT_EQ(captured.size(), signal.size() + 4 * c.buffer);
    EXPECT_TRUE(std::equal(signal.begin(), signal.end(), captured.begin()));
    // 8-bit PCM is unsigned with its middle at 0x80, while 16-bit PCM is signed around 0.
    const uint8_t silence = c.bits == 8 ? 0x80 : 0;
    EXPECT_TRUE(std::all_of(captured.begin() + signal.size(), captured.end(), [&](uint8_t b) { return b == silence; }));
  }
}

TEST_F(FileBackend, CaptureConvertsAFileOfAnotherRate) {
  // A steady level survives resampling, so the converted length shows.
  std::vector<uint8_t> level;
  for (int i = 0; i < 8000; ++i) level.insert(level.end(), {0xE8, 0x03});  // 1000
  write_wav(folder_ + "/in.wav", make_pcm_format(1, 8000, 16), level);
  choose(folder_ + "/in.wav");
  // 48000 bytes are 24000 samples, or 1.5 s at 16 kHz. The file's 8000 samples last 1 s and become
  // 16000; the remaining 8000 samples are silence and fall outside the band around 1000.
  const std::vector<uint8_t> captured = capture(make_pcm_format(1, 16000, 16), 48000, 4, 3200);
  size_t near_level = 0;
  for (size_t i = 0; i + 1 < captured.size(); i += 2) {
    const int16_t value = static_cast<int16_t>(captured[i] | captured[i + 1] << 8);
    if (std::abs(value - 1000) < 50) ++near_level;
  }
  // One percent of slack leaves room for the resampler's edges at the start and end of the level.
  EXPECT_NEAR(static_cast<double>(near_level), 16000.0, 160.0);
}

TEST_F(FileBackend, GeneratedToneHasItsFrequency) {
  choose("tone:1000");
  const std::vector<uint8_t> captured = capture(make_pcm_format(1, 8000, 16), 16000, 2, 1600);
  int crossings = 0;
  int16_t previous = 0;
  for (size_t i = 0; i + 1 < captured.size(); i += 2) {
    const int16_t value = static_cast<int16_t>(captured[i] | captured[i + 1] << 8);
    // Counts steps from below zero to zero or above, one for each cycle. previous starts at 0, so
    // a tone that begins by rising from zero does not count its first rise; the tolerance of 2
    // covers such ends.
    if (previous < 0 && value >= 0) ++crossings;
    previous = value;
  }
  EXPECT_NEAR(crossings, 1000, 2);  // one second of 1 kHz
}

TEST_F(FileBackend, StopReturnsTheBufferBeingFilledAndResetReturnsTheRest) {
  // Speed 1 makes the 300 ms sleep below stand for about 300 ms of sound.
  choose("tone:440", 1);
  const WaveFormat format = make_pcm_format(1, 8000, 16);
  WaveInHandle device = 0;
  // With CALLBACK_NULL nothing is posted, so the test reads the outcome from the headers alone.
  ASSERT_EQ(wave_in_open(&device, WAVE_MAPPER, format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  // Ten seconds each, so that a busy machine neither leaves the first
  // empty before the stop nor fills it.
  Buffer first(160000), second(160000);
  for (Buffer* b : {&first, &second}) {
    // A header must be prepared before it is added, and the refused attempt must not keep the
    // later one from succeeding.
    ASSERT_EQ(wave_in_add_buffer(device, &b->header), WAVERR_UNPREPARED);
    ASSERT_EQ(wave_in_prepare_header(device, &b->header), MMSYSERR_NOERROR);
    ASSERT_EQ(wave_in_add_buffer(device, &b->header), MMSYSERR_NOERROR);
  }
  EXPECT_EQ(wave_in_unprepare_header(device, &first.header), WAVERR_STILLPLAYING);
  ASSERT_EQ(wave_in_start(device), MMSYSERR_NOERROR);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Stop gives back the buffer in progress with what it has, roughly 4800 of 160000 bytes after
  // 300 ms at 16000 bytes a second. The untouched second buffer stays queued, which is why the
  // close below is refused until the reset.
  ASSERT_EQ(wave_in_stop(device), MMSYSERR_NOERROR);
  EXPECT_TRUE(first.header.done());
  EXPECT_GT(first.header.bytes_recorded, 0u);
  EXPECT_LT(first.header.bytes_recorded, 160000u);
  EXPECT_FALSE(second.header.done());
  EXPECT_EQ(wave_in_close(device), WAVERR_STILLPLAYING);
  ASSERT_EQ(wave_in_reset(device), MMSYSERR_NOERROR);
  EXPECT_TRUE(second.header.done());
  EXPECT_EQ(second.header.bytes_recorded, 0u);
  EXPECT_EQ(wave_in_close(device), MMSYSERR_NOERROR);
  // The handle names nothing any more.
  EXPECT_EQ(wave_in_close(device), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(wave_in_start(device), MMSYSERR_INVALHANDLE);
}

TEST_F(FileBackend, OpenFailures) {
  choose("silence");
  // Starts away from 0 so that the checks show a failed open clearing the handle, not just leaving
  // it alone.
  WaveInHandle in = 7;
  WaveOutHandle out = 7;
  struct Case {
    WaveFormat format;
    WaveResult expected;
  };
  WaveFormat odd_align = make_pcm_format(2, 8000, 16);
  // A 16-bit stereo frame takes 4 bytes, so 3 contradicts the other fields.
  odd_align.block_align = 3;
  WaveFormat coded = make_pcm_format(1, 8000, 16);
  // PCM has format tag 1; the rest of this format is valid, so the tag alone must cause the
  // refusal.
  coded.format_tag = 2;
  for (const Case& c : {Case{make_pcm_format(1, 8000, 24), WAVERR_BADFORMAT}, Case{make_pcm_format(3, 8000, 16), WAVERR_BADFORMAT},
                        Case{odd_align, WAVERR_BADFORMAT}, Case{coded, WAVERR_BADFORMAT}}) {
    EXPECT_EQ(wave_in_open(&in, WAVE_MAPPER, c.format, 0, 0, CALLBACK_NULL), c.expected);
    EXPECT_EQ(in, 0u);
    EXPECT_EQ(wave_out_open(&out, WAVE_MAPPER, c.format, 0, 0, CALLBACK_NULL), c.expected);
    EXPECT_EQ(out, 0u);
  }
  // The format is valid from here on, so each refusal must come from the device number, the
  // callback flag, the thread or the backend.
  const WaveFormat good = make_pcm_format(1, 8000, 16);
  EXPECT_EQ(wave_in_open(&in, 5, good, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(wave_in_open(&in, WAVE_MAPPER, good, 0, 0, 0x50000), MMSYSERR_INVALFLAG);
  // A thread without a message queue would never hear of the open.
  EXPECT_EQ(wave_in_open(&in, WAVE_MAPPER, good, 999999, 0, CALLBACK_THREAD), MMSYSERR_INVALPARAM);
  EXPECT_EQ(wave_out_open(&out, WAVE_MAPPER, good, 999999, 0, CALLBACK_THREAD), MMSYSERR_INVALPARAM);
  EXPECT_EQ(in, 0u);
  EXPECT_EQ(out, 0u);

  // Choosing a missing file succeeds; the error appears when the device is opened. The malformed
  // choices at the end of this test are refused by the selection itself.
  choose(folder_ + "/missing.wav");
  EXPECT_NE(wave_in_open(&in, WAVE_MAPPER, good, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);

  ASSERT_TRUE(select_audio_backend("none"));
  EXPECT_EQ(wave_in_open(&in, WAVE_MAPPER, good, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
  EXPECT_EQ(wave_out_open(&out, WAVE_MAPPER, good, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
  EXPECT_FALSE(play_sound_file(from_utf8(folder_ + "/missing.wav")));

  EXPECT_FALSE(select_audio_backend("file:"));
  EXPECT_FALSE(select_audio_backend("file:a.wav,b.wav,speed=0"));
  EXPECT_FALSE(select_audio_backend("speakers"));
}

// Playback helpers for the tests below. A device is given the address of a header and names it by
// that address when it is done, so a Buffer must stay in place until it has been returned.
class FilePlayback : public FileBackend {
 protected:
  WaveOutHandle open(const WaveFormat& format) {
    WaveOutHandle device = 0;
    EXPECT_EQ(wave_out_open(&device, WAVE_MAPPER, format, thread_, 0, CALLBACK_THREAD), MMSYSERR_NOERROR);
    Message opened;
    EXPECT_TRUE(wait_for_message(MM_WOM_OPEN, &opened));
    EXPECT_EQ(opened.wparam, device);
    return device;
  }

  void write(WaveOutHandle device, Buffer& buffer) {
    ASSERT_EQ(wave_out_prepare_header(device, &buffer.header), MMSYSERR_NOERROR);
    ASSERT_EQ(wave_out_write(device, &buffer.header), MMSYSERR_NOERROR);
  }

  // The headers of the next `count` MM_WOM_DONE messages.
  std::vector<WaveHeader*> returned(int count) {
    std::vector<WaveHeader*> headers;
    Message done;
    // Stops at the first message that fails to come, so the result is shorter than count and the
    // caller's comparison fails.
    for (int i = 0; i < count && wait_for_message(MM_WOM_DONE, &done); ++i)
      headers.push_back(reinterpret_cast<WaveHeader*>(done.lparam));
    return headers;
  }

  void close(WaveOutHandle device) {
    ASSERT_EQ(wave_out_close(device), MMSYSERR_NOERROR);
    // Waiting for the close message keeps it out of the queue for a later open, and the tests read
    // the output file after this.
    Message closed;
    EXPECT_TRUE(wait_for_message(MM_WOM_CLOSE, &closed));
    EXPECT_EQ(closed.wparam, device);
  }
};

TEST_F(FilePlayback, WritesEveryBufferInOrderAndNumbersLaterOpens) {
  choose("silence");
  const WaveFormat format = make_pcm_format(2, 22050, 16);
  const std::vector<uint8_t> signal = ramp16(22050);
  // 8820 bytes are 0.1 s of 22050 Hz 16-bit stereo, and c takes whatever remains of the signal.
  Buffer a(8820), empty(0), b(8820), c(static_cast<uint32_t>(signal.size()) - 2 * 8820);
  std::memcpy(a.bytes.data(), signal.data(), 8820);
  std::memcpy(b.bytes.data(), signal.data() + 8820, 8820);
  std::memcpy(c.bytes.data(), signal.data() + 2 * 8820, c.bytes.size());
  // The empty buffer gets one byte so that its data pointer is valid, while the length in its
  // header is left alone. The pointer is set again because resizing can move the storage.
  empty.bytes.resize(1);
  empty.header.data = empty.bytes.data();

  const WaveOutHandle device = open(format);
  for (Buffer* buffer : {&a, &empty, &b, &c}) write(device, *buffer);
  // The buffer without data must be announced in its turn, between a and b.
  EXPECT_EQ(returned(4), (std::vector<WaveHeader*>{&a.header, &empty.header, &b.header, &c.header}));
  for (Buffer* buffer : {&a, &empty, &b, &c}) {
    EXPECT_TRUE(buffer->header.done());
    EXPECT_EQ(wave_out_unprepare_header(device, &buffer->header), MMSYSERR_NOERROR);
  }
  close(device);
  WaveFormat written;
  EXPECT_EQ(read_wav(out(), &written), signal);
  EXPECT_EQ(written.samples_per_second, 22050u);
  EXPECT_EQ(written.channels, 2);

  // A second open under the same choice writes to out-2.wav, leaving the first file as it was. The
  // bytes of a are simply played again as 8-bit mono.
  const WaveOutHandle again = open(make_pcm_format(1, 8000, 8));
  write(again, a);
  EXPECT_EQ(returned(1).size(), 1u);
  close(again);
  EXPECT_EQ(read_wav(folder_ + "/out-2.wav", &written), std::vector<uint8_t>(a.bytes));
  EXPECT_EQ(written.bits_per_sample, 8);
}

TEST_F(FilePlayback, PauseHoldsTheOutputAndResetReturnsEverything) {
  choose("silence", 1);
  const WaveFormat format = make_pcm_format(1, 8000, 16);
  Buffer first(1600), second(16000);  // 0.1 s and 1 s
  const WaveOutHandle device = open(format);
  ASSERT_EQ(wave_out_pause(device), MMSYSERR_NOERROR);
  write(device, first);
  write(device, second);
  // At speed 1 the first buffer lasts 0.1 s, so it would be done well within this sleep if the
  // pause did not hold it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(first.header.done());
  ASSERT_EQ(wave_out_restart(device), MMSYSERR_NOERROR);
  EXPECT_EQ(returned(1), (std::vector<WaveHeader*>{&first.header}));
  // The second buffer has about a second to play and is still queued, so the close is refused and
  // the reset must cut it short.
  EXPECT_EQ(wave_out_close(device), WAVERR_STILLPLAYING);
  ASSERT_EQ(wave_out_reset(device), MMSYSERR_NOERROR);
  EXPECT_EQ(returned(1), (std::vector<WaveHeader*>{&second.header}));
  EXPECT_TRUE(second.header.done());
  uint64_t position = 0;
  // The position has to be read before the close, which makes the handle invalid. It counts bytes,
  // as the comparison with the file size shows.
  ASSERT_EQ(wave_out_get_position(device, &position), MMSYSERR_NOERROR);
  close(device);
  const std::vector<uint8_t> written = read_wav(out());
  EXPECT_GE(written.size(), 1600u);
  // Reaching the full 17600 bytes would mean that the reset had let the second buffer play out.
  EXPECT_LT(written.size(), 1600u + 16000u);
  EXPECT_EQ(position, written.size()) << "the position counts what was played, not what the reset returned";
  EXPECT_EQ(wave_out_get_position(device, &position), MMSYSERR_INVALHANDLE);
}

TEST_F(FilePlayback, VolumeScalesEachChannel) {
  choose("silence");
  const WaveFormat format = make_pcm_format(2, 8000, 16);
  Buffer frames(8);
  const int16_t samples[4] = {20000, -20000, -32768, 32767};
  std::memcpy(frames.bytes.data(), samples, 8);
  const WaveOutHandle device = open(format);
  // The low word is the left volume and the high word the right: 0xFFFF is full and 0x4000 about a
  // quarter.
  ASSERT_EQ(wave_out_set_volume(device, 0x4000FFFFu), MMSYSERR_NOERROR);
  uint32_t volume = 0;
  ASSERT_EQ(wave_out_get_volume(device, &volume), MMSYSERR_NOERROR);
  EXPECT_EQ(volume, 0x4000FFFFu);
  write(device, frames);
  EXPECT_EQ(returned(1).size(), 1u);
  close(device);
  const std::vector<uint8_t> written = read_wav(out());
  ASSERT_EQ(written.size(), 8u);
  int16_t played[4];
  std::memcpy(played, written.data(), 8);
  EXPECT_EQ(played[0], 20000);  // left at full volume is untouched
  // -327680000 / 65535 is -5000.08, cut to -5000.
  EXPECT_EQ(played[1], -20000 * 0x4000 / 0xFFFF);
  EXPECT_EQ(played[2], -32768);
  // 536854528 / 65535 is 8191.9 and gives 8191, so scaling must cut toward zero and not round. The
  // product still fits in 32 bits.
  EXPECT_EQ(played[3], 32767 * 0x4000 / 0xFFFF);
}

TEST_F(FilePlayback, SoundFilePlaysToItsEnd) {
  choose("silence");
  const WaveFormat format = make_pcm_format(1, 22050, 16);
  const std::vector<uint8_t> beep = ramp16(2205);
  write_wav(folder_ + "/beep.wav", format, beep);
  EXPECT_TRUE(play_sound_file(from_utf8(folder_ + "/beep.wav")));
  // The file is read at once, with no message awaited, so play_sound_file() must not return before
  // the whole sound is written.
  EXPECT_EQ(read_wav(out()), beep);
}

}  // namespace
}  // namespace platform
