#pragma once

#include <string>
#include <string_view>

namespace platform {

// The program works in UTF-16; the outside world (file names, SDL, D-Bus,
// environment) speaks UTF-8. These are the only conversions at that edge.

// Decodes UTF-8; malformed sequences become U+FFFD so that a text never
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

// 8-bit text from either world: UTF-8 wherever the bytes are, and each byte
// that does not begin a well-formed sequence read as Windows-1252. A file
// mostly in UTF-8 with one stray Latin-1 byte keeps its UTF-8 letters.
std::u16string from_8bit_text(std::string_view in);

// Characters that do something to a display instead of showing themselves:
// the C0 and C1 control characters, DEL, and the bidirectional embedding,
// override and isolate controls, which reorder the text after them (so that
// "note\u202E3pm.exe" shows as "noteexe.mp3"). Text from outside (a
// caller's name, a contact) has them replaced before it names a file or
// reaches a terminal.
bool is_control_character(char16_t c);

// The number of bytes to_utf8 makes of the text.
size_t utf8_size(std::u16string_view in);

// The longest start of the text that ends between two characters as a
// reader sees them (never inside a surrogate pair, nor between a letter
// and its accent or the parts of an emoji) and is at most `max_units` code
// units, or `max_utf8_bytes` bytes once in UTF-8, long.
std::u16string_view cut_to_units(std::u16string_view text, size_t max_units);
std::u16string_view cut_to_utf8_bytes(std::u16string_view text, size_t max_utf8_bytes);

}  // namespace platform
