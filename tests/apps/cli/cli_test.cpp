// sonalin-cli run as a user runs it, with the file audio backend hearing
// speech from espeak-ng.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/recorder/audio/reference_tools.h"
#include "tests/recorder/audio/wav_test_util.h"
#include "tests/support/test_environment.h"

extern char** environ;

namespace {

using audio::reference::in_quotes;
using audio::reference::value_of;
using sonalin_test::make_temp_folder;
using sonalin_test::read_file;

struct CliRun {
  int status;
  std::string output;  // standard output and error together
};

// Runs the program through the shell and waits for it. The backend is a variable assignment in
// front, so it holds for this command alone. Paths in `arguments` must come quoted already.
CliRun cli(const std::string& arguments, const std::string& audio = "") {
  CliRun run;
  const std::string environment = audio.empty() ? "" : "SONALIN_AUDIO=" + in_quotes(audio) + " ";
  run.status = sonalin_test::run_command(environment + SONALIN_CLI " " + arguments + " 2>&1", &run.output);
  return run;
}

// The fields are what the microphone hears, the file the speakers write (left empty here) and the
// speed, which is cut to a whole number: 2.5 would go out as 2.
std::string speech_backend(double speed = 10) {
  return "file:" + audio::speech::spoken_wav() + ",,speed=" + std::to_string(static_cast<int>(speed));
}

// The value of an "info" line such as "rate       22050 Hz": its first word
// after the name.
std::string info_value(const std::string& info, const std::string& name) {
  // A last line without a newline is taken too: find gives npos, min turns that into the size, and
  // the step past it ends the loop.
  for (size_t at = 0; at < info.size();) {
    const size_t end = std::min(info.find('\n', at), info.size());
    const std::string line = info.substr(at, end - at);
    // The space after the name keeps longer words from matching. In "rate       22050 Hz" the
    // value starts at 11 and the next space is at 16, giving five characters. A value that ends
    // its line has no such space, and the huge length is cut to what is left.
    if (line.compare(0, name.size() + 1, name + " ") == 0) {
      const size_t first = line.find_first_not_of(' ', name.size());
      return line.substr(first, line.find(' ', first) - first);
    }
    at = end + 1;
  }
  return {};
}

// The "0" in front lets a missing duration read as 0 seconds instead of making stod throw; "03.5"
// still reads as 3.5.
double info_seconds(const std::string& path) { return std::stod("0" + info_value(cli("info " + in_quotes(path)).output, "duration")); }

// Starts the program with these words in the background.
pid_t start(std::vector<std::string> words) {
  // argv points into `words`, taken by value so that the text is writable and outlives the spawn.
  // The list has to end in a null pointer, and the first word must be a path, since posix_spawn
  // does not search PATH.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Once `file` holds more than `bytes`, Ctrl+C; the exit status, or -1 when
// the program did not end normally.
int interrupt_after(pid_t pid, const std::string& file, size_t bytes) {
  // The deadline limits just the wait for the file to grow. The signal goes out after it as well,
  // so a program that wrote too little is still interrupted and waited for.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (read_file(file).size() <= bytes && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::kill(pid, SIGINT);
  int status = 0;
  // A program killed by the signal itself has not exited in the sense of WIFEXITED and gives -1,
  // so 0 cannot come from one that simply died of Ctrl+C.
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The length of what the file backend's speakers wrote.
double played_seconds(const std::string& path) {
  const std::string wav = read_file(path);
  const uint32_t bytes_per_second = audio::wav_test::le32(wav, 28);
  // In the 44-byte WAV header, byte 28 holds the bytes per second and byte 40 the size of the
  // data: at 16000 a second, 48000 bytes are 3 s.
  return wav.size() < 44 || bytes_per_second == 0 ? -1 : audio::wav_test::le32(wav, 40) / double(bytes_per_second);
}

// Gives each test a folder for its notes. The skip returns from SetUp before the folder is made,
// and the test body is then not run.
class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!audio::speech::tools_present()) GTEST_SKIP() << "espeak-ng or sox is not installed";
    folder_ = make_temp_folder("cli");
  }
  std::string folder_;
};

