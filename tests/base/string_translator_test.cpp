/*
 * Checks the table of key and text pairs read from language files, and the choice of which file to
 * load. The parser is first fed text from memory, one rule for each named case. Files written to
 * temporary folders then cover decoding, loading a second file over the first, and loads that
 * fail. The last tests give choose_language_file a setting and check the path it returns, which
 * may still begin with %app_path%.
 */
#include "base/string_translator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "platform/text/utf.h"
#include "tests/support/test_environment.h"

namespace liba {
namespace {

using sonalin_test::make_temp_folder;
using sonalin_test::write_file;

// Each unit goes out low byte first, after the mark FF FE: the euro sign U+20AC becomes AC 20.
// Units are written as they come, so a surrogate pair would simply be two units.
std::string utf16_with_mark(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

// High byte first and without a mark; a caller that wants one puts FE FF in front.
std::string big_endian(const std::u16string& text) {
  std::string bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c >> 8));
    bytes.push_back(static_cast<char>(c & 0xFF));
  }
  return bytes;
}

std::u16string u(const std::string& utf8) { return platform::from_utf8(utf8); }

struct Entry {
  const char* key;
  const char16_t* text;  // nullptr: the key must not be defined
};

// One file text and what must be found in it afterwards. The name becomes part of the test's name,
// so it must be unique and made of letters, digits or underscores.
struct ParseCase {
  const char* name;
  const char16_t* file;
  std::vector<Entry> entries;
};

