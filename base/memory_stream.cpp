#include "base/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace liba {

uint32_t MemoryReader::read(void* destination, uint32_t n) {
  if (!good() || position_ >= bytes_.length()) return 0;
  const uint32_t count = std::min(n, bytes_.length() - position_);
  if (count) std::memcpy(destination, bytes_.data() + position_, count);
  position_ += count;
  return count;
}

uint32_t MemoryReader::skip(uint32_t n) {
  if (!good()) return 0;
  // Like a file: the position may pass the end, but not wrap around.
  const uint32_t step = std::min(n, UINT32_MAX - position_);
  position_ += step;
  return step;
}

bool MemoryReader::seek(uint32_t position) {
  if (!good()) return false;
  position_ = position;
  return true;
}

}  // namespace liba
