// The document's recording control, run as the recorder runs it, with the
// file audio backend as the microphone.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "base/active_scheduler.h"
#include "base/file_info.h"
#include "base/local_time.h"
#include "platform/telephony/backend_choice.h"
#include "platform/telephony/sim_line.h"
#include "platform/window/message_queue.h"
#include "recorder/audio/record_quality.h"
#include "recorder/notes/note_name.h"
#include "tests/recorder/audio/reference_tools.h"
#include "tests/recorder/audio/speech_samples.h"
#include "tests/recorder/audio/wav_test_util.h"
#include "tests/recorder/core/recording_support.h"
#include "tests/support/test_environment.h"

namespace {

using namespace recording_support;
using platform::from_utf8;
using platform::to_utf8;
using sonalin_test::make_temp_folder;
using sonalin_test::ScopedVariable;
using sonalin_test::wait_until;

// Attaches itself when built: the tests pass it no document, so it has to be declared after the
// Document it listens to. The codes stay in the order of arrival, and the tests compare the whole
// vector, so an extra hint fails them as much as a missing one.
class HintLog : public Document::View {
 public:
  void update(const Hint& hint) override { codes.push_back(hint.code); }
  std::vector<int32_t> codes;
};

// Compares whole path strings, so the path must be spelled as the document spells it, which holds
// for a copy of SelectedPath.
bool listed(const Document& document, const std::u16string& path) {
  return std::any_of(document.notes.begin(), document.notes.end(),
                     [&](const os::NoteEntry& note) { return note.path == path; });
}

// Cuts at the last slash: "/a/b.wav" gives "/a" here and "b.wav" from name_of. Without a slash
// both return the whole string, since rfind gives npos and npos + 1 wraps to 0.
std::u16string folder_of(const std::u16string& path) { return path.substr(0, path.rfind(u'/')); }
std::u16string name_of(const std::u16string& path) { return path.substr(path.rfind(u'/') + 1); }

// Each test picks its microphone before it builds a Document. The documents are locals of the test
// bodies, so they are gone by the time TearDown replaces the audio backend.
class DocumentRecordTest : public testing::Test {
 protected:
  // Chosen anew before each test, so the simulated telephony that the speaker test selects does
  // not carry over into the next one.
  void SetUp() override { platform::telephony::select_telephony_backend("none"); }
  void TearDown() override { platform::select_audio_backend("none"); }

  // Waits on the recording's own time, which stands still during a pause and leaves out silence
  // that voice activation drops. The result is wait_until's, so callers assert it before they rely
  // on audio being in the note.
  static bool recorded(Document& document, double seconds) {
    return wait_until([&] { return document.time_meter.elapsed() >= seconds; });
  }

