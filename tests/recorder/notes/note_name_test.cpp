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
    const std::string folder = sonalin_test::make_temp_folder("phonebook");
    ::setenv("SONALIN_CONTACTS", folder.c_str(), 1);
    sonalin_test::write_file(folder + "/book.vcf",
                             "BEGIN:VCARD\nVERSION:3.0\nN:Berg;Anna;;;\nTEL;TYPE=CELL:+49 (30) 123-4567\n"
                             "TEL;TYPE=WORK:030 555\nEND:VCARD\n"
                             "BEGIN:VCARD\nVERSION:3.0\nN:Kohl;Ben;;;\nTEL;TYPE=HOME:0049 30 1234567\nEND:VCARD\n"
                             "BEGIN:VCARD\nVERSION:3.0\nN:Lang;Cleo;;;\nTEL;TYPE=HOME:99\nEND:VCARD\n");
    manager_.load_all(contacts_);
  }
  void TearDown() override { ::unsetenv("SONALIN_CONTACTS"); }

  ContactManagerImpl manager_;
  std::vector<ContactRecord> contacts_;
};

TEST_F(NamePrefixTest, NameThenExactNumberThenSevenDigitsThenTheNumber) {
  struct Case {
    std::u16string name, number, prefix;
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
  EXPECT_EQ(last_seven_digits(u"12-3"), u"123");
  EXPECT_EQ(last_seven_digits(u"anonymous"), u"");
}

class NotePathTest : public testing::Test {
 protected:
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
  EXPECT_EQ(make_note_path(folder16_ + u"/", u"", u"wav", kTime), folder16_ + u"/Monday December 14 2026 10-05-07.wav");
  // A caller's name cannot lead elsewhere.
  EXPECT_EQ(make_note_path(folder16_, u"../x/y:z", u"mp3", kTime),
            folder16_ + u"/..-x-y-z Monday December 14 2026 10-05-07.mp3");
}

TEST_F(NotePathTest, TheLocalDayAndHourAreTheUsersAndOtherLanguagesWork) {
  {
    sonalin_test::ScopedZone tokyo("Asia/Tokyo");
    EXPECT_EQ(make_note_path(folder16_, u"", u"mp3", kTime), folder16_ + u"/Monday December 14 2026 19-05-07.mp3");
  }
  platform::set_date_locale_for_test("de_DE");
  EXPECT_EQ(make_note_path(folder16_, u"", u"mp3", kTime), folder16_ + u"/Montag 14 Dezember 2026 10-05-07.mp3");
}

TEST_F(NotePathTest, ASecondNoteInTheSameSecondKeepsTheFirst) {
  const std::u16string first = make_note_path(folder16_, u"Anna", u"mp3", kTime);
  sonalin_test::write_file(platform::to_utf8(first), "first");
  const std::u16string second = make_note_path(folder16_, u"Anna", u"mp3", kTime);
  EXPECT_EQ(second, folder16_ + u"/Anna Monday December 14 2026 10-05-07 (2).mp3");
  sonalin_test::write_file(platform::to_utf8(second), "second");
  EXPECT_EQ(make_note_path(folder16_, u"Anna", u"mp3", kTime),
            folder16_ + u"/Anna Monday December 14 2026 10-05-07 (3).mp3");
}

}  // namespace
}  // namespace os
