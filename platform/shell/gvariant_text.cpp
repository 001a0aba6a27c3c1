/*
 * Writes strings and string arrays as quoted text and parses such arrays back. The writer escapes
 * quotes, backslashes and control characters; the parser runs a small reader over the text that
 * consumes it piece by piece. The first piece that does not fit ends the parse with no result, so
 * a partly read list is never handed out.
 */
#include "platform/shell/gvariant_text.h"

#include <cstdint>
#include <cstdio>

#include "platform/text/utf.h"

namespace platform {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads from a text front to back; every step either advances or fails.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  void skip_blanks() {
    while (!text_.empty() && is_blank(text_.front())) text_.remove_prefix(1);
  }
  bool at_end() const { return text_.empty(); }
  // Consumes the word only when it matches, so after a false the caller can try something else at
  // the same place. A text shorter than the word simply compares unequal.
  bool take(std::string_view word) {
    if (text_.substr(0, word.size()) != word) return false;
    text_.remove_prefix(word.size());
    return true;
  }
  // Accepts either quote character, and the literal ends only at the same one, so "it's" in double
  // quotes needs no escape. A text that runs out before the closing quote gives nothing.
  std::optional<std::string> string_literal() {
    if (text_.empty() || (text_.front() != '\'' && text_.front() != '"')) return std::nullopt;
    const char quote = text_.front();
    text_.remove_prefix(1);
    std::string out;
    while (!text_.empty()) {
      const char c = text_.front();
      text_.remove_prefix(1);
      // Plain bytes are copied unexamined, so the UTF-8 check is made once on the whole result.
      if (c == quote) return is_valid_utf8(out) ? std::optional<std::string>(out) : std::nullopt;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      // The emptiness test must come first, because escape reads the next character without
      // checking.
      if (text_.empty() || !escape(out)) return std::nullopt;
    }
    return std::nullopt;
  }

 private:
  // The character after a backslash, with what it stands for.
  bool escape(std::string& out) {
    const char c = text_.front();
    text_.remove_prefix(1);
    switch (c) {
      case 'a': out.push_back('\a'); return true;
      case 'b': out.push_back('\b'); return true;
      case 'f': out.push_back('\f'); return true;
      case 'n': out.push_back('\n'); return true;
      case 'r': out.push_back('\r'); return true;
      case 't': out.push_back('\t'); return true;
      case 'v': out.push_back('\v'); return true;
      case 'u': return code_point(4, out);
      case 'U': return code_point(8, out);
      // Any other character stands for itself, which covers both quotes and the backslash.
      default: out.push_back(c); return true;
    }
  }

  // Reads exactly the given number of hexadecimal digits and appends the character as UTF-8; the
  // digits are consumed only once all have proved valid.
  bool code_point(size_t digits, std::string& out) {
    if (text_.size() < digits) return false;
    uint32_t value = 0;
    for (size_t i = 0; i < digits; ++i) {
      const char d = text_[i];
      const int v = d >= '0' && d <= '9' ? d - '0' : d >= 'a' && d <= 'f' ? d - 'a' + 10 : d >= 'A' && d <= 'F' ? d - 'A' + 10 : -1;
      if (v < 0) return false;
      value = value * 16 + static_cast<uint32_t>(v);
    }
    text_.remove_prefix(digits);
    // Surrogates are refused even in pairs, so a character above 0xFFFF has to be written with the
    // eight-digit form.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    std::u16string unit;
    if (value >= 0x10000) {
      // Splits into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give
      // 0xD83D and lower bits 0x200 give 0xDE00.
      unit.push_back(static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10)));
      unit.push_back(static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF)));
    } else {
      unit.push_back(static_cast<char16_t>(value));
    }
    out += to_utf8(unit);
    return true;
  }

  std::string_view text_;
};

}  // namespace

std::string gvariant_string(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
    // characters below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\'' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out.push_back(c);
    }
  }
  out.push_back('\'');
  return out;
}

std::string gvariant_string_array(const std::vector<std::string>& items) {
  // An empty list has no element to show its type, so the type is written out.
  if (items.empty()) return "@as []";
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += gvariant_string(items[i]);
  }
  out.push_back(']');
  return out;
}

std::optional<std::vector<std::string>> parse_gvariant_string_array(std::string_view text) {
  Reader reader(text);
  reader.skip_blanks();
  if (reader.take("@as")) reader.skip_blanks();
  if (!reader.take("[")) return std::nullopt;
  std::vector<std::string> items;
  reader.skip_blanks();
  // The empty list is settled here, so inside the loop a string must follow every comma and
  // "['a',]" is refused.
  if (!reader.take("]")) {
    for (;;) {
      reader.skip_blanks();
      std::optional<std::string> item = reader.string_literal();
      if (!item) return std::nullopt;
      items.push_back(std::move(*item));
      reader.skip_blanks();
      if (reader.take("]")) break;
      if (!reader.take(",")) return std::nullopt;
    }
  }
  reader.skip_blanks();
  if (!reader.at_end()) return std::nullopt;
  return items;
}

}  // namespace platform
