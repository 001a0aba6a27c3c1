#include "platform/ipc/window_directory.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <system_error>

#include "platform/ipc/peer_check.h"
#include "platform/ipc/process_socket.h"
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

// A listing is answered at once by the publisher's own threads, so a short
// wait for it is enough; a connection gets as long to be accepted and to
// bring its request. A message for a window waits for the receiving
// program's message loop, however busy, for as long as that program lives.
constexpr int kListTimeoutMs = 2000;
constexpr int kRequestTimeoutMs = 2000;
constexpr int kConnectTimeoutMs = 2000;
constexpr int kNoTimeout = -1;
// More connections at once than any start of the programs makes; beyond
// them a connection is closed unanswered and its sender asks again.
constexpr size_t kMaxConnections = 64;
constexpr char kSocketSuffix[] = ".sock";

std::mutex g_publisher_lock;
const WindowPublisher* g_publisher = nullptr;
ThreadId g_publisher_thread = 0;

using Clock = std::chrono::steady_clock;

// No deadline: the time point that stands for waiting without limit.
constexpr Clock::time_point kNever = Clock::time_point::max();

Clock::time_point deadline_in(int timeout_ms) {
  return timeout_ms < 0 ? kNever : Clock::now() + std::chrono::milliseconds(timeout_ms);
}

int remaining_ms(Clock::time_point deadline) {
  if (deadline == kNever) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Reads exactly n bytes before the deadline; gives up early when the peer
// closes or the wake descriptor becomes readable.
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

// How far a request to another process got.
enum class Reach { answered, gone, unanswered };

// A failure on the way counts against the process only once it has ended:
// a living one may still be the program that is looked for.
Reach failed_reach(pid_t process) { return process_alive(process) ? Reach::unanswered : Reach::gone; }

// A connection to a process's window socket, or -1 with the reason. A
// socket nobody listens on belongs to no running publisher: a publisher
// only shows its socket once it listens and withdraws it before it stops.
int connect_to(const std::string& folder, pid_t process, Reach& reach) {
  int error = 0;
  const int fd = connect_to_process(socket_path_of(folder, process), process, kConnectTimeoutMs, error);
  if (fd < 0) {
    const bool nobody_listens = error == ECONNREFUSED || error == ENOENT || error == ENAMETOOLONG;
    reach = nobody_listens ? Reach::gone : failed_reach(process);
    return -1;
  }
  // The folder is ours alone, but a listener of another user is never
  // trusted with a command either.
  if (!peer_is_same_user(fd)) {
    ::close(fd);
    reach = Reach::gone;
    return -1;
  }
  return fd;
}

// Sends the request and waits up to timeout_ms (kNoTimeout: as long as the
// connection stands) for the whole reply.
Reach transact(pid_t process, const Request& request, Reply& reply, int timeout_ms) {
  const std::string folder = runtime_folder();
  if (folder.empty()) return Reach::gone;
  Reach reach;
  const int fd = connect_to(folder, process, reach);
  if (fd < 0) return reach;
  const auto deadline = deadline_in(timeout_ms);
  std::string header(kReplyHeaderSize, '\0');
  uint32_t size = 0;
  bool ok = write_all(fd, encode_request(request)) && read_exact(fd, header.data(), header.size(), deadline) &&
            decode_reply_header(header, reply, size) && reply.operation == request.operation;
  if (ok) {
    reply.payload.assign(size, '\0');
    ok = read_exact(fd, reply.payload.data(), size, deadline);
  }
  ::close(fd);
  return ok ? Reach::answered : failed_reach(process);
}

// A delivery's answer: the window's process said whether it had the window.
Delivery delivery_of(Reach reach, const Reply& reply) {
  if (reach == Reach::unanswered) return Delivery::unanswered;
  if (reach == Reach::gone || reply.status != Status::ok) return Delivery::gone;
  return Delivery::done;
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
  std::vector<pid_t> out = processes_with_sockets(folder, kSocketSuffix);
  out.erase(std::remove(out.begin(), out.end(), ::getpid()), out.end());
  return out;
}

}  // namespace

