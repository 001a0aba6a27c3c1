/*
 * Checks the reading and writing of string arrays in the GVariant text form: spellings that are
 * accepted, spellings that are refused, and that written text reads back as the same strings.
 */
#include "platform/shell/gvariant_text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Strings = std::vector<std::string>;

TEST(GVariantText, ListsAsGsettingsPrintsThem) {
  struct Case {
    const char* printed;
    Strings items;
  };
  const Case cases[] = {
      {"@as []\n", {}},
      {"[]", {}},
      {"['/a/custom0/']\n", {"/a/custom0/"}},
      {"  ['one', \"it's\", 'say \\'hi\\'' ]  ", {"one", "it's", "say 'hi'"}},
      {"['tab\\there', '\\u00e4\\U0001F3A4', 'back\\\\slash', '\\q']", {"tab\there", "\xC3\xA4\xF0\x9F\x8E\xA4", "back\\slash", "q"}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_gvariant_string_array(c.printed), c.items) << c.printed;
}

TEST(GVariantText, AnythingElseIsRefused) {
  // Besides broken syntax this covers escapes for a lone surrogate and for NUL, and a raw UTF-8
  // sequence cut short.
  for (const char* printed : {"", "@as", "['a'", "['a',]", "['a' 'b']", "['a'] x", "'a'", "[1]", "['\\u00']",
                              "['\\ud800']", "['\\u0000']", "['a\\", "['\xC3']", "[,]"})
    EXPECT_FALSE(parse_gvariant_string_array(printed).has_value()) << printed;
}

TEST(GVariantText, WhatIsWrittenReadsBackTheSame) {
  const Strings items = {"plain", "it's \"quoted\"", "back\\slash", "line\nend\x7F", "K\xC3\xA4se", ""};
  EXPECT_EQ(parse_gvariant_string_array(gvariant_string_array(items)), items);
  // An empty array is written with its type, since no element is there to show it.
  EXPECT_EQ(gvariant_string_array({}), "@as []");
  EXPECT_EQ(gvariant_string("it's"), "'it\\'s'");
}

}  // namespace
}  // namespace platform
