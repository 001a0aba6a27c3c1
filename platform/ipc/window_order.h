#pragma once

#include <vector>

#include "platform/window/types.h"

namespace platform::ipc {

// The top-level windows of a thread, front first, as a search through the
// open windows meets them: a message box shown over the main window comes
// before it.
std::vector<Window> top_level_windows_front_first(ThreadId thread);

}  // namespace platform::ipc