// Takes each format number through record, info and play. Without ffprobe the loop still makes its
// other checks, which is why the skip comes after it.
TEST_F(Cli, RecordsThreeSecondsInEachFormatAndInfoAgreesWithFfprobe) {
  const bool ffprobe = audio::reference::have_ffmpeg();
  const char* codecs[] = {"mp3", "mp3", "mp3", "pcm_s16le", "pcm_s16le", "pcm_s16le"};
  const char* rates[] = {"22050", "44100", "44100", "8000", "22050", "44100"};
  for (int format = 0; format < 6; ++format) {
    SCOPED_TRACE("format " + std::to_string(format));
    const std::string path = folder_ + "/note" + std::to_string(format) + (format < 3 ? ".mp3" : ".wav");
    const CliRun record = cli("record --format " + std::to_string(format) + " --seconds 3 " + in_quotes(path),
                           speech_backend());
    ASSERT_EQ(record.status, 0) << record.output;
    EXPECT_NE(record.output.find("recorded 3.000 s into " + path), std::string::npos) << record.output;

    const CliRun info = cli("info " + in_quotes(path));
    ASSERT_EQ(info.status, 0) << info.output;
    EXPECT_EQ(info_value(info.output, "format"), format < 3 ? "MP3" : "PCM");
    EXPECT_EQ(info_value(info.output, "rate"), rates[format]);
    EXPECT_EQ(info_value(info.output, "channels"), "1");
    const double seconds = std::stod("0" + info_value(info.output, "duration"));
    // Three seconds to the sample, and for MP3 the codec's delay and last
    // frame.
    EXPECT_GE(seconds, 3.0);
    // Two blocks of 1152 samples at 22050 Hz, the lowest MP3 rate here, are 0.104 s, which fits
    // under 3.12. With the bound above, a WAV has to show 3 s exactly.
    EXPECT_LE(seconds, format < 3 ? 3.12 : 3.0);

    // And it plays back to its full length.
    const std::string speakers = folder_ + "/played" + std::to_string(format) + ".wav";
    const CliRun play = cli("play " + in_quotes(path), "file:silence," + speakers + ",speed=50");
    ASSERT_EQ(play.status, 0) << play.output;
    EXPECT_NE(play.output.find("played to the end"), std::string::npos) << play.output;
    EXPECT_NEAR(played_seconds(speakers), seconds, 0.03);
    if (!ffprobe) continue;
    const std::string probe = audio::reference::ffprobe(path);
    EXPECT_EQ(value_of(probe, "codec_name"), codecs[format]) << probe;
    EXPECT_EQ(value_of(probe, "sample_rate"), info_value(info.output, "rate")) << probe;
    EXPECT_EQ(value_of(probe, "channels"), "1") << probe;
    EXPECT_EQ(value_of(probe, "bit_rate"), info_value(info.output, "bit rate")) << probe;
    EXPECT_NEAR(std::stod("0" + value_of(probe, "duration")), seconds, 0.01) << probe;
  }
  if (!ffprobe) GTEST_SKIP() << "ffprobe is not installed: info was not compared with it";
}

// Append is given no format, so it has to find it in the note. Each note is read before and after,
// to show that it grew by a second and that its old sound stayed byte for byte.
TEST_F(Cli, AppendsToNotesInTheirOwnFormat) {
  const std::string mp3 = folder_ + "/note.mp3", wav = folder_ + "/note.wav", gsm = folder_ + "/gsm.wav";
  ASSERT_EQ(cli("record --format 0 --seconds 2 " + in_quotes(mp3), speech_backend()).status, 0);
  ASSERT_EQ(cli("record --format 4 --seconds 2 " + in_quotes(wav), speech_backend()).status, 0);
  const std::string input = audio::reference::pcm_wav(folder_ + "/input.wav", audio::speech::samples(8000), 8000);
  ASSERT_EQ(sonalin_test::run_command("sox " + in_quotes(input) + " -e gsm-full-rate " + in_quotes(gsm)), 0);
  for (const std::string& path : {mp3, wav, gsm}) {
    SCOPED_TRACE(path);
    const std::string before = read_file(path);
    const double old_seconds = info_seconds(path);
    const CliRun append = cli("append --seconds 1 " + in_quotes(path), speech_backend());
    ASSERT_EQ(append.status, 0) << append.output;
    EXPECT_NE(append.output.find("appended 1.000 s to " + path), std::string::npos) << append.output;
    // One more second, give or take a coded block and the codec's delay.
    EXPECT_NEAR(info_seconds(path), old_seconds + 1.0, 0.1);
    const std::string after = read_file(path);
    // The WAV headers are left out because their size fields change as the note grows; the MP3 is
    // compared from byte 0. The PCM header is 44 bytes, the GSM one 60: 12 for RIFF, 28 for the
    // longer format chunk, 12 for the fact chunk and 8 in front of the data.
    const size_t header = path == mp3 ? 0 : path == wav ? 44 : 60;
    EXPECT_EQ(after.substr(header, before.size() - header), before.substr(header)) << "the old data changed";
  }
}

