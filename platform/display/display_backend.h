#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/gfx/bitmap.h"

namespace platform {

// Where a device screen goes beyond the program: a desktop window, or
// nowhere (headless). The compositor, the chrome and the input handling are
// the same for every backend; only this differs. Every call may come from
// the display's user-interface thread while the backend runs threads of its
// own, so each is safe to call from any thread and never waits for the
// user-interface thread.
class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  // Shows a composed screen; the backend copies what it needs.
  virtual void present(const Bitmap& screen) = 0;
  // One of the system cursor numbers (IDC_ARROW, ...), 0 for none.
  virtual void set_cursor(uint32_t cursor_id) = 0;
  // The desktop's clipboard, so that text moves between the program and
  // the other programs of the desktop.
  virtual void set_clipboard_text(const std::u16string& text) = 0;
  virtual std::optional<std::u16string> clipboard_text() = 0;
  // The shell's "go back": the program's screen steps out of the way.
  virtual void step_back() = 0;
  // How many presented screens reached the desktop so far, for measuring.
  virtual uint64_t frames_shown() const = 0;
};

// The backend of the running display; nullptr for the headless display and
// without one.
DisplayBackend* display_backend();

}  // namespace platform
