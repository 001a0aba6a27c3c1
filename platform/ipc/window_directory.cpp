#include "platform/ipc/window_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include "platform/ipc/peer_check.h"
#include "platform/ipc/runtime_folder.h"
#include "platform/window/activation.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"

namespace platform::ipc {
namespace {

// A hidden window on the user-interface thread that carries requests which
// must run there but are not messages of the target window itself.
constexpr char16_t kHookClass[] = u"SonalinWindowPublisher";
constexpr uint32_t kHookForeground = WM_USER + 0x3F00;

// A listing answers from the socket's own thread at once; a hand-over waits
// for the receiving program's message loop, which may be busy for a while.
constexpr int kListTimeoutMs = 2000;
constexpr int kDeliverTimeoutMs = 30000;
constexpr int kRequestTimeoutMs = 2000;

std::mutex g_publisher_lock;
const WindowPublisher* g_publisher = nullptr;
ThreadId g_publisher_thread = 0;

using Clock = std::chrono::steady_clock;

int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Reads exactly n bytes before the deadline; gives up early when the wake
// descriptor becomes readable.
bool read_exact(int fd, char* out, size_t n, Clock::time_point deadline, int wake_fd = -1) {
  size_t done = 0;
  while (done < n) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
    const int ready = ::poll(fds, wake_fd >= 0 ? 2 : 1, remaining_ms(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    if (wake_fd >= 0 && (fds[1].revents & POLLIN)) return false;
    const ssize_t r = ::recv(fd, out + done, n - done, 0);
    if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (r <= 0) return false;
    done += static_cast<size_t>(r);
  }
  return true;
}

bool write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t r = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += static_cast<size_t>(r);
  }
  return true;
}

bool make_address(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

bool process_alive(pid_t process) { return ::kill(process, 0) == 0 || errno == EPERM; }

// A connection to a process's window socket, or -1. A socket nobody listens
// on any more belongs to a process that died without withdrawing it.
int connect_to(const std::string& folder, pid_t process) {
  const std::string path = socket_path_of(folder, process);
  sockaddr_un address;
  if (!make_address(path, address)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int r;
  do {
    r = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    const int error = errno;
    ::close(fd);
    if (error == ECONNREFUSED && !process_alive(process)) ::unlink(path.c_str());
    return -1;
  }
  // The folder is ours alone, but a listener of another user is never
  // trusted with a command either.
  if (!peer_is_same_user(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool transact(pid_t process, const Request& request, Reply& reply, int timeout_ms) {
  const std::string folder = runtime_folder();
  if (folder.empty()) return false;
  const int fd = connect_to(folder, process);
  if (fd < 0) return false;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string header(kReplyHeaderSize, '\0');
  uint32_t size = 0;
  bool ok = write_all(fd, encode_request(request)) && read_exact(fd, header.data(), header.size(), deadline) &&
            decode_reply_header(header, reply, size) && reply.operation == request.operation;
  if (ok) {
    reply.payload.assign(size, '\0');
    ok = read_exact(fd, reply.payload.data(), size, deadline);
  }
  ::close(fd);
  return ok;
}

bool is_top_level(Window window) { return !get_parent(window); }

std::vector<WindowInfo> describe_windows(ThreadId thread) {
  std::vector<WindowInfo> out;
  if (!thread) return out;
  for (Window w : thread_top_level_windows_front_first(thread)) {
    const std::u16string class_name = get_class_name(w);
    if (class_name == kHookClass) continue;
    // An owned window counts as having a parent, as the search for the
    // program's main window expects.
    out.push_back(WindowInfo{w.id, static_cast<bool>(get_owner(w)), class_name, get_window_text(w)});
  }
  return out;
}

ThreadId local_ui_thread() {
  std::lock_guard<std::mutex> lock(g_publisher_lock);
  return g_publisher ? g_publisher_thread : current_thread_id();
}

LResult hook_procedure(Window window, uint32_t message, WParam wparam, LParam lparam) {
  if (message == kHookForeground) return set_foreground_window(Window{static_cast<uint32_t>(wparam)}) ? 1 : 0;
  return default_window_procedure(window, message, wparam, lparam);
}

std::vector<pid_t> published_processes(const std::string& folder) {
  std::vector<pid_t> out;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return out;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const size_t dot = name.find(".sock");
    if (dot == 0 || dot == std::string::npos || dot + 5 != name.size() || dot > 9) continue;
    if (!std::all_of(name.begin(), name.begin() + static_cast<long>(dot), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name.substr(0, dot)));
    if (pid > 0 && pid != ::getpid()) out.push_back(pid);
  }
  ::closedir(dir);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::string socket_path_of(const std::string& folder, pid_t process) {
  return folder + "/" + std::to_string(process) + ".sock";
}

std::vector<DirectoryWindow> list_top_level_windows() {
  std::vector<DirectoryWindow> out;
  const pid_t self = ::getpid();
  for (WindowInfo& info : describe_windows(local_ui_thread())) out.push_back({self, std::move(info)});
  const std::string folder = runtime_folder();
  if (folder.empty()) return out;
  for (pid_t process : published_processes(folder)) {
    Request request;
    request.operation = Operation::list_windows;
    Reply reply;
    std::vector<WindowInfo> windows;
    if (!transact(process, request, reply, kListTimeoutMs) || reply.status != Status::ok ||
        !decode_window_list(reply.payload, windows))
      continue;
    for (WindowInfo& info : windows) out.push_back({process, std::move(info)});
  }
  return out;
}

bool send_copy_data(const DirectoryWindow& window, WParam wparam, const CopyData& data, LResult* result) {
  if (window.process == ::getpid()) {
    const Window target{window.info.window};
    if (!is_window(target)) return false;
    const LResult r = send_message(target, WM_COPYDATA, wparam, reinterpret_cast<LParam>(&data));
    if (result) *result = r;
    return true;
  }
  if (data.size > kMaxRequestPayload || (data.size && !data.bytes)) return false;
  Request request;
  request.operation = Operation::copy_data;
  request.window = window.info.window;
  request.wparam = wparam;
  request.data = data.data;
  request.payload.assign(static_cast<const char*>(data.bytes), data.size);
  Reply reply;
  if (!transact(window.process, request, reply, kDeliverTimeoutMs) || reply.status != Status::ok) return false;
  if (result) *result = static_cast<LResult>(reply.result);
  return true;
}

bool bring_to_foreground(const DirectoryWindow& window) {
  if (window.process == ::getpid()) return set_foreground_window(Window{window.info.window});
  Request request;
  request.operation = Operation::set_foreground;
  request.window = window.info.window;
  Reply reply;
  return transact(window.process, request, reply, kDeliverTimeoutMs) && reply.status == Status::ok &&
         reply.result != 0;
}

WindowPublisher::~WindowPublisher() { stop(); }

bool WindowPublisher::start() {
  if (running()) return true;
  {
    std::lock_guard<std::mutex> lock(g_publisher_lock);
    if (g_publisher) return false;
    g_publisher = this;
    g_publisher_thread = current_thread_id();
  }
  ui_thread_ = current_thread_id();
  const std::string folder = runtime_folder();
  const pid_t self = ::getpid();
  const std::string temporary = folder + "/." + std::to_string(self) + ".new";
  sockaddr_un address;
  bool ok = !folder.empty() && make_address(socket_path_of(folder, self), address) && make_address(temporary, address);
  if (ok) {
    listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    wake_fd_ = ::eventfd(0, EFD_CLOEXEC);
    ::unlink(temporary.c_str());
    // Bound and listening under a temporary name first, so that nobody ever
    // finds our socket refusing and takes it for a dead process's.
    ok = listen_fd_ >= 0 && wake_fd_ >= 0 &&
         ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
         ::chmod(temporary.c_str(), 0600) == 0 && ::listen(listen_fd_, 16) == 0 &&
         ::rename(temporary.c_str(), socket_path_of(folder, self).c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
  }
  if (ok) {
    if (!class_registered(kHookClass)) register_class(WindowClass{kHookClass, 0, &hook_procedure});
    CreateWindowParams params;
    params.class_name = kHookClass;
    hook_ = create_window(params);
    ok = static_cast<bool>(hook_);
  }
  if (!ok) {
    if (listen_fd_ >= 0) ::close(listen_fd_);
    if (wake_fd_ >= 0) ::close(wake_fd_);
    listen_fd_ = wake_fd_ = -1;
    std::lock_guard<std::mutex> lock(g_publisher_lock);
    g_publisher = nullptr;
    return false;
  }
  socket_path_ = socket_path_of(folder, self);
  stopping_ = false;
  finished_ = false;
  listener_ = std::thread([this] { serve(); });
  return true;
}

void WindowPublisher::stop() {
  if (!running()) return;
  ::unlink(socket_path_.c_str());
  stopping_ = true;
  const uint64_t one = 1;
  if (::write(wake_fd_, &one, sizeof one) < 0) {
  }
  // The listener may be waiting for this very thread to handle a message it
  // sent; keep handling sent messages until it is done.
  const bool on_ui_thread = current_thread_id() == ui_thread_;
  while (!finished_.load()) {
    if (on_ui_thread) {
      Message ignored;
      peek_message(ignored, {}, 0xFFFFFFFFu, 0xFFFFFFFFu, PeekMode::keep);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  listener_.join();
  if (on_ui_thread) destroy_window(hook_);
  hook_ = {};
  ::close(listen_fd_);
  ::close(wake_fd_);
  listen_fd_ = wake_fd_ = -1;
  socket_path_.clear();
  std::lock_guard<std::mutex> lock(g_publisher_lock);
  g_publisher = nullptr;
}

void WindowPublisher::serve() {
  while (!stopping_.load()) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (fds[1].revents & POLLIN)) break;
    if (!(fds[0].revents & POLLIN)) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    if (peer_is_same_user(fd)) answer(fd);
    ::close(fd);
  }
  finished_ = true;
}

void WindowPublisher::answer(int fd) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(kRequestTimeoutMs);
  std::string header(kRequestHeaderSize, '\0');
  Request request;
  uint32_t size = 0;
  if (!read_exact(fd, header.data(), header.size(), deadline, wake_fd_) ||
      !decode_request_header(header, request, size))
    return;
  request.payload.assign(size, '\0');
  if (!read_exact(fd, request.payload.data(), size, deadline, wake_fd_)) return;

  Reply reply;
  reply.operation = request.operation;
  const Window target{request.window};
  // Only the windows we list may be reached from outside.
  const bool listed = request.operation == Operation::list_windows ||
                      (is_window(target) && window_thread_id(target) == ui_thread_ && is_top_level(target) &&
                       target != hook_);
  if (!listed) {
    reply.status = Status::no_window;
  } else if (request.operation == Operation::list_windows) {
    reply.payload = encode_window_list(describe_windows(ui_thread_));
  } else if (request.operation == Operation::copy_data) {
    const CopyData data{static_cast<uintptr_t>(request.data), size, request.payload.data()};
    reply.result = send_message(target, WM_COPYDATA, static_cast<WParam>(request.wparam),
                                reinterpret_cast<LParam>(&data));
  } else {
    reply.result = send_message(hook_, kHookForeground, target.id, 0);
  }
  write_all(fd, encode_reply(reply));
}

}  // namespace platform::ipc
