#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The text form in which gsettings prints values and reads them back
// (GVariant's text format), for the two types that the desktop's keyboard
// shortcuts are kept in: a string, and an array of strings. Texts are UTF-8.

// A quoted string literal that reads back as exactly the text.
std::string gvariant_string(std::string_view text);
// "['a', 'b']", or "@as []" for no items.
std::string gvariant_string_array(const std::vector<std::string>& items);

// What gsettings prints for an array of strings: an optional "@as" type
// note, then the bracketed list of quoted strings, white space around its
// parts. Nothing for anything else, or for a text that does not end there.
std::optional<std::vector<std::string>> parse_gvariant_string_array(std::string_view text);

}  // namespace platform
