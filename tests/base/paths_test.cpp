#include "base/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unicode/locid.h>

#include <map>
#include <optional>
#include <string>

#include "platform/shell/shell_folders.h"
#include "platform/text/utf.h"
#include "tests/support/test_environment.h"

namespace os {
namespace {

std::u16string sandbox() { return platform::from_utf8(sonalin_test::sandbox()); }

// Sets or clears environment variables for one test and puts them back.
class EnvironmentForTest {
 public:
  void set(const char* name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~EnvironmentForTest() {
    for (const auto& [name, value] : saved_)
      value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    reload_special_folders();
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(ExpandPath, Macros) {
  const std::u16string box = sandbox();
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"%app_full_name%.txt", box + u"/app/sonalin.txt"},
      {u"%app_path%/skins/default/default.skin", box + u"/app/skins/default/default.skin"},
      {u"%app_name%", u"sonalin"},
      {u"%my_documents%/My Sonalin", box + u"/documents/My Sonalin"},
      {u"%my_documents%\\My Sonalin\\Incoming", box + u"/documents/My Sonalin/Incoming"},
      {u"%windows%/pmail", box + u"/windows/pmail"},
      {u"%startup%/Sonalin Auto.lnk", box + u"/config/autostart/Sonalin Auto.lnk"},
      {u"%programs%", box + u"/data/applications"},
      {u"%start_menu%", box + u"/data/applications"},
      {u"%program_files%", box},
      {u"C:/a\\b", u"C:/a/b"},
      {u"/x/%app_path%/y", u"/x/%app_path%/y"},  // only a leading macro counts
      {u"%APP_PATH%/y", u"%APP_PATH%/y"},        // macros are case-sensitive
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(expand_path(c.in), c.out) << platform::to_utf8(c.in);
}

TEST(ExpandPath, ProgramWithoutSeparator) {
  const std::u16string bare = u"sonalin";
  platform::set_program_file_name_for_test(&bare);
  EXPECT_EQ(expand_path(u"%app_path%"), u"");
  EXPECT_EQ(expand_path(u"%app_name%"), u"sonalin");
  const std::u16string back = sonalin_test::program_file();
  platform::set_program_file_name_for_test(&back);
}

TEST(ExpandPath, CompanionsStripOneSeparatorAndLowerCase) {
  EXPECT_EQ(expand_path_no_separator(u"/A/B/"), u"/A/B");
  EXPECT_EQ(expand_path_no_separator(u"/A/B\\\\"), u"/A/B/");
  EXPECT_EQ(expand_path_lower(u"/Notes/\u00C9T\u00C9\\"), u"/notes/\u00E9t\u00E9");
}

// Paths compare alike for every user: under Turkish or Azeri rules a
// capital I lower-cases to a dotless i, and "MAIN.SKIN" would not be
// "main.skin".
TEST(ExpandPath, LowerCaseIsTheSameInEveryLanguage) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale before = icu::Locale::getDefault();
  for (const char* language : {"tr_TR", "az_AZ", "lt_LT", "en_US"}) {
    icu::Locale::setDefault(icu::Locale(language), status);
    EXPECT_EQ(expand_path_lower(u"/SKINS/MAIN.SKIN"), u"/skins/main.skin") << language;
    EXPECT_TRUE(path_lies_in(u"/Notes/INCOMING/a.wav", u"/notes/incoming")) << language;
  }
  icu::Locale::setDefault(before, status);
  EXPECT_TRUE(U_SUCCESS(status));
}

TEST(ExpandPath, FolderWithoutValueIsEmpty) {
  EnvironmentForTest env;
  env.set("SONALIN_FOLDER_WINDOWS", nullptr);
  env.set("SONALIN_FOLDER_MY_DOCUMENTS", "/elsewhere/docs/");
  reload_special_folders();
  EXPECT_EQ(expand_path(u"%my_documents%/n"), u"/elsewhere/docs/n");
  EXPECT_EQ(expand_path(u"%windows%"), u"/usr/bin");
}

// Without a home folder, the folders that live below it cannot be found: they
// and every path built on them are the empty text, never "/autostart" or a
// file at the top of the file system. A relative home counts as none.
TEST(ExpandPath, FoldersBelowAMissingHomeAreUnknown) {
  EnvironmentForTest env;
  for (const char* name : {"SONALIN_FOLDER_MY_DOCUMENTS", "SONALIN_FOLDER_STARTUP", "SONALIN_FOLDER_PROGRAMS",
                           "SONALIN_FOLDER_START_MENU", "XDG_DATA_HOME"})
    env.set(name, nullptr);
  env.set("XDG_CONFIG_HOME", "relative/config");
  for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home"}) {
    env.set("HOME", home);
    reload_special_folders();
    for (auto folder : {platform::SpecialFolder::my_documents, platform::SpecialFolder::startup,
                        platform::SpecialFolder::programs, platform::SpecialFolder::start_menu})
      EXPECT_EQ(platform::special_folder(folder), u"") << (home ? home : "unset");
    for (const char16_t* path :
         {u"%startup%/Sonalin Auto.lnk", u"%programs%/Sonalin.lnk", u"%my_documents%/My Sonalin"})
      EXPECT_EQ(expand_path(path), u"") << platform::to_utf8(path);
  }
  // The data folder alone is enough for the menu folders.
  env.set("XDG_DATA_HOME", (sonalin_test::sandbox() + "/data").c_str());
  reload_special_folders();
  EXPECT_EQ(expand_path(u"%programs%/Sonalin.lnk"), sandbox() + u"/data/applications/Sonalin.lnk");
  EXPECT_EQ(expand_path(u"%startup%"), u"");
}

}  // namespace
}  // namespace os
