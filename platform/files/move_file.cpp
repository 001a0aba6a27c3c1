#include "platform/files/move_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

#include "platform/text/file_names.h"

namespace platform {
namespace {

std::mutex g_observer_lock;
std::function<void(uint64_t)> g_observer;

void observe(uint64_t copied) {
  std::function<void(uint64_t)> observer;
  {
    std::lock_guard<std::mutex> lock(g_observer_lock);
    observer = g_observer;
  }
  if (observer) observer(copied);
}

// Closes a descriptor at the end of the scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, telling whether the last writes reached the file.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Renames without replacing what is at the destination. File systems that
// cannot promise that (some network ones) are given a look first.
bool rename_no_replace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0 || errno != ENOENT) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool same_file(const struct stat& a, const std::string& path) {
  struct stat b;
  return ::lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool copy_contents(int in, int out) {
  std::vector<char> buffer(256 * 1024);
  uint64_t copied = 0;
  for (;;) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!write_all(out, buffer.data(), static_cast<size_t>(n))) return false;
    copied += static_cast<uint64_t>(n);
    observe(copied);
  }
}

// A fresh file beside the destination that nobody else opened; its name in
// `temp`.
int create_beside(const std::string& to, mode_t mode, std::string& temp) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = folder_of(to);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = folder + "/.sonalin-move-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void sync_folder(const std::string& path) {
  const int fd = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The copy is whole on the disk, in its place, before the source goes.
bool copy_then_delete(const std::string& from, const std::string& to) {
  Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat source;
  if (in.get() < 0 || ::fstat(in.get(), &source) != 0 || !S_ISREG(source.st_mode)) return false;
  std::string temp;
  Descriptor out(create_beside(to, source.st_mode & 07777, temp));
  if (out.get() < 0) return false;
  const timespec times[2] = {source.st_atim, source.st_mtim};
  struct stat copy;
  bool whole = copy_contents(in.get(), out.get()) && ::fsync(out.get()) == 0 &&
               ::fstat(out.get(), &copy) == 0 && copy.st_size == source.st_size;
  if (whole) {
    // Permissions and times are kept where the file system can keep them
    // (a FAT card has no permissions); the contents are what matter.
    ::fchmod(out.get(), source.st_mode & 07777);
    ::futimens(out.get(), times);
  }
  whole = out.close() && whole;
  if (!whole || !rename_no_replace(temp, to)) {
    ::unlink(temp.c_str());
    return false;
  }
  sync_folder(to);
  if (::unlink(from.c_str()) != 0) {
    // The note would be in two places, and the move reported as failed
    // would be made again; it stays where it was.
    ::unlink(to.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool move_file(const std::u16string& from, const std::u16string& to) {
  const std::string source = to_file_name(from);
  const std::string destination = to_file_name(to);
  struct stat st;
  if (source.empty() || destination.empty() || ::lstat(source.c_str(), &st) != 0) return false;
  // The same file under another name (letter case on a FAT card, or the
  // very same path): a plain rename, which cannot lose it.
  if (same_file(st, destination)) return ::rename(source.c_str(), destination.c_str()) == 0;
  if (rename_no_replace(source, destination)) return true;
  if (errno != EXDEV) return false;
  return copy_then_delete(source, destination);
}

void set_copy_observer_for_test(std::function<void(uint64_t copied)> observer) {
  std::lock_guard<std::mutex> lock(g_observer_lock);
  g_observer = std::move(observer);
}

}  // namespace platform
