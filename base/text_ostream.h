#pragma once

#include <string>

namespace liba {

// A sink for trace text. Insertions format into wide text and chain; nothing
// is added between them (no separators, time stamps or line ends).
template <typename Char>
class TextOStream {
 public:
  virtual ~TextOStream() = default;
  virtual void write(const Char* first, const Char* last) = 0;
  virtual void flush() = 0;

  TextOStream& operator<<(const Char* text);
  TextOStream& operator<<(const std::basic_string<Char>& text);
  TextOStream& operator<<(const char* narrow);
  TextOStream& operator<<(int value);
  TextOStream& operator<<(long value);
  TextOStream& operator<<(double value);
};

extern template class TextOStream<char16_t>;

template <typename Char>
class TextOStreamEmpty : public TextOStream<Char> {
 public:
  void write(const Char*, const Char*) override {}
  void flush() override {}
};

// The name of a key code of the skin framework ("Left", "A", "SOFT_LEFT"), or
// nullptr for a code that has none. The framework's key type inserts this.
const char* key_code_name(int code);

}  // namespace liba
