/*
 * Turns values inserted into a trace stream into characters of the stream's type and passes them
 * to the virtual write, where the sink decides what becomes of them. Numbers are first formatted
 * as ASCII in a local buffer, then widened by write_ascii; a null text pointer inserts nothing. A
 * separate lookup maps key codes to names.
 */
#include "base/text_ostream.h"

#include <charconv>
#include <cstdio>

#include "base/text.h"

namespace liba {
namespace {

template <typename Char>
void write_ascii(TextOStream<Char>& out, const char* text, int length) {
  if (length <= 0) return;
  std::basic_string<Char> wide(text, text + length);
  out.write(wide.data(), wide.data() + wide.size());
}

// The same digits as "%d" and "%ld", without printf's cost: every trace
// statement formats its numbers, also while the log is off.
template <typename Char, typename Integer>
void write_decimal(TextOStream<Char>& out, Integer value) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars has room and
  // its error code needs no check.
  char buf[24];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  write_ascii(out, buf, static_cast<int>(result.ptr - buf));
}

}  // namespace

template <typename Char>
TextOStream<Char>& TextOStream<Char>::operator<<(const Char* text) {
  if (text) {
    const Char* end = text;
    while (*end) ++end;
    write(text, end);
  }
  return *this;
}

template <typename Char>
TextOStream<Char>& TextOStream<Char>::operator<<(const std::basic_string<Char>& text) {
  write(text.data(), text.data() + text.size());
  return *this;
}

template <typename Char>
TextOStream<Char>& TextOStream<Char>::operator<<(const char* narrow) {
  std::u16string wide;
  if (narrow && os::to_wide(narrow, wide)) write(wide.data(), wide.data() + wide.size());
  return *this;
}

template <typename Char>
TextOStream<Char>& TextOStream<Char>::operator<<(int value) {
  write_decimal(*this, value);
  return *this;
}

template <typename Char>
TextOStream<Char>& TextOStream<Char>::operator<<(long value) {
  write_decimal(*this, value);
  return *this;
}

template <typename Char>
TextOStream<Char>& TextOStream<Char>::operator<<(double value) {
  char buf[512];
  const int n = std::snprintf(buf, sizeof buf, "%f", value);
  // snprintf returns the length the full text needs, which could exceed the buffer, hence the cap.
  // A negative result means an error, and write_ascii drops it.
  write_ascii(*this, buf, n < static_cast<int>(sizeof buf) ? n : static_cast<int>(sizeof buf) - 1);
  return *this;
}

// The header declares this instantiation extern, so other files link against the member bodies
// generated here.
template class TextOStream<char16_t>;

// The codes run through four tables laid end to end, so code 61 is kPhone[5], "SOFT_LEFT". A name
// added in the middle shifts the codes after it, and the bounds below must change with the table
// sizes.
const char* key_code_name(int code) {
  static const char* const kNames[] = {
      "None",  "Shift", "Ctrl", "Alt",       "Left", "Right",  "Up",     "Down",     "Esc",      "Enter",
      "Space", "Backspace", "Del", "Insert", "Home", "End",    "PageDown", "PageUp", "Tab",      "ContextMenu"};
  static const char* const kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                         "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  static const char* const kPhone[] = {"CALL_MAKE", "CALL_END", "ASTERISK",  "HASH",
                                       "SLIDE",     "SOFT_LEFT", "SOFT_RIGHT", "VOLUME_UP", "VOLUME_DOWN"};
  if (code >= 0 && code <= 19) return kNames[code];
  if (code >= 20 && code <= 45) return kLetters[code - 20];
  if (code >= 46 && code <= 55) return kDigits[code - 46];
  if (code >= 56 && code <= 64) return kPhone[code - 56];
  return nullptr;
}

}  // namespace liba
