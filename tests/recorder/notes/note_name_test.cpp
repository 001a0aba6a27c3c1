/*
 * Checks how a recording gets its file name: first the prefix, taken from a name, a phone book
 * contact or the bare number, then the full path with date, time and extension. The prefix tests
 * load contacts from a vCard file and compare the log as well as the result, since the log shows
 * which step found the contact. The path tests fix the language, the time zone and the moment, so
 * that whole names can be compared. Some of them also write files, because a name already in the
 * folder changes the next one made.
 */
#include "recorder/notes/note_name.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/shell/long_date.h"
#include "platform/text/utf.h"
#include "tests/support/test_environment.h"

namespace os {
namespace {

using platform::from_utf8;

class NamePrefixTest : public testing::Test {
 protected:
  void SetUp() override {
    // The variable has to be set before load_all, which takes the contacts from this folder.
    // Anna's mobile number and Ben's home number share their last seven digits on purpose.
    const std::string folder = sonalin_test::make_temp_folder("phonebook");
    ::setenv("SONALIN_CONTACTS", folder.c_str(), 1);
    sonalin_test::write_file(folder + "/book.vcf",
                             "BEGIN:VCARD\nVERSION:3.0\nN:Berg;Anna;;;\nTEL;TYPE=CELL:+49 (30) 123-4567\n"
                             "TEL;TYPE=WORK:030 555\nEND:VCARD\n"
                             "BEGIN:VCARD\nVERSION:3.0\nN:Kohl;Ben;;;\nTEL;TYPE=HOME:0049 30 1234567\nEND:VCARD\n"
                             "BEGIN:VCARD\nVERSION:3.0\nN:Lang;Cleo;;;\nTEL;TYPE=HOME:99\nEND:VCARD\n"
                             "BEGIN:VCARD\nVERSION:3.0\nN:Mehr;Dora;;;\nTEL;TYPE=CELL:0151 000\n"
                             "TEL;TYPE=CELL:+49 40 7654321\nTEL:0800 4242\nEND:VCARD\n");
    manager_.load_all(contacts_);
  }
  void TearDown() override { ::unsetenv("SONALIN_CONTACTS"); }

