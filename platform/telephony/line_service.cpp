/*
 * Implements the line API on top of whichever backend is current. The registry turns handles into
 * applications, and each application owns a backend session, its open lines and a queue of
 * notifications. A state change enters through call_state, is queued once per matching line and
 * wakes the hidden window, whose procedure empties the queue into the callback. The registry's
 * lock and an application's lock are never held together, and neither is held during a session
 * call or a callback. An application must be initialised on a thread that processes messages, or
 * its callbacks do not run.
 */
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "platform/telephony/api_version.h"
#include "platform/telephony/telephony.h"
#include "platform/telephony/telephony_backend.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"

namespace platform::telephony {
namespace {

// Each application has a hidden window on the thread that initialised it;
// a backend thread queues a notification and wakes that window, whose
// procedure hands it to the callback. So callbacks run on that thread only,
// between its messages.
constexpr char16_t kWindowClass[] = u"SonalinLineApplication";
// With the Win32 value 0x0400 for WM_USER this is 0x4200, inside the range 0x0400 to 0x7FFF that a
// window class may use for itself.
constexpr uint32_t kDeliverMessage = WM_USER + 0x3E00;

struct OpenLine {
  Line line = 0;
  uint32_t device = 0;
  uintptr_t instance = 0;
};

class Application final : public backend::Events {
 public:
  Application(LineApp handle, LineCallback callback) : handle_(handle), callback_(callback) {}

  bool start(Window window) {
    // Set before the session opens, because the session receives this object and call_state posts
    // to window_.
    window_ = window;
    session_ = backend::current()->open_lines(*this);
    if (session_) names_ = session_->line_names();
    return static_cast<bool>(session_);
  }

  // Leaves the application silent: after this, no notification is queued
  // and those queued are dropped with the window.
  void stop() {
    // The session goes first because call_state still needs the window while the backend can
    // notify. With the simulated phone, its destructor waits for a notification in progress.
    session_.reset();
    destroy_window(window_);
  }

  // Two lines open on the same device give two queue entries, each with its own line and instance,
  // but a single wake; that suffices because the window procedure drains the queue. The post
  // happens after lock_ is released.
  void call_state(uint32_t device, uint32_t call, uint32_t state) override {
    bool queued = false;
    {
      std::lock_guard<std::mutex> guard(lock_);
      for (const OpenLine& open : lines_) {
        if (open.device != device) continue;
        queue_.push_back(LineCallState{open.line, Call{handle_, call}, state, open.instance});
        queued = true;
      }
    }
    if (queued) post_message(window_, kDeliverMessage, 0, 0);
  }

  // Hands out a copy and releases lock_ before the callback runs, so the callback may itself call
  // line_close, which needs that lock.
  bool next(LineCallState& message) {
    std::lock_guard<std::mutex> guard(lock_);
    if (queue_.empty()) return false;
    message = queue_.front();
    queue_.pop_front();
    return true;
  }

  int32_t open(uint32_t device, Line line, uintptr_t instance) {
    if (device >= names_.size()) return kErrBadDevice;
    // Asked before the line is added, since afterwards the answer would always be yes. The backend
    // is told to watch a device once, for its first line.
    const bool first = !watching(device);
    {
      std::lock_guard<std::mutex> guard(lock_);
      // Added before watch, so a notification that arrives as soon as watching begins already
      // finds the line.
      lines_.push_back(OpenLine{line, device, instance});
    }
    // lock_ must be free here. The simulated phone notifies with its own lock held and then takes
    // lock_; calling watch under lock_ would take the two in the opposite order and could
    // deadlock.
    if (first && !session_->watch(device)) {
      std::lock_guard<std::mutex> guard(lock_);
      lines_.pop_back();
      return kErrOperationFailed;
    }
    return kOk;
  }

  bool close(Line line) {
    uint32_t device = 0;
    {
      std::lock_guard<std::mutex> guard(lock_);
      auto it = std::find_if(lines_.begin(), lines_.end(), [&](const OpenLine& l) { return l.line == line; });
      if (it == lines_.end()) return false;
      device = it->device;
      lines_.erase(it);
      // Notifications already queued for this line are not delivered.
      std::erase_if(queue_, [&](const LineCallState& m) { return m.line == line; });
    }
    // The backend stops watching only when the last line on the device is gone. As with watch, the
    // call is made without lock_.
    if (!watching(device)) session_->unwatch(device);
    return true;
  }

