#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/string_translator.h"

// The settings file: a flat table of keys and values. It is read with the
// language file parser, so it may be UTF-16 or 8-bit text, and written as
// UTF-16 with the mark, one "key value" line per setting ("key=value" for a
// value that begins with white space). Unlike a language file, a value never
// reaches past its key's line. An object either reads or writes: the first
// write forgets what was read, and a read drops the lines not yet written.
class IniFile {
 public:
  // The path may start with a path macro; nothing is opened yet.
  explicit IniFile(const std::u16string& path);
  // Puts the lines written so far in place of the file in one step: a crash
  // or a full disk leaves the earlier file whole, never a cut one. As
  // replace_file does, it keeps the file's mode, saves through a symbolic
  // link to the file it names, and leaves a file made read-only unsaved.
  virtual ~IniFile();

  // The key's text; the default when the key is absent, or when its text is
  // empty and the default is not. A file that cannot be read has no keys.
  std::u16string read_text(const std::u16string& key, const std::u16string& default_text);
  // The key's value in its form; the default when it is absent, empty or
  // does not parse.
  bool read_flag(const std::u16string& key, bool default_value);
  int32_t read_integer(const std::u16string& key, int32_t default_value);
  double read_real(const std::u16string& key, double default_value);

  // Adds the line "key value". An empty value, or a single blank, is not
  // written. The lines written make the whole new file.
  void write_text(const std::u16string& key, const std::u16string& value);
  void write_flag(const std::u16string& key, bool value);
  void write_integer(const std::u16string& key, int32_t value);
  void write_real(const std::u16string& key, double value);

 private:
  std::u16string pending_;
  std::u16string path_;
  bool writing_ = false;
  std::unique_ptr<liba::StringTranslator> reader_;
};

// The value forms of the settings file. Each answers false, leaving the
// result alone, for text that is not of its form.
//
// Flag: exactly "true", "false", "True", "False", "TRUE" or "FALSE".
bool parse_flag(const std::u16string& text, bool* value);
// Integer: optional white space, an optional sign, at least one digit;
// whatever follows the digits is ignored. Counted in 32 bits, so very long
// numbers wrap around.
bool parse_integer(const std::u16string& text, int32_t* value);
// Real: optional white space and sign, digits with an optional "." and
// fraction, an optional exponent; at least one digit before or after the
// point. Whatever follows the number is ignored.
bool parse_real(const std::u16string& text, double* value);

// The written forms: "true"/"false", decimal, and six decimals ("1.000000").
std::u16string format_flag(bool value);
std::u16string format_integer(int32_t value);
std::u16string format_real(double value);
