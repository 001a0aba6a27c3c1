#pragma once

#include <cstdint>
#include <string>

namespace liba {

// Decimal text of a number, for the fatal error texts of the scheduler.
inline std::u16string decimal(int64_t value) {
  const std::string narrow = std::to_string(value);
  return std::u16string(narrow.begin(), narrow.end());
}

}  // namespace liba
