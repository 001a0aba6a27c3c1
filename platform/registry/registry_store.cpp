#include "platform/registry/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <ostream>

#include "platform/files/replace_file.h"
#include "platform/registry/registry_format.h"
#include "platform/registry/store_watch.h"
#include "platform/text/utf.h"

namespace platform::registry {
namespace {

std::mutex g_lock;  // guards everything below within this process
std::string g_path_override;

// What identifies one version of the file: a rename gives a new inode, an
// edit in place a new size or time.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec mtime {};
  bool operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

FileStamp stamp_of(const struct stat& st) { return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

struct Cached {
  bool loaded = false;
  std::string path;                // empty: the store lives in memory
  std::optional<FileStamp> stamp;  // none: there was no file
  Store store;
  bool unreadable = false;  // the file is there but could not be read
};
Cached g_cache;

// Notices for the log, the latest kept until the log takes them.
constexpr size_t kNoticesKept = 16;
std::deque<std::u16string> g_notices;
std::atomic<bool> g_notices_waiting{false};
std::string g_told_unreadable;  // the store last said to be unreadable
std::pair<std::string, size_t> g_told_carried;

void notice(const std::string& line) {
  if (g_notices.size() == kNoticesKept) g_notices.pop_front();
  g_notices.push_back(from_utf8(line + "\n"));
  g_notices_waiting.store(true, std::memory_order_release);
}

// Also on standard error: with the store unusable, the log switch that
// lives in it may never be turned on.
void warn(const std::string& line) {
  notice(line);
  std::fprintf(stderr, "sonalin: %s\n", line.c_str());
}

// Only an absolute folder is the user's own; without one there is no place
// for the file, and a folder that others share is never used instead.
std::string default_path() {
  if (const char* p = std::getenv("SONALIN_REGISTRY"); p && *p) return p;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') return std::string(x) + "/sonalin/registry";
  if (const char* h = std::getenv("HOME"); h && *h == '/') return std::string(h) + "/.config/sonalin/registry";
  return {};
}

std::string current_path() { return g_path_override.empty() ? default_path() : g_path_override; }

bool make_folders(const std::string& file) {
  for (size_t i = 1; i < file.size(); ++i) {
    if (file[i] != '/') continue;
    const std::string dir = file.substr(0, i);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// The whole regular file behind the descriptor; why not, when it cannot be
// read.
std::string read_all(int fd, struct stat& st, std::string& text) {
  if (::fstat(fd, &st) != 0) return std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::strerror(errno);
    if (n == 0) return {};
    text.append(buf, static_cast<size_t>(n));
  }
}

// Reads and parses the file. No file is an empty store; a file that cannot
// be read answers why, and the store is then not to be trusted.
std::string read_store(const std::string& path, Store& store, std::optional<FileStamp>& stamp) {
  store = Store();
  stamp.reset();
  struct stat st {};
  std::string error;
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    error = std::strerror(errno);
  } else {
    error = read_all(fd, st, text);
    ::close(fd);
  }
  if (!error.empty()) {
    if (g_told_unreadable != path)
      warn("registry store " + path + " cannot be read (" + error + "); it is left as it is and changes are refused");
    g_told_unreadable = path;
    return error;
  }
  g_told_unreadable.clear();
  stamp = stamp_of(st);
  const ParseResult parsed = parse_store(text, store);
  if (parsed.carried_lines && g_told_carried != std::pair(path, parsed.carried_lines)) {
    notice("registry store " + path + ": lines not understood, kept as they are: " +
           std::to_string(parsed.carried_lines));
  }
  g_told_carried = {path, parsed.carried_lines};
  return {};
}

bool cache_is_current(const std::string& path) {
  if (!g_cache.loaded || g_cache.path != path) return false;
  if (path.empty()) return true;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT && !g_cache.stamp;
  return g_cache.stamp && *g_cache.stamp == stamp_of(st);
}

// The store as it is on disk now; re-read only when the file changed. A
// file that cannot be read reads as empty and is tried again next time.
Store& current_store() {
  const std::string path = current_path();
  // Watched before it is looked at, so that no change slips in between.
  watch::follow(path);
  if (cache_is_current(path)) return g_cache.store;
  g_cache = Cached();
  g_cache.path = path;
  if (path.empty()) {
    warn("no private folder for the registry store (HOME is not set): it is kept in memory for this run");
    g_cache.loaded = true;
  } else {
    g_cache.loaded = read_store(path, g_cache.store, g_cache.stamp).empty();
    g_cache.unreadable = !g_cache.loaded;
  }
  return g_cache.store;
}

// Applies a change to the newest store on disk under the cross-process lock.
// The change answers whether anything changed; an unchanged store is not
// rewritten, and a store that could not be read is never written.
template <typename Change>
bool modify(Change&& change) {
  const std::string path = current_path();
  if (path.empty()) {
    if (change(current_store())) watch::note_change();
    return true;
  }
  if (!make_folders(path)) return false;
  const std::string lock_path = path + ".lock";
  const int lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lock_fd < 0) return false;
  int r;
  do {
    r = ::flock(lock_fd, LOCK_EX);
  } while (r != 0 && errno == EINTR);
  bool ok = false;
  Store store;
  std::optional<FileStamp> stamp;
  if (r == 0 && read_store(path, store, stamp).empty()) {
    const bool changed = change(store);
    ok = !changed || replace_file(path, format_store(store), 0600);
    if (changed && ok) watch::note_change();
    struct stat st {};
    if (changed && ok) stamp = ::stat(path.c_str(), &st) == 0 ? std::optional(stamp_of(st)) : std::nullopt;
    // What was read or written under the lock is the newest store.
    g_cache = Cached();
    if (ok && (!changed || stamp)) g_cache = Cached{true, path, stamp, std::move(store)};
  }
  if (r == 0) ::flock(lock_fd, LOCK_UN);
  ::close(lock_fd);
  return ok;
}

// The store is only rewritten when the key is really missing, and not tried
// at all while the file cannot be read: trace statements come here.
bool ensure_key(const KeyPath& key) {
  if (!key.valid) return false;
  if (current_store().has_key(key)) return true;
  return !g_cache.unreadable && modify([&](Store& s) { return s.add_key(key); });
}

}  // namespace

std::string store_path() {
  std::lock_guard<std::mutex> lock(g_lock);
  return current_path();
}

void set_store_path(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_path_override = path;
  g_cache = Cached();
  watch::note_change();
}

bool create_key(Root root, std::u16string_view subkey) {
  std::lock_guard<std::mutex> lock(g_lock);
  const KeyPath key(root, subkey);
  return ensure_key(key);
}

bool key_exists(Root root, std::u16string_view subkey) {
  std::lock_guard<std::mutex> lock(g_lock);
  return current_store().has_key(KeyPath(root, subkey));
}

std::optional<Value> query_value(Root root, std::u16string_view subkey, std::u16string_view name) {
  std::lock_guard<std::mutex> lock(g_lock);
  return current_store().value(KeyPath(root, subkey), name);
}

std::optional<Value> open_and_query(Root root, std::u16string_view subkey, std::u16string_view name, bool& opened) {
  std::lock_guard<std::mutex> lock(g_lock);
  // Trace statements ask for the same key over and over; its folded path is
  // kept rather than rebuilt each time.
  static std::optional<std::pair<std::u16string, KeyPath>> last;
  if (!last || last->second.root != root || last->first != subkey) last.emplace(std::u16string(subkey), KeyPath(root, subkey));
  const KeyPath& key = last->second;
  opened = ensure_key(key);
  return opened ? current_store().value(key, name) : std::nullopt;
}

bool set_value(Root root, std::u16string_view subkey, std::u16string_view name, const Value& value) {
  std::lock_guard<std::mutex> lock(g_lock);
  const KeyPath key(root, subkey);
  if (!key.valid || !valid_value_name(name)) return false;
  if (current_store().value(key, name) == value) return true;
  return modify([&](Store& s) { return s.set_value(key, name, value); });
}

bool delete_value(Root root, std::u16string_view subkey, std::u16string_view name) {
  std::lock_guard<std::mutex> lock(g_lock);
  const KeyPath key(root, subkey);
  if (!current_store().value(key, name)) return false;
  bool deleted = false;
  return modify([&](Store& s) { return deleted = s.delete_value(key, name); }) && deleted;
}

bool delete_key(Root root, std::u16string_view subkey) {
  std::lock_guard<std::mutex> lock(g_lock);
  const KeyPath key(root, subkey);
  if (key.names.empty() || !current_store().has_key(key)) return false;
  bool deleted = false;
  return modify([&](Store& s) { return deleted = s.delete_key(key); }) && deleted;
}

std::vector<std::u16string> subkeys(Root root, std::u16string_view subkey) {
  std::lock_guard<std::mutex> lock(g_lock);
  return current_store().subkeys(KeyPath(root, subkey));
}

void PrintTo(const Value& value, std::ostream* out) {
  if (value.type == Type::dword)
    *out << "dword " << value.dword;
  else
    *out << "text \"" << to_utf8(value.text) << "\"";
}

uint64_t change_count() { return watch::changes(); }

std::vector<std::u16string> take_store_notices() {
  if (!g_notices_waiting.load(std::memory_order_acquire)) return {};
  std::lock_guard<std::mutex> lock(g_lock);
  std::vector<std::u16string> out(g_notices.begin(), g_notices.end());
  g_notices.clear();
  g_notices_waiting.store(false, std::memory_order_release);
  return out;
}

ParseResult parse_store_for_test(std::string_view text) {
  Store store;
  return parse_store(text, store);
}

}  // namespace platform::registry
