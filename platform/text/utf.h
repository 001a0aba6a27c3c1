#pragma once

#include <string>
#include <string_view>

namespace platform {

// The program works in UTF-16; the outside world (file names, SDL, D-Bus,
// environment) speaks UTF-8. These are the only conversions at that edge.

// Decodes UTF-8; malformed sequences become U+FFFD so that a name never
// silently loses characters. Returns false when any replacement was made.
bool utf8_to_utf16(std::string_view in, std::u16string& out);
std::u16string from_utf8(std::string_view in);

// Encodes UTF-16; an unpaired surrogate becomes U+FFFD. Returns false when any
// replacement was made.
bool utf16_to_utf8(std::u16string_view in, std::string& out);
std::string to_utf8(std::u16string_view in);

// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view in);

// Windows-1252, the 8-bit fallback for text files from the handheld world.
std::u16string from_windows1252(std::string_view in);

}  // namespace platform
