/*
 * Checks how the bytes of a file become UTF-16 text, and the two conversions between narrow and
 * wide strings. Each decoding case writes its bytes to a real file and reads them back through
 * File, so mark, length and byte pattern together decide the encoding. Narrow strings are UTF-8 in
 * the conversions.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include "base/file.h"
#include "platform/text/utf.h"
#include "tests/support/test_environment.h"

namespace os {
namespace {

// Each call writes to a folder of its own, so no case sees another's bytes.
std::u16string text_of(const std::string& bytes) {
  const std::string path = sonalin_test::make_temp_folder("text") + "/t.txt";
  sonalin_test::write_file(path, bytes);
  File f(platform::from_utf8(path), File::read_mode);
  return read_text(f);
}

TEST(ReadText, DecodesByMarkAndLength) {
  struct Case {
    const char* name;
    // Held as std::string because several cases contain NUL bytes; those give their length
    // explicitly, as a plain literal would end at the first NUL.
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"empty file", "", u""},
      {"one byte is 8-bit text", "A", u"A"},
      {"three bytes are 8-bit text", "abc", u"abc"},
      {"only the mark is empty text", "\xFF\xFE", u""},
      {"UTF-16 after the mark", std::string("\xFF\xFE" "h\0i\0", 6), u"hi"},
      {"UTF-16 with a non-Latin letter", std::string("\xFF\xFE\x14\x04", 4), u"\u0414"},
      {"even-length 8-bit text", "abcd", u"abcd"},
      {"UTF-8 text", "gr\xC3\xBC\xC3\x9F", u"gr\u00FC\u00DF"},
      {"Windows-1252 text", "caf\xE9 \x80", u"caf\u00E9 \u20AC"},
      {"UTF-8 with one stray Latin-1 byte", "M\xC3\xBCller caf\xE9", u"M\u00FCller caf\u00E9"},
      {"UTF-16 big-endian after its mark", std::string("\xFE\xFF\0h\x04\x14", 6), u"h\u0414"},
      {"UTF-16 without a mark", std::string("h\0i\0\x14\x04", 6), u"hi\u0414"},
      {"UTF-16 big-endian without a mark", std::string("\0h\0i", 4), u"hi"},
      {"NULs on both halves are no UTF-16", std::string("a\0\0b", 4), std::u16string(u"a\0\0b", 4)},
  };
  for (const auto& c : cases) EXPECT_EQ(text_of(c.bytes), c.text) << c.name;
}

TEST(ReadText, RespectsTheMaximumAndThePosition) {
  const std::string path = sonalin_test::make_temp_folder("text") + "/t.txt";
  sonalin_test::write_file(path, "0123456789");
  File f(platform::from_utf8(path), File::read_mode);
  f.seek(2);
  // Reading starts at the file's position, not at its beginning: after the seek to 2, at most 3
  // bytes give "234".
  EXPECT_EQ(read_text(f, 3), u"234");
}

TEST(Conversions, NarrowAndWide) {
  // Both outputs start with text of their own, so a conversion that appended or did nothing would
  // show.
  std::u16string wide = u"unchanged";
  EXPECT_TRUE(to_wide("\xC3\xA9t\xC3\xA9", wide));
  EXPECT_EQ(wide, u"\u00E9t\u00E9");

  std::string narrow = "unchanged";
  EXPECT_TRUE(to_narrow(u"\u00E9t\u00E9", narrow));
  EXPECT_EQ(narrow, "\xC3\xA9t\xC3\xA9");
  // A lone surrogate has no 8-bit form; the output stays as it was.
  narrow = "kept";
  // D800 is the first half of a surrogate pair and names no character without its second half, so
  // the conversion must return false.
  EXPECT_FALSE(to_narrow(std::u16string(1, char16_t(0xD800)), narrow));
  EXPECT_EQ(narrow, "kept");
}

}  // namespace
}  // namespace os