// Each case pairs a command line and a backend with an exit code and a piece of the message. The
// code is 1 for a note or file that cannot be used or made, 2 for a wrong command line and 3 for a
// sound device that does not open.
TEST_F(Cli, BadInputGetsAMessageAndAnExitCode) {
  const std::string ogg = folder_ + "/note.ogg", mpc = folder_ + "/note.mpc", existing = folder_ + "/kept.wav";
  ASSERT_EQ(sonalin_test::run_command("sox -n -r 8000 -c 1 " + in_quotes(ogg) + " synth 1 sine 300"), 0);
  ASSERT_EQ(sonalin_test::run_command("sox -n -r 44100 -c 1 -b 16 " + in_quotes(folder_ + "/tone.wav") +
                                      " synth 1 sine 300 && mpcenc --silent " + in_quotes(folder_ + "/tone.wav") + " " +
                                      in_quotes(mpc)),
            0);
  const std::string mp2 = folder_ + "/note.mp2";
  ASSERT_EQ(sonalin_test::run_command("ffmpeg -nostdin -loglevel error -i " + in_quotes(folder_ + "/tone.wav") +
                                      " -c:a mp2 -f mp2 " + in_quotes(mp2)),
            0);
  sonalin_test::write_file(existing, "keep me");
  // Opening a pipe for reading normally waits until somebody writes to it, and nobody does here,
  // so info has to look at the kind of file or it would hang.
  const std::string fifo = folder_ + "/pipe.wav";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string arguments, audio;
    int status;
    std::string message;
  } cases[] = {
      {"append " + in_quotes(folder_ + "/missing.wav"), speech_backend(), 1, "no such note"},
      {"info " + in_quotes(folder_ + "/missing.wav"), "", 1, "no such note"},
      {"info " + in_quotes(folder_), "", 1, "is a folder, not a note"},
      {"append " + in_quotes(folder_), speech_backend(), 1, "is a folder, not a note"},
      {"play " + in_quotes(folder_), "", 1, "is a folder, not a note"},
      {"info " + in_quotes(fifo), "", 1, "cannot read " + fifo + ": not a regular file"},
      {"info " + in_quotes(existing), "", 1, "is not a note in a format this tool knows"},
      {"append " + in_quotes(ogg), speech_backend(), 1, "Ogg Vorbis notes cannot be extended"},
      {"append " + in_quotes(mpc), speech_backend(), 1, "Musepack notes cannot be extended"},
      {"append " + in_quotes(mp2), speech_backend(), 1, "it is MPEG layer 2 audio"},
      {"record --seconds 1 " + in_quotes(folder_ + "/new.mp3"), "none", 3, "sound input does not open"},
      {"record --seconds 1 " + in_quotes(existing), speech_backend(), 1, "already exists"},
      {"record --seconds 1 " + in_quotes(folder_ + "/no/folder/a.wav"), speech_backend(), 1, "cannot create"},
      {"record --format 6 " + in_quotes(folder_ + "/x.mp3"), speech_backend(), 2, "--format takes 0 to 5 or a name"},
      {"record --format wav " + in_quotes(folder_ + "/x.mp3"), speech_backend(), 2, "mp3-low, mp3, mp3-high, wav-8k"},
      {"record --seconds 0.00001 " + in_quotes(folder_ + "/x.wav"), speech_backend(), 1,
       "nothing was recorded; the empty note " + folder_ + "/x.wav was deleted"},
      {"record " + in_quotes(folder_ + "/x.mp3") + " --boost", speech_backend(), 2, "needs a value"},
      {"record --seconds -1 " + in_quotes(folder_ + "/x.mp3"), speech_backend(), 2, "--seconds"},
      {"record --speed 2 " + in_quotes(folder_ + "/x.mp3"), speech_backend(), 2, "unknown option"},
      {"info", "", 2, "info needs one FILE"},
      {"play " + in_quotes(folder_ + "/missing.wav"), "", 1, "no such note"},
      {"play " + in_quotes(existing), "", 1, "is not a note in a format this tool knows"},
      {"play " + in_quotes(ogg), "none", 3, "sound output does not open"},
      {"play --volume 1.5 " + in_quotes(ogg), "", 2, "--volume takes a number from 0 to 1"},
      {"play --from -3 " + in_quotes(ogg), "", 2, "--from takes a position"},
      {"play", "", 2, "play needs one FILE"},
      {"frobnicate", "", 2, "unknown command"},
  };
  for (const Case& c : cases) {
    const CliRun run = cli(c.arguments, c.audio);
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
  }
  EXPECT_FALSE(std::ifstream(folder_ + "/new.mp3").good()) << "a recording that never started leaves no note";
  EXPECT_FALSE(std::ifstream(folder_ + "/x.mp3").good());
  // 0.00001 s is 0.44 of a sample even at 44100 Hz, which rounds to none: the note stays empty and
  // has to be deleted again.
  EXPECT_FALSE(std::ifstream(folder_ + "/x.wav").good());
  EXPECT_EQ(read_file(existing), "keep me");
  EXPECT_EQ(cli("info " + in_quotes(ogg)).status, 0);
}

