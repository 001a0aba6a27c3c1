// Language and settings files come from outside the program: any bytes must
// decode and parse without harm, every stored entry must be a real key, and
// an editor's byte-order mark must not change what is read.
#include <cstdint>
#include <cstdlib>

#include "base/memory_stream.h"
#include "base/string_translator.h"
#include "base/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  liba::MemoryReader reader(data, static_cast<uint32_t>(size));
  const std::u16string text = os::read_text(reader);
  liba::StringTranslator table;
  table.parse(text);
  for (const auto& [key, value] : table.table()) {
    // A key is never empty, holds no white space and is never a comment;
    // a text never holds a line end.
    if (key.empty() || (key.size() >= 2 && key[0] == u'/' && key[1] == u'/')) std::abort();
    for (char16_t c : key)
      if (liba::is_language_space(c)) std::abort();
    for (char16_t c : value)
      if (c == u'\r' || c == u'\n') std::abort();
    if (table.translate(key, u"\uFFFF") != value) std::abort();
  }
  // A byte-order mark before the text changes nothing.
  if (!text.starts_with(u"\uFEFF")) {
    liba::StringTranslator marked;
    marked.parse(u"\uFEFF" + text);
    if (marked.table() != table.table()) std::abort();
  }
  return 0;
}