  // Held for the whole life of the fixture. A test that wants a card puts its own ScopedVariable
  // over this one, and does so before it builds the Document, whose storage locations are checked
  // right after construction.
  ScopedVariable no_cards_{"SONALIN_STORAGE_CARDS", ""};
};

TEST_F(DocumentRecordTest, NewNotesGoWhereStorePathAndTheCallSay) {
  const std::string card = make_temp_folder("card");
  ScopedVariable cards("SONALIN_STORAGE_CARDS", card.c_str());
  hear(counting_signal(60000), 8000, 50);
  Document document;
  HintLog hints;
  ASSERT_EQ(document.storage_locations.size(), 2u);
  const std::u16string main = document.storage_locations[0].folder;
  const std::u16string on_card = document.storage_locations[1].folder;
  // Each row gives the settings and the call, then the folder, kind and extension they must lead
  // to. A StorePath that names no location falls back to main memory, and a subfolder decides the
  // kind even when the note lies on the card. Formats 0 and 1 give .mp3, 3 and 4 give .wav.
  struct Case {
    std::u16string store_path;
    std::u16string subfolder;
    std::u16string folder;
    int32_t kind;
    int32_t format;
    std::u16string extension;
  } cases[] = {
      {main, u"", main, os::kind_main_memory, 3, u".wav"},
      {on_card, u"", on_card, os::kind_storage_card, 0, u".mp3"},
      {u"/somewhere/else", u"", main, os::kind_main_memory, 4, u".wav"},
      {on_card, u"Incoming", on_card + u"/Incoming", os::kind_incoming, 3, u".wav"},
      {main, u"Outgoing", main + u"/Outgoing", os::kind_outgoing, 1, u".mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(to_utf8(c.store_path + u" " + c.subfolder));
    document.StorePath = c.store_path;
    document.Format = c.format;
    // One HintLog serves all the rows, so the codes of the row before have to go first.
    hints.codes.clear();
    ASSERT_TRUE(document.record_new(u"Anna", c.subfolder));
    ASSERT_TRUE(document.is_recording());
    const std::u16string path = document.SelectedPath;
    EXPECT_EQ(folder_of(path), c.folder);
    // rfind with position 0 can match only at the start, so this tests for the prefix "Anna ";
    // what follows it in the name is left open.
    EXPECT_EQ(name_of(path).rfind(u"Anna ", 0), 0u) << to_utf8(path);
    EXPECT_EQ(path.substr(path.size() - c.extension.size()), c.extension);
    ASSERT_FALSE(document.notes.empty());
    EXPECT_EQ(document.notes.front().path, path);
    EXPECT_EQ(document.notes.front().kind, c.kind);
    EXPECT_EQ(hints.codes, std::vector<int32_t>{Hint::notes_changed}) << "told once the note is listed";
    // Some audio has to be in the file before the stop, because a recording that wrote nothing is
    // deleted and unlisted.
    ASSERT_TRUE(recorded(document, 0.3));
    document.stop();
    EXPECT_FALSE(document.is_recording());
    EXPECT_GT(os::file_info(path).size, 0u);
    EXPECT_FALSE(document.notes.front().size_text.empty()) << "the entry follows the finished file";
    EXPECT_EQ(hints.codes, (std::vector<int32_t>{Hint::notes_changed, Hint::notes_changed}));
  }
}

// Starting a recording takes precedence over a playback, but not over another recording. The
// refused call must leave the running one as it was: same path, same list, still recording.
TEST_F(DocumentRecordTest, RecordingStopsAPlaybackAndASecondRecordDoesNothing) {
  hear(counting_signal(60000), 8000, 20);
  Document document;
  document.Format = 3;
  ASSERT_TRUE(document.record_new(u"", u""));
  ASSERT_TRUE(recorded(document, 0.5));
  document.stop();
  // Index 0 is the note just made, since a new note is put at the front of the list.
  ASSERT_TRUE(document.play(0));
  ASSERT_TRUE(document.is_playing());

  ASSERT_TRUE(document.record_new(u"", u""));
  EXPECT_FALSE(document.is_playing());
  EXPECT_TRUE(document.is_recording());
  const std::u16string recording = document.SelectedPath;
  // Within this test the local hides the helper function of the same name.
  const size_t listed = document.notes.size();
  EXPECT_FALSE(document.record_new(u"Other", u""));
  EXPECT_EQ(document.start_failure, StartFailure::busy);
  EXPECT_TRUE(document.is_recording());
  EXPECT_EQ(document.SelectedPath, recording);
  EXPECT_EQ(document.notes.size(), listed);
  document.stop();
}

TEST_F(DocumentRecordTest, ANameAlreadyTakenIsNeverOverwritten) {
  hear(counting_signal(60000), 8000, 50);
  Document document;
  document.Format = 3;
  const std::u16string folder = document.store_folder();
  // Nothing has been recorded in this test yet, so the folder may not exist, and the files below
  // are written into it directly.
  ASSERT_TRUE(os::create_folders(folder));

  // record itself refuses an existing file and leaves it alone.
  const std::u16string taken = folder + u"/taken.wav";
  sonalin_test::write_file(to_utf8(taken), "keep me");
  EXPECT_FALSE(document.record(taken, u"PCM", 8000, 0));
  EXPECT_EQ(document.start_failure, StartFailure::exists);
  EXPECT_FALSE(document.is_recording());
  EXPECT_EQ(sonalin_test::read_file(to_utf8(taken)), "keep me");
  EXPECT_FALSE(listed(document, taken));

  // A note of this second exists already (and of the next few, should the
  // clock turn meanwhile): the new one gets the next number.
  const int64_t now = os::current_time();
  // The time counts in nanoseconds, so each step is one second, and the five names cover now to
  // now + 4 s. If the clock moves on between here and record_new, the name it tries first is still
  // taken.
  for (int second = 0; second < 5; ++second) {
    const std::u16string name = os::make_note_path(folder, u"Same", u"wav", now + second * 1000000000LL);
    sonalin_test::write_file(to_utf8(name), "first");
  }
  ASSERT_TRUE(document.record_new(u"Same", u""));
  EXPECT_NE(document.SelectedPath.find(u" (2).wav"), std::u16string::npos) << to_utf8(document.SelectedPath);
  document.stop();
  // The folder may hold other files too, such as taken.wav, so only names with the prefix and
  // without the number are compared. Each of these must still hold its first content, whichever
  // second the new note fell into.
  for (const auto& entry : std::filesystem::directory_iterator(to_utf8(folder))) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("Same ", 0) == 0 && name.find(" (2)") == std::string::npos) {
      EXPECT_EQ(sonalin_test::read_file(entry.path().string()), "first") << name;
    }
  }
}

