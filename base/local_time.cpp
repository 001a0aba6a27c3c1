/*
 * Converts between the system's clock and local calendar fields, with times held as signed
 * nanoseconds.
 */
#include "base/local_time.h"

#include <chrono>
#include <ctime>

namespace os {

LocalTime local_time(int64_t time) {
  // Floor division, so that a moment before 1970 keeps its own second.
  int64_t seconds = time / 1000000000;
  // Division truncates toward zero, so time -1 gives seconds 0 and rest -1; the correction makes
  // them -1 and 999999999, hence millisecond 999.
  int64_t rest = time % 1000000000;
  if (rest < 0) {
    rest += 1000000000;
    --seconds;
  }
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm fields{};
  LocalTime local;
  // If the conversion fails, the default fields of LocalTime are returned.
  if (!::localtime_r(&t, &fields)) return local;
  local.year = fields.tm_year + 1900;
  local.month = fields.tm_mon + 1;
  local.day = fields.tm_mday;
  local.day_of_week = fields.tm_wday;
  local.hour = fields.tm_hour;
  local.minute = fields.tm_min;
  local.second = fields.tm_sec;
  local.millisecond = static_cast<int32_t>(rest / 1000000);
  return local;
}

int64_t current_time() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace os
