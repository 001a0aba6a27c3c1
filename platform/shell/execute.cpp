/*
 * Starts other programs with posix_spawn, in two ways. start_program leaves the child to itself,
 * and a detached thread collects it when it ends; run_program reads its standard output through a
 * pipe and waits for it up to a deadline. execute_file chooses between running a file and handing
 * it to xdg-open. Both ways go through SpawnRequest, which holds the argument strings and the
 * signal settings until the spawn is done.
 */
#include "platform/shell/execute.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

#include "platform/shell/command_line.h"
#include "platform/text/file_names.h"

extern char** environ;

namespace platform {
namespace {

// Owns the parts of a spawn request.
class SpawnRequest {
 public:
  SpawnRequest(const std::u16string& program, const std::vector<std::u16string>& arguments)
      : search_path_(program.find(u'/') == std::u16string::npos) {
    words_.push_back(to_file_name(program));
    for (const std::u16string& argument : arguments) words_.push_back(to_file_name(argument));
    // A loop of its own, once words_ is complete: a growing vector moves its strings, and pointers
    // taken earlier could dangle.
    for (std::string& word : words_) argv_.push_back(word.data());
    argv_.push_back(nullptr);
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
    // What this program ignores or blocks is its own business, not the
    // started program's.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // An ignored signal stays ignored in the program started, whereas one with a handler falls
    // back to its default by itself.
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    // Without these flags the mask and the set of defaults would be stored but not applied.
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnRequest() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  // argv_ points into this object's words_, so a copy would hold pointers into the strings of
  // another.
  SpawnRequest(const SpawnRequest&) = delete;
  SpawnRequest& operator=(const SpawnRequest&) = delete;

  posix_spawn_file_actions_t* actions() { return &actions_; }

  // The child's id, or -1.
  pid_t spawn() {
    pid_t pid = -1;
    const int r = search_path_ ? ::posix_spawnp(&pid, argv_[0], &actions_, &attributes_, argv_.data(), environ)
                               : ::posix_spawn(&pid, argv_[0], &actions_, &attributes_, argv_.data(), environ);
    // The spawn calls return the error number itself, so anything but 0 is a failure.
    return r == 0 ? pid : -1;
  }

 private:
  bool search_path_;
  std::vector<std::string> words_;
  std::vector<char*> argv_;
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// Nobody waits for a started program; a thread of its own collects it when
// it ends, so that it leaves no zombie behind.
// Without a thread for it, the ended program stays a zombie until this
// one ends; that harms nothing else.
void reap_later(pid_t pid) {
  try {
    std::thread([pid] {
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
  }
}

bool is_executable_file(const std::string& path) {
  struct stat st;
  // Directories usually carry the execute permission too, hence the test for a regular file.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The exit status, or -1 when the process was still running at the deadline
// (it is killed then) or ended by a signal.
int wait_until(pid_t pid, std::chrono::steady_clock::time_point deadline) {
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (r < 0 && errno != EINTR) return -1;
    // Looked at after waitpid, so a child that has ended by the deadline still gives its status.
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      // A killed child must be collected as well, or it stays a zombie.
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace

bool start_program(const std::u16string& program, const std::vector<std::u16string>& arguments) {
  SpawnRequest request(program, arguments);
  const pid_t pid = request.spawn();
  if (pid < 0) return false;
  reap_later(pid);
  return true;
}

bool execute_file(const std::u16string& file, const std::u16string& parameters) {
  // A bare name is looked up on PATH by the spawn, so there is no file to examine here.
  if (file.find(u'/') == std::u16string::npos) return start_program(file, split_command_line(parameters));
  const std::string native = to_file_name(file);
  struct stat st;
  // xdg-open would start even for a missing file and make this answer true.
  if (::stat(native.c_str(), &st) != 0) return false;
  if (is_executable_file(native)) return start_program(file, split_command_line(parameters));
  return start_program(u"xdg-open", {file});
}

std::optional<std::string> run_program(const std::u16string& program, const std::vector<std::u16string>& arguments,
                                       int timeout_ms) {
  int pipe_ends[2];
  // Close-on-exec keeps both ends out of other programs started meanwhile. The copy that dup2
  // makes as the child's standard output does not carry the flag.
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return std::nullopt;
  SpawnRequest request(program, arguments);
  posix_spawn_file_actions_adddup2(request.actions(), pipe_ends[1], STDOUT_FILENO);
  // The writing end is closed here right after the spawn; while this process held it open, the
  // read below would never see the end of the output.
  const pid_t pid = request.spawn();
  ::close(pipe_ends[1]);
  if (pid < 0) {
    ::close(pipe_ends[0]);
    return std::nullopt;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string output;
  char buffer[4096];
  for (;;) {
    // Worked out anew each round, so the limit covers the whole run: of 5000 ms, output after 3000
    // leaves the next poll 2000.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd fd{pipe_ends[0], POLLIN, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    const ssize_t n = ::read(pipe_ends[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipe_ends[0]);
  // The end of the output is not the end of the program, which may run on, so the same deadline
  // holds for its exit. Output counts only with exit status 0.
  if (wait_until(pid, deadline) != 0) return std::nullopt;
  return output;
}

}  // namespace platform
