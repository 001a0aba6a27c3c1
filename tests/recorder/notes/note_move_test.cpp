/*
 * Checks moving selected notes between main memory and a storage card, with real files and queued
 * answers to the questions. The first tests keep the card in an ordinary temporary folder and
 * cover the question, the folder a note lands in, and notes that have to stay behind. The later
 * ones put the card on a second file system, where a rename cannot do the move and the bytes have
 * to be copied, and then disturb that copy. Throughout, a note that fails to move must still be
 * whole at its source.
 */
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>


#include "platform/files/move_file.h"
#include "platform/shell/free_disk_space.h"
#include "tests/recorder/audio/full_disk.h"
#include "tests/recorder/notes/note_operations_test_support.h"

namespace notes_testing {
namespace {

// Main memory is location 0, and the single card named in the environment follows it.
constexpr size_t kCard = 1;  // the storage location of the card

// Returns the sorted names directly inside a folder. A folder that does not exist gives an empty
// list, because the error code keeps the iterator's constructor from throwing, so an empty result
// does not prove that the folder is there.
std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(NoteOperationsTest, ANoteOfACallGoesToTheCallsFolderOfTheCard) {
  const std::string call = note("Incoming/Anna.mp3", "anna");
  reload();
  select({call});
  messages_.answers = {u"btnYes"};
  operations_.change_location(kCard);
  EXPECT_EQ(messages_.shown, (std::vector<Message>{{os::kMessageYesNo, u"Change_location",
                                                    u"Confirm_change_location\n\"Anna.mp3\"?"}}));
  EXPECT_FALSE(exists(call));
  EXPECT_EQ(sonalin_test::read_file(card_ + "/Incoming/Anna.mp3"), "anna");
  EXPECT_EQ(list_.selected_files(), std::vector<std::string>{card_ + "/Incoming/Anna.mp3"});
  EXPECT_EQ(list_.reloads, 1);
}

// Subfolders belong to their location: sub/b.wav counts as main memory and Outgoing/c.wav as the
// card. No answer is queued, and a question would still be recorded in shown.
TEST_F(NoteOperationsTest, NotesAlreadyInTheLocationAreNeitherAskedAboutNorMoved) {
  const std::string a = note("a.mp3");
  const std::string b = note("sub/b.wav");
  const std::string c = note(card_ + "/Outgoing/c.wav");
  reload();
  select({a, b});
  operations_.change_location(0);
  select({c});
  operations_.change_location(kCard);
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(list_.reloads, 0);
  EXPECT_TRUE(exists(a) && exists(b) && exists(c));
}

TEST_F(NoteOperationsTest, NoToTheQuestionMovesNothingAndKeepsTheList) {
  const std::string a = note("a.mp3");
  const std::string b = note("b.mp3");
  reload();
  select({a, b});
  messages_.answers = {u"btnNo"};
  operations_.change_location(kCard);
  EXPECT_EQ(messages_.shown, (std::vector<Message>{{os::kMessageYesNo, u"Change_locations",
                                                    u"Confirm_change_locations?"}}));
  EXPECT_TRUE(exists(a) && exists(b));
  EXPECT_EQ(list_.reloads, 0);
}

TEST_F(NoteOperationsTest, WhatCouldNotBeMovedIsSaidAndStaysSelected) {
  struct Case {
    std::vector<std::string> taken;  // names that the card has already
    // One failed note is named in the text; several get a text without names.
    std::u16string text;
  };
  const Case cases[] = {
      {{"a.mp3"}, u"Sorry_cannot_move\n\"a.mp3\""},
      {{"a.mp3", "b.mp3"}, u"Sorry_cannot_move_files"},
  };
  for (const Case& c : cases) {
    // Clears the card of what the previous case moved or placed there, or d.mp3 would find its own
    // name taken the second time.
    std::filesystem::remove_all(card_root_);
    const std::string a = note("a.mp3", "a"), b = note("b.mp3", "b"), d = note("d.mp3", "d");
    for (const std::string& name : c.taken) note(card_ + "/" + name, "taken");
    reload();
    select({a, b, d});
    messages_.shown.clear();
    messages_.answers = {u"btnYes"};
    operations_.change_location(kCard);
    ASSERT_EQ(messages_.shown.size(), 2u);
    // The caption follows the number of notes selected, three in both cases, and not the number
    // that failed.
    EXPECT_EQ(messages_.shown[1], (Message{os::kMessageOk, u"Change_locations", c.text}));
    std::vector<std::string> failed;
    for (const std::string& name : c.taken) {
      failed.push_back(main_ + "/" + name);
      // Each note in main memory holds its own first letter, so a.mp3 must still read "a" while
      // the card's file still reads "taken".
      EXPECT_EQ(sonalin_test::read_file(main_ + "/" + name), name.substr(0, 1));
      EXPECT_EQ(sonalin_test::read_file(card_ + "/" + name), "taken");
    }
    std::vector<std::string> selected = list_.selected_files();
    // Rows come in list order, by date, while failed is in order of name; sorting makes the two
    // comparable.
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, failed);
    EXPECT_EQ(sonalin_test::read_file(card_ + "/d.mp3"), "d");
  }
}

// The free space source is a plain function that can capture nothing, so the test hands it the
// card's path through this global.
std::string g_full_card;

// The card has room for three bytes.
std::optional<uint64_t> nearly_full(const std::u16string& folder) {
  const std::string native = platform::to_file_name(folder);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. It covers the card's root and whatever lies below it.
  if (native.rfind(g_full_card, 0) == 0) return 3;
  return std::nullopt;
}

TEST_F(NoteOperationsTest, ACardWithTooLittleSpaceTakesNothingBiggerThanItsRoom) {
  g_full_card = card_root_;
  platform::set_free_disk_space_source(&nearly_full);
  const std::string small = note("small.mp3", "ab");
  const std::string big = note("big.mp3", "abcd");
  reload();
  // The big note is selected first: its four bytes exceed the room of three, yet the two bytes of
  // small.mp3 are still moved after it.
  select({big, small});
  messages_.answers = {u"btnYes"};
  operations_.change_location(kCard);
  // Reset before the ASSERT below, which leaves the test when it fails and would let the false
  // figure reach later tests.
  platform::set_free_disk_space_source(nullptr);
  ASSERT_EQ(messages_.shown.size(), 2u);
  EXPECT_EQ(messages_.shown[1], (Message{os::kMessageOk, u"Change_locations", u"Sorry_no_memory"}));
  EXPECT_EQ(sonalin_test::read_file(big), "abcd");
  EXPECT_EQ(sonalin_test::read_file(card_ + "/small.mp3"), "ab");
  EXPECT_EQ(list_.selected_files(), std::vector<std::string>{big});
}

TEST_F(NoteOperationsTest, NothingSelectedOrNoSuchLocationDoesNothing) {
  const std::string a = note("a.mp3");
  reload();
  operations_.change_location(kCard);
  select({a});
  // The size is the first index past the last location.
  operations_.change_location(locations_.size());
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_TRUE(exists(a));
}

TEST(LocationCommand, TheIndexIsDecimalDigitsOnly) {
  EXPECT_EQ(os::location_index(u"0"), 0u);
  EXPECT_EQ(os::location_index(u"12"), 12u);
  // The last case consists of digits only and is refused for its size: 99999999999 does not fit 32
  // bits.
  for (const char16_t* rest : {u"", u"x", u"1x", u"-1", u" 1", u"1.0", u"99999999999"})
    EXPECT_FALSE(os::location_index(rest).has_value()) << platform::to_file_name(rest);
}

// A card on another file system than main memory: /dev/shm is a memory file
// system on Linux machines, while the sandbox lies on the disk.
class MoveAcrossFileSystemsTest : public NoteOperationsTest {
 protected:
  void SetUp() override {
    char pattern[] = "/dev/shm/sonalin-card-XXXXXX";
    // A differing st_dev shows that the two folders lie on different file systems. mkdtemp comes
    // last in the condition, so no folder is made when an earlier check already skips the test; it
    // writes the final name into pattern, which therefore has to be a writable array.
    struct stat shm, here;
    if (::stat("/dev/shm", &shm) != 0 || ::stat(main_.c_str(), &here) != 0 || shm.st_dev == here.st_dev ||
        !::mkdtemp(pattern))
      GTEST_SKIP() << "no second file system at /dev/shm";
    other_ = pattern;
    cards_.emplace("SONALIN_STORAGE_CARDS", other_.c_str());
    card_ = other_ + "/documents/My Sonalin";
    // The base constructor has already listed locations with its own card. Only this second reload
    // makes kCard mean the folder on the other file system.
    reload();
  }
  void TearDown() override {
    cards_.reset();
    std::error_code ignored;
    // TearDown runs after a skipped SetUp too, and then other_ is still empty.
    if (!other_.empty()) std::filesystem::remove_all(other_, ignored);
  }

