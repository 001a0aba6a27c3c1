// The language files the program ships: each is written so that the
// parser reads what it means, and each holds every key that the code, the
// screens and the skins use, as far as they can be found without running
// them.

#include <gtest/gtest.h>

#include <dirent.h>

#include <cctype>
#include <string_view>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/string_translator.h"
#include "tests/data/shipped_data.h"

namespace data_test {
namespace {

using platform::to_utf8;

// Keys the screens name by command or control id, which no pattern finds
// in the code: the soft keys and menu entries, the boost choices, the
// texts of the main screen and the notes list, and the silent-microphone
// warning.
const char* const screen_keys[] = {
    "Record", "Pause", "Resume", "Stop", "Menu", "menuSoftButtonOk", "menuSoftButtonMenu",
    "Boost_off", "Boost_on1", "Boost_on2", "Boost_on3", "Record_prefix", "Help_link",
    "Menu_RefreshList", "Menu_SelectAll", "Menu_ScreenOff", "Menu_ScreenOff_never", "Menu_ScreenOff_10sec",
    "Menu_ScreenOff_30sec", "Menu_ScreenOff_1min", "Menu_ScreenOff_2min", "Menu_Recording", "Menu_AutoRecord",
    "Menu_Speaker", "Menu_RecordingFormat", "Menu_MP3_low", "Menu_MP3_middle", "Menu_MP3_high", "Menu_WAV_low",
    "Menu_WAV_middle", "Menu_WAV_high", "Menu_Store", "Menu_MainMemory", "Menu_Buttons", "Menu_Language",
    "Menu_Help", "Menu_About", "Menu_Exit", "Menu_Play", "Menu_Append", "Menu_Rename", "Menu_Send",
    "Menu_Properties", "Menu_Location", "Menu_Delete", "Rename", "Too_long_name", "Bad_name",
    "Sorry_file_exists", "Sorry_cannot_rename", "Delete_file", "Delete_files", "Confirm_deleting",
    "Confirm_deleting_selected", "Change_location", "Change_locations", "Confirm_change_location",
    "Confirm_change_locations", "Sorry_cannot_move", "Sorry_cannot_move_files", "Sorry_no_memory",
    "Microphone_silent", "on_picture_failed_to_load", "menuCut", "menuCopy", "menuPaste", "menuDelete",
    "menuSelectAll",
};

std::vector<std::string> files_in(const std::string& folder, const std::string& extension) {
  std::vector<std::string> out;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "/" + name;
      if (entry->d_type == DT_DIR) {
        for (const std::string& inner : files_in(path, extension)) out.push_back(inner);
      } else if (name.size() > extension.size() &&
                 name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
        out.push_back(path);
      }
    }
    closedir(dir);
  }
  return out;
}

std::vector<std::string> language_sources() { return files_in(source_folder() + "/data/languages", ".lng"); }