  bool device_of(Line line, uint32_t& device) {
    std::lock_guard<std::mutex> guard(lock_);
    for (const OpenLine& open : lines_) {
      if (open.line != line) continue;
      device = open.device;
      return true;
    }
    return false;
  }

  LineApp handle() const { return handle_; }
  LineCallback callback() const { return callback_; }
  const std::vector<std::u16string>& names() const { return names_; }
  // For use between a successful start and stop; outside that span session_ is null.
  backend::LineSession& session() { return *session_; }

 private:
  bool watching(uint32_t device) {
    std::lock_guard<std::mutex> guard(lock_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const OpenLine& l) { return l.device == device; });
  }

  const LineApp handle_;
  const LineCallback callback_;
  Window window_;
  std::unique_ptr<backend::LineSession> session_;
  // Filled in start, before the application enters the registry, and not changed after, so it is
  // read without lock_.
  std::vector<std::u16string> names_;
  std::mutex lock_;  // guards lines_ and queue_
  std::vector<OpenLine> lines_;
  std::deque<LineCallState> queue_;
};

struct Registry {
  std::mutex lock;
  std::map<LineApp, std::shared_ptr<Application>> apps;
  std::map<Line, LineApp> lines;
  uint32_t next_handle = 1;
};

Registry& registry() {
  static auto* r = new Registry;
  return *r;
}

// The shared pointer keeps the application alive for the caller even if line_shutdown removes it
// from the registry meanwhile.
std::shared_ptr<Application> find_app(LineApp app) {
  std::lock_guard<std::mutex> guard(registry().lock);
  auto it = registry().apps.find(app);
  return it == registry().apps.end() ? nullptr : it->second;
}

std::shared_ptr<Application> find_line(Line line) {
  std::lock_guard<std::mutex> guard(registry().lock);
  auto it = registry().lines.find(line);
  if (it == registry().lines.end()) return nullptr;
  auto app = registry().apps.find(it->second);
  return app == registry().apps.end() ? nullptr : app->second;
}

LResult window_procedure(Window window, uint32_t message, WParam wparam, LParam lparam) {
  if (message != kDeliverMessage) return default_window_procedure(window, message, wparam, lparam);
  // The window stores the handle rather than a pointer, so a message handled after shutdown finds
  // no application instead of a dangling one.
  const auto handle = static_cast<LineApp>(get_window_user_data(window));
  // One at a time: a callback may close the line or end the application.
  for (;;) {
    // Looked up anew for each notification: if the last callback shut the application down, the
    // loop ends here. An empty queue is normal as well, as one wake may already have delivered
    // what a later one was posted for.
    std::shared_ptr<Application> app = find_app(handle);
    LineCallState state;
    if (!app || !app->next(state)) break;
    app->callback()(state);
  }
  return 0;
}

}  // namespace

// The hidden window belongs to the calling thread, which is therefore the one that runs the
// callbacks. The outputs are written only on success.
int32_t line_initialize(LineCallback callback, const std::u16string& app_name, LineApp& app,
                        uint32_t& device_count) {
  if (!callback) return kErrBadArgument;
  if (!class_registered(kWindowClass)) register_class(WindowClass{kWindowClass, 0, &window_procedure});
  CreateWindowParams params;
  params.class_name = kWindowClass;
  params.title = app_name;
  const Window window = create_window(params);
  if (!window) return kErrOperationFailed;

  LineApp handle;
  {
    std::lock_guard<std::mutex> guard(registry().lock);
    handle = registry().next_handle++;
  }
  auto application = std::make_shared<Application>(handle, callback);
  set_window_user_data(window, static_cast<LParam>(handle));
  if (!application->start(window)) {
    // Also destroys the window created above. The handle is not in the registry yet, so nothing
    // has to be removed there.
    application->stop();
    return kErrOperationFailed;
  }
  {
    std::lock_guard<std::mutex> guard(registry().lock);
    registry().apps[handle] = application;
  }
  app = handle;
  device_count = static_cast<uint32_t>(application->names().size());
  return kOk;
}

int32_t line_negotiate_api_version(LineApp app, uint32_t device, uint32_t low, uint32_t high,
                                   uint32_t& version) {
  std::shared_ptr<Application> application = find_app(app);
  if (!application) return kErrBadHandle;
  if (device >= application->names().size()) return kErrBadDevice;
  return negotiate_api_version(low, high, version);
}

