#include "platform/files/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>

namespace platform {
namespace {

bool write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// The file the path stands for. A symbolic link (a dotfiles set-up keeps
// the real file elsewhere) is followed to its target, which need not exist
// yet, so that the new file takes the target's place and the link stays.
// False for a loop of links.
bool follow_links(std::string& path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<size_t>(n) == sizeof target) return false;
    const std::string link(target, static_cast<size_t>(n));
    path = link[0] == '/' ? link : folder_of(path) + "/" + link;
  }
  return false;
}

// What the file that is there asks of its replacement: its mode, or that it
// be left alone. A file that nobody may write to (the user's way of saying
// "keep these settings") is not replaced, even by a process that could.
struct Existing {
  bool present = false;
  bool refused = false;
  mode_t mode = 0;
};

Existing existing(const std::string& path) {
  Existing e;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return e;
  e.present = true;
  e.mode = st.st_mode & 07777;
  e.refused = !S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 ||
              ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
  return e;
}

}  // namespace

bool replace_file(const std::string& link_or_path, const std::string& text, mode_t mode) {
  static std::atomic<unsigned> counter{0};
  std::string path = link_or_path;
  if (!follow_links(path)) return false;
  const Existing old = existing(path);
  if (old.refused) return false;
  // A name left by a dead process with the same id is passed over, never
  // opened through.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  // The old mode exactly, whatever the umask: a file kept private stays so.
  const bool ok = (!old.present || ::fchmod(fd, old.mode) == 0) && write_all(fd, text) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  if (const int dfd = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace platform
