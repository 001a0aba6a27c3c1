#pragma once

// A full disk for the writer tests: a child process whose files cannot grow
// past a size.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace audio::full_disk {

// Runs `body` in a child process whose files cannot grow past `limit` bytes,
// as on a full disk: writes past it come back short and then fail (the signal
// that would end the process is ignored). Returns the child's exit status.
inline int with_file_size_limit(rlim_t limit, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit r{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(99);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace audio::full_disk