int32_t line_get_dev_caps(LineApp app, uint32_t device, uint32_t version, LineDevCaps& caps) {
  std::shared_ptr<Application> application = find_app(app);
  if (!application) return kErrBadHandle;
  // Device numbers run from 0 to the name count less one, so with a single line only 0 passes.
  // caps is left alone on every error.
  if (device >= application->names().size()) return kErrBadDevice;
  if (!api_version_known(version)) return kErrIncompatibleVersion;
  caps.line_name = application->names()[device];
  return kOk;
}

int32_t line_open(LineApp app, uint32_t device, Line& line, uint32_t version, uint32_t privileges,
                  uint32_t media_modes, uintptr_t instance) {
  (void)media_modes;  // a watcher takes every call, whatever it carries
  std::shared_ptr<Application> application = find_app(app);
  if (!application) return kErrBadHandle;
  if (!api_version_known(version)) return kErrIncompatibleVersion;
  // An exact comparison: monitoring combined with any other privilege is refused too.
  if (privileges != LINECALLPRIVILEGE_MONITOR) return kErrBadArgument;
  Line handle;
  {
    std::lock_guard<std::mutex> guard(registry().lock);
    // Drawn before the open because the application stores it with the line and puts it into each
    // notification, together with the caller's instance value.
    handle = registry().next_handle++;
  }
  const int32_t result = application->open(device, handle, instance);
  if (result != kOk) return result;
  std::lock_guard<std::mutex> guard(registry().lock);
  // Entered only after the open succeeded, so a refused line never resolves to an application.
  registry().lines[handle] = app;
  line = handle;
  return kOk;
}

int32_t line_get_new_calls(Line line, uint32_t select, std::vector<Call>& calls) {
  std::shared_ptr<Application> application = find_line(line);
  uint32_t device = 0;
  if (!application || !application->device_of(line, device)) return kErrBadHandle;
  if (select != LINECALLSELECT_LINE) return kErrBadArgument;
  calls.clear();
  // A call handle pairs the application with the backend's id, so later queries reach the right
  // session without an open line.
  for (uint32_t id : application->session().calls(device)) calls.push_back(Call{application->handle(), id});
  return kOk;
}

int32_t line_get_call_status(Call call, LineCallStatus& status) {
  std::shared_ptr<Application> application = find_app(call.app);
  backend::CallRecord record;
  if (!application || !application->session().call(call.id, record)) return kErrBadHandle;
  // This is the state at the time of asking, which can be ahead of the notification being handled:
  // a call queued as offering may already read as connected.
  status.state = record.state;
  return kOk;
}

int32_t line_get_call_info(Call call, LineCallInfo& info) {
  std::shared_ptr<Application> application = find_app(call.app);
  backend::CallRecord record;
  // An ended call can still be queried for as long as the backend keeps its record; after that the
  // handle is bad.
  if (!application || !application->session().call(call.id, record)) return kErrBadHandle;
  info.media_mode = record.media_mode;
  info.origin = record.origin;
  info.caller_name = record.caller_name;
  info.caller_number = record.caller_number;
  info.called_name = record.called_name;
  info.called_number = record.called_number;
  return kOk;
}

int32_t line_close(Line line) {
  std::shared_ptr<Application> application = find_line(line);
  // The application drops the line and its queued notifications first, then the registry forgets
  // the handle. Closing the same line again answers kErrBadHandle.
  if (!application || !application->close(line)) return kErrBadHandle;
  std::lock_guard<std::mutex> guard(registry().lock);
  registry().lines.erase(line);
  return kOk;
}

int32_t line_shutdown(LineApp app) {
  std::shared_ptr<Application> application;
  {
    std::lock_guard<std::mutex> guard(registry().lock);
    auto it = registry().apps.find(app);
    if (it == registry().apps.end()) return kErrBadHandle;
    application = it->second;
    // Removing the application and its lines in one locked step makes new lookups fail before stop
    // begins. The local pointer keeps the object alive until stop has finished, outside the
    // registry's lock.
    registry().apps.erase(it);
    std::erase_if(registry().lines, [&](const auto& entry) { return entry.second == app; });
  }
  application->stop();
  return kOk;
}

}  // namespace platform::telephony