bool is_identifier(std::string_view word) {
  if (word.empty() || !std::isalpha(static_cast<unsigned char>(word[0]))) return false;
  for (char c : word)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A text literal of the code that has the form only keys take.
bool is_named_key(std::string_view word) {
  for (std::string_view prefix : {"Menu_", "Boost_", "Sorry_", "Confirm_", "Prop_", "Button_"})
    if (starts_with(word, prefix) && word.size() > prefix.size()) return true;
  if (starts_with(word, "menu") && word.size() > 4 && std::isupper(static_cast<unsigned char>(word[4]))) return true;
  for (std::string_view key : {"Help_link", "Record_prefix", "Delete_file", "Delete_files", "Change_location",
                               "Change_locations"})
    if (word == key) return true;
  return false;
}

// Whether the literal at `at` is the first argument of a call that passes
// a key to the language table.
bool passed_as_key(const std::string& text, size_t at) {
  size_t i = at;
  while (i > 0 && std::isspace(static_cast<unsigned char>(text[i - 1]))) --i;
  if (i == 0 || text[i - 1] != '(') return false;
  const size_t end = --i;
  while (i > 0 && (std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_')) --i;
  const std::string_view name(text.data() + i, end - i);
  return name == "text" || name == "translate" || name == "tell" || name == "ask";
}

// Keys the code passes to the language table, or names in a form no other
// text takes.
void add_code_keys(const std::string& text, std::set<std::string>& keys) {
  for (size_t at = text.find("u\""); at != std::string::npos; at = text.find("u\"", at + 2)) {
    const size_t end = text.find('"', at + 2);
    if (end == std::string::npos) break;
    const std::string word = text.substr(at + 2, end - at - 2);
    if (is_identifier(word) && (passed_as_key(text, at) || is_named_key(word))) keys.insert(word);
  }
}

// Texts of the skins that are keys: a word of letters, digits and
// underscores (a text with a blank or other signs is shown as it is).
void add_skin_keys(const skinc::Skin& skin, std::set<std::string>& keys) {
  auto add = [&](const skinc::Node& node) {
    for (const skinc::Property& p : node.properties) {
      const auto* text = std::get_if<std::u16string>(&p.value);
      if (!text || (p.name != u"Text" && p.name != u"CheckedText")) continue;
      const std::string word = to_utf8(*text);
      if (is_identifier(word)) keys.insert(word);
    }
  };
  for (const skinc::Form& form : skin.forms) {
    add(form);
    for (const skinc::Node& control : form.controls) add(control);
  }
  for (const skinc::Node& kind : skin.kinds) add(kind);
}

std::set<std::string> used_keys() {
  std::set<std::string> keys(std::begin(screen_keys), std::end(screen_keys));
  for (const char* folder : {"/recorder", "/ui", "/apps"})
    for (const char* extension : {".cpp", ".h"})
      for (const std::string& file : files_in(source_folder() + folder, extension))
        add_code_keys(sonalin_test::read_file(file), keys);
  for (const ShippedSkin& skin : shipped_skins()) add_skin_keys(decompiled(skin), keys);
  return keys;
}

// The parser takes a key's text from the next line when the key stands
// alone, and reads "Key=Text" as a key of its own: every entry is the key,
// blanks and a text on one line, each key once.
// Every language translates the same keys as English.
TEST(LanguageFileTest, EveryEntryIsAKeyAndItsTextOnOneLine) {
  ASSERT_FALSE(language_sources().empty());
  std::map<std::string, std::set<std::string>> keys_of;
  for (const std::string& file : language_sources()) {
    std::istringstream lines(sonalin_test::read_file(file));
    std::set<std::string>& seen = keys_of[file.substr(file.rfind('/') + 1)];
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
      const std::string where = file + ":" + std::to_string(number);
      EXPECT_EQ(line.find('\r'), std::string::npos) << where;
      if (line.empty() || line.rfind("//", 0) == 0) continue;
      const size_t blank = line.find(' ');
      const std::string key = line.substr(0, blank);
      const size_t text = blank == std::string::npos ? blank : line.find_first_not_of(' ', blank);
      if (!is_identifier(key) || text == std::string::npos) {
        ADD_FAILURE() << where << ": " << line;
        continue;
      }
      EXPECT_TRUE(seen.insert(key).second) << where << ": " << key << " twice";
      EXPECT_EQ(platform::to_utf8(platform::from_utf8(line)), line) << where << ": not UTF-8";
    }
  }
  ASSERT_TRUE(keys_of.count("English.lng"));
  for (const auto& [file, keys] : keys_of) EXPECT_EQ(keys, keys_of["English.lng"]) << file;
}

// Each file beside the program, as the program reads it, translates every
// key in use.
TEST(LanguageFileTest, EveryLanguageHoldsEveryKeyTheCodeAndTheSkinsUse) {
  const std::set<std::string> keys = used_keys();
  ASSERT_GT(keys.size(), 60u);
  const std::vector<std::string> files = files_in(app_folder(), ".lng");
  ASSERT_EQ(files.size(), language_sources().size());
  for (const std::string& file : files) {
    liba::StringTranslator table;
    ASSERT_TRUE(table.load(platform::from_utf8(file))) << file;
    for (const std::string& key : keys) {
      const std::u16string missing = u"\x1F";
      EXPECT_NE(table.translate(platform::from_utf8(key), missing), missing) << file << " lacks " << key;
    }
  }
}

// The help command opens the page a language's "Help_link" names, beside
// the program.
TEST(LanguageFileTest, EveryLanguagesHelpPageIsBesideTheProgram) {
  for (const std::string& file : files_in(app_folder(), ".lng")) {
    liba::StringTranslator table;
    ASSERT_TRUE(table.load(platform::from_utf8(file))) << file;
    const std::string page = to_utf8(table.translate(u"Help_link", u""));
    ASSERT_FALSE(page.empty()) << file;
    const std::string html = sonalin_test::read_file(app_folder() + "/" + page);
    EXPECT_NE(html.find("<html"), std::string::npos) << file << " names " << page;
  }
}

}  // namespace
}  // namespace data_test
