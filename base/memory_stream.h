#pragma once

#include <cstdint>

#include "base/shared_buffer.h"
#include "base/streams.h"

namespace liba {

// A reader over bytes held in memory, behaving as a file opened for reading
// does: seeking past the end is allowed and reads there return nothing. Lets
// parsers of outside data be driven without a file (fuzzing, embedded data).
class MemoryReader : public ResourceReader {
 public:
  explicit MemoryReader(const SharedBuffer& bytes) : bytes_(bytes) {}
  MemoryReader(const void* data, uint32_t size) : bytes_(size, data) {}

  uint32_t read(void* destination, uint32_t n) override;
  uint32_t skip(uint32_t n) override;
  uint32_t size() override { return bytes_.length(); }
  bool seek(uint32_t position) override;
  uint32_t tell() override { return position_; }

 private:
  SharedBuffer bytes_;
  uint32_t position_ = 0;
};

}  // namespace liba
