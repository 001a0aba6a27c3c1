/*
 * Checks the Document apart from recording: its defaults, its settings file and autostart entry,
 * the choice of the store folder, and the views it notifies. The settings tests mostly change a
 * Document or write a file by hand, then load and compare fields, audio parts and the saved text.
 * Only one Document may exist at a time, so a test that needs a second one ends the first in a
 * block of its own. The settings and autostart files lie in a sandbox the tests share, which is
 * why the fixture clears them.
 */
#include "recorder/core/document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "base/fatal_error.h"
#include "base/file_info.h"
#include "base/paths.h"
#include "platform/text/utf.h"
#include "tests/support/fatal_end.h"
#include "tests/support/test_environment.h"

namespace {

using platform::from_utf8;
using platform::to_utf8;
using sonalin_test::ScopedVariable;

std::string settings_path() { return sonalin_test::sandbox() + "/config/sonalin/Settings.ini"; }
std::string shortcut_path() { return sonalin_test::sandbox() + "/config/autostart/Sonalin Auto.desktop"; }

// Skips the two-byte mark and joins each pair low byte first, so E7 00 becomes U+00E7. The casts
// to uint8_t keep a byte above 7F from being sign-extended into the high half. A file with no
// content gives an empty string.
std::u16string utf16_file(const std::string& path) {
  const std::string bytes = sonalin_test::read_file(path);
  std::u16string text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
  return text;
}

class DocumentTest : public testing::Test {
 protected:
  // Both files go before each test, since a test may leave its settings behind; only the autostart
  // entry is also removed afterwards. Removing a file that does not exist is no error.
  void SetUp() override {
    std::filesystem::remove(settings_path());
    std::filesystem::remove(shortcut_path());
  }
  void TearDown() override { std::filesystem::remove(shortcut_path()); }

