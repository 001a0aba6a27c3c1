#pragma once

#include <string>

namespace platform::ipc {

// A lock shared by every process of the user, named by a text. It is held
// by at most one open NamedMutex at a time, even within one process, and
// the system lets go of it when its holder ends in any way, a kill included.
class NamedMutex {
 public:
  NamedMutex() = default;
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Opens (creating if needed) the lock of that name without taking it.
  // False when the runtime folder is unusable or the name is no plain file
  // name.
  bool open(const std::u16string& name);
  bool is_open() const { return fd_ >= 0; }

  // Blocks until the lock is ours. False when it is not open.
  bool wait();
  // Takes the lock only when it is free.
  bool try_wait();
  void release();
  // Releases and forgets the lock.
  void close();

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace platform::ipc
