#include "base/paths.h"
#include "tests/recorder/notes/note_operations_test_support.h"
#include "tests/recorder/notes/program_standin.h"

namespace notes_testing {
namespace {

// xdg-email lives in the folder of system programs, which the sandbox has
// of its own.
std::string system_programs() { return platform::to_file_name(os::expand_path(u"%windows%")); }

TEST_F(NoteOperationsTest, TheNoteReachesTheMailProgramAsOneArgumentWhateverItsName) {
  // Made before the first send, because its constructor puts the link in place and names the
  // record file.
  const ProgramStandIn mail(system_programs(), "xdg-email");
  std::vector<std::vector<std::string>> expected;
  sonalin_test::LogCapture log;
  for (const std::string& name : awkward_names()) {
    const std::string file = note(name + ".mp3");
    os::send_note(platform::from_file_name(file));
    expected.push_back({"--attach", file});
  }
  ASSERT_TRUE(sonalin_test::wait_until([&] { return mail.starts().size() == expected.size(); }));
  // The mail programs run side by side, each recording when it gets to it.
  std::vector<std::vector<std::string>> starts = mail.starts();
  // With both sides sorted, arrival order drops out while contents and duplicates still count.
  std::sort(starts.begin(), starts.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(starts, expected);
  EXPECT_NE(log.text().find("execute_file(" + mail.path() + ", --attach \"" + main_ + "/blanks  and\ttab.mp3\")\n"),
            std::string::npos)
      << log.text();
}

TEST(ExecuteFile, AProgramGetsItsParametersAsArgumentsAndAMissingOneFails) {
  const ProgramStandIn program(sonalin_test::make_temp_folder("programs"), "viewer");
  EXPECT_TRUE(os::execute_file(platform::from_file_name(program.path()), u"one \"two three\" $HOME;x"));
  ASSERT_TRUE(sonalin_test::wait_until([&] { return program.starts().size() == 1; }));
  // Quotes group words and are dropped, $HOME stays unexpanded and the semicolon splits nothing.
  EXPECT_EQ(program.starts()[0], (std::vector<std::string>{"one", "two three", "$HOME;x"}));
  EXPECT_FALSE(os::execute_file(u"%windows%/no such program", u""));
}

}  // namespace
}  // namespace notes_testing
