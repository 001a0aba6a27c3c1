#pragma once

#include <string>

#include "tools/skinc/skin_model.h"

namespace skinc {

// The result of reading outside data: the reason travels with a failure.
template <typename T>
struct Result {
  T value{};
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

// Reads a skin source (UTF-8 text, see tools/skinc/README.md). Errors name
// the line.
Result<Skin> parse_skin_source(const std::string& text);

// Writes a skin as source that reads back to the same skin.
std::string write_skin_source(const Skin& skin);

}  // namespace skinc