  // A note of a megabyte, selected, with yes as the answer to come.
  std::string big_note_to_move() {
    const std::string big = note("big.mp3", recording_);
    reload();
    select({big});
    messages_.answers = {u"btnYes"};
    return big;
  }

  std::string other_;
  std::optional<sonalin_test::ScopedVariable> cards_;
  // Hides the base fixture's card_, so the tests of this class look at the second file system.
  std::string card_;
  const std::string recording_ = std::string(1 << 20, 'r');
  const Message cannot_move_big_{os::kMessageOk, u"Change_location", u"Sorry_cannot_move\n\"big.mp3\""};
};

TEST_F(MoveAcrossFileSystemsTest, TheNoteIsCopiedWholeWithItsDateAndThenDeleted) {
  std::vector<std::string> files;
  // Each file begins with its own name, so contents swapped between two notes would be noticed.
  for (const std::string& name : awkward_names()) files.push_back(note(name + ".mp3", name + std::string(300000, 'x')));
  for (const std::string& file : files) {
    const timespec recorded[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), recorded, 0), 0);
  }
  reload();
  select(files);
  messages_.answers = {u"btnYes"};
  operations_.change_location(kCard);
  EXPECT_EQ(messages_.shown.size(), 1u);
  for (const std::string& name : awkward_names()) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(exists(main_ + "/" + name + ".mp3"));
    const std::string moved = card_ + "/" + name + ".mp3";
    EXPECT_EQ(sonalin_test::read_file(moved), name + std::string(300000, 'x'));
    struct stat st;
    ASSERT_EQ(::stat(moved.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1700000000);
  }
  EXPECT_EQ(list_.selected_files().size(), files.size());
  // Nothing of the copies' making is left beside them.
  EXPECT_EQ(files_in(card_).size(), files.size());
}

