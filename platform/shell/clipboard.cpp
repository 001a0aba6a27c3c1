/*
 * Keeps one text for the whole process, as raw bytes behind a mutex, and exchanges it with the
 * desktop's clipboard. Emptying or setting it marks the session as changed; closing then sends the
 * result to the desktop. A read within a changed session gives the process's own data, while other
 * reads ask the desktop first and fall back to the stored bytes.
 */
#include "platform/shell/clipboard.h"

#include <cstring>
#include <mutex>
#include <string>

#include "platform/display/display_backend.h"

namespace platform {
namespace {

struct Clipboard {
  std::mutex lock;
  bool open = false;
  Window owner;
  bool changed = false;  // since it was opened
  std::optional<std::vector<uint8_t>> text;
};

Clipboard& clipboard() {
  static Clipboard* c = new Clipboard;
  return *c;
}

// The characters before the terminating zero (or all of them without one).
std::u16string text_of(const std::vector<uint8_t>& bytes) {
  // An odd last byte is dropped: 5 bytes give 2 characters.
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return text.substr(0, text.find(u'\0'));
}

std::vector<uint8_t> bytes_of(const std::u16string& text) {
  // The extra character is the terminating zero, so "ab" takes 6 bytes.
  std::vector<uint8_t> bytes((text.size() + 1) * 2, 0);
  std::memcpy(bytes.data(), text.data(), text.size() * 2);
  return bytes;
}

}  // namespace

bool open_clipboard(Window owner) {
  Clipboard& c = clipboard();
  std::lock_guard<std::mutex> lock(c.lock);
  // The owner may open it again without closing it first.
  if (c.open && c.owner != owner) return false;
  c.open = true;
  c.owner = owner;
  c.changed = false;
  return true;
}

bool close_clipboard() {
  std::optional<std::u16string> to_desktop;
  {
    Clipboard& c = clipboard();
    std::lock_guard<std::mutex> lock(c.lock);
    if (!c.open) return false;
    c.open = false;
    // An emptied clipboard sends an empty text; without a change to_desktop stays unset and the
    // desktop keeps what it has.
    if (c.changed) to_desktop = c.text ? text_of(*c.text) : std::u16string();
  }
  // The lock is already released here, so the backend is not called with it held.
  if (DisplayBackend* backend = display_backend(); backend && to_desktop) backend->set_clipboard_text(*to_desktop);
  return true;
}

bool empty_clipboard() {
  Clipboard& c = clipboard();
  std::lock_guard<std::mutex> lock(c.lock);
  if (!c.open) return false;
  c.text.reset();
  c.changed = true;
  return true;
}

bool set_clipboard_data(uint32_t format, std::vector<uint8_t> data) {
  Clipboard& c = clipboard();
  std::lock_guard<std::mutex> lock(c.lock);
  if (!c.open || format != CF_UNICODETEXT) return false;
  c.text = std::move(data);
  c.changed = true;
  return true;
}

std::optional<std::vector<uint8_t>> get_clipboard_data(uint32_t format) {
  {
    Clipboard& c = clipboard();
    std::lock_guard<std::mutex> lock(c.lock);
    if (!c.open || format != CF_UNICODETEXT) return std::nullopt;
    // After empty_clipboard this answers nothing, rather than the desktop's older text.
    if (c.changed) return c.text;
  }
  // What the desktop holds is the latest copy of anyone's.
  if (DisplayBackend* backend = display_backend())
    if (std::optional<std::u16string> desktop = backend->clipboard_text()) return bytes_of(*desktop);
  Clipboard& c = clipboard();
  std::lock_guard<std::mutex> lock(c.lock);
  return c.text;
}

bool is_clipboard_format_available(uint32_t format) {
  if (format != CF_UNICODETEXT) return false;
  if (DisplayBackend* backend = display_backend())
    if (backend->clipboard_text()) return true;
  Clipboard& c = clipboard();
  std::lock_guard<std::mutex> lock(c.lock);
  return c.text.has_value();
}

}  // namespace platform
