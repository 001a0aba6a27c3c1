#include "platform/text/file_names.h"

#include <gtest/gtest.h>

#include "platform/text/utf.h"

namespace platform {
namespace {

// Whatever bytes a name holds come back the same after a trip through the
// program's text.
TEST(FileNames, EveryNameComesBackAsTheSameBytes) {
  const std::string names[] = {
      "plain.mp3",
      "K\xC3\xA4se \xF0\x9F\x8E\xA4.mp3",  // UTF-8 with a character beyond 16 bits
      "caf\xE9.mp3",                       // Latin-1
      "\xFF\xFE\x80",                      // no UTF-8 at all
      "\xC3",                              // a sequence cut short at the end
      "\xC3(",                             // ... and in the middle
      "\xED\xA0\x80\xED\xB0\x80",          // surrogates written as UTF-8
      "\xC0\xAF",                          // an overlong "/"
      "\xF4\x90\x80\x80",                  // beyond U+10FFFF
      "SD\\card/a\\b.mp3",                 // backslashes, which paths take for separators
      "caf\xE9\\\x9B",                     // ... among other bytes
  };
  for (const std::string& name : names) EXPECT_EQ(to_file_name(from_file_name(name)), name);
}

TEST(FileNames, UTF8ReadsAsItsTextAndOtherBytesAsTheirEscapes) {
  EXPECT_EQ(from_file_name("K\xC3\xA4se"), u"K\u00E4se");
  EXPECT_EQ(from_file_name("a\xE9z"), u"a\xDCE9z");
  // A backslash is a character of the name, never a separator.
  EXPECT_EQ(from_file_name("a\\b"), u"a\xDC5C" u"b");
  EXPECT_EQ(from_file_name("caf\xE9\\"), u"caf\xDCE9\xDC5C");
  // Two names that differ only in such a byte stay two names.
  EXPECT_NE(from_file_name("\xE9"), from_file_name("\xE8"));
  // Text that did not come from a file name is written as UTF-8.
  EXPECT_EQ(to_file_name(u"\u00E4\xD800"), to_utf8(u"\u00E4\xD800"));
}

}  // namespace
}  // namespace platform
