/*
 * Wraps one POSIX descriptor as a stream with 32-bit positions. The constructor either leaves a
 * regular file open or records an error and keeps fd_ at -1; the stream operations test good()
 * first, so after a failed open they return without a system call. Reading, writing and seeking
 * share the descriptor's one offset, so each starts where the last left off.
 */
#include "base/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/paths.h"
#include "platform/text/file_names.h"

namespace os {
namespace {

bool is_regular(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool blocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

File::File(const std::u16string& name, int mode) {
  int flags;
  switch (mode) {
    case read_mode: flags = O_RDONLY; break;
    case write_new: flags = O_WRONLY | O_CREAT | O_TRUNC; break;
    // No O_APPEND here: the constructor moves to the end once, and later seeks can still choose
    // another place.
    case append: flags = O_WRONLY | O_CREAT; break;
    case create_new: flags = O_WRONLY | O_CREAT | O_EXCL; break;
    // read_write, and any number without a case of its own, opens for both without emptying the
    // file.
    default: flags = O_RDWR | O_CREAT; break;
  }
  const std::string native = platform::to_file_name(expand_path(name));
  // Without blocking: opening a FIFO would otherwise wait for a writer that
  // may never come, and it is refused below anyway.
  do {
    fd_ = ::open(native.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd_ < 0 && errno == EINTR);
  // Only a regular file behaves as a file: a folder, a FIFO, a socket or a
  // device would block, never end, or lose what is written to it.
  if (fd_ >= 0 && (!is_regular(fd_) || !blocking(fd_))) {
    ::close(fd_);
    fd_ = -1;
  }
  if (fd_ >= 0 && mode == append && ::lseek(fd_, 0, SEEK_END) < 0) {
    ::close(fd_);
    fd_ = -1;
  }
  // The message shows the name as the caller gave it, with any macro unexpanded.
  if (fd_ < 0) set_error(u"can't open file '" + name + u"'");
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

uint32_t File::read(void* destination, uint32_t n) {
  if (!good()) return 0;
  auto* out = static_cast<char*>(destination);
  uint32_t done = 0;
  // The system may deliver less than asked: with n = 10 and 6 bytes read, done is 6 and the next
  // call asks for 4. End of file or an error stops the loop, and the count so far is returned.
  while (done < n) {
    const ssize_t r = ::read(fd_, out + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += static_cast<uint32_t>(r);
  }
  return done;
}

uint32_t File::write(const void* source, uint32_t n) {
  if (!good()) return 0;
  const auto* in = static_cast<const char*>(source);
  uint32_t done = 0;
  while (done < n) {
    const ssize_t w = ::write(fd_, in + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += static_cast<uint32_t>(w);
  }
  return done;
}

uint32_t File::skip(uint32_t n) {
  if (!good()) return 0;
  const off_t old = ::lseek(fd_, 0, SEEK_CUR);
  if (old < 0) return 0;
  // A seek may pass the end of the file, so the step is n even when fewer bytes remain.
  const off_t now = ::lseek(fd_, static_cast<off_t>(n), SEEK_CUR);
  if (now < 0) return 0;
  return static_cast<uint32_t>(now - old);
}

uint32_t File::do_size() {
  if (!good()) return 0;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return 0;
  return static_cast<uint32_t>(st.st_size);
}

bool File::do_seek(uint32_t position) {
  if (!good()) return false;
  return ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) >= 0;
}

uint32_t File::do_tell() {
  if (!good()) return 0;
  const off_t pos = ::lseek(fd_, 0, SEEK_CUR);
  return pos < 0 ? 0 : static_cast<uint32_t>(pos);
}

bool File::flush() {
  if (!good()) return false;
  // This class holds no buffer of its own; fsync asks the system to put its cached data on the
  // device.
  return ::fsync(fd_) == 0;
}

bool File::truncate(uint32_t position) {
  if (!good()) return false;
  // ftruncate leaves the offset alone, so it is moved first; the next write then continues at the
  // cut.
  if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) return false;
  int r;
  do {
    r = ::ftruncate(fd_, static_cast<off_t>(position));
  } while (r < 0 && errno == EINTR);
  return r == 0;
}

bool delete_file(const std::u16string& name) {
  return ::unlink(platform::to_file_name(expand_path(name)).c_str()) == 0;
}

}  // namespace os
