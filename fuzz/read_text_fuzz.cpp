// Text files (language files, settings) come from anywhere; decoding them must
// never crash, whatever their bytes and length.
#include <cstdint>

#include "base/memory_stream.h"
#include "base/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  liba::MemoryReader whole(data + 1, static_cast<uint32_t>(size - 1));
  os::read_text(whole);
  // The first byte picks a maximum, so odd and short limits are covered too.
  liba::MemoryReader limited(data + 1, static_cast<uint32_t>(size - 1));
  os::read_text(limited, data[0]);
  return 0;
}