TEST_F(Cli, InfoKnowsEveryKindThatPlaysAndTheMP3Title) {
  if (!sonalin_test::have_tool("lame") || !sonalin_test::have_tool("mpcenc"))
    GTEST_SKIP() << "lame or mpcenc is not installed";
  const std::string tone = folder_ + "/tone.wav";
  ASSERT_EQ(sonalin_test::run_command("sox -n -r 44100 -c 2 -b 16 " + in_quotes(tone) + " synth 1 sine 300"), 0);
  struct Case {
    const char* name;
    std::string make;
    const char* format;
    const char* title;  // empty: the path
    const char* length_unit;
  } cases[] = {
      {"tagged.mp3", "lame --quiet --id3v1-only --tt 'Weekly call' IN OUT", "MP3", "Weekly call", "bytes"},
      {"bare.mp3", "lame --quiet IN OUT", "MP3", "", "bytes"},
      {"note.ogg", "oggenc -Q -o OUT IN", "Ogg Vorbis", "", "samples"},
      {"note.mpc", "mpcenc --silent IN OUT", "Musepack", "", "samples"},
      {"gsm.wav", "sox IN -r 8000 -c 1 -e gsm-full-rate OUT", "GSM 06.10 WAV", "", "blocks"},
      {"adpcm.wav", "sox IN -e ms-adpcm OUT", "Microsoft ADPCM WAV", "", "blocks"},
  };
  for (const Case& c : cases) {
    const std::string path = folder_ + "/" + c.name;
    std::string make = c.make;
    // The tone's path goes in first and OUT is then searched from the start of the command, so
    // that path must not contain OUT itself.
    make.replace(make.find("IN"), 2, in_quotes(tone));
    make.replace(make.find("OUT"), 3, in_quotes(path));
    ASSERT_EQ(sonalin_test::run_command(make + " >/dev/null 2>&1"), 0) << make;
    const CliRun info = cli("info " + in_quotes(path));
    ASSERT_EQ(info.status, 0) << info.output;
    // The whole line is searched for, up to its newline, because info_value stops at the first
    // space and would see just "GSM" of "GSM 06.10 WAV".
    EXPECT_NE(info.output.find(std::string("format     ") + c.format + "\n"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("title      " + (*c.title ? std::string(c.title) : path) + "\n"), std::string::npos)
        << info.output;
    EXPECT_NE(info.output.find(std::string(" ") + c.length_unit + "\n"), std::string::npos) << info.output;
    EXPECT_NEAR(std::stod("0" + info_value(info.output, "duration")), 1.0, 0.1) << info.output;
  }
}

TEST_F(Cli, CtrlCStopsPlayingAndFromResumesWhereItSaidItStopped) {
  const std::string note = folder_ + "/note.wav";
  // Format 3 is 8000 Hz, 16 bits and one channel, so 16000 bytes a second: 4 s make 64000 bytes,
  // and the 8000 waited for below are half a second.
  ASSERT_EQ(cli("record --format 3 --seconds 4 " + in_quotes(note), speech_backend()).status, 0);
  const std::string first = folder_ + "/first.wav", rest = folder_ + "/rest.wav";
  const std::string output = folder_ + "/play.txt";
  // exec puts the program in the shell's place under the same process id. Without it the Ctrl+C
  // sent to `pid` could end the shell and leave the player running.
  const std::string command = "SONALIN_AUDIO=" + in_quotes("file:silence," + first) + " exec " SONALIN_CLI " play " +
                              in_quotes(note) + " >" + in_quotes(output) + " 2>&1";
  const pid_t pid = start({"/bin/sh", "-c", command});
  ASSERT_GT(pid, 0);
  // Playing in real time: some of it has reached the speakers.
  EXPECT_EQ(interrupt_after(pid, first, 44 + 8000), 0);
  const std::string said = read_file(output);
  const size_t at = said.find("stopped at ");
  ASSERT_NE(at, std::string::npos) << said;
  // "stopped at " is 11 characters long, and stol reads the digits up to the space: a byte
  // position in the note's data, not a time.
  const long stopped = std::stol(said.substr(at + 11));
  EXPECT_NE(said.find(" bytes ", at), std::string::npos) << said;
  EXPECT_NE(said.find("play --from " + std::to_string(stopped)), std::string::npos) << said;
  // The speakers' file is whole, and the note was not played to its end.
  const std::string heard = read_file(first);
  EXPECT_EQ(audio::wav_test::le32(heard, 40), heard.size() - 44);
  const std::string data = read_file(note).substr(44);
  // Checked before the casts below: a negative number would turn into a huge size_t, and substr
  // throws for a start beyond the end.
  ASSERT_GT(stopped, 0);
  ASSERT_LT(static_cast<size_t>(stopped), data.size());
  // Where it was heard, not where the reader had got to a second ahead: the
  // speakers took at most a few milliseconds more before they stopped.
  EXPECT_GE(heard.size() - 44, static_cast<size_t>(stopped));
  // 800 bytes are 400 samples, or 50 ms at 8000 Hz.
  EXPECT_LE(heard.size() - 44, static_cast<size_t>(stopped) + 800);

  // Resuming plays the note from that byte of its data to the end.
  const CliRun resumed = cli("play --from " + std::to_string(stopped) + " " + in_quotes(note),
                             "file:silence," + rest + ",speed=50");
  ASSERT_EQ(resumed.status, 0) << resumed.output;
  // Equal in full, so the resumed part has neither a gap nor a repeat at the seam. Positions do
  // not count the 44-byte header, which is why it is cut from both files.
  EXPECT_EQ(read_file(rest).substr(44), data.substr(static_cast<size_t>(stopped)));
}

// No --seconds is given, so Ctrl+C is what ends this recording. At speed 1 it comes in the middle
// of the capture, once 3200 bytes, 0.2 s at 8000 samples of 2 bytes a second, are in the file.
TEST_F(Cli, CtrlCEndsTheRecordingWithAWholeNote) {
  const std::string path = folder_ + "/stopped.wav";
  ::setenv("SONALIN_AUDIO", speech_backend(1).c_str(), 1);
  // Spawned without a shell, so the backend goes through this process's own environment: set
  // before, as the child gets its copy here, and removed right after so that later runs do not
  // inherit it.
  const pid_t pid = start({SONALIN_CLI, "record", "--format", "3", path});
  ::unsetenv("SONALIN_AUDIO");
  ASSERT_GT(pid, 0);
  // Some audio has reached the file.
  EXPECT_EQ(interrupt_after(pid, path, 44 + 3200), 0);
  const std::string note = read_file(path);
  ASSERT_GT(note.size(), 44u + 3200);
  // The RIFF size at byte 4 counts what follows it, hence the 8 bytes less, and the size at byte
  // 40 what follows the header. Both have to be up to date once the recording has ended.
  EXPECT_EQ(audio::wav_test::le32(note, 4), note.size() - 8);
  EXPECT_EQ(audio::wav_test::le32(note, 40), note.size() - 44);
}

// --seconds counts audio, not time: the note is as long as asked, to the
// sample, however fast the device captures.
TEST_F(Cli, SecondsAreExactToTheSampleAtAnySpeed) {
  std::printf("  speed  format    asked (frames)    recorded  note\n");
  for (const int speed : {1, 100, 1000}) {
    for (const char* format : {"wav-22k", "mp3-low"}) {
      SCOPED_TRACE(std::to_string(speed) + " " + format);
      // The ending .note says nothing about the format: record has to take it from --format, and
      // info from the contents.
      const std::string path = folder_ + "/exact-" + std::to_string(speed) + "-" + format + ".note";
      // Neither length is a whole number of samples, and they round in opposite ways: 1.2345 s is
      // 27220.725 samples, so 27221, and 7.0123 s is 154621.215, so 154621.
      const double asked = speed == 1 ? 1.2345 : 7.0123;
      const CliRun record = cli("record --format " + std::string(format) + " --seconds " + std::to_string(asked) + " " +
                                    in_quotes(path),
                                speech_backend(speed));
      ASSERT_EQ(record.status, 0) << record.output;
      const size_t at = record.output.find("recorded ");
      ASSERT_NE(at, std::string::npos) << record.output;
      const double recorded = std::stod(record.output.substr(at + 9));
      const double note = info_seconds(path);
      const int32_t rate = 22050;  // both formats
      std::printf("  %5d  %-8s  %.4f (%ld)   %.3f     %.3f s\n", speed, format, asked, std::lround(asked * rate),
                  recorded, note);
      // Record prints its length with three decimals, and 0.0005 is half a unit of the last one.
      EXPECT_NEAR(recorded, std::round(asked * rate) / rate, 0.0005);
      if (std::string(format) == "wav-22k") {
        const std::string wav = read_file(path);
        EXPECT_EQ(audio::wav_test::le32(wav, 40), 2 * std::lround(asked * rate)) << "to the sample";
      } else {
        // The encoder's delay and its last frame, 1152 samples at most each.
        EXPECT_GE(note, asked);
        EXPECT_LE(note, asked + 2 * 1152.0 / rate);
      }
    }
  }
}

TEST_F(Cli, FormatsGoByNameOrNumberAndTheHelpListsBoth) {
  const CliRun help = cli("help");
  ASSERT_EQ(help.status, 0);
  const char* names[] = {"mp3-low", "mp3", "mp3-high", "wav-8k", "wav-22k", "wav-44k"};
  const char* rates[] = {"22050", "44100", "44100", "8000", "22050", "44100"};
  for (int number = 0; number < 6; ++number) {
    SCOPED_TRACE(names[number]);
    // The space at the end makes this the whole name: without it, a line giving number 1 to
    // "mp3-high" would pass for "mp3".
    EXPECT_NE(help.output.find("  " + std::to_string(number) + "  " + names[number] + " "), std::string::npos)
        << help.output;
    const std::string path = folder_ + "/" + names[number] + ".note";
    ASSERT_EQ(cli("record --format " + std::string(names[number]) + " --seconds 0.5 " + in_quotes(path),
                  speech_backend(50))
                  .status,
              0);
    EXPECT_EQ(info_value(cli("info " + in_quotes(path)).output, "rate"), rates[number]);
  }
}

TEST_F(Cli, AMicrophoneGivingOnlySilenceIsReportedAndTheRecordingGoesOn) {
  // The tone is the counter-case: it must bring no warning, which shows that the warning depends
  // on the silence.
  struct Case {
    const char* capture;
    bool warned;
  } cases[] = {{"silence", true}, {"tone:300", false}};
  for (const Case& c : cases) {
    const std::string path = folder_ + "/" + c.capture + ".wav";
    const CliRun run = cli("record --format 3 --seconds 6 " + in_quotes(path), std::string("file:") + c.capture + ",,speed=100");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("warning: the microphone delivers only silence") != std::string::npos, c.warned)
        << run.output;
    EXPECT_NE(run.output.find("recorded 6.000 s"), std::string::npos) << run.output;
  }
}