TEST_F(DocumentRecordTest, ARecordingThatWroteNothingIsDeletedAndUnlisted) {
  // One WAV and one MP3 format, so that both kinds of file are seen to be removed when no audio
  // came.
  for (const int32_t format : {3, 1}) {
    SCOPED_TRACE(format);
    hear(counting_signal(60000), 8000, 1);
    Document document;
    HintLog hints;
    document.Format = format;
    ASSERT_TRUE(document.record_new(u"", u""));
    // Paused before the device's first buffer: nothing reaches the file.
    document.pause(true);
    // Kept from before the stop, because the file and its list entry are looked up by it once both
    // should be gone.
    const std::u16string path = document.SelectedPath;
    document.stop();
    EXPECT_FALSE(os::file_info(path).exists);
    EXPECT_FALSE(listed(document, path));
    // The first hint is for the note being listed at the start, the second for its removal at the
    // stop.
    EXPECT_EQ(hints.codes, (std::vector<int32_t>{Hint::notes_changed, Hint::notes_changed}));
  }
}

TEST_F(DocumentRecordTest, APausedStretchIsAbsentFromTheFileAndTheTime) {
  const std::vector<int16_t> input = counting_signal(65536);
  hear(input, 8000, 10);
  // Counts what the device delivers, including what arrives during a pause. That makes it the
  // clock for the paused stretch, while the document's own time stands still.
  CapturedBytes captured;
  Document document;
  document.Format = 3;
  ASSERT_TRUE(document.record_new(u"", u""));
  ASSERT_TRUE(recorded(document, 1.0));
  document.pause(true);
  const uint64_t paused_at = captured.bytes();
  const double time_at_pause = document.time_meter.elapsed();
  // 16000 bytes are 8000 frames of 16 bits, one second at this rate.
  ASSERT_TRUE(wait_until([&] { return captured.bytes() >= paused_at + 16000; }));  // a second goes by
  EXPECT_DOUBLE_EQ(document.time_meter.elapsed(), time_at_pause) << "the time stands still";
  document.pause(false);
  // The time goes on from where it stood at the pause, so the target is relative to that value and
  // not to zero.
  ASSERT_TRUE(recorded(document, time_at_pause + 1.0));
  document.stop();

  const std::vector<int16_t> note = decode(document.SelectedPath);
  ASSERT_FALSE(note.empty());
  // The time counts frames in the file: 16000 frames must read as 2.0 s, with room only for
  // floating-point rounding.
  EXPECT_NEAR(document.time_meter.elapsed(), note.size() / 8000.0, 1e-9);
  // The note is the input's start, then a later stretch of it: one gap.
  size_t first = 0;
  while (first < note.size() && note[first] == input[first]) ++first;
  ASSERT_LT(first, note.size()) << "nothing after the pause";
  // Everything from the first sample that differs from the input is taken as recorded after the
  // pause. It is then looked for in the input as one piece, so a second gap would make the search
  // fail.
  const std::vector<int16_t> rest(note.begin() + static_cast<std::ptrdiff_t>(first), note.end());
  const int64_t resumed = find(input, rest);
  ASSERT_GE(resumed, 0) << "the part after the pause is one unbroken stretch of the input";
  // What was paused is missing: whole device buffers of 200 ms.
  const int64_t missing = resumed - static_cast<int64_t>(first);
  // 200 ms at 8000 frames a second are 1600 frames. If the note leaves the input at frame 8000 and
  // goes on with frame 16000, 8000 frames are missing, which is five buffers. A remainder would
  // mean that a buffer had been split by the pause.
  EXPECT_GE(missing, 1600);
  EXPECT_EQ(missing % 1600, 0);
}

