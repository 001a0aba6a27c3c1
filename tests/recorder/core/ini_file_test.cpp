#include "recorder/core/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/text/utf.h"
#include "tests/recorder/audio/full_disk.h"
#include "tests/support/test_environment.h"

namespace {

using sonalin_test::make_temp_folder;
using sonalin_test::read_file;
using sonalin_test::write_file;

std::u16string u16(const std::string& text) { return platform::from_utf8(text); }

// The file as UTF-16 little-endian bytes after the mark.
std::string utf16_file(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

TEST(IniFile, ASavedFileReadsBackTheSameValues) {
  const std::string path = make_temp_folder("ini") + "/Settings.ini";
  {
    IniFile ini(u16(path));
    ini.write_text(u"Language", u"Fran\u00E7ais");
    ini.write_flag(u"AutoRecord", true);
    ini.write_flag(u"Speaker", false);
    ini.write_integer(u"ScreenOff", 4);
    ini.write_integer(u"Format", -2147483647 - 1);
    ini.write_real(u"Volume", 0.12345678);
    ini.write_real(u"VasLevel", -1e6);
    ini.write_text(u"StorePath", u"/home/me/My Sonalin ");
    ini.write_text(u"SelectedPath", u"");  // not written: reads back as its default
    ini.write_text(u"Blank", u" ");
  }
  EXPECT_EQ(read_file(path), utf16_file(u"Language Fran\u00E7ais\nAutoRecord true\nSpeaker false\nScreenOff 4\n"
                                        u"Format -2147483648\nVolume 0.123457\nVasLevel -1000000.000000\n"
                                        u"StorePath /home/me/My Sonalin \n"));
  IniFile ini(u16(path));
  EXPECT_EQ(ini.read_text(u"Language", u"English"), u"Fran\u00E7ais");
  EXPECT_TRUE(ini.read_flag(u"AutoRecord", false));
  EXPECT_FALSE(ini.read_flag(u"Speaker", true));
  EXPECT_EQ(ini.read_integer(u"ScreenOff", 0), 4);
  EXPECT_EQ(ini.read_integer(u"Format", 1), -2147483647 - 1);
  EXPECT_DOUBLE_EQ(ini.read_real(u"Volume", 1.0), 0.123457);
  EXPECT_DOUBLE_EQ(ini.read_real(u"VasLevel", 0.0), -1e6);
  EXPECT_EQ(ini.read_text(u"StorePath", u""), u"/home/me/My Sonalin ");
  EXPECT_EQ(ini.read_text(u"SelectedPath", u"none"), u"none");
  EXPECT_EQ(ini.read_text(u"Blank", u"d"), u"d");
}

TEST(IniFile, ReadsFilesWrittenByHand) {
  const std::string folder = make_temp_folder("ini");
  // 8-bit text, comments, the "=" forms, values with trailing words.
  write_file(folder + "/hand.ini",
             "Language Deutsch\r\n"
             "// Volume 0.5\r\n"
             "AutoRecord yes\r\n"
             "ScreenOff 3 min\r\n"
             "Format= 3\r\n"
             "Boost=2\r\n"
             "Speaker TRUE\r\n"
             "VasLevel \t.25e1x\r\n"
             "StorePath=\r\n"
             "SelectedPath\n"
             "/notes/a b.mp3\n");
  IniFile ini(u16(folder + "/hand.ini"));
  EXPECT_EQ(ini.read_text(u"Language", u"English"), u"Deutsch");
  EXPECT_DOUBLE_EQ(ini.read_real(u"Volume", 1.0), 1.0);
  EXPECT_FALSE(ini.read_flag(u"AutoRecord", false));
  EXPECT_EQ(ini.read_integer(u"ScreenOff", 0), 3);
  EXPECT_EQ(ini.read_integer(u"Format", 1), 3);
  // "Boost=2" is a key of its own, and a value never reaches into the next
  // line, so "Speaker" is still read.
  EXPECT_EQ(ini.read_integer(u"Boost", 0), 0);
  EXPECT_EQ(ini.read_text(u"Boost=2", u"none"), u"none");
  EXPECT_TRUE(ini.read_flag(u"Speaker", false));
  EXPECT_DOUBLE_EQ(ini.read_real(u"VasLevel", 0), 2.5);
  EXPECT_EQ(ini.read_text(u"StorePath", u"default"), u"default");
  EXPECT_EQ(ini.read_text(u"SelectedPath", u"none"), u"none");
  EXPECT_EQ(ini.read_text(u"/notes/a", u""), u"b.mp3");

  write_file(folder + "/wide.ini", utf16_file(u"Language English \nLanguage Espa\u00F1ol\n"));
  EXPECT_EQ(IniFile(u16(folder + "/wide.ini")).read_text(u"Language", u""), u"Espa\u00F1ol");
  write_file(folder + "/trailing.ini", utf16_file(u"Language English \n"));
  EXPECT_EQ(IniFile(u16(folder + "/trailing.ini")).read_text(u"Language", u""), u"English ");

  IniFile missing(u16(folder + "/missing.ini"));
  EXPECT_EQ(missing.read_integer(u"Format", 1), 1);
  EXPECT_EQ(missing.read_text(u"Language", u"English"), u"English");
}

// A value of white space alone must neither swallow the setting after it
// (AutoRecord lost would delete the autostart entry) nor come back changed.
TEST(IniFile, AValueNeverReachesPastItsLine) {
  const std::string folder = make_temp_folder("ini");
  const std::u16string values[] = {u"  ", u"\t", u" /home/me/My Sonalin", u"\u3000x"};
  for (const std::u16string& value : values) {
    const std::string path = folder + "/Settings.ini";
    {
      IniFile ini(u16(path));
      ini.write_text(u"Language", value);
      ini.write_flag(u"AutoRecord", true);
      ini.write_text(u"StorePath", value);
      ini.write_integer(u"Format", 4);
    }
    IniFile ini(u16(path));
    EXPECT_EQ(ini.read_text(u"Language", u"English"), value) << platform::to_utf8(value);
    EXPECT_TRUE(ini.read_flag(u"AutoRecord", false)) << platform::to_utf8(value);
    EXPECT_EQ(ini.read_text(u"StorePath", u""), value) << platform::to_utf8(value);
    EXPECT_EQ(ini.read_integer(u"Format", 1), 4) << platform::to_utf8(value);
  }
  // As earlier versions wrote such values: the blank value reads as unset.
  write_file(folder + "/old.ini", utf16_file(u"Language   \nAutoRecord true\nStorePath \t\nFormat 4\n"));
  IniFile ini(u16(folder + "/old.ini"));
  EXPECT_EQ(ini.read_text(u"Language", u"English"), u"English");
  EXPECT_TRUE(ini.read_flag(u"AutoRecord", false));
  EXPECT_EQ(ini.read_text(u"StorePath", u"default"), u"default");
  EXPECT_EQ(ini.read_integer(u"Format", 1), 4);
}

// Settings files come from other editors and machines: UTF-16 in either byte
// order, with or without a mark, or 8-bit text that is UTF-8 but for a
// stray Latin-1 byte. Each reads as written.
TEST(IniFile, ReadsEveryEncoding) {
  const std::string folder = make_temp_folder("ini");
  const std::u16string text = u"Language Fran\u00E7ais\nStorePath /home/M\u00FCller/My Sonalin\nFormat 4\n";
  std::string big, little;
  for (char16_t c : text) {
    big += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
    little += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  }
  const std::pair<const char*, std::string> files[] = {
      {"big-endian", "\xFE\xFF" + big},
      {"little-endian without a mark", little},
      {"UTF-8 with a Latin-1 byte", "Language Fran\xE7" "ais\nStorePath /home/M\xC3\xBCller/My Sonalin\nFormat 4\n"},
  };
  for (const auto& [name, bytes] : files) {
    write_file(folder + "/Settings.ini", bytes);
    IniFile ini(u16(folder + "/Settings.ini"));
    EXPECT_EQ(ini.read_text(u"Language", u""), u"Fran\u00E7ais") << name;
    EXPECT_EQ(ini.read_text(u"StorePath", u""), u"/home/M\u00FCller/My Sonalin") << name;
    EXPECT_EQ(ini.read_integer(u"Format", 1), 4) << name;
  }
}

TEST(IniFile, ValueForms) {
  struct IntegerCase {
    const char16_t* text;
    bool parses;
    int32_t value;
  } integers[] = {{u"42", true, 42},     {u" \t+7", true, 7},        {u"-12abc", true, -12},
                  {u"", false, 0},       {u"-", false, 0},           {u"x1", false, 0},
                  {u"+ 1", false, 0},    {u"4294967297", true, 1},   {u"2147483648", true, -2147483647 - 1}};
  for (const IntegerCase& c : integers) {
    int32_t value = 99;
    EXPECT_EQ(parse_integer(c.text, &value), c.parses) << platform::to_utf8(c.text);
    EXPECT_EQ(value, c.parses ? c.value : 99) << platform::to_utf8(c.text);
  }
  struct RealCase {
    const char16_t* text;
    bool parses;
    double value;
  } reals[] = {{u"1.000000", true, 1.0}, {u" -2.5E+2x", true, -250.0}, {u".5", true, 0.5}, {u"5.", true, 5.0},
               {u"3e", true, 3.0},       {u"1e-3", true, 0.001},      {u".", false, 0},    {u"e5", false, 0},
               {u"+", false, 0},         {u"", false, 0},             {u"inf", false, 0},  {u"1e999", false, 0},
               {u"0x10", true, 0.0}};
  for (const RealCase& c : reals) {
    double value = 99;
    EXPECT_EQ(parse_real(c.text, &value), c.parses) << platform::to_utf8(c.text);
    EXPECT_DOUBLE_EQ(value, c.parses ? c.value : 99) << platform::to_utf8(c.text);
  }
  for (const char16_t* yes : {u"true", u"True", u"TRUE"}) {
    bool value = false;
    EXPECT_TRUE(parse_flag(yes, &value) && value);
  }
  for (const char16_t* no : {u"false", u"False", u"FALSE"}) {
    bool value = true;
    EXPECT_TRUE(parse_flag(no, &value) && !value);
  }
  for (const char16_t* neither : {u"yes", u"tRue", u"true ", u"1", u""}) {
    bool value = true;
    EXPECT_FALSE(parse_flag(neither, &value));
  }
  EXPECT_EQ(format_real(1.0), u"1.000000");
  EXPECT_EQ(format_real(-0.0000004), u"-0.000000");
  EXPECT_EQ(format_integer(-17), u"-17");
}

TEST(IniFile, WritingAndReadingDoNotMix) {
  const std::string folder = make_temp_folder("ini");
  const std::string path = folder + "/Settings.ini";
  write_file(path, "Format 4\n");
  {
    IniFile ini(u16(path));
    EXPECT_EQ(ini.read_integer(u"Format", 1), 4);
    // The first write starts the file anew, without what was read.
    ini.write_text(u"Language", u"English");
    // A line break in a value cannot add settings of its own.
    ini.write_text(u"SelectedPath", u"/notes/a.wav\nFormat 0");
  }
  EXPECT_EQ(read_file(path), utf16_file(u"Language English\nSelectedPath /notes/a.wav\n"));
  {
    IniFile ini(u16(path));
    ini.write_integer(u"Format", 2);
    // A read drops the lines not yet written, and the file stays as it was.
    EXPECT_EQ(ini.read_integer(u"Format", 1), 1);
  }
  EXPECT_EQ(read_file(path), utf16_file(u"Language English\nSelectedPath /notes/a.wav\n"));

  // A file that cannot be created: nothing is saved and nothing breaks.
  {
    IniFile ini(u16(folder + "/no/such/folder/Settings.ini"));
    ini.write_integer(u"Format", 2);
  }
  EXPECT_EQ(read_file(folder + "/no/such/folder/Settings.ini"), "");
}

// A save on a full disk (files cannot grow past 64 bytes here) leaves the
// settings saved before whole, instead of a file cut short.
TEST(IniFile, ASaveThatCannotBeWrittenLeavesTheEarlierFileWhole) {
  const std::string path = make_temp_folder("ini") + "/Settings.ini";
  {
    IniFile ini(u16(path));
    ini.write_text(u"Language", u"English");
  }
  const std::string before = read_file(path);
  const int status = audio::full_disk::with_file_size_limit(64, [&] {
    IniFile ini(u16(path));
    for (int i = 0; i < 20; ++i) ini.write_integer(u"Key" + std::u16string(1, static_cast<char16_t>(u'a' + i)), i);
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(path), before);
}

// The save keeps what the user set up around the file: a private mode, a
// read-only file left as it is, a link into a dotfiles folder kept a link.
TEST(IniFile, ASaveKeepsTheModeAReadOnlyFileAndALink) {
  const std::string folder = make_temp_folder("ini");
  const mode_t umask_before = ::umask(022);
  const auto save = [](const std::string& path) {
    IniFile ini(u16(path));
    ini.write_text(u"Language", u"Deutsch");
  };
  const std::string saved = utf16_file(u"Language Deutsch\n");

  const std::string private_file = folder + "/private.ini";
  write_file(private_file, "Language English\n");
  ::chmod(private_file.c_str(), 0600);
  save(private_file);
  struct stat st {};
  ASSERT_EQ(::stat(private_file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(read_file(private_file), saved);

  const std::string read_only = folder + "/read-only.ini";
  write_file(read_only, "Language English\n");
  ::chmod(read_only.c_str(), 0444);
  save(read_only);
  EXPECT_EQ(read_file(read_only), "Language English\n");

  std::filesystem::create_directories(folder + "/dotfiles/sonalin");
  write_file(folder + "/dotfiles/sonalin/Settings.ini", "Language English\n");
  std::filesystem::create_directories(folder + "/config/sonalin");
  std::filesystem::create_symlink("../../dotfiles/sonalin/Settings.ini", folder + "/config/sonalin/Settings.ini");
  // A link whose file is not there yet gets it.
  std::filesystem::create_symlink(folder + "/dotfiles/new.ini", folder + "/config/new.ini");
  save(folder + "/config/sonalin/Settings.ini");
  save(folder + "/config/new.ini");
  ::umask(umask_before);
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "/config/sonalin/Settings.ini"));
  EXPECT_EQ(read_file(folder + "/dotfiles/sonalin/Settings.ini"), saved);
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "/config/new.ini"));
  EXPECT_EQ(read_file(folder + "/dotfiles/new.ini"), saved);
  ASSERT_EQ(::stat((folder + "/dotfiles/new.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u) << "a new file gets the usual mode";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder + "/config/sonalin"),
                          std::filesystem::directory_iterator()),
            1)
      << "nothing is left beside the link";
}

}  // namespace
