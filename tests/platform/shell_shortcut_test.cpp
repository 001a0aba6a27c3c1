/*
 * Checks three conversions of the shell: a command line into its words, a shortcut into a desktop
 * entry on disk, and a date into a locale's long form. The shortcut test works through the file
 * system, reading back what create_shortcut wrote before remove_shortcut deletes it. The date test
 * first forces a locale, then clears that choice so that the environment decides.
 */
#include "platform/shell/shortcut.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/shell/command_line.h"
#include "platform/shell/long_date.h"
#include "platform/text/utf.h"
#include "tests/support/test_environment.h"

namespace platform {
namespace {

TEST(CommandLine, WordsQuotesAndBackslashes) {
  // A backslash escapes only before a quote: a\"b gives a"b, the pair in "c\\" gives one backslash
  // and lets the quote close, and d\e stays as it is. An unclosed quote runs to the end of the
  // text.
  const std::pair<std::u16string, std::vector<std::u16string>> cases[] = {
      {u"\"/opt/my apps/sonalin\" auto", {u"/opt/my apps/sonalin", u"auto"}},
      {u"  a\tb  ", {u"a", u"b"}},
      {u"\"\" x", {u"", u"x"}},
      {u"a\\\"b \"c\\\\\" d\\e", {u"a\"b", u"c\\", u"d\\e"}},
      {u"\"open", {u"open"}},
      {u"", {}},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(split_command_line(text), words) << to_utf8(text);
}

TEST(Shortcut, LinkNamesBecomeDesktopEntries) {
  EXPECT_EQ(shortcut_file(u"/x/Sonalin Auto.lnk"), u"/x/Sonalin Auto.desktop");
  EXPECT_EQ(shortcut_file(u"/x/Other.desktop"), u"/x/Other.desktop");
}

// Program paths with every character the entry format treats specially: the
// entry runs that very program, and desktop-file-validate accepts it.
TEST(Shortcut, EntriesRunTheProgramWhateverItsPath) {
  // Nothing here creates "new", so create_shortcut has to make the missing folder itself.
  const std::string folder = sonalin_test::make_temp_folder("autostart") + "/new";
  const std::u16string shortcut = from_utf8(folder + "/Sonalin Auto.lnk");
  const std::string file = folder + "/Sonalin Auto.desktop";
  // Two layers of escaping add up: quoting turns $ into \$, then the entry's string format doubles
  // each backslash, giving \\$. One backslash in the path therefore becomes four, while % is only
  // doubled.
  const std::pair<std::u16string, std::string> cases[] = {
      {u"/usr/bin/sonalin", "Exec=\"/usr/bin/sonalin\" auto"},
      {u"/opt/my apps/sonalin", "Exec=\"/opt/my apps/sonalin\" auto"},
      {u"/opt/100%/$HOME/`x`/sonalin", "Exec=\"/opt/100%%/\\\\$HOME/\\\\`x\\\\`/sonalin\" auto"},
      {u"/opt/back\\slash/sonalin", "Exec=\"/opt/back\\\\\\\\slash/sonalin\" auto"},
  };
  for (const auto& [program, exec] : cases) {
    SCOPED_TRACE(to_utf8(program));
    ASSERT_TRUE(create_shortcut(shortcut, u"\"" + program + u"\" auto"));
    const std::string entry = sonalin_test::read_file(file);
    EXPECT_NE(entry.find("\n" + exec + "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nName=Sonalin Auto\n"), std::string::npos);
    if (sonalin_test::have_tool("desktop-file-validate")) {
      std::string complaints;
      EXPECT_EQ(sonalin_test::run_command("desktop-file-validate '" + file + "' 2>&1", &complaints), 0) << complaints;
    }
  }
  // Each round replaced the same entry, so a single file remains.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
      << "no temporary file left";
  EXPECT_TRUE(remove_shortcut(shortcut));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(remove_shortcut(shortcut)) << "an absent shortcut is no error";
  EXPECT_FALSE(create_shortcut(u"relative/Sonalin Auto.lnk", u"x"));
}

TEST(LongDate, TheLocalesFullDate) {
  set_date_locale_for_test("en_US");
  EXPECT_EQ(long_date(2026, 12, 14), u"Monday, December 14, 2026");
  EXPECT_EQ(long_date(2024, 2, 29), u"Thursday, February 29, 2024");
  // The day before the Unix epoch, where seconds counted from 1970 are negative.
  EXPECT_EQ(long_date(1969, 12, 31), u"Wednesday, December 31, 1969");
  set_date_locale_for_test("fr_FR");
  EXPECT_EQ(long_date(2026, 12, 14), u"lundi 14 décembre 2026");
  set_date_locale_for_test(nullptr);
  for (const char* user : {"C", "POSIX", "en_US.UTF-8"}) {
    sonalin_test::ScopedVariable all("LC_ALL", user);
    EXPECT_EQ(long_date(2026, 12, 14), u"Monday, December 14, 2026") << user;
  }
  // LC_ALL outranks LC_TIME, so it must be unset for the German locale to count.
  sonalin_test::ScopedVariable all("LC_ALL", nullptr);
  sonalin_test::ScopedVariable time("LC_TIME", "de_DE.UTF-8@euro");
  EXPECT_EQ(long_date(2026, 12, 14), u"Montag, 14. Dezember 2026");
}

}  // namespace
}  // namespace platform