// Stopped at a random moment, a note holds everything the device captured up
// to then: the buffer it was filling included, and whatever waited in the
// booster and the queue. Only coded formats may miss their last, partly
// filled coded block (an MP3 gains its codec's delay and padding instead).
TEST_F(DocumentRecordTest, StoppedAtARandomMomentTheNoteHoldsEverythingCaptured) {
  const std::vector<int16_t> speech = audio::speech::samples(8000);
  if (speech.empty() || !sonalin_test::have_tool("sox")) GTEST_SKIP() << "espeak-ng or sox is not installed";
  // A fixed seed, so each run of the test draws the same sequence of stopping points.
  std::mt19937 random(20240611);
  // New notes are made through Format; the two rows with -1 append to an existing file in an
  // encoding given to sox. Only those two may lose frames, up to one coded block each: 500 for
  // ADPCM and 320 for GSM.
  struct Case {
    const char* name;
    int32_t format;  // a new note in this Format; -1: appended to a note sox made
    const char* sox_encoding;
    int64_t may_miss;  // frames
  } cases[] = {
      {"MP3 low", 0, "", 0},       {"MP3 middle", 1, "", 0},    {"MP3 high", 2, "", 0},
      {"WAV low", 3, "", 0},       {"WAV middle", 4, "", 0},    {"WAV high", 5, "", 0},
      {"ADPCM", -1, "ms-adpcm", 500}, {"GSM", -1, "gsm-full-rate", 320},
  };
  for (const Case& c : cases) {
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(std::string(c.name) + " run " + std::to_string(run));
      Document document;
      std::vector<int16_t> before;
      int32_t rate = 8000;
      if (c.format >= 0) {
        rate = audio::record_quality(c.format)->sample_rate;
        hear(audio::speech::samples(rate), rate, 10);
        document.Format = c.format;
      } else {
        const std::string folder = make_temp_folder("coded");
        const std::string input = audio::reference::pcm_wav(folder + "/in.wav", speech, 8000);
        const std::string note = folder + "/note.wav";
        ASSERT_EQ(sonalin_test::run_command("sox '" + input + "' -e " + c.sox_encoding + " '" + note + "'"), 0);
        // append continues the selected note, so selecting the file is all it needs.
        document.SelectedPath = from_utf8(note);
        // What the note held before the append. Its length is taken off later, so that only the
        // new frames are counted.
        before = decode(document.SelectedPath);
        hear(speech, 8000, 10);
      }
      // Made after the preparations and before the recording starts, so that it covers the whole
      // of this recording.
      CapturedBytes captured;
      ASSERT_TRUE(c.format >= 0 ? document.record_new(u"", u"") : document.append());
      // Somewhere inside a device buffer, after a few of them.
      const uint64_t stop_after = (std::uniform_int_distribution<uint64_t>(3, 9)(random) * rate) / 5 +
                                  std::uniform_int_distribution<uint64_t>(1, rate / 5 - 1)(random);
      ASSERT_TRUE(wait_until([&] { return captured.bytes() >= stop_after * 2; }));
      document.stop();
      // Read after the stop and not taken from stop_after, because the device goes on capturing
      // between the wait and the stop.
      const int64_t frames = static_cast<int64_t>(captured.bytes() / 2);
      const std::vector<int16_t> note = decode(document.SelectedPath);
      // The subtraction is unsigned; a note that came out shorter would wrap, and the cast turns
      // that into a negative count, which the next check rejects.
      const int64_t written = static_cast<int64_t>(note.size() - before.size());
      EXPECT_GE(written, frames - c.may_miss) << "captured " << frames << " frames";
      if (c.format >= 3) {
        EXPECT_EQ(written, frames);
        const std::vector<int16_t> heard = audio::speech::samples(rate);
        // Compares as many samples as the note has, so the speech must be at least as long as the
        // recording. Only new notes get here, hence no offset for earlier content.
        EXPECT_TRUE(std::equal(note.begin(), note.end(), heard.begin())) << "the input's start, unchanged";
      } else if (c.format >= 0) {
        // The bound on what the codec may add is three times 1152, or 3456 frames.
        EXPECT_LE(written, frames + 3 * 1152);
      } else {
        EXPECT_LE(written, frames);
      }
    }
  }
}

