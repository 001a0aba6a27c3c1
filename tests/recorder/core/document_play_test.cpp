// The document's playback control: play, pause, and the stop that remembers
// where the listener was, so that ResumePlay and ResumeRecord go on from
// there in every kind of note.

#include <gtest/gtest.h>

#include <cmath>

#include "base/file.h"
#include "platform/telephony/backend_choice.h"
#include "recorder/audio/wav_info.h"
#include "tests/recorder/audio/reference_tools.h"
#include "tests/recorder/audio/speech_samples.h"
#include "tests/recorder/audio/wav_test_util.h"
#include "tests/recorder/core/recording_support.h"
#include "tests/support/test_environment.h"

namespace {

using namespace recording_support;
using audio::reference::in_quotes;
using audio::wav_test::le32;
using platform::from_utf8;
using platform::to_utf8;
using sonalin_test::make_temp_folder;
using sonalin_test::read_file;
using sonalin_test::wait_until;

// Tests choose their own audio backend, and TearDown puts it back to "none" so that the choice
// does not reach the next test.
class DocumentPlayTest : public testing::Test {
 protected:
  void SetUp() override { platform::telephony::select_telephony_backend("none"); }
  void TearDown() override { platform::select_audio_backend("none"); }
  // As a member it covers SetUp, the test body and TearDown; gtest builds a new fixture for every
  // test.
  sonalin_test::ScopedVariable no_cards_{"SONALIN_STORAGE_CARDS", ""};
};

// A file the speakers of the file backend wrote, once its device has closed.
std::vector<int16_t> played(const std::string& path) {
  std::string bytes;
  // A data size that matches the file's length is the sign that the device has closed the file.
  // EXPECT is used because ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(wait_until([&] {
    bytes = read_file(path);
    return bytes.size() > 44 && le32(bytes, 40) == bytes.size() - 44;
  })) << path;
  // If the wait ran out on a file shorter than its header, std::min makes the difference 0 instead
  // of letting the unsigned subtraction wrap round.
  std::vector<int16_t> samples((bytes.size() - std::min<size_t>(bytes.size(), 44)) / 2);
  std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
  return samples;
}

// The 44 header bytes are included, so callers add 44 to the amount of audio they wait for.
size_t bytes_written(const std::string& path) { return read_file(path).size(); }

// Where in `whole` (in samples, between `from` and `to`) the stretch `part`
// fits best: the largest normalised correlation.
size_t best_match(const std::vector<int16_t>& whole, const std::vector<int16_t>& part, size_t from, size_t to) {
  // A normalised correlation is never below -1, so the first offset tried always replaces this
  // start value.
  double best = -2;
  size_t at = from;
  double part_energy = 0;
  for (const int16_t s : part) part_energy += double(s) * s;
  for (size_t offset = from; offset <= to && offset + part.size() <= whole.size(); ++offset) {
    double product = 0, energy = 0;
    for (size_t k = 0; k < part.size(); ++k) {
      product += double(whole[offset + k]) * part[k];
      energy += double(whole[offset + k]) * whole[offset + k];
    }
    // The lower bound of 1.0 avoids dividing by zero over silence, which then scores 0.
    const double score = product / std::sqrt(std::max(energy * part_energy, 1.0));
    if (score > best) {
      best = score;
      at = offset;
    }
  }
  return at;
}

// The first byte at which two files differ, from `from` on.
size_t common_prefix(const std::string& a, const std::string& b, size_t from) {
  // The result counts from the start of the string, not from `from`. If one string is the
  // beginning of the other, it is the shorter length.
  size_t k = from;
  while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
  return k;
}

