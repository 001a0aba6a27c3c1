// Where the typed filter lies in a note's name, in the name's own
// positions, also where lower-casing changes a character's length.

#include "recorder/screens/control_files_match.h"

#include <gtest/gtest.h>

#include "platform/text/utf.h"

namespace {

TEST(FilterMatch, FoundInAnyLetterCaseAtTheNamesOwnPositions) {
  struct Case {
    std::u16string name, filter;
    std::optional<NameMatch> match;
  } const cases[] = {
      {u"Recording.mp3", u"rec", NameMatch{0, 3}},
      {u"Old REC call.mp3", u"rec", NameMatch{4, 7}},
      {u"Anna recall.mp3", u"rec", NameMatch{5, 8}},
      {u"Meeting.wav", u"rec", std::nullopt},
      {u"Meeting.wav", u"", std::nullopt},
      // "İ" lower-cases to "i" and a combining dot: the match after it
      // stays on "rec", and one that takes only the "i" takes the "İ".
      {u"\u0130zmir rec.mp3", u"rec", NameMatch{6, 9}},
      {u"\u0130zmir rec.mp3", u"i", NameMatch{0, 1}},
      {u"\u0130zmir rec.mp3", u"\u0307zm", NameMatch{0, 3}},
      {u"\u00C9T\u00C9 \u0130\u0130 rec", u"rec", NameMatch{7, 10}},
  };
  for (const Case& c : cases) EXPECT_EQ(find_filter_match(c.name, c.filter), c.match) << platform::to_utf8(c.name);
}

}  // namespace
