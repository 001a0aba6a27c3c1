/*
 * Keeps settings as lines of text and converts them to and from flags, integers and reals. Typed
 * reads and writes all pass through read_text and write_text, with the parse and format functions
 * doing the conversion. The first read loads the file into reader_, which serves later reads until
 * a write drops it. Writes only gather in pending_ and reach the disk in the destructor, so the
 * writer must be gone before another object can read the new values.
 */
#include "recorder/core/ini_file.h"

#include <charconv>
#include <string>

#include "base/paths.h"
#include "base/text.h"
#include "platform/files/replace_file.h"
#include "platform/text/file_names.h"

IniFile::IniFile(const std::u16string& path) : path_(path) {}

IniFile::~IniFile() {
  // An object that only read leaves the file untouched.
  if (!writing_) return;
  platform::replace_file(platform::to_file_name(os::expand_path(path_)), "\xFF\xFE" + os::utf16le_bytes(pending_),
                         0666);
}

std::u16string IniFile::read_text(const std::u16string& key, const std::u16string& default_text) {
  writing_ = false;
  pending_.clear();
  // reader_ is null before the first read and again after a write, so such a read loads the file
  // afresh.
  if (!reader_) {
    reader_ = std::make_unique<liba::StringTranslator>(liba::StringTranslator::Reach::own_line);
    reader_->load(path_);
  }
  const std::u16string text = reader_->translate(key, default_text);
  return text.empty() ? default_text : text;
}

bool IniFile::read_flag(const std::u16string& key, bool default_value) {
  bool value = default_value;
  // The empty default makes an absent key fail to parse, so value keeps default_value; the integer
  // and real reads rely on the same.
  parse_flag(read_text(key, u""), &value);
  return value;
}

int32_t IniFile::read_integer(const std::u16string& key, int32_t default_value) {
  int32_t value = default_value;
  parse_integer(read_text(key, u""), &value);
  return value;
}

double IniFile::read_real(const std::u16string& key, double default_value) {
  double value = default_value;
  parse_real(read_text(key, u""), &value);
  return value;
}

void IniFile::write_text(const std::u16string& key, const std::u16string& value) {
  // Returning before writing_ is set means that an object given nothing but such values replaces
  // no file.
  if (value.empty() || value == u" ") return;
  reader_.reset();
  writing_ = true;
  // A value ends at its line; whatever followed a line break would be read
  // back as keys of its own.
  const std::u16string line = value.substr(0, value.find_first_of(u"\r\n"));
  // After a blank the reader skips white space, so a value that begins with
  // it, or is nothing else, goes after "=", which keeps every character.
  const bool keeps_leading_space = !line.empty() && liba::is_language_space(line[0]);
  pending_ += key + (keeps_leading_space ? u"=" : u" ") + line + u"\n";
}

void IniFile::write_flag(const std::u16string& key, bool value) { write_text(key, format_flag(value)); }
void IniFile::write_integer(const std::u16string& key, int32_t value) { write_text(key, format_integer(value)); }
void IniFile::write_real(const std::u16string& key, double value) { write_text(key, format_real(value)); }

// Value forms

namespace {

bool is_blank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The skip functions return the index after what they passed, or i itself when nothing matched;
// callers compare indexes to see whether a part was there.
size_t skip_blanks(const std::u16string& text, size_t i) {
  while (i < text.size() && is_blank(text[i])) ++i;
  return i;
}

size_t skip_sign(const std::u16string& text, size_t i) {
  return i < text.size() && (text[i] == u'+' || text[i] == u'-') ? i + 1 : i;
}

size_t skip_digits(const std::u16string& text, size_t i) {
  while (i < text.size() && is_digit(text[i])) ++i;
  return i;
}

// Widens char by char, which is right only for ASCII such as to_chars produces.
std::u16string widened(const char* first, const char* last) { return std::u16string(first, last); }

}  // namespace

bool parse_flag(const std::u16string& text, bool* value) {
  for (const char16_t* word : {u"true", u"True", u"TRUE"})
    if (text == word) return *value = true;
  // The assignment yields false and the negation turns it into true: the text did parse.
  for (const char16_t* word : {u"false", u"False", u"FALSE"})
    if (text == word) return !(*value = false);
  return false;
}

bool parse_integer(const std::u16string& text, int32_t* value) {
  const size_t sign = skip_blanks(text, 0);
  const size_t digits = skip_sign(text, sign);
  const size_t end = skip_digits(text, digits);
  if (end == digits) return false;
  // Unsigned, so that overflow wraps instead of being undefined: "4294967297" gives 1.
  uint32_t sum = 0;
  for (size_t i = digits; i < end; ++i) sum = sum * 10u + static_cast<uint32_t>(text[i] - u'0');
  if (digits > sign && text[sign] == u'-') sum = 0u - sum;
  *value = static_cast<int32_t>(sum);
  return true;
}

bool parse_real(const std::u16string& text, double* value) {
  const size_t start = skip_blanks(text, 0);
  const size_t whole = skip_sign(text, start);
  size_t end = skip_digits(text, whole);
  size_t digits = end - whole;
  if (end < text.size() && text[end] == u'.') {
    const size_t fraction = skip_digits(text, end + 1);
    // Leaves out the point itself: ".5" and "5." count one digit each, while "." counts none and
    // is refused below.
    digits += fraction - end - 1;
    end = fraction;
  }
  if (digits == 0) return false;
  if (end < text.size() && (text[end] == u'e' || text[end] == u'E')) {
    const size_t exponent = skip_sign(text, end + 1);
    const size_t exponent_end = skip_digits(text, exponent);
    // An "e" without digits is not part of the number.
    if (exponent_end > exponent) end = exponent_end;
  }
  // Only ASCII is left between start and end, and from_chars reads it the
  // same whatever the locale. It takes no "+".
  std::string number(text.begin() + static_cast<std::ptrdiff_t>(text[start] == u'+' ? start + 1 : start),
                     text.begin() + static_cast<std::ptrdiff_t>(end));
  double parsed = 0;
  const std::from_chars_result result = std::from_chars(number.data(), number.data() + number.size(), parsed);
  // A number beyond the range of a double, such as "1e999", ends here with the caller's value
  // unchanged.
  if (result.ec != std::errc() || result.ptr != number.data() + number.size()) return false;
  *value = parsed;
  return true;
}

std::u16string format_flag(bool value) { return value ? u"true" : u"false"; }

std::u16string format_integer(int32_t value) {
  // The longest result, "-2147483648", takes 11 characters; to_chars adds no terminator, so
  // result.ptr marks the end.
  char digits[16];
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
  return widened(digits, result.ptr);
}

std::u16string format_real(double value) {
  // Room for the largest doubles written out in full with six decimals.
  char digits[400];
  // The point is "." in every locale, as parse_real expects. Digits past the sixth decimal are
  // rounded away: 0.1234567 is saved as "0.123457".
  const std::to_chars_result result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
  return widened(digits, result.ptr);
}