std::string socket_path_of(const std::string& folder, pid_t process) {
  return process_socket_path(folder, process, kSocketSuffix);
}

std::vector<DirectoryWindow> list_top_level_windows(bool* complete) {
  std::vector<DirectoryWindow> out;
  if (complete) *complete = true;
  const pid_t self = ::getpid();
  for (WindowInfo& info : describe_windows(local_ui_thread())) out.push_back({self, std::move(info)});
  const std::string folder = runtime_folder();
  if (folder.empty()) return out;
  for (pid_t process : published_processes(folder)) {
    Request request;
    request.operation = Operation::list_windows;
    Reply reply;
    std::vector<WindowInfo> windows;
    const Reach reach = transact(process, request, reply, kListTimeoutMs);
    if (reach == Reach::answered && reply.status == Status::ok && decode_window_list(reply.payload, windows)) {
      for (WindowInfo& info : windows) out.push_back({process, std::move(info)});
    } else if (reach != Reach::gone && complete) {
      *complete = false;
    }
  }
  return out;
}

Delivery send_copy_data(const DirectoryWindow& window, WParam wparam, const CopyData& data, LResult* result) {
  if (window.process == ::getpid()) {
    const Window target{window.info.window};
    if (!is_window(target)) return Delivery::gone;
    const LResult r = send_message(target, WM_COPYDATA, wparam, reinterpret_cast<LParam>(&data));
    if (result) *result = r;
    return Delivery::done;
  }
  if (data.size > kMaxCopyDataSize || (data.size && !data.bytes)) return Delivery::gone;
  Request request;
  request.operation = Operation::copy_data;
  request.window = window.info.window;
  request.wparam = wparam;
  request.data = data.data;
  request.payload.assign(static_cast<const char*>(data.bytes), data.size);
  Reply reply;
  const Delivery delivery = delivery_of(transact(window.process, request, reply, kNoTimeout), reply);
  if (delivery == Delivery::done && result) *result = static_cast<LResult>(reply.result);
  return delivery;
}

Delivery bring_to_foreground(const DirectoryWindow& window) {
  if (window.process == ::getpid())
    return set_foreground_window(Window{window.info.window}) ? Delivery::done : Delivery::gone;
  Request request;
  request.operation = Operation::set_foreground;
  request.window = window.info.window;
  Reply reply;
  const Delivery delivery = delivery_of(transact(window.process, request, reply, kNoTimeout), reply);
  return delivery == Delivery::done && reply.result == 0 ? Delivery::gone : delivery;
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
  bool ok = !folder.empty();
  if (ok) {
    listen_fd_ = listen_at(socket_path_of(folder, self), 16);
    wake_fd_ = ::eventfd(0, EFD_CLOEXEC);
    ok = listen_fd_ >= 0 && wake_fd_ >= 0;
  }
  if (ok) {
    if (!class_registered(kHookClass)) register_class(WindowClass{kHookClass, 0, &hook_procedure});
    CreateWindowParams params;
    params.class_name = kHookClass;
    hook_ = create_window(params);
    ok = static_cast<bool>(hook_);
  }
  if (!ok) {
    if (listen_fd_ >= 0) {
      ::unlink(socket_path_of(folder, self).c_str());
      ::close(listen_fd_);
    }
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
    end_finished_connections();
    if (!peer_is_same_user(fd) || connections_.size() >= kMaxConnections) {
      ::close(fd);
      continue;
    }
    Connection& connection = connections_.emplace_back();
    try {
      connection.thread = std::thread([this, fd, &connection] {
        answer(fd);
        ::close(fd);
        connection.done = true;
      });
    } catch (const std::system_error&) {
      // Out of threads: this one connection goes unanswered, and its
      // sender asks again.
      connections_.pop_back();
      ::close(fd);
    }
  }
  // The wake descriptor ends every connection still reading its request;
  // those waiting for the user-interface thread are answered by stop().
  for (Connection& connection : connections_) connection.thread.join();
  connections_.clear();
  finished_ = true;
}

void WindowPublisher::end_finished_connections() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (!it->done.load()) {
      ++it;
      continue;
    }
    it->thread.join();
    it = connections_.erase(it);
  }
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
