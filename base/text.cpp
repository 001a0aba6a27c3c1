#include "base/text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <optional>

#include "platform/bytes/byte_order.h"
#include "platform/text/utf.h"

namespace os {

bool to_wide(std::string_view narrow, std::u16string& wide) {
  wide = platform::from_8bit_text(narrow);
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

enum class ByteOrder { little_endian, big_endian };

std::u16string decode_utf16(std::string_view bytes, ByteOrder order) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(order == ByteOrder::little_endian ? platform::load_le16(&bytes[2 * i])
                                                                      : platform::load_be16(&bytes[2 * i]));
  return text;
}

// UTF-16 saved without a mark: 8-bit text never holds a NUL, while the
// ASCII of UTF-16 puts one in every other byte, the high byte of each unit.
// Which half holds them tells the byte order.
std::optional<ByteOrder> unmarked_utf16(std::string_view bytes) {
  bool nul_in_even = false, nul_in_odd = false;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\0') (i % 2 == 0 ? nul_in_even : nul_in_odd) = true;
  if (nul_in_even == nul_in_odd) return std::nullopt;
  return nul_in_odd ? ByteOrder::little_endian : ByteOrder::big_endian;
}

}  // namespace

std::u16string read_text(liba::StreamReader& reader, uint32_t max_bytes) {
  const uint32_t size = reader.size();
  const uint32_t position = reader.tell();
  const uint32_t count = std::min(max_bytes, size > position ? size - position : 0u);

  std::string bytes(count, '\0');
  const uint32_t got = reader.read(bytes.data(), count);
  if (count < 2 || count % 2 == 1) return platform::from_8bit_text(std::string_view(bytes).substr(0, got));
  // A UTF-16 file cut short would decode to half a text.
  if (got < count) return {};

  const std::string_view text(bytes);
  if (text.starts_with("\xFF\xFE")) return decode_utf16(text.substr(2), ByteOrder::little_endian);
  if (text.starts_with("\xFE\xFF")) return decode_utf16(text.substr(2), ByteOrder::big_endian);
  if (const auto order = unmarked_utf16(text)) return decode_utf16(text, *order);
  return platform::from_8bit_text(text);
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
