#include <fcntl.h>
#include <sys/stat.h>

#include "tests/recorder/notes/note_operations_test_support.h"

namespace notes_testing {
namespace {

// Notes listed newest first: c, b, a.
class NoteDeleteTest : public NoteOperationsTest {
 protected:
  NoteDeleteTest() {
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
      const std::string path = note(name);
      // The first letter sets the date: 'a' is 97, so a.mp3 gets second 1097, b.mp3 1098 and c.mp3
      // 1099. Files written in quick succession could otherwise share a date and leave their order
      // open.
      const timespec when[2] = {{1000 + name[0], 0}, {1000 + name[0], 0}};
      ::utimensat(AT_FDCWD, path.c_str(), when, 0);
    }
    reload();
  }
};

TEST_F(NoteDeleteTest, OneNoteIsNamedInTheQuestionSeveralAreNot) {
  struct Case {
    std::vector<std::string> selected;
    // An empty answer counts as a no: the last case leaves all three files.
    std::u16string answer;
    Message question;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {{"b.mp3"}, u"btnYes", {os::kMessageYesNo, u"Delete_file", u"Delete this note?\n\"b.mp3\"?"}, {"a.mp3", "c.mp3"}},
      {{"c.mp3", "a.mp3"}, u"btnYes", {os::kMessageYesNo, u"Delete_files", u"Confirm_deleting_selected?"}, {"b.mp3"}},
      {{"b.mp3"}, u"btnNo", {os::kMessageYesNo, u"Delete_file", u"Delete this note?\n\"b.mp3\"?"}, {"a.mp3", "b.mp3", "c.mp3"}},
      {{"a.mp3", "b.mp3"}, u"", {os::kMessageYesNo, u"Delete_files", u"Confirm_deleting_selected?"}, {"a.mp3", "b.mp3", "c.mp3"}},
  };
  for (const Case& c : cases) {
    // Restores what an earlier case deleted. The new files carry new dates, so rows may differ
    // from case to case; select() finds notes by name and is not affected.
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
      if (!exists(main_ + "/" + name)) note(name);
    reload();
    std::vector<std::string> files;
    for (const std::string& name : c.selected) files.push_back(main_ + "/" + name);
    select(files);
    messages_.shown.clear();
    messages_.answers = {c.answer};
    operations_.delete_selected();
    EXPECT_EQ(messages_.shown, std::vector<Message>{c.question});
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
      EXPECT_EQ(exists(main_ + "/" + name), std::count(c.left.begin(), c.left.end(), name) == 1) << name;
  }
}

// The row of the first note selected is selected again; past the end of the
// shorter list, the new last row.
TEST_F(NoteDeleteTest, TheRowOfTheFirstSelectedNoteIsSelectedAfterwards) {
  select({main_ + "/b.mp3"});
  messages_.answers = {u"btnYes"};
  operations_.delete_selected();
  // The rows were c, b, a. With b.mp3 gone from row 1, a.mp3 moves up into it.
  EXPECT_EQ(list_.selected_files(), std::vector<std::string>{main_ + "/a.mp3"});
  EXPECT_EQ(list_.shown, std::vector<size_t>{1});

  select({main_ + "/a.mp3"});
  messages_.answers = {u"btnYes"};
  operations_.delete_selected();
  // a.mp3 was in row 1, and the one note left has row 0.
  EXPECT_EQ(list_.selected_files(), std::vector<std::string>{main_ + "/c.mp3"});

  select({main_ + "/c.mp3"});
  messages_.answers = {u"btnYes"};
  operations_.delete_selected();
  EXPECT_TRUE(notes_.empty());
  EXPECT_TRUE(list_.selection.empty());
  // One reload of the screen for each of the three deletions; the fixture's own reload() does not
  // count here.
  EXPECT_EQ(list_.reloads, 3);
}

TEST_F(NoteDeleteTest, NothingSelectedAsksNothing) {
  operations_.delete_selected();
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(notes_.size(), 3u);
}

TEST_F(NoteOperationsTest, NamesAreDeletedAsTheyAre) {
  std::vector<std::string> files;
  for (const std::string& name : awkward_names()) files.push_back(note(name + ".wav"));
  // What a shell would have made of the names must stay.
  const std::string bystander = note("echo hi.wav", "keep");
  reload();
  select(files);
  messages_.answers = {u"btnYes"};
  operations_.delete_selected();
  for (const std::string& file : files) EXPECT_FALSE(exists(file)) << file;
  EXPECT_EQ(sonalin_test::read_file(bystander), "keep");
  EXPECT_EQ(notes_.size(), 1u);
}

}  // namespace
}  // namespace notes_testing