TEST_F(DocumentRecordTest, StartAndEndBeepsComeFromTheProgramsFolder) {
  // The build makes them beside the programs; the tests' program folder is
  // the sandbox's.
  const std::string app = sonalin_test::sandbox() + "/app";
  for (const char* beep : {"Voicbeep.wav", "RecEnd.wav"}) {
    // Overwrites, so beeps left in the folder from before do not make the copy fail.
    std::filesystem::copy_file(std::string(SONALIN_BEEPS_FOLDER) + "/" + beep, app + "/" + beep,
                               std::filesystem::copy_options::overwrite_existing);
    std::vector<uint8_t> samples;
    platform::WaveFormat format;
    ASSERT_TRUE(platform::audio_backend::load_wav(app + "/" + beep, format, samples)) << beep;
    // Two bytes a sample in one channel: 3200 bytes at 8000 samples a second would be 0.2 s.
    const double seconds = samples.size() / 2.0 / format.samples_per_second;
    int32_t peak = 0;
    // Puts each little-endian pair together as a signed 16-bit value and widens it before taking
    // the absolute value, so that -32768 has one. Testing k + 1 keeps an odd last byte from being
    // read as half a pair. The upper limit below, 16384, is half of full scale.
    for (size_t k = 0; k + 1 < samples.size(); k += 2)
      peak = std::max(peak, std::abs(static_cast<int32_t>(static_cast<int16_t>(samples[k] | samples[k + 1] << 8))));
    EXPECT_GT(seconds, 0.05) << beep;
    EXPECT_LT(seconds, 0.5) << beep << " is short";
    EXPECT_GT(peak, 3000) << beep << " is heard";
    EXPECT_LT(peak, 16384) << beep << " is soft";
  }
  // The backend writes what is played to this file. The second playback goes to a file of its own
  // with "-2" before the extension, so the start beep lands in out.wav and the end beep in
  // out-2.wav.
  const std::string speakers = make_temp_folder("beeps") + "/out.wav";
  hear(counting_signal(60000), 8000, 20, speakers);
  {
    // The block ends the Document before the played files are read back.
    Document document;
    document.Format = 3;
    ASSERT_TRUE(document.record_new(u"", u""));
    ASSERT_TRUE(recorded(document, 0.3));
    document.stop();
  }
  std::vector<uint8_t> start, end, start_played, end_played;
  platform::WaveFormat format;
  ASSERT_TRUE(platform::audio_backend::load_wav(app + "/Voicbeep.wav", format, start));
  ASSERT_TRUE(platform::audio_backend::load_wav(app + "/RecEnd.wav", format, end));
  ASSERT_TRUE(platform::audio_backend::load_wav(speakers, format, start_played));
  ASSERT_TRUE(platform::audio_backend::load_wav(speakers.substr(0, speakers.size() - 4) + "-2.wav", format, end_played));
  EXPECT_EQ(start_played, start);
  EXPECT_EQ(end_played, end);
  // Were both beeps the same, the two comparisons above could not tell whether they had been
  // played in the right order.
  EXPECT_NE(start, end);
  // Taken away again so that later tests in this sandbox record without beeps.
  for (const char* beep : {"Voicbeep.wav", "RecEnd.wav"}) std::filesystem::remove(app + "/" + beep);
}

TEST_F(DocumentRecordTest, TheSpeakerIsOnWhileANewRecordingRuns) {
  namespace sim = platform::telephony::sim;
  // Replaces the choice made in SetUp, because the speaker state can only be observed through the
  // simulated line.
  ASSERT_TRUE(platform::telephony::select_telephony_backend("sim"));
  sim::reset();
  hear(counting_signal(60000), 8000, 20);
  Document document;
  document.Format = 3;
  document.Speaker = true;
  ASSERT_TRUE(document.record_new(u"", u""));
  EXPECT_TRUE(sim::speaker_on());
  ASSERT_TRUE(recorded(document, 0.2));
  document.stop();
  EXPECT_FALSE(sim::speaker_on());
  // Speaker is still true here, so it is the append alone that keeps the speaker off.
  ASSERT_TRUE(document.append());
  EXPECT_FALSE(sim::speaker_on()) << "not for an append";
  document.stop();
  document.Speaker = false;
  ASSERT_TRUE(document.record_new(u"", u""));
  EXPECT_FALSE(sim::speaker_on());
  document.stop();
}

