// Recording and playing through a real sound server: PulseAudio (or
// PipeWire's PulseAudio server) started here with a null sink as the
// speakers and a sine source as the microphone, reached through SDL. It takes
// some seconds: every device SDL opens on the server (the beeps' too) costs
// about a second to open and close.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/recorder/audio/reference_tools.h"
#include "tests/recorder/audio/wav_test_util.h"
#include "tests/support/test_environment.h"

extern char** environ;

namespace {

using audio::reference::in_quotes;
using sonalin_test::read_file;

constexpr double microphone_hz = 440;
constexpr double tone_hz = 1000;

// Starts a command line in the background through the shell; its process id.
pid_t start_shell(const std::string& command) {
  std::string shell = "/bin/sh", flag = "-c", line = "exec " + command;
  char* argv[] = {shell.data(), flag.data(), line.data(), nullptr};
  pid_t pid = -1;
  return posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

void end_process(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

// A server of its own, in a folder of its own, gone with the object.
class PulseServer {
 public:
  PulseServer() : folder_(sonalin_test::make_temp_folder("pulse")) {
    if (!sonalin_test::have_tool("pulseaudio") || !sonalin_test::have_tool("pactl")) {
      why_not_ = "pulseaudio or pactl is not installed";
      return;
    }
    const std::string socket = folder_ + "/native";
    sonalin_test::write_file(folder_ + "/default.pa",
                             "load-module module-native-protocol-unix auth-anonymous=1 socket=" + socket + "\n"
                             "load-module module-null-sink sink_name=speakers\n"
                             "load-module module-sine-source source_name=microphone frequency=" +
                                 std::to_string(static_cast<int>(microphone_hz)) + "\n"
                             "set-default-sink speakers\nset-default-source microphone\n");
    sonalin_test::write_file(folder_ + "/leaks.supp", "leak:libpulse.so\nleak:libSDL2-2.0.so\n");
    server_ = "unix:" + socket;
    pid_ = start_shell("env HOME=" + in_quotes(folder_) + " XDG_RUNTIME_DIR=" + in_quotes(folder_) +
                       " pulseaudio -n -F " + in_quotes(folder_ + "/default.pa") +
                       " --daemonize=no --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no" + " >" +
                       in_quotes(folder_ + "/server.log") + " 2>&1");
    if (pid_ <= 0 || !sonalin_test::wait_until([&] { return run("pactl info >/dev/null 2>&1") == 0; }, 10000))
      why_not_ = "the server did not start: " + read_file(folder_ + "/server.log");
  }
  ~PulseServer() { end_process(pid_); }

  const std::string& why_not() const { return why_not_; }
  // The variables that send a program to this server through SDL.
  // The sound server's client library, and SDL's backend for it, keep a few
  // allocations for the life of the process; a leak check of the program
  // passes over those alone.
  std::string environment() const {
    return "PULSE_SERVER=" + in_quotes(server_) + " SONALIN_AUDIO=sdl:pulseaudio LSAN_OPTIONS=suppressions=" +
           in_quotes(folder_ + "/leaks.supp") + " ";
  }
  int run(const std::string& command, std::string* output = nullptr) const {
    return sonalin_test::run_command("PULSE_SERVER=" + in_quotes(server_) + " " + command, output);
  }
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_, server_, why_not_;
  pid_t pid_ = -1;
};

// The frequency of a tone, from the median time between its rising zero
// crossings: a busy machine may leave gaps in what a sound server plays or
// records, and they must not count as slower waves.
double frequency_of(const std::vector<int16_t>& samples, int32_t rate) {
  std::vector<size_t> periods;
  size_t last = 0;
  for (size_t k = 1; k < samples.size(); ++k) {
    if (samples[k - 1] >= 0 || samples[k] < 0) continue;
    if (last) periods.push_back(k - last);
    last = k;
  }
  if (periods.size() < 100) return 0;
  std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
  return double(rate) / double(periods[periods.size() / 2]);
}

std::vector<int16_t> samples_of(const std::string& bytes, size_t from = 0) {
  std::vector<int16_t> samples((bytes.size() - std::min(from, bytes.size())) / 2);
  std::memcpy(samples.data(), bytes.data() + from, samples.size() * 2);
  return samples;
}

TEST(PulseServer, RecordsTheMicrophoneAsLongAsAskedAndPlaysToTheSpeakers) {
  if (sonalin_test::under_thread_sanitizer()) GTEST_SKIP() << "too slow under ThreadSanitizer for real-time audio";
  PulseServer server;
  if (!server.why_not().empty()) GTEST_SKIP() << "no sound server: " << server.why_not();

  // The sine source's tone, for exactly as long as asked.
  const std::string note = server.folder() + "/microphone.wav";
  std::string said;
  ASSERT_EQ(sonalin_test::run_command(server.environment() + SONALIN_CLI " record --format wav-44k --seconds 2 " +
                                          in_quotes(note) + " 2>&1",
                                      &said),
            0)
      << said;
  const std::string wav = read_file(note);
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(audio::wav_test::le32(wav, 40), 2u * 2 * 44100) << "two seconds to the sample";
  const std::vector<int16_t> heard = samples_of(wav, 44 + 44100);  // the second second
  EXPECT_NEAR(frequency_of(heard, 44100), microphone_hz, 5);
  EXPECT_GT(*std::max_element(heard.begin(), heard.end()), 500) << "not silence";

  // A tone played reaches the null sink: read back from its monitor.
  const std::string tone = server.folder() + "/tone.wav", monitor = server.folder() + "/monitor.raw";
  ASSERT_EQ(sonalin_test::run_command("sox -n -r 44100 -c 1 -b 16 " + in_quotes(tone) + " synth 1.5 sine " +
                                      std::to_string(static_cast<int>(tone_hz)) + " vol 0.5"),
            0);
  const pid_t listening = start_shell("env PULSE_SERVER=" + in_quotes("unix:" + server.folder() + "/native") +
                                      " pacat --record --raw -d speakers.monitor --format=s16le --rate=44100"
                                      " --channels=1 >" + in_quotes(monitor));
  ASSERT_GT(listening, 0);
  ASSERT_TRUE(sonalin_test::wait_until([&] { return read_file(monitor).size() > 4410; }, 10000));
  ASSERT_EQ(sonalin_test::run_command(server.environment() + SONALIN_CLI " play " + in_quotes(tone) + " 2>&1", &said),
            0)
      << said;
  end_process(listening);
  const std::vector<int16_t> sink = samples_of(read_file(monitor));
  const auto loud = std::count_if(sink.begin(), sink.end(), [](int16_t s) { return std::abs(s) > 2000; });
  EXPECT_GT(loud, 44100 / 4) << "the tone did not reach the sink";
  EXPECT_NEAR(frequency_of(sink, 44100), tone_hz, 25);
}

}  // namespace