  ContactManagerImpl manager_;
  std::vector<ContactRecord> contacts_;
};

TEST_F(NamePrefixTest, NameThenExactNumberThenSevenDigitsThenTheNumber) {
  struct Case {
    std::u16string name, number, prefix;
    // One line for each step reached, so the log ends at the step that succeeded. For (99), step 1
    // finds nothing because the text differs from "99"; step 2 compares digits and finds Cleo.
    std::string log;
  };
  const Case cases[] = {
      {u"Zoe", u"030 555", u"Zoe", "get_prefix0 Zoe 030 555\n"},
      {u"", u"030 555", u"Anna Berg", "get_prefix0  030 555\nget_prefix1 Anna Berg\n"},
      // Both contacts end in 1234567; the first of the list is taken.
      {u"", u"+49301234567", u"Anna Berg",
       "get_prefix0  +49301234567\nget_prefix1 \nget_prefix2 Anna Berg\n"},
      // Fewer than seven digits must match all of a number's digits.
      {u"", u"(99)", u"Cleo Lang", "get_prefix0  (99)\nget_prefix1 \nget_prefix2 Cleo Lang\n"},
      // A number of no type, and a second mobile number, name their contact.
      {u"", u"0800 4242", u"Dora Mehr", "get_prefix0  0800 4242\nget_prefix1 Dora Mehr\n"},
      {u"", u"040 765 43 21", u"Dora Mehr", "get_prefix0  040 765 43 21\nget_prefix1 \nget_prefix2 Dora Mehr\n"},
      {u"", u"+1 555 0100", u"+1 555 0100",
       "get_prefix0  +1 555 0100\nget_prefix1 \nget_prefix2 \nget_prefix3 \n"},
      {u"", u"", u"", "get_prefix0  \nget_prefix1 \nget_prefix2 \nget_prefix3 \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::to_utf8(c.number));
    sonalin_test::LogCapture log;
    EXPECT_EQ(name_prefix(c.name, c.number, manager_, contacts_), c.prefix);
    // The contact manager logs its own lines between ours.
    std::string ours;
    const std::string text = log.text();
    // Cuts out each piece from "get_prefix" up to and including its line feed, then searches on
    // behind it. Lines without that text are dropped.
    for (size_t at = 0; (at = text.find("get_prefix", at)) != std::string::npos;) {
      const size_t end = text.find('\n', at) + 1;
      ours += text.substr(at, end - at);
      at = end;
    }
    EXPECT_EQ(ours, c.log);
  }
}

TEST(LastSevenDigits, SkipsWhatIsNoDigit) {
  EXPECT_EQ(last_seven_digits(u"+49 (30) 123-4567"), u"1234567");
  // With fewer than seven digits, all of them are returned.
  EXPECT_EQ(last_seven_digits(u"12-3"), u"123");
  EXPECT_EQ(last_seven_digits(u"anonymous"), u"");
}

class NotePathTest : public testing::Test {
 protected:
  // The language is set for the whole process, so TearDown has to take it back.
  void SetUp() override { platform::set_date_locale_for_test("en_US"); }
  void TearDown() override { platform::set_date_locale_for_test(nullptr); }

  const std::string folder_ = sonalin_test::make_temp_folder("Incoming");
  const std::u16string folder16_ = from_utf8(folder_);
  // 2026-12-14 10:05:07 in UTC, a Monday.
  static constexpr int64_t kTime = int64_t{1797242707} * 1000000000;
  sonalin_test::ScopedZone zone_{"UTC"};
};

TEST_F(NotePathTest, PrefixLongDateAndTimeAsAFileName) {
  EXPECT_EQ(make_note_path(folder16_, u"Anna", u"mp3", kTime),
            folder16_ + u"/Anna Monday December 14 2026 10-05-07.mp3");
  // A slash at the end of the folder is not doubled, and an empty prefix leaves no blank before
  // the date.
  EXPECT_EQ(make_note_path(folder16_ + u"/", u"", u"wav", kTime), folder16_ + u"/Monday December 14 2026 10-05-07.wav");
  // A caller's name cannot lead elsewhere, nor hide or reorder what the name
  // shows: DEL, C1 controls and the bidirectional controls are replaced too.
  EXPECT_EQ(make_note_path(folder16_, u"../x/y:z", u"mp3", kTime),
            folder16_ + u"/..-x-y-z Monday December 14 2026 10-05-07.mp3");
  // Replacement is one for one: U+202E becomes one hyphen, and U+007F, U+0085, U+009B and U+2066
  // become the four after the dot. The zero width space and the no-break space stay.
  EXPECT_EQ(make_note_path(folder16_, u"Eve\u202Egnp.\u007F\u0085\u009B\u2066\u200B\u00A0x", u"mp3", kTime),
            folder16_ + u"/Eve-gnp.----\u200B\u00A0x Monday December 14 2026 10-05-07.mp3");
}

TEST_F(NotePathTest, TheLocalDayAndHourAreTheUsersAndOtherLanguagesWork) {
  {
    // Tokyo is nine hours ahead of UTC, so 10 becomes 19. The block ends the zone's scope, and the
    // German name below shows 10 again.
    sonalin_test::ScopedZone tokyo("Asia/Tokyo");
    EXPECT_EQ(make_note_path(folder16_, u"", u"mp3", kTime), folder16_ + u"/Monday December 14 2026 19-05-07.mp3");
  }
  platform::set_date_locale_for_test("de_DE");
  EXPECT_EQ(make_note_path(folder16_, u"", u"mp3", kTime), folder16_ + u"/Montag 14 Dezember 2026 10-05-07.mp3");
}

// A long contact name, or one of CJK letters or emoji, is cut between
// characters so that the whole name fits the file system's 255 bytes, and
// the recording can be made.
TEST_F(NotePathTest, ALongNameIsCutToFitBetweenCharacters) {
  const std::u16string date = u" Monday December 14 2026 10-05-07";
  struct Case {
    const char* name;
    // Each prefix takes at least 300 bytes in UTF-8, though the emoji one has only 160 UTF-16
    // units and the CJK one 100, so a limit counted in units would let them through.
    std::u16string prefix;
  } cases[] = {
      {"latin", std::u16string(300, u'a')},
      {"CJK", std::u16string(100, u'\u4E2D')},
      {"emoji", [] {
         std::u16string faces;
         for (int i = 0; i < 80; ++i) faces += u"\U0001F600";
         return faces;
       }()},
      {"accents", [] {
         std::u16string accents;
         for (int i = 0; i < 120; ++i) accents += u"e\u0301";
         return accents;
       }()},
  };
  for (const Case& c : cases) {
    // The first round leaves its file in the folder, so the second needs " (2)". Those four bytes
    // must come off the prefix too: the date and ".mp3" take 37 bytes and leave 218, the second
    // round leaves 214.
    for (int copy = 1; copy <= 2; ++copy) {
      const std::u16string path = make_note_path(folder16_, c.prefix, u"mp3", kTime);
      const std::u16string name = path.substr(folder16_.size() + 1);
      const std::string native = platform::to_utf8(path);
      EXPECT_LE(native.size() - folder_.size() - 1, 255u) << c.name;
      const std::u16string suffix = date + (copy == 2 ? u" (2)" : u"") + u".mp3";
      // Has to stop the test on failure, because the subtraction below would wrap around for a
      // name shorter than the suffix.
      ASSERT_TRUE(name.ends_with(suffix)) << c.name;
      const std::u16string kept = name.substr(0, name.size() - suffix.size());
      EXPECT_TRUE(c.prefix.starts_with(kept)) << c.name;
      // A character takes at most four bytes, so a correct cut wastes at most three. Of 218 bytes,
      // 54 emoji fill 216, which is above the bound of 214.
      EXPECT_GT(platform::utf8_size(kept), 255u - platform::utf8_size(suffix) - 4) << c.name << ": not cut short";
      // U+1F600 is the pair D83D DE00 in UTF-16; ending in the first half would mean a cut inside
      // the pair.
      EXPECT_NE(kept.back(), char16_t(0xD83D)) << c.name << ": half an emoji";
      EXPECT_NE(kept.back(), u'e') << c.name << ": an accent is not cut off its letter";
      sonalin_test::write_file(native, "note");
      EXPECT_EQ(sonalin_test::read_file(native), "note") << c.name << ": the file can be made";
    }
  }
}

TEST_F(NotePathTest, ASecondNoteInTheSameSecondKeepsTheFirst) {
  const std::u16string first = make_note_path(folder16_, u"Anna", u"mp3", kTime);
  // The file has to exist before the next call, as the number depends on which names are taken.
  sonalin_test::write_file(platform::to_utf8(first), "first");
  const std::u16string second = make_note_path(folder16_, u"Anna", u"mp3", kTime);
  EXPECT_EQ(second, folder16_ + u"/Anna Monday December 14 2026 10-05-07 (2).mp3");
  sonalin_test::write_file(platform::to_utf8(second), "second");
  EXPECT_EQ(make_note_path(folder16_, u"Anna", u"mp3", kTime),
            folder16_ + u"/Anna Monday December 14 2026 10-05-07 (3).mp3");
}

}  // namespace
}  // namespace os
