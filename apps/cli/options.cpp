/*
 * Splits a command's words into named options and remaining arguments, and turns option values
 * into checked numbers. The number parsers write their result only on success, so a caller's
 * default survives a refused value.
 */
#include "apps/cli/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace cli {

bool parse_arguments(const Arguments& arguments, const std::vector<std::string>& known, ParsedArguments& parsed,
                     std::string& error) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (word == "--") {
      // After a bare "--" each word is an argument, which lets a file name begin with dashes.
      parsed.rest.insert(parsed.rest.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
      break;
    }
    // Words with a single dash, such as "-5", count as plain arguments.
    if (word.size() < 3 || word.compare(0, 2, "--") != 0) {
      parsed.rest.push_back(word);
      continue;
    }
    const size_t equals = word.find('=');
    // For "--seconds=5" the sign is at 9, so 7 characters from 2 on give "seconds".
    const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    if (std::find(known.begin(), known.end(), name) == known.end()) {
      error = "unknown option \"--" + name + "\"";
      return false;
    }
    if (equals != std::string::npos) {
      parsed.options[name] = word.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // The next word is taken even if it starts with dashes; a repeated option keeps its last
      // value.
      parsed.options[name] = arguments[++i];
    } else {
      error = "option \"--" + name + "\" needs a value";
      return false;
    }
  }
  return true;
}

bool parse_whole_number(const std::string& text, int low, int high, int& value) {
  int parsed = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // Parsing must reach the end of the text, so "5x" is refused.
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  if (parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

bool parse_seconds(const std::string& text, double& seconds) {
  double parsed = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  // from_chars accepts "inf" and "nan", hence the finite test.
  if (!std::isfinite(parsed) || parsed <= 0) return false;
  seconds = parsed;
  return true;
}

}  // namespace cli
