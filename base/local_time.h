#pragma once

#include <cstdint>

namespace os {

// A moment as the user's clock shows it (the local time zone).
struct LocalTime {
  int32_t year = 1970;
  int32_t month = 1;        // 1 ... 12
  int32_t day = 1;          // 1 ... 31
  int32_t day_of_week = 4;  // 0 Sunday ... 6 Saturday
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t millisecond = 0;
};

// The local calendar fields of a time in nanoseconds since 1970-01-01 UTC.
LocalTime local_time(int64_t time);

// Now, in nanoseconds since 1970-01-01 UTC.
int64_t current_time();

}  // namespace os
