#include "platform/registry/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <ostream>
#include <mutex>

#include "platform/registry/registry_format.h"
#include "platform/text/utf.h"

namespace platform::registry {
namespace {

std::mutex g_lock;  // guards everything below within this process
std::string g_path_override;

struct Cached {
  bool loaded = false;
  struct timespec mtime {};
  off_t size = 0;
  ino_t inode = 0;
  Store store;
};
Cached g_cache;

std::string default_path() {
  if (const char* p = std::getenv("SONALIN_REGISTRY"); p && *p) return p;
  std::string config;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') {
    config = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    config = std::string(h) + "/.config";
  } else {
    config = "/tmp";
  }
  return config + "/sonalin/registry";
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

bool read_file(const std::string& path, std::string& out) {
  out.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

// The store as it is on disk now; re-parsed only when the file changed.
const Store& current_store() {
  const std::string path = current_path();
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (g_cache.loaded && exists && st.st_ino == g_cache.inode && st.st_size == g_cache.size &&
      st.st_mtim.tv_sec == g_cache.mtime.tv_sec && st.st_mtim.tv_nsec == g_cache.mtime.tv_nsec)
    return g_cache.store;
  if (g_cache.loaded && !exists && g_cache.inode == 0) return g_cache.store;
  std::string text;
  g_cache.store = Store();
  if (exists && read_file(path, text)) parse_store(text, g_cache.store);
  g_cache.loaded = true;
  g_cache.inode = exists ? st.st_ino : 0;
  g_cache.size = exists ? st.st_size : 0;
  g_cache.mtime = exists ? st.st_mtim : timespec{};
  return g_cache.store;
}

bool write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool replace_file(const std::string& path, const std::string& text) {
  static std::atomic<unsigned> counter{0};
  const std::string temp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = write_all(fd, text) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  const auto slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

// Applies a change to the newest store on disk under the cross-process lock.
// The change answers whether anything changed; an unchanged store is not
// rewritten.
template <typename Change>
bool modify(Change&& change) {
  const std::string path = current_path();
  if (!make_folders(path)) return false;
  const std::string lock_path = path + ".lock";
  const int lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd < 0) return false;
  int r;
  do {
    r = ::flock(lock_fd, LOCK_EX);
  } while (r != 0 && errno == EINTR);
  bool ok = false;
  if (r == 0) {
    g_cache.loaded = false;
    Store store = current_store();
    if (!change(store)) {
      ok = true;
    } else if (replace_file(path, format_store(store))) {
      ok = true;
      g_cache.loaded = false;
    }
    ::flock(lock_fd, LOCK_UN);
  }
  ::close(lock_fd);
  return ok;
}

// The store is only rewritten when the key is really missing.
bool ensure_key(const KeyPath& key) {
  return current_store().has_key(key) || modify([&](Store& s) { return s.add_key(key); });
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
  if (current_store().value(key, name) == value) return true;
  return modify([&](Store& s) {
    s.add_key(key);
    s.set_value(key, name, value);
    return true;
  });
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

ParseResult parse_store_for_test(std::string_view text) {
  Store store;
  return parse_store(text, store);
}

}  // namespace platform::registry
