#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start, 32 bits, wrapping after about 49.7
// days. Intervals are taken as signed differences, so the wrap is harmless
// for anything shorter than 2^31 ms.
uint32_t tick_count();

// Tests drive the tick count by hand so that timer tests never wait on the
// wall clock. While driven, the count only moves by advance_tick_count, and
// every thread blocked in get_message re-examines its timers on each move.
void drive_tick_count(uint32_t start);
void advance_tick_count(uint32_t milliseconds);
// Back to the steady clock.
void release_tick_count();
bool tick_count_driven();

}  // namespace platform
