#pragma once

#include <cstdint>

#include "platform/window/types.h"

namespace platform {

// A system timer of a window: WM_TIMER (wparam: the id) becomes due every
// `milliseconds` (at least 1) and is handed out when the queue holds nothing
// else. Timers coalesce: however many periods passed, one WM_TIMER is handed
// out and the next period starts from that moment. Setting an existing id
// restarts it with the new period. Answers the id, or 0 when the window does
// not exist or belongs to another thread, or the id is 0.
uintptr_t set_timer(Window window, uintptr_t id, uint32_t milliseconds);

// Stops the timer; false when there was none. A WM_TIMER not yet handed out
// is not handed out.
bool kill_timer(Window window, uintptr_t id);

}  // namespace platform