// Plays a note the player takes nothing from, one cut short and a whole one: the first two must
// end with 1, the last with 0.
TEST_F(Cli, PlaySaysWhenNothingOrOnlyPartOfANotePlayed) {
  if (!sonalin_test::have_tool("lame") || !sonalin_test::have_tool("mpcenc"))
    GTEST_SKIP() << "lame or mpcenc is not installed";
  const std::string tone = folder_ + "/tone.wav", mp3 = folder_ + "/12k.mp3", mpc = folder_ + "/whole.mpc";
  ASSERT_EQ(sonalin_test::run_command("sox -n -r 44100 -c 1 -b 16 " + in_quotes(tone) + " synth 4 sine 300"), 0);
  // The player leaves MPEG 2.5 rates alone.
  ASSERT_EQ(sonalin_test::run_command("lame --quiet --resample 12 -b 32 " + in_quotes(tone) + " " + in_quotes(mp3)), 0);
  ASSERT_EQ(sonalin_test::run_command("mpcenc --silent " + in_quotes(tone) + " " + in_quotes(mpc)), 0);
  const std::string cut = folder_ + "/cut.mpc";
  const std::string whole = read_file(mpc);
  // The first half keeps the file's header, where the length is stated, so the player still knows
  // of 4 s and can tell that the sound ended too soon.
  sonalin_test::write_file(cut, whole.substr(0, whole.size() / 2));

  const std::string speakers = "file:silence," + folder_ + "/out.wav,speed=50";
  const CliRun nothing = cli("play " + in_quotes(mp3), speakers);
  EXPECT_EQ(nothing.status, 1) << nothing.output;
  EXPECT_NE(nothing.output.find("nothing in " + mp3 + " could be played"), std::string::npos) << nothing.output;
  EXPECT_EQ(nothing.output.find("played to the end"), std::string::npos);

  const CliRun part = cli("play " + in_quotes(cut), speakers);
  EXPECT_EQ(part.status, 1) << part.output;
  // Where the sound stops depends on how the encoder spread its bytes, so just "0:0" is fixed: a
  // time below ten seconds.
  EXPECT_NE(part.output.find("playing " + cut + " ended early, at 0:0"), std::string::npos) << part.output;
  EXPECT_NE(part.output.find(" of 0:04.0"), std::string::npos) << part.output;

  const CliRun all = cli("play " + in_quotes(mpc), speakers);
  EXPECT_EQ(all.status, 0) << all.output;
  EXPECT_NE(all.output.find("played to the end (0:04.0)"), std::string::npos) << all.output;
}

TEST_F(Cli, ANoteThisUserMayNotReadIsSaidToBeUnreadable) {
  const std::string note = folder_ + "/private.wav";
  ASSERT_EQ(cli("record --format 3 --seconds 0.5 " + in_quotes(note), speech_backend(50)).status, 0);
  ASSERT_EQ(::chmod(note.c_str(), 0000), 0);
  // Root reads everything: it asks as somebody else.
  std::string as_user;
  if (::geteuid() == 0) {
    if (!sonalin_test::have_tool("setpriv")) GTEST_SKIP() << "running as root without setpriv";
    // The group and root's further groups are given up along with the user id, so no right to the
    // file is left over from them.
    as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }
  for (const char* command : {"info", "play", "append"}) {
    std::string output;
    // The other user may have no right to the folder the test runs in, so the command starts from
    // the root folder; the paths of the program and the note must therefore be absolute.
    const int status = sonalin_test::run_command(
        "cd / && " + as_user + SONALIN_CLI " " + command + " " + in_quotes(note) + " 2>&1", &output);
    EXPECT_EQ(status, 1) << command << ": " << output;
    EXPECT_NE(output.find("cannot read " + note + ": Permission denied"), std::string::npos) << command << ": " << output;
  }
}

}  // namespace
