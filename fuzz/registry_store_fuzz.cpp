// The registry store file is read back on every start and may have been
// written by hand or by another program; whatever is in it, the loader must
// neither crash nor hang, and a save must lose nothing of it: what it kept
// must write out and read back the same, every line it did not understand
// must still be there after a change, and the file must not grow beyond a
// small multiple of what was read.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry/registry_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::registry;
  Store first;
  const ParseResult parsed = parse_store(std::string_view(reinterpret_cast<const char*>(data), size), first);
  const std::string written = format_store(first);
  if (written.size() > 2 * size + 64) std::abort();

  Store second;
  const ParseResult again = parse_store(written, second);
  if (again.carried_lines != parsed.carried_lines || format_store(second) != written) std::abort();

  // A change elsewhere keeps every carried line.
  const KeyPath key(Root::current_user, u"Software\\Tarn");
  if (!second.set_value(key, u"Log", Value::of_dword(1))) std::abort();
  Store third;
  if (parse_store(format_store(second), third).carried_lines != parsed.carried_lines) std::abort();
  if (third.value(key, u"log") != Value::of_dword(1)) std::abort();
  return 0;
}
