#include "platform/registry/store_watch.h"

#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

namespace platform::registry::watch {
namespace {

std::atomic<uint64_t> g_changes{0};
// The count is to be trusted only while the file is watched.
std::atomic<bool> g_watching{false};
// A child made by fork has no watching thread and shares its parent's
// inotify queue; it looks at the store every time instead.
std::atomic<bool> g_forked{false};

struct State {
  std::mutex lock;
  int inotify = -1;  // one for the process, made on first use
  bool thread_started = false;
  int folder_watch = -1;  // the watch on the store's folder; -1: none
  std::string path;       // the file watched
  std::string name;       // its name within the folder
};

// Never destroyed: the watching thread may still read it at exit.
State& state() {
  static auto* s = new State;
  return *s;
}

constexpr uint32_t kFileEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                 IN_MOVED_TO;
constexpr uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

bool is_symbolic_link(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Ends the watch; the count is not trusted until `follow` makes a new one.
void drop_watch(State& s) {
  g_watching.store(false);
  if (s.folder_watch >= 0) ::inotify_rm_watch(s.inotify, s.folder_watch);
  s.folder_watch = -1;
}

void handle(const struct inotify_event& event) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  const bool ours = event.wd == s.folder_watch && s.folder_watch >= 0;
  if (event.mask & IN_Q_OVERFLOW) {
    g_changes.fetch_add(1);
  } else if (ours && (event.mask & kFolderGone)) {
    // The folder went away or moved: the file at the path is no longer
    // the one watched.
    g_changes.fetch_add(1);
    if (event.mask & IN_IGNORED) s.folder_watch = -1;
    drop_watch(s);
  } else if (ours && event.len > 0 && s.name == event.name) {
    g_changes.fetch_add(1);
    // Changes made through a link to a file elsewhere would go unseen.
    if (is_symbolic_link(s.path)) drop_watch(s);
  }
}

void wait_for_events(int inotify) {
  alignas(struct inotify_event) char buf[16384];
  for (;;) {
    const ssize_t n = ::read(inotify, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(buf + at);
      handle(*event);
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
    }
  }
  // Nothing tells of changes any more; the next follow starts afresh.
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  drop_watch(s);
  ::close(s.inotify);
  s.inotify = -1;
  s.thread_started = false;
}

bool start_thread(State& s) {
  if (s.thread_started) return true;
  if (s.inotify < 0) s.inotify = ::inotify_init1(IN_CLOEXEC);
  if (s.inotify < 0) return false;
  static const int registered = ::pthread_atfork(nullptr, nullptr, [] {
    g_forked.store(true);
    g_watching.store(false);
  });
  (void)registered;
  std::thread(wait_for_events, s.inotify).detach();
  s.thread_started = true;
  return true;
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void follow(const std::string& path) {
  if (g_forked.load()) return;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  if (g_watching.load() && s.path == path) return;
  drop_watch(s);
  s.path = path;
  if (path.empty()) {
    // Only this process changes a store in memory, and it says so.
    g_watching.store(true);
    return;
  }
  if (is_symbolic_link(path) || !start_thread(s)) return;
  s.name = path.substr(path.rfind('/') + 1);
  s.folder_watch = ::inotify_add_watch(s.inotify, folder_of(path).c_str(), kFileEvents | kFolderGone | IN_ONLYDIR);
  if (s.folder_watch >= 0) g_watching.store(true);
}

void note_change() { g_changes.fetch_add(1); }

uint64_t changes() {
  if (g_watching.load()) return g_changes.load();
  return g_changes.fetch_add(1) + 1;
}

}  // namespace platform::registry::watch
