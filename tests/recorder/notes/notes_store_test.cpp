/*
 * Lays out files with chosen sizes and write times, lets the store's functions read them, and
 * compares the resulting locations and notes. Cards and the documents folder are set through
 * environment variables, so a test sets these first, then rebuilds the locations, then the notes,
 * which are looked for in those locations. A changed documents folder also needs
 * reload_special_folders, once after the variable is set and again after it is restored, or later
 * tests would start from the wrong folder.
 */
#include "recorder/notes/notes_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "base/file_info.h"
#include "base/paths.h"
#include "platform/text/file_names.h"
#include "platform/text/utf.h"
#include "tests/support/test_environment.h"

namespace os {
namespace {

using platform::from_utf8;
using sonalin_test::ScopedVariable;
using sonalin_test::ScopedZone;

// Sets a file's last-write time, in seconds since 1970.
void set_write_time(const std::string& path, int64_t seconds) {
  // The first entry is the access time, the second the write time; both get whole seconds.
  const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// With written left at 0 the file keeps the time it got when it was written just now. Missing
// parent folders are made first, so a test can name a deep path directly.
void make_file(const std::string& path, size_t size, int64_t written = 0) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  sonalin_test::write_file(path, std::string(size, 'x'));
  if (written) set_write_time(path, written);
}

TEST(NoteSizeText, BytesKibibytesMebibytes) {
  struct Case {
    uint64_t size;
    std::u16string text;
  };
  // Sizes are cut, not rounded: 1048575 bytes are 1023.999K and read "1023K", 1677721 are 1.59999M
  // and read "1.5M". Zero gives an empty text, and megabytes are the largest unit, so 5 GiB, which
  // no longer fits 32 bits, reads "5120.0M".
  const Case cases[] = {{0, u""},           {1, u"1B"},          {1023, u"1023B"},       {1024, u"1K"},
                        {1048575, u"1023K"}, {1048576, u"1.0M"}, {1572864, u"1.5M"},     {1677721, u"1.5M"},
                        {5368709120ull, u"5120.0M"}};
  for (const Case& c : cases) EXPECT_EQ(size_text(c.size), c.text) << c.size;
}

// Main memory is the sandbox's documents folder; the cards are folders of
// the test, named through the platform's list.
class NotesStoreTest : public testing::Test {
 protected:
  // The sandbox's documents folder outlives a test within one run of the
  // program, and other tests leave notes there.
  void SetUp() override { std::filesystem::remove_all(documents_ + "/My Sonalin"); }