  ScopedVariable no_cards_{"SONALIN_STORAGE_CARDS", ""};
};

TEST_F(DocumentTest, BuiltWithDefaultsAndTheFixedAudioLinks) {
  Document document;
  EXPECT_EQ(Document::instance(), &document);
  EXPECT_EQ(document.skin.impl(), nullptr) << "the entry point loads the skin";
  EXPECT_EQ(document.Language, u"English");
  EXPECT_EQ(document.Format, 1);
  EXPECT_EQ(document.StorePath, from_utf8(sonalin_test::sandbox() + "/documents/My Sonalin"));
  // The fixed links form two halves, booster to level meter and time meter to buffer; the level
  // meter's own output stays open while nothing is recorded.
  EXPECT_EQ(document.booster.consumer(), &document.level_meter);
  EXPECT_EQ(document.time_meter.consumer(), &document.buffer);
  EXPECT_EQ(document.level_meter.consumer(), nullptr) << "linked only while recording";
  ASSERT_EQ(document.storage_locations.size(), 1u);
  EXPECT_EQ(document.storage_locations[0].folder, document.StorePath);
}

TEST_F(DocumentTest, SettingsRoundTripInTheirOrder) {
  {
    Document document;
    // The blank at the end is deliberate: it must come back from the file unchanged.
    document.Language = u"Deutsch ";
    document.Speaker = true;
    document.ScreenOff = 3;
    document.Format = 5;
    document.set_boost(2);
    document.player.set_volume(0.25);
    document.level_meter.set_threshold(0.125);
    document.StorePath = u"/media/card/Documents/My Sonalin";
    document.SelectedPath = u"/home/u/Documents/My Sonalin/Anna Monday.mp3";
    document.set_auto_record(true);
    document.save_settings();
  }
  // Reals are written with six decimals. 0.25 and 0.125 lose nothing by that, so the exact
  // comparisons after the load can hold.
  EXPECT_EQ(utf16_file(settings_path()),
            u"Language Deutsch \nAutoRecord true\nSpeaker true\nScreenOff 3\nFormat 5\nBoost 2\n"
            u"Volume 0.250000\nVasLevel 0.125000\nStorePath /media/card/Documents/My Sonalin\n"
            u"SelectedPath /home/u/Documents/My Sonalin/Anna Monday.mp3\n");

  Document document;
  document.load_settings();
  EXPECT_EQ(document.Language, u"Deutsch ");
  EXPECT_TRUE(document.AutoRecord);
  EXPECT_TRUE(document.Speaker);
  EXPECT_EQ(document.ScreenOff, 3);
  EXPECT_EQ(document.Format, 5);
  EXPECT_EQ(document.Boost, 2);
  // Loading has to reach the booster as well as the field: setting 2 means strength 4.
  EXPECT_EQ(document.booster.strength(), 4);
  EXPECT_DOUBLE_EQ(document.player.volume(), 0.25);
  EXPECT_DOUBLE_EQ(document.level_meter.threshold(), 0.125);
  EXPECT_EQ(document.StorePath, u"/media/card/Documents/My Sonalin");
  EXPECT_EQ(document.SelectedPath, u"/home/u/Documents/My Sonalin/Anna Monday.mp3");
}

TEST_F(DocumentTest, MissingFileKeysOrValuesGiveTheDefaults) {
  // Each line fails in its own way: a key without a value, words that are no flag or number, and
  // "Format=4", which is read as a key of that name and so does not set Format. Volume stands in a
  // comment.
  const std::string garbled =
      "// Volume 0.5\nLanguage\nAutoRecord yes\nSpeaker 1\nScreenOff 3 min\nFormat=4\nBoost two\nVasLevel .\n";
  // The null entry is the case without a file and has to come first, while the one SetUp removed
  // is still absent.
  for (const std::string* content : {static_cast<const std::string*>(nullptr), &garbled}) {
    if (content) {
      std::filesystem::create_directories(sonalin_test::sandbox() + "/config/sonalin");
      sonalin_test::write_file(settings_path(), *content);
    }
    Document document;
    // Set away from the defaults, so that the load has to put them back itself and not merely
    // leave the fields alone.
    document.Format = 4;
    document.set_boost(3);
    document.load_settings();
    // "Language" alone on its line has no value; it does not take the next
    // line's.
    EXPECT_EQ(document.Language, u"English");
    EXPECT_FALSE(document.AutoRecord);
    EXPECT_FALSE(document.Speaker);
    EXPECT_EQ(document.ScreenOff, content ? 3 : 0) << "digits followed by text still count";
    EXPECT_EQ(document.Format, 1);
    EXPECT_EQ(document.Boost, 0);
    EXPECT_EQ(document.booster.strength(), 1);
    EXPECT_DOUBLE_EQ(document.player.volume(), 1.0);
    EXPECT_DOUBLE_EQ(document.level_meter.threshold(), 0.0);
    EXPECT_EQ(document.StorePath, from_utf8(sonalin_test::sandbox() + "/documents/My Sonalin"));
    EXPECT_EQ(document.SelectedPath, u"");
  }
}

// A hand-edited or damaged file may hold any number; each setting is
// brought into its range at load, and saved so.
TEST_F(DocumentTest, OutOfRangeSettingsAreClampedAtLoad) {
  // The text of the file, then the values expected after the load. The ranges are 0 to 4 for
  // ScreenOff, 0 to 5 for Format, 0 to 3 for Boost and 0 to 1 for the two reals. The first row has
  // Format below its range and the rest above, the second the reverse.
  struct Case {
    const char* file;
    int32_t screen_off, format, boost;
    double volume, vas_level;
  } cases[] = {
      {"ScreenOff 9\nFormat -3\nBoost 2147483647\nVolume 7\nVasLevel 1e300\n", 4, 0, 3, 1.0, 1.0},
      {"ScreenOff -1\nFormat 6\nBoost -5\nVolume -0.5\nVasLevel -1e-300\n", 0, 5, 0, 0.0, 0.0},
  };
  std::filesystem::create_directories(sonalin_test::sandbox() + "/config/sonalin");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    sonalin_test::write_file(settings_path(), c.file);
    Document document;
    document.load_settings();
    EXPECT_EQ(document.ScreenOff, c.screen_off);
    EXPECT_EQ(document.Format, c.format);
    EXPECT_EQ(document.Boost, c.boost);
    EXPECT_DOUBLE_EQ(document.player.volume(), c.volume);
    EXPECT_DOUBLE_EQ(document.level_meter.threshold(), c.vas_level);
    document.save_settings();
    // The text shows what the comparison of doubles cannot: -0.0 equals 0.0, but would be saved as
    // "-0.000000". The line break in front makes sure the whole line is matched.
    EXPECT_NE(utf16_file(settings_path()).find(u"\nVasLevel " + from_utf8(std::to_string(c.vas_level)) + u"\n"),
              std::u16string::npos);
  }
}

// A language name of blanks alone, saved and read again, must not take the
// next setting with it: AutoRecord lost would delete the autostart entry.
TEST_F(DocumentTest, ABlankSettingKeepsTheNextOneAndTheAutostartEntry) {
  {
    Document document;
    document.Language = u"  ";
    document.set_auto_record(true);
    document.save_settings();
  }
  Document document;
  document.load_settings();
  EXPECT_EQ(document.Language, u"  ");
  EXPECT_TRUE(document.AutoRecord);
  // The load acts on AutoRecord, so the entry is still there only if the flag was read as true.
  EXPECT_TRUE(std::filesystem::exists(shortcut_path()));
}

