/*
 * Holds a per-name lock as a flock on a file in the runtime folder. open only gets the descriptor;
 * wait or try_wait then takes the lock, and held_ records whether it was obtained.
 */
#include "platform/ipc/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ipc/runtime_folder.h"
#include "platform/text/utf.h"

namespace platform::ipc {

NamedMutex::~NamedMutex() { close(); }

bool NamedMutex::open(const std::u16string& name) {
  close();
  // A separator could lead the path out of the folder, and a leading dot would admit names such as
  // "..".
  if (name.empty() || name[0] == u'.' || name.find_first_of(u"/\\") != std::u16string::npos) return false;
  const std::string folder = runtime_folder();
  if (folder.empty()) return false;
  const std::string path = folder + "/" + to_utf8(name) + ".lock";
  // Close-on-exec: a lock inherited by a started program would outlive us.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  fd_ = fd;
  return true;
}

bool NamedMutex::wait() {
  if (fd_ < 0) return false;
  if (held_) return true;
  int r;
  do {
    r = ::flock(fd_, LOCK_EX);
  } while (r != 0 && errno == EINTR);
  held_ = r == 0;
  return held_;
}

bool NamedMutex::try_wait() {
  if (fd_ < 0) return false;
  if (held_) return true;
  int r;
  do {
    // When another holder has the lock, this fails with EWOULDBLOCK, which ends the loop and
    // returns false.
    r = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  held_ = r == 0;
  return held_;
}

void NamedMutex::release() {
  if (fd_ >= 0 && held_) ::flock(fd_, LOCK_UN);
  held_ = false;
}

void NamedMutex::close() {
  release();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace platform::ipc
