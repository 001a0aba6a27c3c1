#pragma once

#include <sys/types.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/ipc/ipc_protocol.h"
#include "platform/window/types.h"

namespace platform::ipc {

// A top-level window of one of the user's processes, ours included.
struct DirectoryWindow {
  pid_t process = 0;
  WindowInfo info;
};

// The top-level windows of this process (those of its user-interface
// thread), then those of every other running process that publishes its
// windows, in order of process id. A process that has ended, or does not
// answer within a short time, is left out; what a dead process left behind
// is cleared away.
std::vector<DirectoryWindow> list_top_level_windows();

// Sends WM_COPYDATA to the window, in whatever process it lives, and waits
// until its procedure has handled it; `result` gets the procedure's answer.
// False when the window or its process is gone or refuses.
bool send_copy_data(const DirectoryWindow& window, WParam wparam, const CopyData& data, LResult* result = nullptr);

// Brings the window to the front of the display and activates it, in its
// own process.
bool bring_to_foreground(const DirectoryWindow& window);

// Offers the top-level windows of the thread that starts it (the program's
// user-interface thread) to the other processes of the user, through a
// socket in the runtime folder. The socket answers while that thread is
// anywhere in the message system; messages for its windows are handled on
// it. One at a time per process.
class WindowPublisher {
 public:
  WindowPublisher() = default;
  ~WindowPublisher();
  WindowPublisher(const WindowPublisher&) = delete;
  WindowPublisher& operator=(const WindowPublisher&) = delete;

  // False when the runtime folder or the socket cannot be used, or another
  // publisher of this process is running.
  bool start();
  // Withdraws the socket. Call on the thread that started it, which keeps
  // handling messages sent to it until the last request is answered.
  void stop();
  bool running() const { return listen_fd_ >= 0; }
  const std::string& socket_path() const { return socket_path_; }

 private:
  void serve();
  void answer(int fd);

  int listen_fd_ = -1;
  int wake_fd_ = -1;
  std::string socket_path_;
  ThreadId ui_thread_ = 0;
  Window hook_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> finished_{false};
  std::thread listener_;
};

// The socket of a process's windows in the runtime folder.
std::string socket_path_of(const std::string& folder, pid_t process);

}  // namespace platform::ipc
