#pragma once

// Programs run on a real X server (Xvfb) and driven by real X input
// (xdotool), for the tests that see the SDL display as a user does; what
// the server shows is read with xwd.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_environment.h"

extern char** environ;

namespace sonalin_test {

// Starts a program found on PATH or by its path, its standard output into
// a file, its standard error into another (by default dropped); 0 when it
// could not start.
inline pid_t spawn_program(const std::vector<std::string>& args, const std::string& output,
                           const std::string& errors = "/dev/null") {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit status of the process, -1 when a signal ended it or it did not
// end within the time (it is killed then).
inline int wait_exit(pid_t pid, int timeout_ms = 30000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

// An X server of its own, 800 x 1000, from start() for as long as the
// object lives. A fixture starts it once its test is sure to run, so a
// skipped test waits for no server.
class XSession {
 public:
  XSession() = default;
  // False when the server did not start.
  bool start() {
    const std::string folder = make_temp_folder("xvfb");
    // Without -noreset the server starts over when its last client leaves,
    // and a program connecting meanwhile is cut off: it finds no display.
    server_ = spawn_program(
        {"Xvfb", "-displayfd", "1", "-screen", "0", "800x1000x24", "-nolisten", "tcp", "-noreset"},
        folder + "/display.txt");
    if (!wait_until([&] { return read_file(folder + "/display.txt").find('\n') != std::string::npos; }, 10000))
      return false;
    const std::string number = read_file(folder + "/display.txt");
    display_ = ":" + number.substr(0, number.find('\n'));
    return true;
  }
  ~XSession() {
    if (server_ <= 0) return;
    ::kill(server_, SIGTERM);
    ::waitpid(server_, nullptr, 0);
  }
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // Empty until the server started.
  const std::string& display() const { return display_; }

  // Runs a command line with the server as its display; its output.
  std::string run(const std::string& command) const {
    std::string output;
    run_command("DISPLAY=" + display_ + " " + command, &output);
    return output;
  }

 private:
  pid_t server_ = 0;
  std::string display_;
};

// A picture of the X screen as xwd writes it: three or four bytes a pixel,
// blue first, as a Bitmap keeps its pixels.
struct XScreenshot {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x] & 0x00FFFFFFu; }
};

inline uint32_t xwd_word(const std::string& b, size_t word) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + word * 4;
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

inline bool read_xwd(const std::string& bytes, XScreenshot& out) {
  if (bytes.size() < 100) return false;
  const uint32_t header = xwd_word(bytes, 0), width = xwd_word(bytes, 4), height = xwd_word(bytes, 5);
  const uint32_t byte_order = xwd_word(bytes, 7), bits = xwd_word(bytes, 11), stride = xwd_word(bytes, 12);
  const uint32_t colours = xwd_word(bytes, 19);
  const size_t data = header + static_cast<size_t>(colours) * 12;
  const uint32_t step = bits / 8;
  if ((step != 3 && step != 4) || stride < width * step || byte_order != 0 ||
      bytes.size() < data + static_cast<size_t>(stride) * height)
    return false;
  out.width = static_cast<int32_t>(width);
  out.height = static_cast<int32_t>(height);
  out.pixels.resize(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + data + y * stride + x * step;
      out.pixels[y * width + x] = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16);
    }
  return true;
}

}  // namespace sonalin_test
