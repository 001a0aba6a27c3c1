#pragma once

#include <string>
#include <string_view>

namespace platform {

// File names on Linux are bytes, mostly UTF-8 but not always: a card written
// by another system may hold names in an 8-bit code page. The program keeps
// names as UTF-16 text, so each byte that is not part of a well-formed UTF-8
// sequence is carried as the lone low surrogate U+DC80 + (byte - 0x80), and
// turned back into that byte on the way out. A backslash in a name travels
// the same way, as U+DC5C: the program's paths take "\" for a separator
// (expand_path), and a folder named "a\b" must not become "a/b". A name
// read from the disk therefore names the same file when it is used again,
// whatever its bytes; no well-formed UTF-8 name can produce such a
// surrogate.
std::u16string from_file_name(std::string_view bytes);
std::string to_file_name(std::u16string_view name);

}  // namespace platform
