#include "base/log.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/file_info.h"
#include "base/paths.h"
#include "base/registry_path.h"
#include "base/text.h"
#include "platform/registry/registry_store.h"
#include "platform/shell/user_folders.h"

namespace os {

TextOStreamFile::TextOStreamFile(const std::u16string& name) {
  file_.emplace(name, File::write_new);
  const uint8_t mark[2] = {0xFF, 0xFE};
  file_->write(mark, 2);
}

void TextOStreamFile::write(const char16_t* first, const char16_t* last) {
  if (!file_ || first >= last) return;
  const std::string bytes = utf16le_bytes(std::u16string_view(first, static_cast<size_t>(last - first)));
  file_->write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void TextOStreamFile::flush() {
  if (file_) file_->flush();
}

Log::Log(const std::u16string& name) : TextOStreamFile(name) {}

void Log::write(const char16_t* first, const char16_t* last) {
  liba::ScopedLock lock(lock_);
  TextOStreamFile::write(first, last);
}

void Log::flush() {
  liba::ScopedLock lock(lock_);
  TextOStreamFile::flush();
}

void Log::close() {
  liba::ScopedLock lock(lock_);
  file_.reset();
}

namespace {

// The sink and its kind change together, so a reader never pairs one with the
// other's kind.
struct Sink {
  liba::TextOStream<char16_t>* stream;
  Log* file_log;
};

std::atomic<const Sink*> g_sink{nullptr};
std::mutex g_replace_lock;

// A replaced sink may still be in use by a thread that fetched it just
// before; it is closed but kept, so that such a write is dropped rather than
// made into freed memory. One small object per switch of the setting.
struct Retired {
  std::vector<std::unique_ptr<Log>> logs;
  std::vector<std::unique_ptr<Sink>> sinks;
};

Retired& retired() {
  static auto* r = new Retired;
  return *r;
}

liba::TextOStreamEmpty<char16_t>& empty_sink() {
  static auto* sink = new liba::TextOStreamEmpty<char16_t>;
  return *sink;
}

// The program's folder may not be writable once installed, so the log
// goes to the user's state folder, named after the program.
std::u16string log_file_name() {
  const std::u16string folder = platform::state_folder();
  if (folder.empty() || !create_folders(folder)) return std::u16string();
  return folder + u"/" + expand_path(u"%app_name%") + u".txt";
}

bool matches(const Sink* sink, bool on) { return sink && (sink->file_log != nullptr) == on; }

// The sink for the switch's state, replacing the current one when the state
// changed.
liba::TextOStream<char16_t>& sink_for(bool on) {
  const Sink* sink = g_sink.load(std::memory_order_acquire);
  if (matches(sink, on)) return *sink->stream;

  std::lock_guard<std::mutex> lock(g_replace_lock);
  sink = g_sink.load(std::memory_order_acquire);
  if (matches(sink, on)) return *sink->stream;

  if (sink && sink->file_log) sink->file_log->close();
  auto fresh = std::make_unique<Sink>(Sink{&empty_sink(), nullptr});
  if (on) {
    auto log = std::make_unique<Log>(log_file_name());
    fresh->stream = fresh->file_log = log.get();
    retired().logs.push_back(std::move(log));
  }
  g_sink.store(fresh.get(), std::memory_order_release);
  retired().sinks.push_back(std::move(fresh));
  return *g_sink.load(std::memory_order_acquire)->stream;
}

// The switch as last read, with the store's change count at that read:
// (count << 2) | 2 once read | 1 when on. The store is read again only once
// it may have changed, so a trace statement with the log off costs a few
// memory reads rather than a look at the store under its lock.
std::atomic<uint64_t> g_switch{0};

bool log_switch_on() {
  const uint64_t count = platform::registry::change_count();
  const uint64_t seen = g_switch.load(std::memory_order_acquire);
  if ((seen & 2) && (seen >> 2) == (count & (~uint64_t{0} >> 2))) return (seen & 1) != 0;
  uint32_t value = 0;
  registry_read_dword(u"HKEY_CURRENT_USER\\Software\\Tarn", u"Log", value);
  g_switch.store(count << 2 | 2 | (value != 0 ? 1 : 0), std::memory_order_release);
  return value != 0;
}

}  // namespace

liba::TextOStream<char16_t>& get_log() {
  const bool on = log_switch_on();
  liba::TextOStream<char16_t>& sink = sink_for(on);
  // What the registry store had to tell waits until there is a log to read.
  if (on)
    for (const auto& line : platform::registry::take_store_notices()) sink << line;
  return sink;
}

}  // namespace os
