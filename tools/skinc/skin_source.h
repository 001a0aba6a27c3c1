#pragma once

#include <string>

#include "base/load_result.h"
#include "tools/skinc/skin_model.h"

namespace skinc {

// Reads a skin source (UTF-8 text, see tools/skinc/README.md). Errors name
// the line.
liba::LoadResult<Skin> parse_skin_source(const std::string& text);

// Writes a skin as source that reads back to the same skin.
std::string write_skin_source(const Skin& skin);

}  // namespace skinc
