/*
 * Checks the conversions between UTF-8, UTF-16 and Windows-1252, and the cutting of text to a
 * length limit. Malformed input is not dropped: the result carries U+FFFD in its place, and the
 * return value tells that the input was not clean.
 */
#include "platform/text/utf.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Utf, RoundTripAndReplacement) {
  const std::u16string text = u"a\u00E9\u4E2D\U0001F600";
  EXPECT_EQ(from_utf8(to_utf8(text)), text);

  struct Case {
    std::string bytes;
    std::u16string text;
    bool clean;
  } cases[] = {
      {"plain", u"plain", true},
      {"\xC3", u"\uFFFD", false},                 // cut sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD", false},       // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},  // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},  // beyond U+10FFFF
  };
  // is_valid_utf8 has to agree with the converter's own verdict on every row.
  for (const auto& c : cases) {
    std::u16string out;
    EXPECT_EQ(utf8_to_utf16(c.bytes, out), c.clean);
    EXPECT_EQ(out, c.text);
    EXPECT_EQ(is_valid_utf8(c.bytes), c.clean);
  }
  std::string narrow;
  // 0xDC00 is the second half of a surrogate pair; standing alone it becomes U+FFFD, which is EF
  // BF BD in UTF-8.
  EXPECT_FALSE(utf16_to_utf8(std::u16string(1, char16_t(0xDC00)), narrow));
  EXPECT_EQ(narrow, "\xEF\xBF\xBD");
}

TEST(Utf, Windows1252) {
  // 0x81 has no character in Windows-1252 and is kept as U+0081.
  EXPECT_EQ(from_windows1252("\x80\x9F\xA0\xFF\x81"), u"\u20AC\u0178\u00A0\u00FF\u0081");
  // Mixed text keeps its UTF-8 letters; only the stray bytes are Windows-1252.
  EXPECT_EQ(from_8bit_text("M\xC3\xBCller \xFC\x80 \xE2\x82\xAC \xC3"), u"M\u00FCller \u00FC\u20AC \u20AC \u00C3");
}

TEST(Utf, CutsFallBetweenCharacters) {
  const std::u16string e_acute = u"e\u0301";               // e and a combining accent
  const std::u16string thumbs = u"\U0001F44D\U0001F3FD";  // an emoji with its skin tone: four units
  // One limit is tried as UTF-16 units and as UTF-8 bytes. The two Chinese characters are 2 units
  // but 6 bytes, so a limit of 4 keeps both by units and one by bytes. With x the emoji takes 1 +
  // 4 units or 1 + 4 + 4 bytes, and is kept whole or not at all.
  struct Case {
    std::u16string text;
    size_t limit;
    std::u16string by_units, by_bytes;
  } cases[] = {
      {u"abc", 2, u"ab", u"ab"},
      {u"abc", 9, u"abc", u"abc"},
      {u"a" + e_acute, 2, u"a", u"a"},
      {u"a" + e_acute, 3, u"a" + e_acute, u"a"},
      {u"\u4E2D\u6587", 4, u"\u4E2D\u6587", u"\u4E2D"},
      {u"x" + thumbs, 2, u"x", u"x"},
      {u"x" + thumbs, 4, u"x", u"x"},
      {u"x" + thumbs, 5, u"x" + thumbs, u"x"},
      {u"x" + thumbs, 9, u"x" + thumbs, u"x" + thumbs},
      {u"", 0, u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cut_to_units(c.text, c.limit), c.by_units) << to_utf8(c.text) << " " << c.limit;
    EXPECT_EQ(cut_to_utf8_bytes(c.text, c.limit), c.by_bytes) << to_utf8(c.text) << " " << c.limit;
  }
}

}  // namespace
}  // namespace platform
