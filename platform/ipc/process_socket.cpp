/*
 * Finds, offers and reaches the per-process Unix sockets in a folder. The process id in a socket's
 * file name links the steps: it is read back when the folder is scanned, and it decides after a
 * refused connection whether the file may be deleted. Connections are made with a send limit,
 * which write_all then runs into as a failed send.
 */
#include "platform/ipc/process_socket.h"

#include <dirent.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::ipc {
namespace {

bool make_address(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The path must be shorter than the field, so that a zero from the memset still ends it: a
  // 108-byte field takes at most 107 bytes.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

// "<folder>/.<name>.new" beside "<folder>/<name>".
std::string temporary_beside(const std::string& path) {
  // "/run/a/42.sock" becomes "/run/a/.42.sock.new": the same folder, so the rename stays within
  // one file system.
  const size_t slash = path.rfind('/');
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, name) + "." + path.substr(name) + ".new";
}

}  // namespace

std::string process_socket_path(const std::string& folder, pid_t process, const char* suffix) {
  return folder + "/" + std::to_string(process) + suffix;
}

std::vector<pid_t> processes_with_sockets(const std::string& folder, const char* suffix) {
  std::vector<pid_t> out;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return out;
  const size_t suffix_size = std::strlen(suffix);
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() <= suffix_size) continue;
    const size_t digits = name.size() - suffix_size;
    // Nine digits at most keep the number within a 32-bit pid_t and stol from overflowing. With
    // ".sock", "42.sock" leaves two digits and gives 42, while ".42.sock.new" fails the suffix
    // test.
    if (digits > 9 || name.compare(digits, std::string::npos, suffix) != 0) continue;
    if (!std::all_of(name.begin(), name.begin() + static_cast<long>(digits), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const pid_t process = static_cast<pid_t>(std::stol(name.substr(0, digits)));
    if (process > 0) out.push_back(process);
  }
  ::closedir(dir);
  std::sort(out.begin(), out.end());
  return out;
}

int listen_at(const std::string& path, int backlog) {
  const std::string temporary = temporary_beside(path);
  sockaddr_un address;
  // Both paths must fit, and the order matters: the second call leaves the temporary path in
  // `address`, which is what bind uses.
  if (!make_address(path, address) || !make_address(temporary, address)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  ::unlink(temporary.c_str());
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  ::chmod(temporary.c_str(), 0600) == 0 && ::listen(fd, backlog) == 0 &&
                  ::rename(temporary.c_str(), path.c_str()) == 0;
  if (ok) return fd;
  ::unlink(temporary.c_str());
  ::close(fd);
  return -1;
}

int connect_to_process(const std::string& path, pid_t process, int send_timeout_ms, int& error) {
  sockaddr_un address;
  if (!make_address(path, address)) {
    error = ENAMETOOLONG;
    return -1;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  // Bounds the wait for a place in a full queue of connections, and for
  // sending to a process that reads nothing.
  const timeval limit{send_timeout_ms / 1000, (send_timeout_ms % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  int r;
  do {
    r = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  } while (r != 0 && errno == EINTR);
  if (r == 0) return fd;
  // Saved before close and process_alive, which may both change errno.
  error = errno;
  ::close(fd);
  // The process id may live on in a new process that is about to put its
  // own socket there; only a dead one's leftovers are removed.
  if (error == ECONNREFUSED && !process_alive(process)) ::unlink(path.c_str());
  return -1;
}

// Signal 0 only tests for existence; EPERM means the process exists but may not be signalled by
// us.
bool process_alive(pid_t process) { return ::kill(process, 0) == 0 || errno == EPERM; }

bool write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // send may take only part of the bytes, so `done` moves on by what was taken. A send that
    // times out returns false, perhaps after part has gone out.
    const ssize_t r = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += static_cast<size_t>(r);
  }
  return true;
}

}  // namespace platform::ipc