// Each kind of note goes through the same steps: make it, decode it whole as the reference, stop
// playback part way, play on from there, then record on from there. All places are compared in
// seconds, because the readers count in different units.
TEST_F(DocumentPlayTest, ResumePlayAndResumeRecordGoOnWhereTheListenerWasInEveryKindOfNote) {
  if (!audio::speech::tools_present()) GTEST_SKIP() << "espeak-ng or sox is not installed";
  struct Case {
    const char* name;
    int32_t format;    // recorded by the document in this Format; -1: made by `make`
    const char* make;  // IN: speech at `rate`, OUT: the note
    const char* file;
    int32_t rate;
    bool extendable;
  } cases[] = {
      {"PCM WAV", 4, "", "", 22050, true},
      {"MP3", 0, "", "", 22050, true},
      {"ADPCM WAV", -1, "sox IN -e ms-adpcm OUT", "note.wav", 22050, true},
      {"GSM WAV", -1, "sox IN -r 8000 -e gsm-full-rate OUT", "note.wav", 22050, true},
      {"Ogg Vorbis", -1, "oggenc -Q -o OUT IN", "note.ogg", 22050, false},
      {"Musepack", -1, "mpcenc --silent IN OUT", "note.mpc", 44100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = make_temp_folder("resume");
    const std::vector<int16_t> speech = audio::speech::samples(c.rate);
    std::u16string note;
    if (c.format >= 0) {
      hear(speech, c.rate, 50);
      Document recording;
      recording.Format = c.format;
      recording.set_recording_length(5.0);
      ASSERT_TRUE(recording.record_new(u"", u""));
      ASSERT_TRUE(wait_until([&] { return recording.recording_length_reached(); }));
      recording.stop();
      note = recording.SelectedPath;
    } else {
      // The tool's name is the command up to its first space. A missing encoder skips only its own
      // case, not the whole test.
      if (!sonalin_test::have_tool(std::string(c.make).substr(0, std::string(c.make).find(' ')).c_str())) {
        std::printf("%s skipped: its encoder is not installed\n", c.name);
        continue;
      }
      const std::string input = audio::reference::pcm_wav(folder + "/speech.wav", speech, c.rate);
      std::string make = c.make;
      make.replace(make.find("IN"), 2, in_quotes(input));
      make.replace(make.find("OUT"), 3, in_quotes(folder + "/" + c.file));
      ASSERT_EQ(sonalin_test::run_command(make + " >/dev/null 2>&1"), 0) << make;
      note = from_utf8(folder + "/" + c.file);
    }
    int32_t rate = 0;
    // Times from here on use the rate of the decoded note, not c.rate: the GSM note is made at
    // 8000 Hz from 22050 Hz speech.
    const std::vector<int16_t> decoded = decode(note, &rate);
    ASSERT_GT(rate, 0);

    // Stopped by the user after a second and a half or so.
    const std::string speakers = folder + "/heard.wav";
    platform::select_audio_backend("file:tone:1000," + speakers + ",speed=4");
    Document document;
    document.SelectedPath = note;
    ASSERT_TRUE(document.play(0));
    // 1.5 s of 16-bit mono at 22050 Hz is 66150 bytes. Polling may notice it late, so the exact
    // time heard is taken from the closed file afterwards.
    ASSERT_TRUE(wait_until([&] { return bytes_written(speakers) >= 44 + 1.5 * rate * 2; }));
    document.user_stop();
    const double heard = played(speakers).size() / double(rate);
    ASSERT_EQ(document.resume_path, note);
    // Opened before the note is cut; its reader converts positions to seconds both here and for
    // the cut further down.
    const std::unique_ptr<audio::PlayChain> original = audio::make_play_chain(note);
    const double resume_at = original->reader().seconds_at(document.resume_position);
    EXPECT_NEAR(resume_at, heard, 0.1) << "the position is what was heard, not what was read";

    // ResumePlay starts with what comes right after.
    ASSERT_TRUE(document.play(document.resume_position));
    ASSERT_TRUE(wait_until([&] { return bytes_written(folder + "/heard-2.wav") >= 44 + 0.5 * rate * 2; }));
    // This is stop and not user_stop, since the place remembered the first time is still needed:
    // resume_recording has to cut at `heard`.
    document.stop();
    const std::vector<int16_t> again = played(folder + "/heard-2.wav");
    ASSERT_GE(again.size(), size_t(rate) / 2);
    // A decoder that starts afresh may take its first frames to settle.
    const size_t skip = size_t(rate) / 10;
    const std::vector<int16_t> part(again.begin() + skip, again.begin() + skip + rate / 10);
    // With 1.5 s heard at 22050 Hz, the stretch is expected at 33075 + 2205 = 35280 and searched
    // for 6615 samples to either side. That is 0.3 s, wider than the tolerance of 0.1 s, so a
    // wrong place is found and reported. At least 1.5 s was heard, so the lower bound cannot wrap
    // below zero.
    const size_t around = static_cast<size_t>(heard * rate) + skip;
    const size_t found = best_match(decoded, part, around - rate * 3 / 10, around + rate * 3 / 10) - skip;
    EXPECT_NEAR(found / double(rate), heard, 0.1) << "ResumePlay went on from there";

    // ResumeRecord cuts the note there and records on.
    const std::string before = read_file(to_utf8(note));
    const bool resumed = document.resume_recording();
    if (!c.extendable) {
      EXPECT_FALSE(resumed);
      EXPECT_EQ(read_file(to_utf8(note)), before) << "a note that cannot be extended is left alone";
      continue;
    }
    ASSERT_TRUE(resumed);
    EXPECT_TRUE(document.resume_path.empty()) << "the place heard is gone once the note goes on from it";
    ASSERT_TRUE(wait_until([&] { return document.time_meter.elapsed() >= 0.5; }));
    document.stop();
    const std::string after = read_file(to_utf8(note));
    // Where the old bytes end: the cut, in the reader's units.
    int64_t units = 0;
    if (c.format == 0) {
      // For MP3 the position is a byte offset in the file, and the comparison can start at byte 0.
      // In a WAV note the sizes in the header change, so there it starts at the audio data.
      units = static_cast<int64_t>(common_prefix(before, after, 0));
    } else {
      os::File file(note, os::File::read_mode);
      audio::WAVInfo info;
      ASSERT_TRUE(audio::parse_wav_header(file, info));
      const size_t data = static_cast<size_t>(info.data_offset);
      units = static_cast<int64_t>(common_prefix(before, after, data) - data);
      // PCM positions are bytes of data; ADPCM and GSM positions are blocks. The division also
      // drops bytes of a partly equal block after the cut that happen to match.
      if (c.format < 0) units /= info.block_align;
    }
    EXPECT_NEAR(original->reader().seconds_at(units), heard, 0.1) << "cut where the listener was";
    const std::vector<int16_t> extended = decode(note);
    // The time meter is read after the stop, so it covers the whole new recording, not just the
    // half second waited for.
    EXPECT_NEAR(extended.size() / double(rate), original->reader().seconds_at(units) + document.time_meter.elapsed(), 0.1)
        << "the old part up to the cut, then the new recording";
  }
}

TEST_F(DocumentPlayTest, PauseAndResumeLoseAndRepeatNothingAndTheEndLeavesNoResumePlace) {
  const std::vector<int16_t> signal = counting_signal(3 * 8000);
  const std::string folder = make_temp_folder("pause");
  const std::u16string note = from_utf8(write_wav(folder + "/note.wav", signal, 8000));
  platform::select_audio_backend("file:silence," + folder + "/heard.wav,speed=10");
  Document document;
  document.SelectedPath = note;
  ASSERT_TRUE(document.play(0));
  // 8000 bytes are 4000 samples, half a second of the three-second note, so the pause falls well
  // inside it.
  ASSERT_TRUE(wait_until([&] { return bytes_written(folder + "/heard.wav") >= 44 + 8000; }));
  document.pause(true);
  EXPECT_TRUE(document.paused);
  document.pause(false);
  EXPECT_FALSE(document.paused);
  ASSERT_TRUE(wait_until([&] { return document.player.is_finished(); }));
  document.user_stop();
  EXPECT_TRUE(document.resume_path.empty()) << "played to its end: nothing to resume";
  // The samples must match exactly from first to last: a buffer dropped or played twice around the
  // pause would change the length or shift what follows.
  EXPECT_EQ(played(folder + "/heard.wav"), signal);
}

TEST_F(DocumentPlayTest, ANoteNoReaderTakesDoesNotPlay) {
  const std::string folder = make_temp_folder("unplayable");
  platform::select_audio_backend("file:silence,,speed=10");
  Document document;
  // The second path is the folder itself, which exists but is not a note. Both must fail for the
  // same reason, and the document is used again after the first refusal.
  for (const std::string& path : {folder + "/missing.wav", folder}) {
    document.SelectedPath = from_utf8(path);
    EXPECT_FALSE(document.play(0)) << path;
    EXPECT_EQ(document.start_failure, StartFailure::format);
    EXPECT_FALSE(document.is_playing());
  }
}

}  // namespace
