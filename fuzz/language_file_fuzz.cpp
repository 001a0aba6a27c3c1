// Language and settings files come from outside the program: any bytes must
// decode and parse without harm, and every stored entry must be a real key.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/streams.h"
#include "base/string_translator.h"
#include "base/text.h"

namespace {

class BytesReader : public liba::StreamReader {
 public:
  BytesReader(const uint8_t* data, size_t size) : data_(data), size_(static_cast<uint32_t>(size)) {}
  uint32_t read(void* destination, uint32_t n) override {
    const uint32_t count = n < size_ - position_ ? n : size_ - position_;
    if (count) std::memcpy(destination, data_ + position_, count);
    position_ += count;
    return count;
  }
  uint32_t skip(uint32_t n) override {
    const uint32_t count = n < size_ - position_ ? n : size_ - position_;
    position_ += count;
    return count;
  }
  uint32_t size() override { return size_; }
  bool seek(uint32_t position) override {
    if (position > size_) return false;
    position_ = position;
    return true;
  }
  uint32_t tell() override { return position_; }

 private:
  const uint8_t* data_;
  uint32_t size_;
  uint32_t position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BytesReader reader(data, size);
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
  return 0;
}
