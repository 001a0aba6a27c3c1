#pragma once

#include <sys/types.h>

#include <atomic>
#include <list>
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
// windows, in order of process id. What a process that has ended left behind
// is cleared away. A process that lives but does not answer within a short
// time is left out as well; then `complete`, when given, is cleared: its
// windows are unknown, not absent.
std::vector<DirectoryWindow> list_top_level_windows(bool* complete = nullptr);

// What became of a message for a window, in whatever process it lives.
enum class Delivery {
  done,        // the window's procedure handled it
  gone,        // the window or its process is gone, or the message is too large to carry
  unanswered,  // the process lives but did not take the message: it is ending, or
               // could not accept another connection; asking again may succeed
};

// Sends WM_COPYDATA to the window and waits until its procedure has handled
// it, for as long as the window's process lives and keeps the request: a
// busy program is waited for, never given up on. `result` gets the
// procedure's answer.
Delivery send_copy_data(const DirectoryWindow& window, WParam wparam, const CopyData& data, LResult* result = nullptr);

// Brings the window to the front of the display and activates it, in its
// own process, waiting as send_copy_data does. done only when it came
// forward.
Delivery bring_to_foreground(const DirectoryWindow& window);

// The most bytes one copy-data message carries to another process.
inline constexpr uint32_t kMaxCopyDataSize = kMaxRequestPayload;

// Offers the top-level windows of the thread that starts it (the program's
// user-interface thread) to the other processes of the user, through a
// socket in the runtime folder. Each connection is served on its own, so a
// slow or stalled one holds up no other; a listing is answered at once, and
// messages for the windows are handled on that thread whenever it is
// anywhere in the message system. One publisher at a time per process.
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
  // One accepted connection, answered on its own thread.
  struct Connection {
    std::thread thread;
    std::atomic<bool> done{false};
  };

  void serve();
  void answer(int fd);
  void end_finished_connections();

  int listen_fd_ = -1;
  int wake_fd_ = -1;
  std::string socket_path_;
  ThreadId ui_thread_ = 0;
  Window hook_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> finished_{false};
  std::thread listener_;
  std::list<Connection> connections_;  // the listener's alone
};

// The socket of a process's windows in the runtime folder.
std::string socket_path_of(const std::string& folder, pid_t process);

}  // namespace platform::ipc
