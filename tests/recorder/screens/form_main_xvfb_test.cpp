// The recorder as a user runs it: the real program in its desktop window
// on Xvfb, driven by X input alone (xdotool), hearing speech through the
// file audio backend, with the simulated telephone line and a phone book.
// The notes it leaves are checked with ffprobe and sox; a picture of each
// layout is kept in build/test-artefacts/ for a person to look at.
// Skipped, saying so, when a tool is missing, and under ThreadSanitizer.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"
#include "tests/recorder/audio/speech_samples.h"
#include "tests/support/test_environment.h"
#include "tests/support/x_session.h"

namespace {

namespace fs = std::filesystem;
using sonalin_test::read_file;
using sonalin_test::run_command;
using sonalin_test::wait_until;

// Device points of the 480 x 640 Pocket PC screen: the soft keys.
constexpr int kLeftKeyX = 120, kRightKeyX = 360, kKeysY = 614;
// The middle of the notes list's first row, and the position slider of the
// playback panel from its start to its end.
constexpr int kRowX = 240, kFirstRowY = 160;
constexpr int kPositionLeft = 84, kPositionRight = 396, kPositionY = 552;

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// What ffprobe says of a note: "<codec> <rate> <seconds>".
struct Probe {
  std::string codec;
  int rate = 0;
  double seconds = 0;
};

Probe probe(const std::string& note) {
  std::string out;
  run_command("ffprobe -v error -show_entries stream=codec_name,sample_rate:format=duration -of "
              "default=noprint_wrappers=1 " + quoted(note),
              &out);
  Probe p;
  for (size_t at = 0; at < out.size();) {
    const size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end - at);
    if (line.rfind("codec_name=", 0) == 0) p.codec = line.substr(11);
    if (line.rfind("sample_rate=", 0) == 0) p.rate = std::atoi(line.c_str() + 12);
    if (line.rfind("duration=", 0) == 0) p.seconds = std::atof(line.c_str() + 9);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return p;
}

// The loudest sample of the note as sox decodes it, 0 to 1.
double peak(const std::string& note) {
  std::string out;
  run_command("sox " + quoted(note) + " -n stat 2>&1", &out);
  const size_t at = out.find("Maximum amplitude:");
  return at == std::string::npos ? 0.0 : std::atof(out.c_str() + at + 18);
}

class RecorderUnderXvfb : public testing::Test {
 protected:
  void SetUp() override {
    if (sonalin_test::under_thread_sanitizer()) GTEST_SKIP() << "too slow under ThreadSanitizer for real X input";
    for (const char* tool : {"Xvfb", "xdotool", "xwd", "ffprobe", "sox", "espeak-ng"})
      if (!sonalin_test::have_tool(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
    if (!x_.start()) GTEST_SKIP() << "Xvfb did not start";
    folder_ = sonalin_test::make_temp_folder("recorder_xvfb");
    notes_ = sonalin_test::sandbox() + "/documents/My Sonalin";
    fs::remove_all(notes_);
    fs::create_directories(folder_ + "/contacts");
    sonalin_test::write_file(folder_ + "/contacts/anna.vcf",
                             "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Berg\r\nN:Berg;Anna;;;\r\n"
                             "TEL;TYPE=CELL:+49 30 1234567\r\nEND:VCARD\r\n");
    speech_ = audio::speech::spoken_wav();
    ASSERT_FALSE(speech_.empty());
  }
  void TearDown() override {
    if (program_ > 0) {
      ::kill(program_, SIGKILL);
      ::waitpid(program_, nullptr, 0);
    }
  }

  // The recorder on the X server, hearing the speech in real time. Later
  // starts, which only hand their command line over, keep their log apart:
  // each start begins its log file anew.
  pid_t start(const std::vector<std::string>& words) {
    const std::string own_state = folder_ + "/state-" + std::to_string(++starts_);
    sonalin_test::ScopedVariable state("XDG_STATE_HOME", starts_ > 1 ? own_state.c_str() : std::getenv("XDG_STATE_HOME"));
    sonalin_test::ScopedVariable display("DISPLAY", x_.display().c_str());
    sonalin_test::ScopedVariable choice("SONALIN_DISPLAY", nullptr);
    sonalin_test::ScopedVariable renderer("SDL_RENDER_DRIVER", "software");
    const std::string audio = "file:" + speech_ + "," + folder_ + "/heard.wav";
    sonalin_test::ScopedVariable microphone("SONALIN_AUDIO", audio.c_str());
    sonalin_test::ScopedVariable line("SONALIN_TELEPHONY", "sim");
    const std::string contacts = folder_ + "/contacts";
    sonalin_test::ScopedVariable book("SONALIN_CONTACTS", contacts.c_str());
    // SDL's video leaves libdbus's global state behind, which a
    // leak-checking build would report as the program ends.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string without_leak_check = std::string(asan ? asan : "") + ":detect_leaks=0";
    sonalin_test::ScopedVariable leaks("ASAN_OPTIONS", without_leak_check.c_str());
    std::vector<std::string> args{SONALIN_PROGRAM};
    args.insert(args.end(), words.begin(), words.end());
    return sonalin_test::spawn_program(args, folder_ + "/output.txt", folder_ + "/output.txt");
  }

  // Starts the recorder and waits for its window; false when it does not
  // come.
  bool start_recorder() {
    program_ = start({});
    return wait_until([&] {
      const std::string found = x_.run("xdotool search --onlyvisible --name '^Sonalin$' 2>/dev/null");
      window_ = found.substr(0, found.find('\n'));
      if (window_.empty()) return false;
      const std::string geometry = x_.run("xdotool getwindowgeometry " + window_ + " 2>/dev/null");
      const size_t at = geometry.find("Position:");
      if (at == std::string::npos || std::sscanf(geometry.c_str() + at, "Position: %d,%d", &left_, &top_) != 2)
        return false;
      x_.run("xdotool windowfocus --sync " + window_ + " 2>/dev/null");
      return true;
    });
  }

  void click(int device_x, int device_y) {
    x_.run("xdotool mousemove " + std::to_string(left_ + device_x) + " " + std::to_string(top_ + device_y) +
           " click 1");
  }
  void keys(const std::string& names) { x_.run("xdotool key --delay 60 " + names); }
  // The commands the program heard, by its log.
  bool heard(const std::string& command, int times = 1) {
    return wait_until([&] {
      const std::string text = log_.text();
      int n = 0;
      for (size_t at = text.find("on_menu_item_click_broadcast " + command + " ===="); at != std::string::npos;
           at = text.find("on_menu_item_click_broadcast " + command + " ====", at + 1))
        ++n;
      return n >= times;
    });
  }

  // Chooses an entry of the main menu by the keys. Its first entries come
  // and go with the selection, so the first level is counted from its end
  // (Up from nothing chosen reaches the last entry); each further level
  // opens with Right on its first entry and counts the downs from there.
  void choose(int ups, const std::vector<int>& downs) {
    click(kRightKeyX, kKeysY);
    std::string names;
    for (int i = 0; i < ups; ++i) names += " Up";
    for (int down : downs) {
      names += " Right";
      for (int i = 0; i < down; ++i) names += " Down";
    }
    keys(names + " Return");
  }
  // Up from the end of the main menu: Exit, About, Help, Language, Recording.
  static constexpr int kRecordingMenu = 5;

  // Keeps a picture of the device screen for a person to look at.
  void keep_screenshot(const std::string& name) {
    // What the last input changed is painted before the picture.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string file = folder_ + "/screen.xwd";
    x_.run("xwd -root -silent > " + file);
    sonalin_test::XScreenshot shot;
    ASSERT_TRUE(sonalin_test::read_xwd(read_file(file), shot));
    platform::Bitmap device(480, 640);
    for (int y = 0; y < 640; ++y)
      for (int x = 0; x < 480; ++x)
        device.pixels()[static_cast<size_t>(y) * 480 + x] =
            left_ + x < shot.width && top_ + y < shot.height ? shot.at(left_ + x, top_ + y) | 0xFF000000u : 0;
    fs::create_directories(std::string(SONALIN_TEST_ARTEFACTS) + "/recorder");
    EXPECT_TRUE(platform::write_png(device, std::string(SONALIN_TEST_ARTEFACTS) + "/recorder/" + name + ".png"));
  }

  // The notes in a folder, newest last.
  static std::vector<std::string> notes_in(const std::string& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, error))
      if (e.is_regular_file()) found.push_back(e.path());
    std::sort(found.begin(), found.end(),
              [](const fs::path& a, const fs::path& b) { return fs::last_write_time(a) < fs::last_write_time(b); });
    std::vector<std::string> names;
    for (const fs::path& p : found) names.push_back(p.string());
    return names;
  }
  std::string newest_note(const std::string& folder) const {
    const std::vector<std::string> notes = notes_in(folder);
    return notes.empty() ? "" : notes.back();
  }