TEST_F(DocumentRecordTest, AMicrophoneThatGivesOnlySilenceIsMadeKnown) {
  // The views hear of it through the scheduler, on the UI thread.
  CActiveScheduler scheduler;
  // Empties the message queue and returns at once when nothing is waiting, unlike a normal message
  // loop.
  auto pump = [] {
    platform::Message m;
    while (platform::peek_message(m, {}, 0, 0, platform::PeekMode::remove)) platform::dispatch_message(m);
  };
  // The tone is the counter-check: the same recording with a signal must not raise the hint.
  struct Case {
    const char* capture;
    bool silent;
  } cases[] = {{"silence", true}, {"tone:440", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capture);
    platform::select_audio_backend(std::string("file:") + c.capture + ",,speed=100");
    Document document;
    HintLog hints;
    document.Format = 3;
    ASSERT_TRUE(document.record_new(u"", u""));
    // Must be long enough for the silence to be noticed; a shorter wait would find the first case
    // without its hint.
    ASSERT_TRUE(recorded(document, 6.0));
    // The notice waits in the queue until it is dispatched here; without this call the views would
    // not have heard of it yet.
    pump();
    EXPECT_EQ(document.input_silent(), c.silent);
    const std::vector<int32_t> expected =
        c.silent ? std::vector<int32_t>{Hint::notes_changed, Hint::input_silent} : std::vector<int32_t>{Hint::notes_changed};
    EXPECT_EQ(hints.codes, expected);
    EXPECT_TRUE(document.is_recording()) << "the recording goes on";
    document.stop();
    // Anything still queued is dispatched first, so a late notice would show up as a flag set
    // again.
    pump();
    EXPECT_FALSE(document.input_silent());
  }
}

TEST_F(DocumentRecordTest, VoiceActivationWritesSpeechWholeAndLeavesOutTheSilence) {
  const std::vector<int16_t> speech = audio::speech::samples(8000);
  if (speech.empty()) GTEST_SKIP() << "espeak-ng or sox is not installed";
  constexpr double threshold = 0.05;
  // The speech from its first to its last sample above the threshold.
  const auto loud = [&](int16_t s) { return std::abs(s) >= threshold * 32767; };
  const auto first = std::find_if(speech.begin(), speech.end(), loud);
  // base() of the reverse iterator points one past the last loud sample, which makes it the end of
  // the range. The speech must contain a loud sample for the range to be valid.
  const auto last = std::find_if(speech.rbegin(), speech.rend(), loud).base();
  const std::vector<int16_t> spoken(first, last);
  // The input is 3 s of silence, the utterance, 4 s of silence, the utterance again and 3 s of
  // silence.
  std::vector<int16_t> input(3 * 8000, 0);
  input.insert(input.end(), spoken.begin(), spoken.end());
  input.insert(input.end(), 4 * 8000, 0);
  input.insert(input.end(), spoken.begin(), spoken.end());
  input.insert(input.end(), 3 * 8000, 0);
  hear(input, 8000, 20);

  Document document;
  document.Format = 3;
  document.level_meter.set_threshold(threshold);
  CapturedBytes captured;
  ASSERT_TRUE(document.record_new(u"", u""));
  // Waits for captured bytes, because the document's time leaves out the silence that was dropped
  // and would not get to the input's full length.
  ASSERT_TRUE(wait_until([&] { return captured.bytes() >= input.size() * 2; }));
  document.stop();
  const std::vector<int16_t> note = decode(document.SelectedPath);
  const int64_t once = find(note, spoken);
  ASSERT_GE(once, 0) << "the first utterance whole";
  // The search starts behind the first match, so one utterance in the note cannot be counted
  // twice.
  EXPECT_GE(find(note, spoken, static_cast<size_t>(once) + spoken.size()), 0) << "and the second";
  // Of the ten seconds of silence, at most the two seconds after the start
  // and after each utterance went in, to within a device buffer each.
  EXPECT_LT(note.size(), 2 * spoken.size() + 3 * (2.2 * 8000));
  EXPECT_NEAR(document.time_meter.elapsed(), note.size() / 8000.0, 1e-9) << "the time counts what was written";
}

