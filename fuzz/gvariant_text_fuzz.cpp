// What gsettings prints about the desktop's keyboard shortcuts is read back
// before ours are added; the desktop's settings may hold anything. The
// reader must neither crash nor hang, and a list it accepts must write out
// and read back as the same list, so that adding our shortcut never changes
// another program's.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/shell/gvariant_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto items = platform::parse_gvariant_string_array(text);
  if (!items) return 0;
  if (platform::parse_gvariant_string_array(platform::gvariant_string_array(*items)) != items) std::abort();
  return 0;
}
