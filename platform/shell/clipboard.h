#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/window/types.h"

// The clipboard, holding Unicode text: UTF-16 characters with a terminating
// zero, as the handheld keeps it. One window at a time has it open; data is
// put and taken only while it is open. Text put here also goes to the
// desktop's clipboard, and text another desktop program copied is what a
// paste finds, when the display has a desktop window.
namespace platform {

inline constexpr uint32_t CF_UNICODETEXT = 13;

// False when another window has it open.
bool open_clipboard(Window owner);
bool close_clipboard();
// Drops what it holds; only while open.
bool empty_clipboard();
// Only while open, and only Unicode text: the bytes are taken as they are.
bool set_clipboard_data(uint32_t format, std::vector<uint8_t> data);
// Only while open; nothing when it holds no data of that format.
std::optional<std::vector<uint8_t>> get_clipboard_data(uint32_t format);
bool is_clipboard_format_available(uint32_t format);

}  // namespace platform
