#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/streams.h"

namespace os {

// 8-bit text of the system's "ANSI" code page: UTF-8, with each byte that is
// not part of valid UTF-8 read as Windows-1252, so that files from either
// world, and those that mix both, read right.
// On failure the output is left as it was and false is returned.
bool to_wide(std::string_view narrow, std::u16string& wide);
bool to_narrow(std::u16string_view wide, std::string& narrow);

// The text as the bytes of a UTF-16 little-endian file (without the
// byte-order mark).
std::string utf16le_bytes(std::u16string_view text);

// The text in lower case by the Unicode rules, for comparing names and
// paths without regard to case.
std::u16string lower_case(std::u16string_view text);

// Reads the rest of the stream (at most max_bytes) as text: UTF-16 after a
// byte-order mark of either order, UTF-16 without one when its NULs (the
// high bytes of its ASCII) all fall on every other byte, otherwise 8-bit
// text as for to_wide.
std::u16string read_text(liba::StreamReader& reader, uint32_t max_bytes = 0x7FFFFFFF);

}  // namespace os