TEST_F(DocumentRecordTest, ARecordingLengthEndsTheAudioOnItsSample) {
  hear(counting_signal(65536), 22050, 50);
  Document document;
  document.Format = 4;
  // 0.7777 * 22050 is 17148.285, rounded to 17148 frames. With 200 ms buffers of 4410 frames the
  // end falls inside the fourth one, so the audio has to be cut within a buffer.
  document.set_recording_length(0.7777);
  ASSERT_TRUE(document.record_new(u"", u""));
  // Reaching the length is reported through this flag; the test still calls stop to finish the
  // note.
  ASSERT_TRUE(wait_until([&] { return document.recording_length_reached(); }));
  document.stop();
  const size_t frames = static_cast<size_t>(std::llround(0.7777 * 22050));
  const std::vector<int16_t> note = decode(document.SelectedPath);
  EXPECT_EQ(note.size(), frames);
  EXPECT_NEAR(document.time_meter.elapsed(), frames / 22050.0, 1e-9);
}

TEST_F(DocumentRecordTest, StopWritesWhatTheBoosterHeld) {
  // The content matters little here, so without the speech tools the test goes on with the
  // counting signal instead of being skipped.
  hear(audio::speech::samples(22050).empty() ? counting_signal(65536) : audio::speech::samples(22050), 22050, 20);
  Document document;
  document.Format = 4;
  // Must be above 0 for the test to mean anything: setting 3 amplifies by 8.
  document.set_boost(3);
  ASSERT_TRUE(document.record_new(u"", u""));
  // Both conditions in one wait: the booster has audio at hand, and a second has already gone on
  // to the file. Stopping with an empty booster would prove nothing.
  ASSERT_TRUE(wait_until([&] { return document.booster.held_bytes() > 0 && document.time_meter.elapsed() >= 1.0; }));
  document.stop();
  EXPECT_EQ(document.booster.held_bytes(), 0u);
  const std::vector<int16_t> note = decode(document.SelectedPath);
  // The note and the time may differ by one frame at most.
  EXPECT_NEAR(note.size() / 22050.0, document.time_meter.elapsed(), 1.0 / 22050);
}

TEST_F(DocumentRecordTest, DestroyingTheDocumentCompletesTheRecording) {
  hear(counting_signal(60000), 8000, 20);
  std::u16string path;
  {
    Document document;
    document.Format = 3;
    ASSERT_TRUE(document.record_new(u"", u""));
    // Copied out, because the document is gone when the file is read.
    path = document.SelectedPath;
    ASSERT_TRUE(recorded(document, 0.5));
  }
  const std::string note = sonalin_test::read_file(to_utf8(path));
  ASSERT_GT(note.size(), 44u);
  // In a plain PCM WAV file the length of the audio data stands at byte 40 and the data starts at
  // byte 44. Half a second at 8000 frames a second makes a file of 8044 bytes whose field says
  // 8000. The check above keeps the subtraction from wrapping.
  EXPECT_EQ(audio::wav_test::le32(note, 40), note.size() - 44) << "the header is complete";
}

TEST_F(DocumentRecordTest, EachStepIsLogged) {
  hear(counting_signal(60000), 8000, 20);
  // In place before the Document is built, so that no step is missed.
  sonalin_test::LogCapture log;
  Document document;
  document.Format = 3;
  ASSERT_TRUE(document.record_new(u"Anna", u""));
  ASSERT_TRUE(recorded(document, 0.2));
  document.stop();
  const std::string text = log.text();
  const std::string path = to_utf8(document.SelectedPath);
  // record_new logs the folder it chose and record the full path. The line break at the end of
  // each expected text keeps a longer path from matching.
  for (const std::string& line : {"record_new " + to_utf8(document.store_folder()) + "\n", "record " + path + "\n",
                                  "stop recording " + path + "\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

}  // namespace