  // Members are initialised in the order they are declared, so box_ has to stay ahead of the paths
  // built from it.
  const std::string box_ = sonalin_test::sandbox();
  const std::string documents_ = box_ + "/documents";
  const std::string card_ = sonalin_test::make_temp_folder("Card.sd");
  // A card whose name begins like the documents folder's but does not hold it.
  const std::string lookalike_ = box_ + "/doc";
  std::vector<StorageLocation> locations_;
  std::vector<NoteEntry> notes_;
};

TEST_F(NotesStoreTest, LocationsAreMainMemoryThenEachCardButTheOneHoldingTheDocuments) {
  // Three cases in one colon-separated list: box_ holds the documents folder and must be skipped,
  // card_ comes with a trailing slash, and lookalike_ ends in "/doc", which is the start of
  // "/documents" as text but not as a folder. A plain prefix comparison would wrongly skip the
  // last.
  const std::string cards = box_ + ":" + card_ + "/:" + lookalike_;
  ScopedVariable list("SONALIN_STORAGE_CARDS", cards.c_str());
  sonalin_test::LogCapture log;
  rebuild_storage_locations(locations_);

  ASSERT_EQ(locations_.size(), 3u);
  EXPECT_EQ(locations_[0].folder, from_utf8(documents_ + "/My Sonalin"));
  EXPECT_EQ(locations_[0].title, u"Menu_MainMemory");
  EXPECT_EQ(locations_[1].folder, from_utf8(card_ + "/documents/My Sonalin"));
  // A card's title is its folder's name without the extension.
  EXPECT_EQ(locations_[1].title, from_utf8(std::filesystem::path(card_).stem().string()));
  EXPECT_EQ(locations_[2].folder, from_utf8(lookalike_ + "/documents/My Sonalin"));
  EXPECT_EQ(locations_[2].title, u"doc");

  // The log shows the card's path with the slash it had in the list, though the location's folder
  // above has no doubled one.
  const std::string expected = "find_drives: mydoc={" + documents_ + "}\n" + "skipping result={" + box_ + "}\n" +
                               "returning result={" + card_ + "/}\n" + "returning result={" + lookalike_ + "}\n";
  EXPECT_NE(log.text().find(expected), std::string::npos) << log.text();
}

TEST_F(NotesStoreTest, ADriveFinderThatStopsEndsTheSearch) {
  const std::string cards = card_ + ":" + lookalike_;
  ScopedVariable list("SONALIN_STORAGE_CARDS", cards.c_str());
  struct FirstOnly : Finder {
    std::vector<std::u16string> seen;
    // Returning false ends the search, so the second card must never arrive here.
    bool on_folder(const std::u16string& path) override {
      seen.push_back(path);
      return false;
    }
  } finder;
  find_drives(finder);
  EXPECT_EQ(finder.seen, std::vector<std::u16string>{from_utf8(card_)});
}

// The two files that are no notes, music.wma and the one without an extension, get the newest
// time, so they would head the list if they were let in. The folder named folder.wav is searched
// but not listed itself. Extensions match in any letter case, and an Incoming or Outgoing folder
// decides the kind even on a card.
TEST_F(NotesStoreTest, NotesOfEveryLocationAndDepthNewestFirstWithTheirKinds) {
  ScopedVariable list("SONALIN_STORAGE_CARDS", card_.c_str());
  const std::string main = documents_ + "/My Sonalin";
  const std::string card = card_ + "/documents/My Sonalin";
  make_file(main + "/old.mp3", 10, 1000000000);
  make_file(main + "/Deep/er/LOUD.MP3", 2048, 1500000000);
  make_file(main + "/music.wma", 10, 1600000000);
  make_file(main + "/no extension", 10, 1600000000);
  make_file(main + "/folder.wav/inside.ogg", 1, 1200000000);
  make_file(card + "/note.mpc", 1024, 1300000000);
  make_file(card + "/Incoming/call.wav", 1023, 1400000000);
  make_file(card + "/Outgoing/call.Wav", 1, 1100000000);
  make_file(main + "/Incoming/in.mp3", 1, 1050000000);

  rebuild_storage_locations(locations_);
  rebuild_notes_list(locations_, notes_);

  struct Expected {
    std::string path;
    std::u16string name;
    std::u16string size;
    int32_t kind;
  };
  const Expected expected[] = {
      {main + "/Deep/er/LOUD.MP3", u"LOUD.MP3", u"2K", kind_main_memory},
      {card + "/Incoming/call.wav", u"call.wav", u"1023B", kind_incoming},
      {card + "/note.mpc", u"note.mpc", u"1K", kind_storage_card},
      {main + "/folder.wav/inside.ogg", u"inside.ogg", u"1B", kind_main_memory},
      {card + "/Outgoing/call.Wav", u"call.Wav", u"1B", kind_outgoing},
      {main + "/Incoming/in.mp3", u"in.mp3", u"1B", kind_incoming},
      {main + "/old.mp3", u"old.mp3", u"10B", kind_main_memory},
  };
  ASSERT_EQ(notes_.size(), std::size(expected));
  for (size_t i = 0; i < notes_.size(); ++i) {
    SCOPED_TRACE(expected[i].path);
    EXPECT_EQ(notes_[i].path, from_utf8(expected[i].path));
    EXPECT_EQ(notes_[i].name, expected[i].name);
    EXPECT_EQ(notes_[i].size_text, expected[i].size);
    EXPECT_EQ(notes_[i].kind, expected[i].kind);
  }
}

// Linux names are bytes: a name from another system's encoding, or with a
// backslash (which the program's paths take for a separator), still names
// its note, on main memory as on a card, with its size and date.
TEST_F(NotesStoreTest, NamesOfAnyBytesNameTheirNotes) {
  const std::string card_root = sonalin_test::make_temp_folder("SD\\card");
  const std::string documents = sonalin_test::make_temp_folder("Dokumente \xC4");
  const std::string main = documents + "/My Sonalin";
  // The notes folder on a card lies under the documents folder's own last name, so a renamed
  // documents folder changes the card's path too.
  const std::string card = card_root + "/" + std::filesystem::path(documents).filename().string() + "/My Sonalin";
  const std::string files[] = {
      main + "/caf\xE9 Latin-1.mp3",
      main + "/Back\\slash/note.wav",
      main + "/\xFF\xFE.ogg",
      card + "/Incoming/Gr\xFC\xDF\\e.mp3",
  };
  // Sizes run from 100 to 103 bytes and times rise by a second, so each file can be told apart and
  // file i ends up at index 3 - i.
  for (size_t i = 0; i < std::size(files); ++i) make_file(files[i], 100 + i, 1700000000 + static_cast<int64_t>(i));
  {
    ScopedVariable list("SONALIN_STORAGE_CARDS", card_root.c_str());
    ScopedVariable documents_folder("SONALIN_FOLDER_MY_DOCUMENTS", documents.c_str());
    reload_special_folders();
    rebuild_storage_locations(locations_);
    rebuild_notes_list(locations_, notes_);
  }
  // The variables are back to their old values here, and this reload makes the program take them
  // up again.
  reload_special_folders();
  ASSERT_EQ(notes_.size(), std::size(files));
  for (size_t i = 0; i < std::size(files); ++i) {
    const NoteEntry& note = notes_[std::size(files) - 1 - i];  // newest first
    SCOPED_TRACE(files[i]);
    EXPECT_EQ(platform::to_file_name(note.path), files[i]);
    EXPECT_EQ(platform::to_file_name(note.name), std::filesystem::path(files[i]).filename().string());
    EXPECT_EQ(note.size_text, from_utf8(std::to_string(100 + i) + "B"));
    // Times are kept in nanoseconds since 1970, hence the factor.
    EXPECT_EQ(note.date.time, (1700000000 + static_cast<int64_t>(i)) * 1000000000);
    EXPECT_EQ(note.kind, i == 3 ? kind_incoming : kind_main_memory);
  }
}

TEST_F(NotesStoreTest, NoCardsAndNoFolderGiveOnlyMainMemoryAndNoNotes) {
  ScopedVariable list("SONALIN_STORAGE_CARDS", "");
  {
    ScopedVariable documents("SONALIN_FOLDER_MY_DOCUMENTS", (box_ + "/nowhere").c_str());
    reload_special_folders();
    rebuild_storage_locations(locations_);
    // Two stale entries, to show that a rebuild empties the list even when it finds nothing.
    notes_.resize(2);
    rebuild_notes_list(locations_, notes_);
  }
  reload_special_folders();
  // Main memory is listed although its folder does not exist.
  ASSERT_EQ(locations_.size(), 1u);
  EXPECT_EQ(locations_[0].folder, from_utf8(box_ + "/nowhere/My Sonalin"));
  EXPECT_TRUE(notes_.empty());
}

TEST_F(NotesStoreTest, DateIsTheEarlierOfBirthAndLastWriteInLocalTime) {
  const std::string folder = sonalin_test::make_temp_folder("dates");
  // Set before the entries are made, since their local fields are worked out in this zone:
  // 10:05:07 UTC becomes 12:05:07.
  ScopedZone zone("Europe/Berlin");
  // Written long before it was made: a note copied with its time kept.
  make_file(folder + "/copied.mp3", 1, 1781431507);  // 2026-06-14 10:05:07 UTC
  const NoteEntry copied = make_note_entry(from_utf8(folder + "/copied.mp3"));
  EXPECT_EQ(copied.date.time, int64_t{1781431507} * 1000000000);
  EXPECT_EQ(copied.date.local.year, 2026);
  EXPECT_EQ(copied.date.local.month, 6);
  EXPECT_EQ(copied.date.local.day, 14);
  EXPECT_EQ(copied.date.local.hour, 12) << "summer time in Berlin";
  EXPECT_EQ(copied.date.local.minute, 5);
  EXPECT_EQ(copied.date.local.second, 7);

  // Written after it was made: the birth time, where the file system keeps one.
  make_file(folder + "/future.mp3", 1, 4102444800);  // 2100
  const FileInfo info = file_info(from_utf8(folder + "/future.mp3"));
  const NoteEntry future = make_note_entry(from_utf8(folder + "/future.mp3"));
  // Holds with or without a kept birth time, as the file information then gives the write time for
  // both.
  EXPECT_EQ(future.date.time, info.birth_time);
  if (info.birth_time == info.write_time)
    std::printf("note: this file system keeps no birth time; the last write dates the note\n");
  else
    EXPECT_LT(future.date.time, int64_t{4102444800} * 1000000000);
}

TEST_F(NotesStoreTest, ListOperationsInsertRefreshAndRemoveByExactPath) {
  const std::string folder = sonalin_test::make_temp_folder("ops");
  make_file(folder + "/a.mp3", 1);
  make_file(folder + "/b.mp3", 1);
  const std::u16string a = from_utf8(folder + "/a.mp3"), b = from_utf8(folder + "/b.mp3");
  insert_note(notes_, a);
  insert_note(notes_, b);
  ASSERT_EQ(notes_.size(), 2u);
  // The note inserted last stands first.
  EXPECT_EQ(notes_[0].path, b);

  make_file(folder + "/a.mp3", 2000);
  refresh_note(notes_, a);
  ASSERT_EQ(notes_.size(), 2u);
  // 2000 bytes are 1.95K, cut to "1K"; the refreshed entry keeps its place behind b.
  EXPECT_EQ(notes_[1].size_text, u"1K");
  // Only the letter case differs, so no entry matches and the refresh adds one.
  refresh_note(notes_, from_utf8(folder + "/A.mp3"));
  EXPECT_EQ(notes_.size(), 3u) << "paths compare exactly";

  remove_note(notes_, b);
  remove_note(notes_, from_utf8(folder + "/gone.mp3"));
  ASSERT_EQ(notes_.size(), 2u);
  // Removing gone.mp3 matched nothing, and with b gone a leads, so the entry for A.mp3 was added
  // behind it.
  EXPECT_EQ(notes_[0].path, a);
}

}  // namespace
}  // namespace os
