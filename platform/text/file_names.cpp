/*
 * Converts file names between bytes and UTF-16 so that a name read from disk leads back to the
 * same bytes. On the way in, well-formed UTF-8 is decoded, other bytes become lone low surrogates,
 * and backslashes are replaced last. On the way out, the text is cut at those surrogates: each is
 * written as a single byte, and the runs between them are encoded as UTF-8.
 */
#include "platform/text/file_names.h"

#include "platform/text/utf.h"

namespace platform {
namespace {

constexpr char16_t kEscapeFirst = 0xDC80;
constexpr char16_t kEscapeLast = 0xDCFF;
constexpr char16_t kBackslashEscape = 0xDC5C;

bool is_escape(char16_t c) { return (c >= kEscapeFirst && c <= kEscapeLast) || c == kBackslashEscape; }

std::u16string with_backslashes_escaped(std::u16string name) {
  for (char16_t& c : name)
    if (c == u'\\') c = kBackslashEscape;
  return name;
}

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The length of the well-formed UTF-8 sequence at the start, 0 when there is
// none.
size_t sequence_length(std::string_view bytes) {
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  const size_t length = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
  if (length == 0 || length > bytes.size()) return 0;
  return is_valid_utf8(bytes.substr(0, length)) ? length : 0;
}

}  // namespace

std::u16string from_file_name(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return with_backslashes_escaped(from_utf8(bytes));
  std::u16string name;
  name.reserve(bytes.size());
  while (!bytes.empty()) {
    const size_t length = sequence_length(bytes);
    if (length == 0) {
      // Only bytes from 0x80 up get here, since an ASCII byte has length 1: 0xE9 becomes 0xDC80 +
      // 0x69 = 0xDCE9.
      name.push_back(static_cast<char16_t>(kEscapeFirst + (static_cast<unsigned char>(bytes[0]) - 0x80)));
      bytes.remove_prefix(1);
      continue;
    }
    name += from_utf8(bytes.substr(0, length));
    bytes.remove_prefix(length);
  }
  return with_backslashes_escaped(std::move(name));
}

std::string to_file_name(std::u16string_view name) {
  std::string bytes;
  bytes.reserve(name.size());
  size_t run = 0;  // start of the text not yet written
  for (size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    // The low half of a real pair can fall in the escape range, as in U+1F480 (D83D DC80), so
    // pairs are stepped over whole.
    if (is_high_surrogate(c) && i + 1 < name.size() && is_low_surrogate(name[i + 1])) {
      ++i;
      continue;
    }
    if (!is_escape(c)) continue;
    bytes += to_utf8(name.substr(run, i - run));
    bytes.push_back(static_cast<char>(c - 0xDC00));
    run = i + 1;
  }
  bytes += to_utf8(name.substr(run));
  return bytes;
}

}  // namespace platform
