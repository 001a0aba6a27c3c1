// A recording process killed at a random moment (tests/helpers/wav_recording
// records until then): the note it leaves plays, here and in sox, to within
// a second of where the recording stood.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "recorder/audio/adpcm_encoder.h"
#include "recorder/audio/wav_reader.h"
#include "recorder/audio/wav_writer.h"
#include "tests/recorder/audio/wav_test_util.h"

extern char** environ;

namespace audio {
namespace {

using namespace wav_test;
using sonalin_test::make_temp_folder;

struct Kind {
  const char* name;
  int32_t rate;  // the helper records at this rate
};
constexpr Kind kinds[] = {{"pcm", 22050}, {"adpcm", 8000}, {"gsm", 8000}};

// Starts the helper with its standard output on a pipe; the pipe's reading
// end comes back in `out`.
pid_t start_recording(const std::string& kind, const std::string& path, bool append, int* out) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
  std::vector<std::string> args = {SONALIN_WAV_RECORDING, kind, path, append ? "append" : "new", "5"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  *out = pipe_ends[0];
  return pid;
}

// The last whole line the helper wrote before it died: the frames it had
// recorded. Reads to the end of the pipe.
int64_t frames_recorded(int in, std::string& text) {
  char buffer[4096];
  for (ssize_t n; (n = ::read(in, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  const size_t end = text.rfind('\n');
  if (end == std::string::npos) return 0;
  const size_t start = text.rfind('\n', end - 1);
  return std::stoll(text.substr(start == std::string::npos ? 0 : start + 1, end));
}

// Waits for the helper's first line, so that recording has begun.
bool wait_first_line(int in, std::string& text) {
  char c;
  while (::read(in, &c, 1) == 1) {
    text += c;
    if (c == '\n') return true;
  }
  return false;
}

// A note of one second made in this process, for the appending tries.
void write_second(const Kind& kind, const std::string& path) {
  if (std::string(kind.name) == "gsm") {
    BlockSource<GSMData> source;
    FileWriterWAVGSM writer(u16(path));
    link<GSMData>(source, &writer);
    GSMData blocks;
    blocks.bytes = SharedBuffer(25 * 65);
    blocks.bytes.fill(0x5A);
    source.send(blocks);
    link<GSMData>(source, nullptr);
    return;
  }
  BlockSource<PCMData> source;
  if (std::string(kind.name) == "pcm") {
    FileWriterWAVPCM writer(u16(path));
    link<PCMData>(source, &writer);
    source.send(tone(kind.rate, 1, kind.rate));
    link<PCMData>(source, nullptr);
  } else {
    FileWriterWAVADPCM writer(u16(path));
    EncoderADPCM encoder;
    link<PCMData>(source, &encoder);
    link<ADPCMData>(encoder, &writer);
    source.send(tone(8000, 1, 8000));
    link<ADPCMData>(encoder, nullptr);
    link<PCMData>(source, nullptr);
  }
}

int64_t units_in(const PCMData& block, int) { return block.samples.length(); }

template <typename Coded>
int64_t units_in(const Coded& block, int block_align) {
  return block.bytes.length() / block_align;
}

// Seconds of the note our reader finds, read through to the end.
template <typename Reader>
double seconds_read(const std::string& path) {
  Reader reader(u16(path));
  EXPECT_TRUE(reader.is_valid());
  int64_t units = 0;
  for (auto b = reader.get_data(1000); !b.empty(); b = reader.get_data(1000))
    units += units_in(b, reader.format().block_align);
  EXPECT_TRUE(reader.at_end());
  EXPECT_DOUBLE_EQ(reader.seconds_at(units), reader.duration());
  return reader.seconds_at(units);
}

double our_seconds(const Kind& kind, const std::string& path) {
  const std::string name = kind.name;
  if (name == "pcm") return seconds_read<FileReaderWAVPCM>(path);
  if (name == "adpcm") return seconds_read<FileReaderWAVADPCM>(path);
  return seconds_read<FileReaderWAVGSM>(path);
}

// Seconds of the note sox decodes.
double sox_seconds(const Kind& kind, const std::string& path) {
  const std::string count = tool_output("sox '" + path + "' -t s16 - | wc -c");
  return count.empty() ? -1 : std::stod(count) / 2 / kind.rate;
}

TEST(WavKill, AKilledRecordingPlaysToWithinASecondOfTheKill) {
  const bool sox = have_sox();
  if (!sox) std::printf("sox not installed: only our reader reads the notes\n");
  std::mt19937 random(std::random_device{}());
  for (const Kind& kind : kinds) {
    double longest_ours = 0, longest_sox = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
      const bool append = attempt % 2 == 1;
      const int delay_ms = std::uniform_int_distribution<int>(0, 300)(random);
      SCOPED_TRACE(::testing::Message() << kind.name << (append ? ", append" : ", new note") << ", killed "
                                        << delay_ms << " ms after the first block");
      const std::string path = make_temp_folder("kill") + "/note.wav";
      double before = 0;
      if (append) {
        write_second(kind, path);
        before = our_seconds(kind, path);
      }
      int in = -1;
      const pid_t pid = start_recording(kind.name, path, append, &in);
      ASSERT_GT(pid, 0);
      std::string text;
      const bool began = wait_first_line(in, text);
      std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
      ::kill(pid, SIGKILL);
      int status = 0;
      ::waitpid(pid, &status, 0);
      const int64_t frames = frames_recorded(in, text);
      ::close(in);
      ASSERT_TRUE(began);
      ASSERT_TRUE(WIFSIGNALED(status));

      const double recorded = before + static_cast<double>(frames) / kind.rate;
      const double lost = recorded - our_seconds(kind, path);
      // The helper reports a block once it is handed on, so the note may
      // hold one block more than reported.
      EXPECT_GT(lost, -0.25);
      EXPECT_LT(lost, 1.0) << recorded << " s recorded";
      longest_ours = std::max(longest_ours, lost);
      if (sox) {
        const double sox_lost = recorded - sox_seconds(kind, path);
        EXPECT_LT(sox_lost, 1.0) << recorded << " s recorded";
        longest_sox = std::max(longest_sox, sox_lost);
      }
    }
    std::printf("%s: the longest audio lost in 10 kills: %.3f s (sox: %.3f s)\n", kind.name, longest_ours,
                longest_sox);
  }
}

}  // namespace
}  // namespace audio
