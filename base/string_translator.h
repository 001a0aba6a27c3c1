#pragma once

#include <map>
#include <string>

namespace liba {

// The words of one language: a table from key to text, loaded from a language
// file ("<language>.lng"). The settings file has the same form and is read
// with the same class.
//
// A file is a list of entries, one per line: a key (a run of characters up to
// white space), then its text to the end of the line. "Key=text" starts the
// text right after the "=", blanks included; "Key text" starts it at the first
// character after the key that is not white space, which in a language file
// may be on a later line. A line whose first word starts with "//" is a
// comment.
class StringTranslator {
 public:
  // Where a text may begin. A language file lets a key alone on its line
  // take the next line as its text. The settings file keeps every value on
  // its key's line: a setting saved with a blank value must not swallow the
  // setting after it.
  enum class Reach { may_cross_lines, own_line };

  explicit StringTranslator(Reach reach = Reach::may_cross_lines) : reach_(reach) {}
  // An empty table, then load(file_name).
  explicit StringTranslator(const std::u16string& file_name);
  virtual ~StringTranslator() = default;

  // Adds the entries of the file (path macros allowed) to the table; a key
  // loaded again takes its new text. False, with the table untouched, when the
  // file cannot be opened.
  bool load(const std::u16string& file_name);

  // Adds the entries of decoded text to the table.
  void parse(const std::u16string& text);

  // The text stored under the key (possibly empty), or the default when the
  // key is not in the table.
  std::u16string translate(const std::u16string& key, const std::u16string& default_text) const;

  // The file the table was last loaded from; empty while none was.
  const std::u16string& file_name() const { return file_name_; }
  const std::map<std::u16string, std::u16string>& table() const { return table_; }

 private:
  std::map<std::u16string, std::u16string> table_;
  std::u16string file_name_;
  Reach reach_ = Reach::may_cross_lines;
};

// White space as the language file parser sees it: the ASCII blanks and line
// ends and the Unicode space characters, but not the no-break spaces, which a
// translator writes precisely to keep words together.
bool is_language_space(char16_t c);

// The language file to load for the language named in the settings: the name
// itself when it is an existing file, else "%app_path%/<name>.lng" when that
// exists, else "%app_path%/English.lng".
std::u16string choose_language_file(const std::u16string& language);

}  // namespace liba