TEST_F(MoveAcrossFileSystemsTest, ACardThatFillsUpDuringTheCopyLeavesTheNoteWhole) {
  const std::string big = big_note_to_move();
  // The move runs in a child whose files cannot grow past 64 KiB.
  const int status = audio::full_disk::with_file_size_limit(64 * 1024, [&] {
    // What the child changes in memory is lost to the parent, so the messages are checked here and
    // only the verdict comes back, as the exit status. The files are on disk, and the parent
    // checks them itself. The note has 1048576 bytes against a limit of 65536, so the copy cannot
    // finish.
    operations_.change_location(kCard);
    return messages_.shown.size() == 2 && messages_.shown[1] == cannot_move_big_ ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(sonalin_test::read_file(big), recording_);
  EXPECT_TRUE(files_in(card_).empty());
}

TEST_F(MoveAcrossFileSystemsTest, ACardTakenOutDuringTheCopyLeavesTheNoteWhole) {
  const std::string big = big_note_to_move();
  // The observer removes the destination folder while the move is under way. On Linux an open file
  // can still be written after its name is gone, so successful writes alone would not show that
  // the copy arrived.
  platform::set_copy_observer_for_test([this](uint64_t) {
    std::error_code ignored;
    std::filesystem::remove_all(other_ + "/documents", ignored);
  });
  operations_.change_location(kCard);
  // The observer holds this fixture's pointer and must be gone before the fixture is, even if the
  // ASSERT below ends the test.
  platform::set_copy_observer_for_test(nullptr);
  ASSERT_EQ(messages_.shown.size(), 2u);
  EXPECT_EQ(messages_.shown[1], cannot_move_big_);
  EXPECT_EQ(sonalin_test::read_file(big), recording_);
  EXPECT_EQ(list_.selected_files(), std::vector<std::string>{big});
}

// Where the source cannot be deleted, a copy would leave the note in two
// places; the move fails instead and the note stays where it was.
TEST_F(MoveAcrossFileSystemsTest, ANoteThatCannotBeDeletedAtItsSourceIsNotMoved) {
  const std::string locked = note("locked/a.mp3", "a");
  reload();
  select({locked});
  messages_.answers = {u"btnYes"};
  // An ordinary user cannot delete from a folder without write rights;
  // root is held back only by a file marked immutable.
  const int fd = ::open(locked.c_str(), O_RDONLY);
  int flags = 0;
  // Reads the present flags first and adds one bit, so that the file's other attributes survive.
  // The comma expression sets the bit before the second ioctl passes it on.
  const bool immutable = ::geteuid() == 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                         (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
  if (::geteuid() == 0 && !immutable) {
    ::close(fd);
    GTEST_SKIP() << "no way to keep root from deleting the note";
  }
  ::chmod((main_ + "/locked").c_str(), 0500);
  operations_.change_location(kCard);
  ::chmod((main_ + "/locked").c_str(), 0700);
  if (immutable) {
    // Without this, and the folder's rights given back above, the file could not be removed, and
    // remove_all in the fixture's constructor would throw in a later test using the same sandbox.
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  ::close(fd);
  EXPECT_EQ(sonalin_test::read_file(locked), "a");
  EXPECT_FALSE(exists(card_ + "/a.mp3"));
  ASSERT_EQ(messages_.shown.size(), 2u);
  EXPECT_EQ(messages_.shown[1], (Message{os::kMessageOk, u"Change_location", u"Sorry_cannot_move\n\"a.mp3\""}));
}

}  // namespace
}  // namespace notes_testing
