// File names come from the disk as bytes, written by any system; the
// program carries them as text. Whatever the bytes, the text must name the
// same file again: the trip back gives the very bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/text/file_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (platform::to_file_name(platform::from_file_name(bytes)) != bytes) std::abort();
  return 0;
}
