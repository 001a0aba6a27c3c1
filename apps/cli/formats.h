// The six formats of a new note, by the Format setting's number or by name.
#pragma once

#include <string>

namespace cli {

struct FormatName {
  int number;        // the Format setting
  const char* name;  // what --format also takes
  const char* description;
};

// In the order of their numbers.
extern const FormatName format_names[6];

// "3" or "wav-8k", ...; false for anything else.
bool parse_format(const std::string& text, int& format);

}  // namespace cli
