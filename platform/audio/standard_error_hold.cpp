/*
 * Diverts standard error into an in-memory file and later replays it, less the ALSA lines when
 * asked. The constructor takes a process-wide lock and swaps the descriptor; release() swaps it
 * back, filters the text line by line and lets the next hold in. A `saved_` of -1 means nothing is
 * diverted, which turns a repeated release() into a no-op.
 */
#include "platform/audio/standard_error_hold.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace platform::audio_backend {
namespace {

std::mutex& hold_lock() {
  static auto* lock = new std::mutex;
  return *lock;
}

bool is_library_line(std::string_view line) { return line.starts_with("ALSA lib "); }

std::string read_all(int fd) {
  std::string text;
  // The descriptor shares its offset with the diverted standard error, so it stands at the end of
  // what was written.
  if (::lseek(fd, 0, SEEK_SET) != 0) return text;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  return text;
}

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

StandardErrorHold::StandardErrorHold() : turn_(hold_lock()) {
  // Text buffered before the hold belongs to the real standard error.
  std::fflush(stderr);
  held_ = ::memfd_create("sonalin-standard-error", MFD_CLOEXEC);
  if (held_ < 0) return;
  saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ < 0 || ::dup2(held_, STDERR_FILENO) < 0) {
    // Nothing is held; everything goes straight out as before.
    if (saved_ >= 0) ::close(saved_);
    ::close(held_);
    saved_ = held_ = -1;
  }
}

StandardErrorHold::~StandardErrorHold() { release(false); }

void StandardErrorHold::release(bool said_by_us) {
  if (saved_ < 0) return;
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
  saved_ = -1;
  const std::string text = read_all(held_);
  ::close(held_);
  held_ = -1;
  std::string kept;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    // A last line without a newline runs to the end of the text: "a\nb" gives "a\n" and "b".
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    const std::string_view line(text.data() + start, next - start);
    if (!(said_by_us && is_library_line(line))) kept.append(line);
    start = next;
  }
  write_all(STDERR_FILENO, kept);
  // Comes last, so the next hold cannot catch the lines just written.
  turn_.unlock();
}

}  // namespace platform::audio_backend
