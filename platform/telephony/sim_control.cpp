/*
 * Lets another process of the same user drive this process's simulated line over a Unix socket.
 * The first retain starts a thread that accepts one connection at a time, reads one command line,
 * applies it and answers; the last release wakes that thread and joins it. The sending side walks
 * the sockets found in the runtime folder and counts the processes that answer "ok". Both sides
 * read through the same line reader, with one deadline for the whole line.
 */
#include "platform/telephony/sim_control.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/ipc/peer_check.h"
#include "platform/ipc/process_socket.h"
#include "platform/ipc/runtime_folder.h"
#include "platform/text/utf.h"

namespace platform::telephony::sim {
namespace {

constexpr char kSuffix[] = ".line";
constexpr int kTimeoutMs = 2000;

using Clock = std::chrono::steady_clock;

std::string socket_path(const std::string& folder, pid_t process) {
  return ipc::process_socket_path(folder, process, kSuffix);
}

// Reads up to the first line break, at most `limit` bytes with it; false on
// a timeout, a closed connection or a longer line.
bool read_line(int fd, size_t limit, std::string& line, int wake_fd = -1) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
  line.clear();
  // The limit includes the line break: with 64, a line may hold 63 bytes and its break, while a
  // 64th byte of text ends the loop and fails.
  while (line.size() < limit) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
    const int ready = ::poll(fds, wake_fd >= 0 ? 2 : 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    // A signal on `wake_fd` gives up the line, so stopping need not wait out a slow peer.
    if (ready <= 0 || (wake_fd >= 0 && (fds[1].revents & POLLIN))) return false;
    char c;
    const ssize_t r = ::recv(fd, &c, 1, 0);
    if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (r <= 0) return false;
    if (c == '\n') return true;
    line.push_back(c);
  }
  return false;
}

bool apply(const ControlCommand& command) {
  if (command.kind == ControlCommand::Kind::hangup) {
    // A hangup succeeds even when no call was in progress.
    end_all_calls();
    return true;
  }
  const uint32_t call = call_arrives(command.direction, from_utf8(command.number));
  // The call is answered at once, so it does not stay ringing or dialling.
  return connect_call(call);
}

class ControlServer {
 public:
  void retain() {
    std::lock_guard<std::mutex> guard(lock_);
    // Only the step from 0 to 1 starts the server. If that start fails, the count still rises, and
    // the next attempt comes only after it has fallen back to 0.
    if (users_++ == 0) start();
  }

  void release() {
    std::lock_guard<std::mutex> guard(lock_);
    if (users_ > 0 && --users_ == 0) stop();
  }

  std::string path() {
    std::lock_guard<std::mutex> guard(lock_);
    return path_;
  }

 private:
  // A failure leaves the line without outside control; it still works for
  // the program itself.
  void start() {
    const std::string folder = ipc::runtime_folder();
    if (folder.empty()) return;
    const std::string path = socket_path(folder, ::getpid());
    listen_fd_ = ipc::listen_at(path, 8);
    wake_fd_ = ::eventfd(0, EFD_CLOEXEC);
    if (listen_fd_ < 0 || wake_fd_ < 0) {
      if (listen_fd_ >= 0) ::unlink(path.c_str());
      close_descriptors();
      return;
    }
    // A non-empty path marks a running server; `stop` relies on that. The descriptors are set
    // before the thread starts and closed after it is joined, so the thread reads them without
    // `lock_`.
    path_ = path;
    thread_ = std::thread([this] { serve(); });
  }

  void stop() {
    if (path_.empty()) return;
    ::unlink(path_.c_str());
    // Writing 1 makes the eventfd readable. Nobody reads it back, so it stays readable for both
    // polls of the thread, in `serve` and in `read_line`.
    const uint64_t one = 1;
    if (::write(wake_fd_, &one, sizeof one) < 0) {
      // The thread then ends with its next connection; joining still works.
    }
    // The join happens with `lock_` held, so code run by the serving thread must not call
    // `retain`, `release` or `path`; each side would wait for the other.
    thread_.join();
    close_descriptors();
    path_.clear();
  }

  void close_descriptors() {
    if (listen_fd_ >= 0) ::close(listen_fd_);
    if (wake_fd_ >= 0) ::close(wake_fd_);
    listen_fd_ = wake_fd_ = -1;
  }

  void serve() {
    for (;;) {
      pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
      const int ready = ::poll(fds, 2, -1);
      if (ready < 0 && errno == EINTR) continue;
      // The wake descriptor is checked first, so a stop wins over a connection that is already
      // waiting.
      if (ready < 0 || (fds[1].revents & POLLIN)) return;
      if (!(fds[0].revents & POLLIN)) continue;
      const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      if (ipc::peer_is_same_user(fd)) answer(fd);
      ::close(fd);
    }
  }

  void answer(int fd) {
    std::string line;
    ControlCommand command;
    // The chain stops at the first failure, so the line is touched only by a complete, well-formed
    // command.
    const bool ok = read_line(fd, kMaxCommandBytes, line, wake_fd_) && decode_command(line, command) &&
                    apply(command);
    ipc::write_all(fd, ok ? "ok\n" : "refused\n");
  }

  std::mutex lock_;
  int users_ = 0;
  int listen_fd_ = -1;
  int wake_fd_ = -1;
  std::string path_;
  std::thread thread_;
};

ControlServer& server() {
  // Not destroyed at exit: the destructor of a still joinable `std::thread` would terminate the
  // program.
  static auto* s = new ControlServer;
  return *s;
}

// True when the process's line took the command.
bool send_to(const std::string& folder, pid_t process, const std::string& request) {
  int error = 0;
  const int fd = ipc::connect_to_process(socket_path(folder, process), process, kTimeoutMs, error);
  if (fd < 0) return false;
  std::string reply;
  const bool ok = ipc::peer_is_same_user(fd) && ipc::write_all(fd, request) && read_line(fd, 64, reply) && reply == "ok";
  ::close(fd);
  return ok;
}

}  // namespace

void retain_control() { server().retain(); }

void release_control() { server().release(); }

std::string control_socket_path() { return server().path(); }

// Also answers -1 for an unacceptable number. A result of 0 means that no process took the
// command, and `error` is then left untouched.
int send_control(const ControlCommand& command, std::string& error) {
  const std::string request = encode_command(command);
  if (request.empty()) {
    error = "the number is empty, too long or holds control characters";
    return -1;
  }
  const std::string folder = ipc::runtime_folder();
  if (folder.empty()) {
    error = "the runtime folder cannot be used";
    return -1;
  }
  int taken = 0;
  for (pid_t process : ipc::processes_with_sockets(folder, kSuffix))
    if (send_to(folder, process, request)) ++taken;
  return taken;
}

}  // namespace platform::telephony::sim