  sonalin_test::XSession x_;
  sonalin_test::LogCapture log_;
  std::string folder_, notes_, speech_, window_;
  int left_ = 0, top_ = 0;
  pid_t program_ = 0;
  int starts_ = 0;
};

TEST_F(RecorderUnderXvfb, ARecordingSessionByXInput) {
  ASSERT_TRUE(start_recorder()) << read_file(folder_ + "/output.txt");
  keep_screenshot("main-idle");

  // Record, pause, resume, stop: an MP3 note of the speech.
  click(kLeftKeyX, kKeysY);
  ASSERT_TRUE(heard("Record"));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  keep_screenshot("main-recording");
  click(kRightKeyX, kKeysY);
  ASSERT_TRUE(heard("Pause"));
  keep_screenshot("main-recording-paused");
  click(kRightKeyX, kKeysY);
  ASSERT_TRUE(heard("Resume"));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  click(kLeftKeyX, kKeysY);
  ASSERT_TRUE(heard("Stop"));
  const std::string first = newest_note(notes_);
  ASSERT_FALSE(first.empty());
  Probe p = probe(first);
  EXPECT_EQ(p.codec, "mp3");
  EXPECT_EQ(p.rate, 44100);
  EXPECT_GT(p.seconds, 2.0);
  EXPECT_GT(peak(first), 0.05) << "the speech reached the note";

  // A tap on the note opens its menu: Play. Then a tap three quarters
  // along the position slider, after which the playback soon ends by
  // itself.
  click(kRowX, kFirstRowY);
  keys("Down Return");
  ASSERT_TRUE(heard("Play"));
  keep_screenshot("main-playing");
  click(kPositionLeft + (kPositionRight - kPositionLeft) * 3 / 4, kPositionY);
  ASSERT_TRUE(wait_until([&] { return log_.text().find("seek ") != std::string::npos; }));
  ASSERT_TRUE(wait_until([&] { return log_.text().find("stop playing") != std::string::npos; }));

  // Rename, in place: the note keeps its extension.
  click(kRowX, kFirstRowY);
  keys("Down Down Down Return");
  ASSERT_TRUE(heard("Rename"));
  x_.run("xdotool type --delay 60 'meeting notes'");
  keys("Return");
  ASSERT_TRUE(wait_until([&] { return fs::exists(notes_ + "/meeting notes.mp3"); })) << newest_note(notes_);
  EXPECT_FALSE(fs::exists(first));

  // The main menu: Recording, Format, WAV 22 kHz.
  choose(kRecordingMenu, {2, 4});
  ASSERT_TRUE(heard("Format_WAV_middle"));
  click(kLeftKeyX, kKeysY);
  ASSERT_TRUE(heard("Record", 2));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  click(kLeftKeyX, kKeysY);
  ASSERT_TRUE(heard("Stop", 2));
  const std::string second = newest_note(notes_);
  ASSERT_NE(second, notes_ + "/meeting notes.mp3");
  p = probe(second);
  EXPECT_EQ(p.codec, "pcm_s16le");
  EXPECT_EQ(p.rate, 22050);
  EXPECT_GT(p.seconds, 1.0);

  // Calls recorded by themselves: Recording, record calls automatically;
  // a call from Anna's mobile is filed under Incoming with her name.
  choose(kRecordingMenu, {0});
  ASSERT_TRUE(heard("AutoRecord"));
  EXPECT_EQ(sonalin_test::wait_exit(sonalin_test::spawn_program(
                {SONALIN_CLI, "call", "in", "+49 30 1234567"}, folder_ + "/call.txt")),
            0)
      << read_file(folder_ + "/call.txt");
  ASSERT_TRUE(wait_until([&] { return !newest_note(notes_ + "/Incoming").empty(); }))
      << read_file(folder_ + "/call.txt");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  keep_screenshot("main-recording-call");
  EXPECT_EQ(sonalin_test::wait_exit(sonalin_test::spawn_program({SONALIN_CLI, "hangup"}, folder_ + "/hangup.txt")), 0);
  const std::string call = newest_note(notes_ + "/Incoming");
  // The call's end stops the recording and the soft keys turn back into
  // Menu and Record.
  ASSERT_TRUE(wait_until([&] {
    const std::string text = log_.text();
    const size_t stopped = text.find("stop recording " + call);
    return stopped != std::string::npos && text.find("id=Record\n", stopped) != std::string::npos;
  }));
  EXPECT_EQ(fs::path(call).filename().string().rfind("Anna Berg ", 0), 0u) << call;
  EXPECT_GT(probe(call).seconds, 1.0);

  // Delete, from the note's menu, its last entry, asked and answered yes.
  click(kRowX, kFirstRowY);
  keys("Up Return");
  ASSERT_TRUE(heard("Delete"));
  keep_screenshot("main-delete-question");
  keys("Return");
  ASSERT_TRUE(wait_until([&] { return !fs::exists(call); }));

  // A second start with "record" pauses the running recording, a third
  // resumes it; each hands its command over and ends.
  click(kLeftKeyX, kKeysY);
  ASSERT_TRUE(heard("Record", 3));
  EXPECT_EQ(sonalin_test::wait_exit(start({"record"})), 0);
  ASSERT_TRUE(heard("Pause", 2));
  keep_screenshot("main-paused-by-second-start");
  EXPECT_EQ(sonalin_test::wait_exit(start({"record"})), 0);
  ASSERT_TRUE(heard("Resume", 2));
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));

  // Logging out while recording: the note is completed, the settings saved.
  const std::string last = newest_note(notes_);
  ::kill(program_, SIGTERM);
  EXPECT_EQ(sonalin_test::wait_exit(program_), 0);
  program_ = 0;
  p = probe(last);
  EXPECT_EQ(p.codec, "pcm_s16le");
  EXPECT_GT(p.seconds, 0.5);
  EXPECT_NE(read_file(sonalin_test::sandbox() + "/config/sonalin/Settings.ini").size(), 0u);

  // Killed outright while recording, the recorder leaves a note that plays
  // to within a second of where the recording stood.
  ASSERT_TRUE(start_recorder()) << read_file(folder_ + "/output.txt");
  click(kLeftKeyX, kKeysY);
  std::string killed;
  ASSERT_TRUE(wait_until([&] {
    killed = newest_note(notes_);
    return killed != last && !killed.empty() && fs::file_size(killed) > 44;
  }));
  const auto writing = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  ::kill(program_, SIGKILL);
  const double stood = std::chrono::duration<double>(std::chrono::steady_clock::now() - writing).count();
  ::waitpid(program_, nullptr, 0);
  program_ = 0;
  p = probe(killed);
  EXPECT_EQ(p.codec, "pcm_s16le");
  EXPECT_GT(p.seconds, stood - 1.0) << killed;
  EXPECT_GT(peak(killed), 0.05);
}

}  // namespace
