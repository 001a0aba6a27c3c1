#pragma once

// What the single-instance helper programs share: they tell the test what
// happens through lines appended to a report file, and report each command
// line handed over to them.

#include <unistd.h>

#include <string>

#include "base/command_line_receiver.h"
#include "platform/text/utf.h"
#include "platform/window/message_queue.h"

namespace helpers {

// The report file's descriptor, opened by the program.
inline int report_fd = -1;

inline void report(const std::string& line) {
  const std::string text = line + "\n";
  if (::write(report_fd, text.data(), text.size()) < 0) ::_exit(3);
}

// Reports "got [<text>]" for each handed-over command line, and ends the
// message loop on the text that says so.
class ReportingReceiver : public os::CommandLineReceiver {
 public:
  explicit ReportingReceiver(std::u16string quit_text) : quit_text_(std::move(quit_text)) {}
  void on_command_line(const std::u16string& text) override {
    report("got [" + platform::to_utf8(text) + "]");
    if (text == quit_text_) platform::post_quit_message(0);
    CommandLineReceiver::on_command_line(text);
  }

 private:
  std::u16string quit_text_;
};

}  // namespace helpers
