// Two real processes of a small program that guards the single instance as
// the recorder does (tests/helpers/application_twin.cpp).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/ipc/runtime_folder.h"
#include "platform/ipc/window_directory.h"
#include "tests/support/test_environment.h"

extern char** environ;

namespace os {
namespace {

using Clock = std::chrono::steady_clock;

struct Twin {
  pid_t pid = -1;
  std::string report;
};

Twin start_twin(const std::string& report, std::vector<std::string> args) {
  args.insert(args.begin(), {SONALIN_APPLICATION_TWIN, report});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Twin twin{-1, report};
  if (::posix_spawn(&twin.pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) twin.pid = -1;
  return twin;
}

std::vector<std::string> lines_of(const std::string& path) {
  std::vector<std::string> out;
  const std::string text = sonalin_test::read_file(path);
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    out.push_back(text.substr(start, end - start));
  return out;
}

// Waits (generously) until the report holds the line, `times` times.
bool wait_for_line(const std::string& report, const std::string& line, int times = 1) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  for (;;) {
    int seen = 0;
    for (const std::string& l : lines_of(report))
      if (l == line && ++seen == times) return true;
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The exit status of an ended process; -1 when it does not end in time.
int wait_exit(pid_t pid, int seconds = 30) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts a second process with the command words; its exit status.
int second_start(const std::string& folder, std::vector<std::string> words, const std::string& name = "second") {
  words.insert(words.begin(), "--");
  return wait_exit(start_twin(folder + "/" + name, words).pid);
}

// Waits until the process is blocked on a file lock: the kernel lists such
// waiters in /proc/locks with "->" before their entry.
bool wait_blocked_on_lock(pid_t pid, int seconds = 30) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  const std::string mark = "FLOCK  ADVISORY  WRITE " + std::to_string(pid) + " ";
  for (;;) {
    for (const std::string& l : lines_of("/proc/locks"))
      if (l.find("->") != std::string::npos && l.find(mark) != std::string::npos) return true;
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void end_first(const Twin& first, const std::string& folder) {
  second_start(folder, {"twin-exit"}, "closer");
  if (wait_exit(first.pid) != 0) ADD_FAILURE() << "first process did not end by itself";
}

TEST(ApplicationHandover, SecondStartHandsOverItsCommandLineAndEnds) {
  const std::string folder = sonalin_test::make_temp_folder("twins");
  const Twin first = start_twin(folder + "/first", {});
  ASSERT_TRUE(wait_for_line(first.report, "ready"));

  EXPECT_EQ(second_start(folder, {"record"}), 10);
  EXPECT_EQ(lines_of(folder + "/second"), (std::vector<std::string>{"handed over, own windows 0"}));
  ASSERT_TRUE(wait_for_line(first.report, "got [record]"));

  // An empty command line is a copy-data message of no bytes that still
  // brings the running instance forward.
  EXPECT_EQ(second_start(folder, {}, "empty"), 10);
  ASSERT_TRUE(wait_for_line(first.report, "got []"));
  EXPECT_EQ(second_start(folder, {"a b", "c"}, "quoted"), 10);
  ASSERT_TRUE(wait_for_line(first.report, "got [\"a b\" c]"));
  // More than one message carries: the running instance only comes forward.
  EXPECT_EQ(second_start(folder, std::vector<std::string>(5, std::string(120000, 'x')), "long"), 10);
  ASSERT_TRUE(wait_for_line(first.report, "got []", 2));
  end_first(first, folder);

  const std::vector<std::string> expected = {"first",         "active main",    "released",      "ready",
                                             "copydata 0 12", "got [record]",   "copydata 0 0",  "got []",
                                             "copydata 0 14", "got [\"a b\" c]", "copydata 0 0",  "got []",
                                             "copydata 0 18", "got [twin-exit]", "end"};
  std::vector<std::string> seen = lines_of(first.report);
  // The window is active from its start; hand-overs find it in front.
  EXPECT_EQ(seen, expected);
}

TEST(ApplicationHandover, TextsThatPiledUpAreHandledNewestFirstEachOnce) {
  const std::string folder = sonalin_test::make_temp_folder("twins");
  const Twin first = start_twin(folder + "/first", {"--hold", "3"});
  ASSERT_TRUE(wait_for_line(first.report, "ready"));
  for (const char* word : {"one", "two", "three"}) EXPECT_EQ(second_start(folder, {word}), 10);
  ASSERT_TRUE(wait_for_line(first.report, "got [one]"));
  end_first(first, folder);
  std::vector<std::string> got;
  for (const std::string& l : lines_of(first.report))
    if (l.rfind("got ", 0) == 0) got.push_back(l);
  EXPECT_EQ(got, (std::vector<std::string>{"got [three]", "got [two]", "got [one]", "got [twin-exit]"}));
}

TEST(ApplicationHandover, AMessageBoxTitledSonalinIsBroughtForwardAndGetsNothing) {
  const std::string folder = sonalin_test::make_temp_folder("twins");
  const Twin first = start_twin(folder + "/first", {"--box"});
  ASSERT_TRUE(wait_for_line(first.report, "ready"));
  EXPECT_EQ(second_start(folder, {"record"}), 10);
  ASSERT_TRUE(wait_for_line(first.report, "active box"));
  ::kill(first.pid, SIGTERM);
  wait_exit(first.pid);
  for (const std::string& l : lines_of(first.report)) {
    EXPECT_EQ(l.find("copydata"), std::string::npos) << l;
    EXPECT_EQ(l.find("got"), std::string::npos) << l;
  }
}

TEST(ApplicationHandover, StartsWaitForTheHolderOfTheMutex) {
  const std::string folder = sonalin_test::make_temp_folder("twins");
  const std::string release = folder + "/release";
  const Twin first = start_twin(folder + "/first", {"--release-on", release});
  ASSERT_TRUE(wait_for_line(first.report, "holding"));
  // The window exists already; a start that did not wait would hand over
  // before the release.
  const Twin second = start_twin(folder + "/second", {"--", "record"});
  ASSERT_TRUE(wait_blocked_on_lock(second.pid));
  EXPECT_EQ(::waitpid(second.pid, nullptr, WNOHANG), 0);
  sonalin_test::write_file(release, "");
  EXPECT_EQ(wait_exit(second.pid), 10);
  ASSERT_TRUE(wait_for_line(first.report, "got [record]"));
  end_first(first, folder);
  const std::vector<std::string> seen = lines_of(first.report);
  ASSERT_GE(seen.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 5),
            (std::vector<std::string>{"first", "active main", "holding", "released", "ready"}));
}

TEST(ApplicationHandover, AHolderKilledOutrightDoesNotBlockLaterStarts) {
  const std::string folder = sonalin_test::make_temp_folder("twins");
  const Twin first = start_twin(folder + "/first", {"--never-release"});
  ASSERT_TRUE(wait_for_line(first.report, "holding"));
  const Twin waiting = start_twin(folder + "/waiting", {"--", "record"});
  ASSERT_TRUE(wait_blocked_on_lock(waiting.pid));
  ::kill(first.pid, SIGKILL);
  ::waitpid(first.pid, nullptr, 0);
  // The waiting start now finds nobody and becomes the running instance.
  ASSERT_TRUE(wait_for_line(waiting.report, "ready"));
  EXPECT_EQ(second_start(folder, {"again"}), 10);
  ASSERT_TRUE(wait_for_line(waiting.report, "got [again]"));
  end_first(waiting, folder);
}

// True while the process runs and has reported nothing.
bool still_waiting(const Twin& twin) {
  return ::waitpid(twin.pid, nullptr, WNOHANG) == 0 && lines_of(twin.report).empty();
}

// Waits until a connection comes to the listening socket while the start
// is still waiting; -1 when none comes.
int accept_while_waiting(int listener, const Twin& twin, int seconds = 30) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < deadline && still_waiting(twin)) {
    pollfd fd{listener, POLLIN, 0};
    if (::poll(&fd, 1, 20) == 1) return ::accept(listener, nullptr, nullptr);
  }
  return -1;
}

TEST(ApplicationHandover, ABusyRunningInstanceIsWaitedForAsLongAsItLives) {
  const std::string folder = sonalin_test::make_temp_folder("twins");
  const std::string release = folder + "/release";
  const Twin first = start_twin(folder + "/first", {"--busy-until", release});
  ASSERT_TRUE(wait_for_line(first.report, "ready"));
  const Twin second = start_twin(folder + "/second", {"--", "record"});
  ASSERT_TRUE(wait_for_line(first.report, "copydata 0 12"));
  // Longer than any patience a start could have had: a start that gave up
  // would run as a second instance and report "first".
  const auto until = Clock::now() + std::chrono::seconds(32);
  while (Clock::now() < until && still_waiting(second)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(still_waiting(second));
  sonalin_test::write_file(release, "");
  EXPECT_EQ(wait_exit(second.pid), 10);
  EXPECT_EQ(lines_of(second.report), (std::vector<std::string>{"handed over, own windows 0"}));
  ASSERT_TRUE(wait_for_line(first.report, "got [record]"));
  end_first(first, folder);
  int got = 0;
  for (const std::string& l : lines_of(first.report)) got += l == "got [record]";
  EXPECT_EQ(got, 1);
}

TEST(ApplicationHandover, AStartWaitingOnAnInstanceThatDiesTakesOver) {
  const std::string folder = sonalin_test::make_temp_folder("twins");
  const Twin first = start_twin(folder + "/first", {"--busy-until", folder + "/never"});
  ASSERT_TRUE(wait_for_line(first.report, "ready"));
  const Twin second = start_twin(folder + "/second", {"--", "record"});
  ASSERT_TRUE(wait_for_line(first.report, "copydata 0 12"));
  ::kill(first.pid, SIGKILL);
  ::waitpid(first.pid, nullptr, 0);
  ASSERT_TRUE(wait_for_line(second.report, "ready"));
  EXPECT_EQ(second_start(folder, {"again"}), 10);
  ASSERT_TRUE(wait_for_line(second.report, "got [again]"));
  end_first(second, folder);
}

// A process of the user that publishes windows but answers nothing (here a
// socket the test holds in the name of a sleeping child) might be the
// running instance: a start keeps asking while it lives and takes over once
// it has died.
TEST(ApplicationHandover, ALivingProcessThatDoesNotAnswerIsNotTakenForNone) {
  const std::string folder = sonalin_test::make_temp_folder("twins");
  const pid_t silent = ::fork();
  if (silent == 0) {
    ::pause();
    ::_exit(0);
  }
  const std::string socket = platform::ipc::socket_path_of(platform::ipc::runtime_folder(), silent);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socket.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 8), 0);

