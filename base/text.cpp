#include "base/text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <vector>

#include "platform/bytes/byte_order.h"
#include "platform/text/utf.h"

namespace os {

bool to_wide(std::string_view narrow, std::u16string& wide) {
  if (platform::is_valid_utf8(narrow))
    wide = platform::from_utf8(narrow);
  else
    wide = platform::from_windows1252(narrow);
  return true;
}

bool to_narrow(std::u16string_view wide, std::string& narrow) {
  std::string out;
  // An unpaired surrogate has no 8-bit form and no default character is used.
  if (!platform::utf16_to_utf8(wide, out)) return false;
  narrow = std::move(out);
  return true;
}

namespace {

std::u16string decode_ansi(const std::vector<char>& bytes) {
  std::u16string text;
  to_wide(std::string_view(bytes.data(), bytes.size()), text);
  return text;
}

}  // namespace

std::u16string read_text(liba::StreamReader& reader, uint32_t max_bytes) {
  const uint32_t size = reader.size();
  const uint32_t position = reader.tell();
  const uint32_t count = std::min(max_bytes, size > position ? size - position : 0u);

  if (count < 2 || count % 2 == 1) {
    std::vector<char> bytes(count);
    const uint32_t got = reader.read(bytes.data(), count);
    bytes.resize(got);
    return decode_ansi(bytes);
  }

  unsigned char mark[2];
  if (reader.read(mark, 2) < 2) return {};
  std::vector<char> rest(count - 2);
  if (reader.read(rest.data(), count - 2) < count - 2) return {};

  if (mark[0] == 0xFF && mark[1] == 0xFE) {
    std::u16string text(rest.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
      text[i] = static_cast<char16_t>(platform::load_le16(&rest[2 * i]));
    return text;
  }
  rest.insert(rest.begin(), {static_cast<char>(mark[0]), static_cast<char>(mark[1])});
  return decode_ansi(rest);
}

std::string utf16le_bytes(std::u16string_view text) {
  std::string bytes(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) platform::store_le16(&bytes[2 * i], text[i]);
  return bytes;
}

std::u16string lower_case(std::u16string_view text) {
  icu::UnicodeString lowered(text.data(), static_cast<int32_t>(text.size()));
  // The same for every user: under the user's Turkish or Azeri rules "I"
  // would become a dotless "ı", and "MAIN.SKIN" would never be found.
  lowered.toLower(icu::Locale::getRoot());
  return std::u16string(lowered.getBuffer(), lowered.getBuffer() + lowered.length());
}

}  // namespace os
