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
  for (const auto& c : cases) {
    std::u16string out;
    EXPECT_EQ(utf8_to_utf16(c.bytes, out), c.clean);
    EXPECT_EQ(out, c.text);
    EXPECT_EQ(is_valid_utf8(c.bytes), c.clean);
  }
  std::string narrow;
  EXPECT_FALSE(utf16_to_utf8(std::u16string(1, char16_t(0xDC00)), narrow));
  EXPECT_EQ(narrow, "\xEF\xBF\xBD");
}

TEST(Utf, Windows1252) {
  EXPECT_EQ(from_windows1252("\x80\x9F\xA0\xFF\x81"), u"\u20AC\u0178\u00A0\u00FF\u0081");
}

}  // namespace
}  // namespace platform