class ParseRules : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseRules, StoresWhatTheLinesSay) {
  StringTranslator t;
  t.parse(GetParam().file);
  for (const Entry& e : GetParam().entries) {
    // Keys are kept as UTF-8 so that a failed check can print them; the table is asked in UTF-16.
    const std::u16string key = u(e.key);
    // The default is a text that no case stores, which tells a missing key from one with empty
    // text: "Empty=" must give "", while an undefined key gives "<default>".
    if (e.text)
      EXPECT_EQ(t.translate(key, u"<default>"), e.text) << e.key;
    else
      EXPECT_EQ(t.translate(key, u"<default>"), u"<default>") << e.key;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ParseRules,
    testing::Values(
        ParseCase{"BlankSeparated", u"Sorry_no_memory Not enough memory\r\nMessageOk   OK\n",
                  {{"Sorry_no_memory", u"Not enough memory"}, {"MessageOk", u"OK"}}},
        ParseCase{"EqualsKeepsLeadingBlank", u"Record= Rec\n", {{"Record", u" Rec"}}},
        // Only a word that ends in "=" is split: "Play=Go" is a key of its own,
        // alone on its line, so it takes the next line.
        ParseCase{"EqualsInsideWordIsPartOfKey", u"Play=Go\nStop it\n",
                  {{"Play", nullptr}, {"Play=Go", u"Stop it"}, {"Stop", nullptr}}},
        ParseCase{"EqualsAtLineEndIsEmptyText", u"Empty=\r\nNext word\n",
                  {{"Empty", u""}, {"Next", u"word"}}},
        ParseCase{"EqualsAfterBlankBelongsToText", u"Key = word\n", {{"Key", u"= word"}}},
        ParseCase{"LoneEqualsStoresNothing", u"= ghost\nA b\n", {{"", nullptr}, {"A", u"b"}}},
        ParseCase{"KeyAloneTakesNextLine", u"First\nSecond word\n",
                  {{"First", u"Second word"}, {"Second", nullptr}}},
        ParseCase{"KeyAloneAtEndIsEmpty", u"A b\nLast", {{"A", u"b"}, {"Last", u""}}},
        ParseCase{"Comments", u"// a comment\n//Key2 value\n/x is a key\n  // indented\nReal text\n",
                  {{"//", nullptr}, {"Key2", nullptr}, {"/x", u"is a key"}, {"Real", u"text"}}},
        ParseCase{"CommentDoesNotReachNextLine", u"//\nKey value", {{"Key", u"value"}}},
        ParseCase{"LaterEntryWins", u"K one\nK two\n", {{"K", u"two"}}},
        ParseCase{"CaseMatters", u"key lower\nKEY upper\n", {{"key", u"lower"}, {"KEY", u"upper"}, {"Key", nullptr}}},
        ParseCase{"TabsAndTrailingBlanksKept", u"\t\tK\tsome  text  \r\n", {{"K", u"some  text  "}}},
        ParseCase{"NoBreakSpaceIsPartOfKey", u"a\u00A0b text\n", {{"a\u00A0b", u"text"}, {"a", nullptr}}},
        ParseCase{"IdeographicSpaceSeparates", u"k\u3000v\n", {{"k", u"v"}}},
        ParseCase{"EmptyFile", u"", {{"A", nullptr}}},
        ParseCase{"OnlySpace", u"  \r\n\t \n", {{"", nullptr}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StringTranslator, TranslateFallsBackOnlyForMissingKeys) {
  StringTranslator t;
  EXPECT_EQ(t.translate(u"Menu_Delete", u"Menu_Delete"), u"Menu_Delete");
  // The key now exists with empty text, and that empty text must win over the fallback.
  t.parse(u"Menu_Delete=\n");
  EXPECT_EQ(t.translate(u"Menu_Delete", u"Menu_Delete"), u"");
}

TEST(StringTranslator, LoadsEveryEncodingAndAddsToTheTable) {
  const std::string folder = make_temp_folder("lng");
  // "Grüße" and the euro sign, in each encoding.
  write_file(folder + "/utf16.lng", utf16_with_mark(u"Greeting Gr\u00FC\u00DFe\r\nPrice 5 \u20AC\r\n"));
  // The literal is split after \x9F because a hex escape takes every hex digit that follows, and
  // the "e" would be read as one.
  write_file(folder + "/utf8.lng", "Greeting Gr\xC3\xBC\xC3\x9F" "e\nPrice 5 \xE2\x82\xAC\n");
  // In Windows-1252 the bytes FC, DF and 80 are ü, ß and the euro sign; FC can't start a UTF-8
  // sequence, so the file can't pass as UTF-8.
  write_file(folder + "/cp1252.lng", "Greeting Gr\xFC\xDF" "e\nPrice 5 \x80\n");
  // An editor's byte-order mark is no part of the first key, also when the
  // rest turns out not to be UTF-8; and one stray byte that is not UTF-8
  // leaves the UTF-8 letters around it as they are.
  write_file(folder + "/utf8-mark.lng", "\xEF\xBB\xBFGreeting Gr\xC3\xBC\xC3\x9F" "e\nPrice 5 \xE2\x82\xAC\n");
  write_file(folder + "/cp1252-mark.lng", "\xEF\xBB\xBFGreeting Gr\xFC\xDF" "e\nPrice 5 \x80\n");
  write_file(folder + "/mixed.lng", "Greeting Gr\xC3\xBC\xC3\x9F" "e\nPrice 5 \x80\n");
  // The mark stands in its own literal, and big_endian supplies the rest byte by byte, including
  // the zero high bytes that a plain literal would end at.
  write_file(folder + "/utf16be.lng", "\xFE\xFF" + big_endian(u"Greeting Gr\u00FC\u00DFe\nPrice 5 \u20AC\n"));
  for (const char* name :
       {"utf16.lng", "utf8.lng", "cp1252.lng", "utf8-mark.lng", "cp1252-mark.lng", "mixed.lng", "utf16be.lng"}) {
    // A new translator for each file, since load adds to the table and an earlier file's words
    // would hide a failure.
    StringTranslator t;
    const std::u16string path = u(folder + "/" + name);
    ASSERT_TRUE(t.load(path)) << name;
    EXPECT_EQ(t.translate(u"Greeting", u""), u"Gr\u00FC\u00DFe") << name;
    EXPECT_EQ(t.translate(u"Price", u""), u"5 \u20AC") << name;
    EXPECT_EQ(t.file_name(), path);
  }

  StringTranslator t(u(folder + "/utf8.lng"));
  write_file(folder + "/more.lng", "Price 6 EUR\nExtra x\n");
  // The second load merges: Greeting stays from the first file, Price is replaced and Extra is
  // added.
  ASSERT_TRUE(t.load(u(folder + "/more.lng")));
  EXPECT_EQ(t.translate(u"Greeting", u""), u"Gr\u00FC\u00DFe");
  EXPECT_EQ(t.translate(u"Price", u""), u"6 EUR");
  EXPECT_EQ(t.translate(u"Extra", u""), u"x");
}

TEST(StringTranslator, FailedLoadKeepsTableAndName) {
  const std::string folder = make_temp_folder("lng");
  write_file(folder + "/a.lng", "A b\n");
  StringTranslator t(u(folder + "/a.lng"));
  EXPECT_FALSE(t.load(u(folder + "/missing.lng")));
  EXPECT_FALSE(t.load(u(folder)));  // a folder is not a language file
  EXPECT_EQ(t.translate(u"A", u""), u"b");
  // The name still tells which file the table came from, not which one was tried last.
  EXPECT_EQ(t.file_name(), u(folder + "/a.lng"));
  EXPECT_EQ(t.table().size(), 1u);

  // A constructor whose load fails still leaves a usable object: no file name, and each lookup
  // returns its fallback.
  StringTranslator never(u(folder + "/missing.lng"));
  EXPECT_TRUE(never.file_name().empty());
  EXPECT_EQ(never.translate(u"A", u"A"), u"A");
}

// An editor that saves UTF-16 without its mark still gives the words, not
// keys full of NULs.
TEST(StringTranslator, Utf16WithoutMarkIsRecognised) {
  const std::string folder = make_temp_folder("lng");
  // Dropping the first two bytes removes the mark and leaves bare little-endian units.
  std::string bytes = utf16_with_mark(u"Key value \u20AC\n").substr(2);
  write_file(folder + "/nomark.lng", bytes);
  StringTranslator t;
  ASSERT_TRUE(t.load(u(folder + "/nomark.lng")));
  EXPECT_EQ(t.translate(u"Key", u"missing"), u"value \u20AC");
  // Exactly one entry shows that the text was not also cut into stray keys.
  EXPECT_EQ(t.table().size(), 1u);
}

TEST(ChooseLanguageFile, ExactFileThenBesideProgramThenEnglish) {
  // The sandbox's app folder is what %app_path% stands for here, so a file written there counts as
  // lying beside the program.
  const std::string app = sonalin_test::sandbox() + "/app";
  write_file(app + "/Deutsch.lng", "A b\n");
  const std::string folder = make_temp_folder("lng");
  write_file(folder + "/custom.txt", "A c\n");

  EXPECT_EQ(choose_language_file(u(folder + "/custom.txt")), u(folder + "/custom.txt"));
  // The path is returned as it was given, with %app_path% unexpanded, although the file is found
  // through it.
  EXPECT_EQ(choose_language_file(u"%app_path%/Deutsch.lng"), u"%app_path%/Deutsch.lng");
  // A bare name gets both the folder and the .lng ending added.
  EXPECT_EQ(choose_language_file(u"Deutsch"), u"%app_path%/Deutsch.lng");
  EXPECT_EQ(choose_language_file(u"Klingon"), u"%app_path%/English.lng");
  EXPECT_EQ(choose_language_file(u""), u"%app_path%/English.lng");
  EXPECT_EQ(choose_language_file(u"deutsch"), u"%app_path%/English.lng");  // names are case-sensitive
  EXPECT_EQ(choose_language_file(u(folder)), u"%app_path%/English.lng");    // a folder is no file
}

TEST(ChooseLanguageFile, BareNameIsNotLookedUpInTheWorkingFolder) {
  const std::string folder = make_temp_folder("cwd");
  // The file carries the bare name itself, without an ending, so a lookup relative to the working
  // folder would find it.
  write_file(folder + "/Here", "A b\n");
  ASSERT_EQ(::chdir(folder.c_str()), 0);
  const std::u16string chosen = choose_language_file(u"Here");
  // The working folder belongs to the whole process, so the test leaves the temporary one before
  // checking the result.
  ASSERT_EQ(::chdir(sonalin_test::sandbox().c_str()), 0);
  EXPECT_EQ(chosen, u"%app_path%/English.lng");
}

}  // namespace
}  // namespace liba
