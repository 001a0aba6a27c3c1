#include "base/string_translator.h"

#include <sys/stat.h>

#include "base/file.h"
#include "base/paths.h"
#include "base/text.h"
#include "platform/text/file_names.h"

namespace liba {

bool is_language_space(char16_t c) {
  if (c == u' ' || (c >= 0x09 && c <= 0x0D)) return true;
  switch (c) {
    case 0x0085: case 0x1680: case 0x2028: case 0x2029: case 0x205F: case 0x3000:
      return true;
    default:
      // 0x2007 is the figure space, a no-break space.
      return c >= 0x2000 && c <= 0x200A && c != 0x2007;
  }
}

namespace {

bool is_line_end(char16_t c) { return c == u'\r' || c == u'\n'; }

size_t skip_space(const std::u16string& text, size_t i) {
  while (i < text.size() && is_language_space(text[i])) ++i;
  return i;
}

size_t skip_space_in_line(const std::u16string& text, size_t i) {
  while (i < text.size() && is_language_space(text[i]) && !is_line_end(text[i])) ++i;
  return i;
}

size_t end_of_line(const std::u16string& text, size_t i) {
  while (i < text.size() && !is_line_end(text[i])) ++i;
  return i;
}

// The length of a byte-order mark that an editor put before the first key.
size_t mark_length(const std::u16string& text) { return text.starts_with(u"\uFEFF") ? 1 : 0; }

bool is_regular_file(const std::u16string& name) {
  if (name.empty()) return false;
  struct stat st;
  const std::string native = platform::to_file_name(os::expand_path(name));
  return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

StringTranslator::StringTranslator(const std::u16string& file_name) { load(file_name); }

bool StringTranslator::load(const std::u16string& file_name) {
  os::File file(file_name, os::File::read_mode);
  if (!file.good()) return false;
  parse(os::read_text(file));
  file_name_ = file_name;
  return true;
}

void StringTranslator::parse(const std::u16string& text) {
  size_t i = skip_space(text, mark_length(text));
  while (i < text.size()) {
    const size_t key_start = i;
    while (i < text.size() && !is_language_space(text[i])) ++i;
    std::u16string key = text.substr(key_start, i - key_start);

    size_t text_start;
    if (key.size() >= 2 && key[0] == u'/' && key[1] == u'/') {
      // A comment: whatever follows the word on its line is skipped, and
      // nothing on the next line belongs to it.
      key.clear();
      text_start = i;
    } else if (!key.empty() && key.back() == u'=') {
      key.pop_back();
      text_start = i;
    } else if (reach_ == Reach::may_cross_lines) {
      // A key alone on its line takes the next line as its text.
      text_start = skip_space(text, i);
    } else {
      text_start = skip_space_in_line(text, i);
    }
    const size_t text_end = end_of_line(text, text_start);
    if (!key.empty()) table_[std::move(key)] = text.substr(text_start, text_end - text_start);
    i = skip_space(text, text_end);
  }
}

std::u16string StringTranslator::translate(const std::u16string& key,
                                           const std::u16string& default_text) const {
  const auto found = table_.find(key);
  return found == table_.end() ? default_text : found->second;
}

std::u16string choose_language_file(const std::u16string& language) {
  // A bare word names a language, never a file in whatever folder the program
  // happened to be started from: only a full path (or one with a path macro)
  // is taken as the file itself.
  const std::u16string expanded = os::expand_path(language);
  if (!expanded.empty() && expanded[0] == u'/' && is_regular_file(language)) return language;
  const std::u16string beside = u"%app_path%/" + language + u".lng";
  if (!language.empty() && is_regular_file(beside)) return beside;
  return u"%app_path%/English.lng";
}

}  // namespace liba
