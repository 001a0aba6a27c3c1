// The registry store file is read back on every start; whatever is in it, the
// loader must neither crash nor hang, and what it kept must write out and read
// back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry/registry_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::registry;
  Store first;
  parse_store(std::string_view(reinterpret_cast<const char*>(data), size), first);
  const std::string written = format_store(first);
  Store second;
  const ParseResult again = parse_store(written, second);
  if (again.skipped_lines != 0 || format_store(second) != written) std::abort();
  return 0;
}
