#pragma once

#include <string>
#include <vector>

#include "platform/window/message_numbers.h"
#include "platform/window/types.h"

namespace os {

// Posted once per handed-over command line; handles the newest pending one.
inline constexpr uint32_t WM_COMMAND_LINE = platform::WM_USER + 34;

// What every form window does with command lines that later starts of the
// program hand over. The text arrives synchronously with WM_COPYDATA but is
// only queued there; it is acted on from the window's own message loop.
class CommandLineReceiver {
 public:
  explicit CommandLineReceiver(platform::Window window = {}) : window_(window) {}
  virtual ~CommandLineReceiver() = default;

  void set_window(platform::Window window) { window_ = window; }
  platform::Window window() const { return window_; }

  // Call first from the window procedure: true when the message was one of
  // the hand-over's, with `result` to answer.
  bool handle_message(uint32_t message, platform::WParam wparam, platform::LParam lparam, platform::LResult& result);

  // Brings the form (or the modal window open over it) to the front.
  virtual void on_command_line(const std::u16string& text);

  const std::vector<std::u16string>& pending() const { return pending_; }

 private:
  platform::Window window_;
  std::vector<std::u16string> pending_;
};

// Makes the form the foreground window, or, while it is disabled because a
// modal window is open over it, the first enabled window met by going from
// each window to the front-most visible window it owns.
void bring_form_forward(platform::Window form);

}  // namespace os
