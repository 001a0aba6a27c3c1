#include "tests/recorder/notes/note_operations_test_support.h"

namespace notes_testing {
namespace {

using platform::from_file_name;

TEST_F(NoteOperationsTest, RenameKeepsTheExtensionAndRefusesWhatCannotNameANote) {
  struct Case {
    std::u16string typed;
    std::u16string refusal;  // the text key of the message, empty when renamed
    std::string renamed;     // the note's file name afterwards
  };
  const Case cases[] = {
      {u"Meeting.txt", u"", "Meeting.mp3"},
      {u"Meeting", u"", "Meeting.mp3"},
      {u"Käse und Brötchen", u"", "Käse und Brötchen.mp3"},
      {u"v1.2 final", u"", "v1.mp3"},
      {u"a|b \"c\"", u"", "a|b \"c\".mp3"},
      {u"a+b", u"Bad_name", "note.mp3"},
      {u"a*b", u"Bad_name", "note.mp3"},
      {u"a/b", u"Bad_name", "note.mp3"},
      {u"a:b", u"Bad_name", "note.mp3"},
      {u"a<b", u"Bad_name", "note.mp3"},
      {u"a>b", u"Bad_name", "note.mp3"},
      {u"a?b", u"Bad_name", "note.mp3"},
      {u"a\\b", u"Bad_name", "note.mp3"},
      // Nothing before the extension would leave a hidden file.
      {u"", u"Bad_name", "note.mp3"},
      {u".txt", u"Bad_name", "note.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::to_file_name(c.typed));
    std::filesystem::remove_all(main_);
    const std::string old = note("note.mp3", "the recording");
    reload();
    messages_.shown.clear();
    operations_.rename(row_of(old), c.typed, true);
    if (c.refusal.empty()) {
      EXPECT_TRUE(messages_.shown.empty());
    } else {
      EXPECT_EQ(messages_.shown, (std::vector<Message>{{os::kMessageOk, u"Rename", c.refusal}}));
    }
    EXPECT_EQ(sonalin_test::read_file(main_ + "/" + c.renamed), "the recording");
    EXPECT_EQ(list_.selected_files(), c.refusal.empty() ? std::vector<std::string>{main_ + "/" + c.renamed}
                                                        : std::vector<std::string>{});
    list_.selection.clear();
  }
}

// The limit counts the folder, its separator, one more separator, the name,
// the dot and the extension.
TEST_F(NoteOperationsTest, RenameAcceptsAMeasuredLengthOf254AndRefuses255) {
  const std::string old = note("note.wav");
  reload();
  const size_t fixed = from_file_name(main_).size() + 2 + 1 + 3;
  const std::u16string longest(254 - fixed, u'n');

  operations_.rename(row_of(old), longest + u"x", true);
  EXPECT_EQ(messages_.shown, (std::vector<Message>{{os::kMessageOk, u"Rename", u"Too_long_name"}}));
  EXPECT_TRUE(exists(old));

  operations_.rename(row_of(old), longest, true);
  EXPECT_EQ(messages_.shown.size(), 1u);
  EXPECT_TRUE(exists(main_ + "/" + platform::to_file_name(longest) + ".wav"));
  EXPECT_FALSE(exists(old));
}

TEST_F(NoteOperationsTest, RenameToAnotherNotesNameIsRefusedAndBothStay) {
  const std::string old = note("one.mp3", "one");
  note("two.mp3", "two");
  reload();
  operations_.rename(row_of(old), u"two.ogg", true);
  EXPECT_EQ(messages_.shown,
            (std::vector<Message>{{os::kMessageOk, u"Rename", u"Sorry_file_exists\n\"two.mp3\""}}));
  EXPECT_EQ(sonalin_test::read_file(old), "one");
  EXPECT_EQ(sonalin_test::read_file(main_ + "/two.mp3"), "two");
  EXPECT_EQ(list_.reloads, 0);
}

TEST_F(NoteOperationsTest, RenameThatChangesOnlyTheLetterCaseRenames) {
  const std::string old = note("memo.mp3", "memo");
  reload();
  operations_.rename(row_of(old), u"MEMO", true);
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_FALSE(exists(old));
  EXPECT_EQ(sonalin_test::read_file(main_ + "/MEMO.mp3"), "memo");
  EXPECT_EQ(list_.selected_files(), std::vector<std::string>{main_ + "/MEMO.mp3"});
}

// Where letter case makes two names, the one that differs only in case is
// another note: it is never replaced, and the failure is said.
TEST_F(NoteOperationsTest, RenameOntoANoteThatDiffersOnlyInCaseFailsAndLosesNothing) {
  const std::string lower = note("memo.mp3", "lower");
  const std::string upper = note("MEMO.mp3", "upper");
  reload();
  operations_.rename(row_of(lower), u"MEMO", true);
  EXPECT_EQ(messages_.shown, (std::vector<Message>{{os::kMessageOk, u"Rename", u"Cannot rename\n\"memo.mp3\""}}));
  EXPECT_EQ(sonalin_test::read_file(lower), "lower");
  EXPECT_EQ(sonalin_test::read_file(upper), "upper");
  EXPECT_EQ(list_.selected_files(), std::vector<std::string>{lower});
}

TEST_F(NoteOperationsTest, RenameThatWasNotAcceptedOrHasNoRowDoesNothing) {
  const std::string old = note("memo.mp3");
  reload();
  operations_.rename(row_of(old), u"other", false);
  operations_.rename(notes_.size(), u"other", true);
  EXPECT_TRUE(exists(old));
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(list_.reloads, 0);
}

// The name the edit started with, taken back as it was, leaves the note as
// it is, dots in the name included.
TEST_F(NoteOperationsTest, RenameToTheNameAsShownLeavesTheNote) {
  const std::string old = note("v1.2.mp3", "the recording");
  reload();
  operations_.rename(row_of(old), u"v1.2", true);
  EXPECT_EQ(sonalin_test::read_file(old), "the recording");
  EXPECT_FALSE(exists(main_ + "/v1.mp3"));
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(NoteOperationsTest, NamesAreRenamedAsTheyAre) {
  for (const std::string& name : awkward_names()) {
    SCOPED_TRACE(name);
    const std::string old = note(name + ".mp3", name);
    reload();
    // Back and forth, so that the awkward name is both the source and the
    // target of a rename.
    operations_.rename(row_of(old), u"plain", true);
    ASSERT_EQ(sonalin_test::read_file(main_ + "/plain.mp3"), name);
    operations_.rename(row_of(main_ + "/plain.mp3"), from_file_name(name), true);
    EXPECT_EQ(sonalin_test::read_file(old), name);
    EXPECT_EQ(list_.selected_files(), std::vector<std::string>{old});
    EXPECT_TRUE(messages_.shown.empty());
    std::filesystem::remove(old);
  }
}

}  // namespace
}  // namespace notes_testing
