// The line a running command keeps up to date on a terminal: elapsed time
// and the input or output level. Nothing is shown when standard output is
// not a terminal, so scripts get only the final report.
#pragma once

#include <string>

namespace cli {

class ProgressLine {
 public:
  explicit ProgressLine(std::string what);
  // Ends the line, if one was shown.
  ~ProgressLine();

  // `level` is the peak, 0.0 to 1.0.
  void show(double seconds, double level);
  // Ends the line shown, so that a message can stand on a line of its own;
  // the next show begins a new one.
  void end_line();

 private:
  std::string what_;
  bool shown_ = false;
  bool terminal_;
};

// "m:ss.s", or "h:mm:ss.s" from an hour on.
std::string clock_text(double seconds);

}  // namespace cli
