/*
 * Redraws one status line in place on a terminal and formats times for it and for the final
 * reports.
 */
#include "apps/cli/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cli {

ProgressLine::ProgressLine(std::string what) : what_(std::move(what)), terminal_(::isatty(STDOUT_FILENO) == 1) {}

ProgressLine::~ProgressLine() { end_line(); }

void ProgressLine::end_line() {
  // Without a line shown no newline is printed, so calling this again, as the destructor may, adds
  // no blank line.
  if (shown_) std::printf("\n");
  shown_ = false;
  std::fflush(stdout);
}

void ProgressLine::show(double seconds, double level) {
  if (!terminal_) return;
  constexpr int width = 20;
  // A level of 0.5 fills 10 of the 20 places.
  const int filled = static_cast<int>(std::lround(std::clamp(level, 0.0, 1.0) * width));
  std::string meter(static_cast<size_t>(filled), '#');
  meter.resize(width, '-');
  std::printf("\r%s %s  [%s]", what_.c_str(), clock_text(seconds).c_str(), meter.c_str());
  std::fflush(stdout);
  shown_ = true;
}

std::string clock_text(double seconds) {
  // Rounding comes before splitting, so 59.96 becomes 600 tenths and shows as 1:00.0, not 0:60.0.
  const long tenths = std::lround(std::max(seconds, 0.0) * 10);
  const long hours = tenths / 36000, minutes = tenths / 600 % 60, rest = tenths % 600;
  char text[32];
  if (hours > 0)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld.%ld", hours, minutes, rest / 10, rest % 10);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld.%ld", minutes, rest / 10, rest % 10);
  return text;
}

}  // namespace cli
