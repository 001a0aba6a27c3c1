// The built launcher as a hardware button or the menu starts it, with a
// stand-in of the recorder beside it (tests/helpers/recorder_standin.cpp)
// in a program folder of the test's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/log.h"
#include "platform/text/utf.h"
#include "recorder/launcher/splash_window.h"
#include "platform/gfx/picture.h"
#include "tests/support/test_environment.h"

extern char** environ;

namespace os {
namespace {

using sonalin_test::wait_until;

// A program copied into the folder, as an installation lays it out.
void install(const std::string& program, const std::string& as) {
  std::error_code error;
  std::filesystem::create_hard_link(program, as, error);
  if (error) std::filesystem::copy_file(program, as);
}

class LauncherTest : public testing::Test {
 protected:
  LauncherTest() {
    std::filesystem::create_directories(app_);
    install(SONALIN_COMMANDS, app_ + "/sonalin-commands");
    install(SONALIN_RECORDER_STANDIN, app_ + "/sonalin");
    platform::Bitmap splash(40, 30);
    const std::vector<uint8_t> bmp = platform::encode_bmp24(splash);
    sonalin_test::write_file(app_ + "/splash.bmp", std::string(bmp.begin(), bmp.end()));
  }

  // No stand-in outlives its test, whatever the test did.
  ~LauncherTest() override {
    for (const std::string& line : report())
      if (line.rfind("pid ", 0) == 0) ::kill(std::stoi(line.substr(4)), SIGKILL);
  }

  pid_t start(const std::string& program, std::vector<std::string> words) {
    words.insert(words.begin(), program);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
  }
  pid_t launch(const std::vector<std::string>& words) { return start(app_ + "/sonalin-commands", words); }

  // The exit status once the process has ended; -1 when it was killed.
  static int exit_status(pid_t pid) {
    int status = 0;
    if (!wait_until([&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static bool running(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

  std::vector<std::string> report() const {
    std::vector<std::string> lines;
    const std::string text = sonalin_test::read_file(report_);
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
    return lines;
  }
  int count(const std::string& line) const {
    const std::vector<std::string> lines = report();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  bool reported(const std::string& line, int times = 1) const {
    return wait_until([&] { return count(line) >= times; });
  }
  // Ends the stand-in the way the user would: through the launcher.
  void stop_recorder() {
    EXPECT_EQ(exit_status(launch({"stop"})), 0);
    EXPECT_TRUE(reported("end"));
  }

  const std::string folder_ = sonalin_test::make_temp_folder("launcher");
  const std::string app_ = folder_ + "/app";
  const std::string report_ = folder_ + "/report";
  const std::string window_file_ = folder_ + "/window";
  sonalin_test::ScopedVariable report_variable_{"SONALIN_STANDIN_REPORT", report_.c_str()};
  sonalin_test::ScopedVariable display_{"SONALIN_DISPLAY", "headless"};
};

TEST_F(LauncherTest, ARunningRecorderIsHandedTheCommandLineAndNothingElseStarts) {
  const pid_t recorder = start(app_ + "/sonalin", {});
  ASSERT_TRUE(reported("window"));
  EXPECT_EQ(exit_status(launch({"record"})), 0);
  EXPECT_TRUE(reported("got [record]"));
  // From the menu: the recorder only comes to the front.
  EXPECT_EQ(exit_status(launch({})), 0);
  EXPECT_TRUE(reported("got []"));
  stop_recorder();
  EXPECT_EQ(exit_status(recorder), 0);
  EXPECT_EQ(count("started"), 1);
}

// The launcher ends as soon as it started the recorder: a recorder that
// has no window yet is not waited for.
TEST_F(LauncherTest, WithoutARecorderTheRecorderStartsWithTheSameArgumentsAndNoSplash) {
  sonalin_test::ScopedVariable later("SONALIN_STANDIN_WINDOW_AFTER", window_file_.c_str());
  const std::vector<std::string> words = {"record", "two words", "$HOME;`id`|x", "quote\"d", "caf\xE9", ""};
  EXPECT_EQ(exit_status(launch(words)), 0);
  ASSERT_TRUE(reported("started"));
  EXPECT_EQ(count("window"), 0);
  std::vector<std::string> expected;
  for (const std::string& word : words) expected.push_back("arg [" + word + "]");
  const std::vector<std::string> lines = report();
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + words.size()), expected);
  sonalin_test::write_file(window_file_, "");
  ASSERT_TRUE(reported("window"));
  stop_recorder();
}

TEST_F(LauncherTest, FromTheMenuTheSplashShowsUntilTheRecordersWindowExists) {
  sonalin_test::ScopedVariable later("SONALIN_STANDIN_WINDOW_AFTER", window_file_.c_str());
  const pid_t launcher = launch({});
  ASSERT_TRUE(reported("started"));
  EXPECT_EQ(count("arg []"), 0);
  // The splash was shown before the recorder was started.
  EXPECT_TRUE(top_level_window_exists(kSplashClass));
  EXPECT_TRUE(running(launcher));
  sonalin_test::write_file(window_file_, "");
  ASSERT_TRUE(reported("window"));
  EXPECT_EQ(exit_status(launcher), 0);
  EXPECT_FALSE(top_level_window_exists(kSplashClass));
  stop_recorder();
}

// Two presses of the button in a row: the second waits for the recorder
// that the first started and hands its command over; no second recorder.
TEST_F(LauncherTest, AStartWhileTheRecorderComesUpHandsOverToIt) {
  sonalin_test::ScopedVariable later("SONALIN_STANDIN_WINDOW_AFTER", window_file_.c_str());
  EXPECT_EQ(exit_status(launch({"record"})), 0);
  ASSERT_TRUE(reported("started"));
  const pid_t second = launch({"record"});
  sonalin_test::write_file(window_file_, "");
  EXPECT_EQ(exit_status(second), 0);
  EXPECT_TRUE(reported("got [record]"));
  stop_recorder();
  EXPECT_EQ(count("started"), 1);
}

TEST_F(LauncherTest, ARecorderThatCannotBeStartedEndsTheLauncherAtOnce) {
  std::filesystem::remove(app_ + "/sonalin");
  sonalin_test::LogCapture log;
  EXPECT_EQ(exit_status(launch({"record"})), 0);
  EXPECT_TRUE(report().empty());
  const std::string bytes = sonalin_test::read_file(sonalin_test::sandbox() + "/state/sonalin/sonalin-commands.txt");
  std::u16string text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
  EXPECT_NE(platform::to_utf8(text).find("WinMain: cannot start " + app_ + "/sonalin\n"), std::string::npos)
      << platform::to_utf8(text);
}

}  // namespace
}  // namespace os
