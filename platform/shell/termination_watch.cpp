#include "platform/shell/termination_watch.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "platform/window/message_queue.h"

namespace platform {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr char kSignalled = 's';
constexpr char kEnd = 'e';

// The handler's end of the pipe; -1 while no watch lives.
std::atomic<int> g_write_fd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

void on_signal(int) {
  const int saved = errno;
  const int fd = g_write_fd.load();
  if (fd >= 0) {
    // A full pipe already holds a wake-up; losing this one changes nothing.
    [[maybe_unused]] const ssize_t written = ::write(fd, &kSignalled, 1);
  }
  errno = saved;
}

void set_handlers(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

}  // namespace

TerminationWatch::TerminationWatch(ThreadId thread) : thread_(thread) {
  int fds[2];
  if (g_write_fd.load() >= 0 || ::pipe2(fds, O_CLOEXEC) != 0) return;
  ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
  read_fd_ = fds[0];
  g_write_fd.store(fds[1]);
  watcher_ = std::thread([this] { watch(); });
  set_handlers(on_signal);
}

TerminationWatch::~TerminationWatch() {
  if (read_fd_ < 0) return;
  set_handlers(SIG_DFL);
  const int fd = g_write_fd.exchange(-1);
  // The write end stays open until the watcher has read the end mark, which
  // waits for room behind any wake-ups still unread.
  ::fcntl(fd, F_SETFL, 0);
  while (::write(fd, &kEnd, 1) < 0 && errno == EINTR) {
  }
  watcher_.join();
  ::close(fd);
  ::close(read_fd_);
}

void TerminationWatch::watch() {
  for (;;) {
    char mark = 0;
    const ssize_t got = ::read(read_fd_, &mark, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || mark == kEnd) return;
    requested_.store(true);
    post_quit_message(thread_, 0);
  }
}

}  // namespace platform
