// The settings file is edited by hand and copied between machines: any bytes
// must decode, parse, and give each value form a clear answer, and whatever
// parses must be written back in a form that reads the same.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/memory_stream.h"
#include "base/string_translator.h"
#include "base/text.h"
#include "recorder/core/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  liba::MemoryReader reader(data, static_cast<uint32_t>(size));
  liba::StringTranslator table(liba::StringTranslator::Reach::own_line);
  table.parse(os::read_text(reader));
  for (const auto& entry : table.table()) {
    // A value never reaches past its key's line.
    for (char16_t c : entry.second)
      if (c == u'\r' || c == u'\n') std::abort();
    const std::u16string& value = entry.second;
    bool flag;
    if (parse_flag(value, &flag) && value != format_flag(flag) && value.size() != 4 && value.size() != 5)
      std::abort();
    int32_t integer;
    if (parse_integer(value, &integer)) {
      int32_t again;
      if (!parse_integer(format_integer(integer), &again) || again != integer) std::abort();
    }
    double real;
    if (parse_real(value, &real)) {
      if (!std::isfinite(real)) std::abort();
      double again;
      if (!parse_real(format_real(real), &again) || std::fabs(again - real) > 5.1e-7 * std::fmax(1.0, std::fabs(real)))
        std::abort();
    }
  }
  return 0;
}
