#pragma once

#include <string>
#include <string_view>

#include "platform/load_result.h"

namespace liba {

// The one result of loading outside data: pictures, fonts, skins, archives,
// notes. Defined by the platform layer, whose decoders answer with it as
// well (see there).
template <typename T>
using LoadResult = platform::LoadResult<T>;

// Writes a load that failed to the log: "Error: " + what + ": " + reason.
void log_load_failure(std::u16string_view what, const std::u16string& reason);

}  // namespace liba
