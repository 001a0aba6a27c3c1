#include "platform/text/utf.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <memory>

namespace platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Length of the sequence starting at in[i] and its code point, or 0 when the
// bytes there are not a well-formed UTF-8 sequence.
size_t decode_one(std::string_view in, size_t i, char32_t& cp) {
  const auto b0 = static_cast<uint8_t>(in[i]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  size_t len;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > in.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<uint8_t>(in[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

void append_code_point(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

// Decodes UTF-8, giving each byte that does not begin a well-formed
// sequence to `bad_byte`, which appends what stands for it. True when
// there was none.
template <typename BadByte>
bool decode(std::string_view in, std::u16string& out, BadByte bad_byte) {
  out.clear();
  out.reserve(in.size());
  bool clean = true;
  for (size_t i = 0; i < in.size();) {
    char32_t cp = 0;
    const size_t len = decode_one(in, i, cp);
    if (len == 0) {
      bad_byte(static_cast<uint8_t>(in[i]), out);
      clean = false;
      ++i;
      continue;
    }
    append_code_point(out, cp);
    i += len;
  }
  return clean;
}

char16_t windows1252_character(uint8_t b) {
  // 0x80..0x9F differ from Latin-1; the five undefined bytes map to themselves
  // as Windows itself does.
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : static_cast<char16_t>(b);
}

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Walks the text one code point at a time, as to_utf8 encodes it: `each`
// gets the code point (U+FFFD for an unpaired surrogate), whether it was
// one, and the unit index after it.
template <typename Each>
void for_each_code_point(std::u16string_view in, Each each) {
  for (size_t i = 0; i < in.size(); ++i) {
    char32_t cp = in[i];
    bool replaced = false;
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (is_surrogate(cp)) {
      cp = kReplacement;
      replaced = true;
    }
    each(cp, replaced, i + 1);
  }
}

size_t utf8_length_of(char32_t cp) {
  if (cp < 0x80) return 1;
  if (cp < 0x800) return 2;
  return cp < 0x10000 ? 3 : 4;
}

// The largest boundary between characters as a reader sees them (grapheme
// clusters) at or before the unit index.
size_t character_boundary_before(std::u16string_view text, size_t index) {
  if (index >= text.size()) return text.size();
  // A surrogate pair is never split; the break rules below only see code
  // point boundaries.
  if (index > 0 && text[index] >= 0xDC00 && text[index] <= 0xDFFF && text[index - 1] >= 0xD800 &&
      text[index - 1] <= 0xDBFF)
    --index;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) return index;
  const icu::UnicodeString aliased(false, text.data(), static_cast<int32_t>(text.size()));
  characters->setText(aliased);
  const auto at = static_cast<int32_t>(index);
  const int32_t boundary = characters->isBoundary(at) ? at : characters->preceding(at);
  return boundary == icu::BreakIterator::DONE ? 0 : static_cast<size_t>(boundary);
}

}  // namespace

bool utf8_to_utf16(std::string_view in, std::u16string& out) {
  return decode(in, out, [](uint8_t, std::u16string& o) { o.push_back(kReplacement); });
}

std::u16string from_utf8(std::string_view in) {
  std::u16string out;
  utf8_to_utf16(in, out);
  return out;
}

std::u16string from_8bit_text(std::string_view in) {
  std::u16string out;
  decode(in, out, [](uint8_t b, std::u16string& o) { o.push_back(windows1252_character(b)); });
  return out;
}

bool utf16_to_utf8(std::u16string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  bool clean = true;
  for_each_code_point(in, [&](char32_t cp, bool replaced, size_t) {
    if (replaced) clean = false;
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  });
  return clean;
}

std::string to_utf8(std::u16string_view in) {
  std::string out;
  utf16_to_utf8(in, out);
  return out;
}

bool is_valid_utf8(std::string_view in) {
  for (size_t i = 0; i < in.size();) {
    char32_t cp;
    const size_t len = decode_one(in, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

bool is_control_character(char16_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

size_t utf8_size(std::u16string_view in) {
  size_t bytes = 0;
  for_each_code_point(in, [&](char32_t cp, bool, size_t) { bytes += utf8_length_of(cp); });
  return bytes;
}

std::u16string_view cut_to_units(std::u16string_view text, size_t max_units) {
  return text.substr(0, character_boundary_before(text, max_units));
}

std::u16string_view cut_to_utf8_bytes(std::u16string_view text, size_t max_utf8_bytes) {
  size_t bytes = 0, fits = 0;
  bool full = false;
  for_each_code_point(text, [&](char32_t cp, bool, size_t end) {
    if (full || (bytes += utf8_length_of(cp)) > max_utf8_bytes) {
      full = true;
      return;
    }
    fits = end;
  });
  return text.substr(0, full ? character_boundary_before(text, fits) : text.size());
}

std::u16string from_windows1252(std::string_view in) {
  std::u16string out;
  out.reserve(in.size());
  for (char c : in) out.push_back(windows1252_character(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace platform