  const Twin second = start_twin(folder + "/second", {"--", "record"});
  const int asked = accept_while_waiting(listener, second);
  ASSERT_GE(asked, 0);
  // The first question goes unanswered; a start that took that for "none
  // running" would not ask again.
  const int asked_again = accept_while_waiting(listener, second);
  EXPECT_GE(asked_again, 0);
  EXPECT_TRUE(still_waiting(second));

  // It dies, and with it its socket stops listening.
  ::kill(silent, SIGKILL);
  ::waitpid(silent, nullptr, 0);
  for (int fd : {asked, asked_again, listener}) ::close(fd);
  ASSERT_TRUE(wait_for_line(second.report, "ready"));
  end_first(second, folder);
}

// Without XDG_RUNTIME_DIR both starts still meet, and a folder another user
// planted in the temporary folder under our name changes nothing.
TEST(ApplicationHandover, StartsMeetWithoutARuntimeFolder) {
  const std::string folder = sonalin_test::make_temp_folder("twins");
  const std::string tmp = sonalin_test::make_temp_folder("tmp");
  ASSERT_EQ(::symlink(folder.c_str(), (tmp + "/sonalin-" + std::to_string(::geteuid())).c_str()), 0);
  const std::string state = folder + "/state";
  sonalin_test::ScopedVariable no_runtime("XDG_RUNTIME_DIR", nullptr);
  sonalin_test::ScopedVariable tmpdir("TMPDIR", tmp.c_str());
  sonalin_test::ScopedVariable state_home("XDG_STATE_HOME", state.c_str());
  const Twin first = start_twin(folder + "/first", {});
  ASSERT_TRUE(wait_for_line(first.report, "ready"));
  EXPECT_EQ(second_start(folder, {"record"}), 10);
  ASSERT_TRUE(wait_for_line(first.report, "got [record]"));
  end_first(first, folder);
  struct stat st;
  EXPECT_EQ(::stat((state + "/sonalin/runtime").c_str(), &st), 0);
}

}  // namespace
}  // namespace os
