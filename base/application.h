#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/nocopy.h"
#include "platform/ipc/named_mutex.h"
#include "platform/ipc/window_directory.h"

class CActiveScheduler;

namespace os {

// The program's instance handle, handed to window classes and windows.
using Instance = uintptr_t;

// COM has nothing to start on this platform; the guard keeps its place so
// that start and end happen where the program expects them.
class ComGuard : liba::Nocopy {
 public:
  ComGuard() = default;
  ~ComGuard() = default;
};

// The first object each program builds: the recorder and the commands
// launcher both guard one instance between them. A second start finds the
// running recorder's window and hands it its command line instead.
class Application : liba::Nocopy {
 public:
  // Only one per process; a second is a fatal error.
  explicit Application(Instance instance);
  virtual ~Application();

  // The one application of the process, or nullptr.
  static Application* get();

  // Waits for the instance mutex "RirezarClass_" + name, then looks for a
  // running instance. True when one was found and given the command line (or
  // its message box was brought forward): the caller must end. False when
  // this process is the only one; it then holds the mutex until the
  // instance is released. A running instance that is busy is waited for as
  // long as its process lives. When the mutex or this process's windows
  // cannot be offered to other starts, the process ends with a message
  // rather than run unguarded.
  bool show_running_instance_open_bracket(const std::u16string& command_line, const std::u16string& name);

  // Lets the next start go ahead; does nothing when the mutex is not held.
  void release_instance();
  bool holds_instance() const { return instance_mutex_ != nullptr; }

  // Looks at one top-level window during the search; false stops it.
  bool EnumProc(const platform::ipc::DirectoryWindow& window);

  Instance instance() const { return instance_; }
  const std::u16string& window_class_name() const { return window_class_name_; }
  const std::u16string& name() const { return name_; }
  CActiveScheduler& active_scheduler() { return *scheduler_; }

 private:
  // Notes what became of the message for a window found; false stops the
  // search.
  bool handled(platform::ipc::Delivery delivery);

  Instance instance_;
  [[maybe_unused]] ComGuard com_;
  std::unique_ptr<platform::ipc::NamedMutex> instance_mutex_;  // null when none is held
  std::u16string window_class_name_;
  std::u16string name_;
  std::unique_ptr<CActiveScheduler> scheduler_;
  bool found_ = false;
  // Cleared when a window's process lived but did not take the message.
  bool answered_ = true;
  std::u16string command_line_;
  // Makes this process's windows findable by later starts.
  platform::ipc::WindowPublisher publisher_;
};

// The longest window class name a running program's class is compared by.
inline constexpr size_t kMaxWindowClassName = 38;

}  // namespace os