TEST_F(DocumentTest, BoostSetsTheBoosterStrength) {
  Document document;
  // The strength doubles with each step from 0 to 3, and any other setting tried here gives 1.
  // set_boost keeps the number it was given, even 4 or -1; it is the load that brings it into
  // range.
  const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 8}, {4, 1}, {-1, 1}};
  for (const auto& [boost, strength] : cases) {
    document.set_boost(boost);
    EXPECT_EQ(document.Boost, boost);
    EXPECT_EQ(document.booster.strength(), strength) << boost;
  }
}

TEST_F(DocumentTest, AutoRecordKeepsTheAutostartEntryEvenWhenRemovedByHand) {
  std::filesystem::create_directories(sonalin_test::sandbox() + "/config/sonalin");
  sonalin_test::write_file(settings_path(), "AutoRecord true\n");
  Document document;
  // Each load stands for a program start. The entry is deleted after each one, so the next load
  // has to write it again from the setting alone.
  for (int start = 0; start < 2; ++start) {
    document.load_settings();
    ASSERT_TRUE(std::filesystem::exists(shortcut_path())) << "start " << start;
    std::filesystem::remove(shortcut_path());
  }
  document.load_settings();
  const std::string entry = sonalin_test::read_file(shortcut_path());
  // The program path is in quotes, and "auto" follows as a separate argument. The line breaks on
  // both sides make this match the whole line.
  EXPECT_NE(entry.find("\nExec=\"" + to_utf8(sonalin_test::program_file()) + "\" auto\n"), std::string::npos)
      << entry;
  EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos);
  EXPECT_NE(entry.find("\nName=Sonalin Auto\n"), std::string::npos);
  EXPECT_NE(entry.find("\nX-GNOME-Autostart-enabled=true\n"), std::string::npos);
  if (sonalin_test::have_tool("desktop-file-validate")) {
    std::string complaints;
    EXPECT_EQ(sonalin_test::run_command("desktop-file-validate '" + shortcut_path() + "' 2>&1", &complaints), 0)
        << complaints;
  } else {
    std::printf("desktop-file-validate is not installed: the entry is not validated\n");
  }

  document.set_auto_record(false);
  EXPECT_FALSE(std::filesystem::exists(shortcut_path()));
  // Switching off again, with no entry left to delete, must do no harm.
  document.set_auto_record(false);
  EXPECT_FALSE(document.AutoRecord);
}

TEST_F(DocumentTest, StoreFolderIsTheLocationNamedOrMainMemory) {
  const std::string card = sonalin_test::make_temp_folder("card");
  ScopedVariable cards("SONALIN_STORAGE_CARDS", card.c_str());
  Document document;
  ASSERT_EQ(document.storage_locations.size(), 2u);
  const std::u16string main = document.storage_locations[0].folder;
  const std::u16string on_card = document.storage_locations[1].folder;
  // The path has to equal a location's folder exactly: the card's folder with a slash at the end
  // already counts as unknown and gives main memory.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {on_card, on_card}, {main, main}, {u"/somewhere/else", main}, {on_card + u"/", main}, {u"", main}};
  for (const auto& [store_path, folder] : cases) {
    document.StorePath = store_path;
    EXPECT_EQ(document.store_folder(), folder) << to_utf8(store_path);
  }
}

// Kept outside the views, so the record can still be read after they are gone, and both write to
// one list, which shows their order.
struct Seen {
  std::vector<std::pair<int, int32_t>> hints;
};

class CountingView : public Document::View {
 public:
  // Holds a reference, so the Seen must outlive the view. The id tells the two views apart in the
  // shared list.
  CountingView(Seen& seen, int id) : seen_(seen), id_(id) {}
  void update(const Hint& hint) override { seen_.hints.push_back({id_, hint.code}); }

 private:
  Seen& seen_;
  int id_;
};

TEST_F(DocumentTest, ViewsHearEachHintInTheOrderTheyAttached) {
  Document document;
  Seen seen;
  {
    CountingView first(seen, 1);
    CountingView second(seen, 2);
    document.notify(Hint{0});
    document.notify(Hint{7});
  }
  document.notify(Hint{0});
  // Both views hear hint 0 before either hears 7. The last notify, sent after the block, adds
  // nothing.
  const std::vector<std::pair<int, int32_t>> expected = {{1, 0}, {2, 0}, {1, 7}, {2, 7}};
  EXPECT_EQ(seen.hints, expected) << "views gone hear nothing";
}

TEST_F(DocumentTest, ASecondDocumentIsFatal) {
  Document document;
  sonalin_test::LogCapture log;
  // The constructor of the second document is expected not to return normally; the helper runs it
  // and reports that it ended fatally.
  EXPECT_TRUE(sonalin_test::run_to_fatal_end([] { Document second; }).ended);
  EXPECT_NE(log.text().find("Gluck: Singleton is already instantiated @ Singleton::Singleton()"), std::string::npos);
  // The failed attempt must not have replaced or cleared the registered instance.
  EXPECT_EQ(Document::instance(), &document);
}

}  // namespace
