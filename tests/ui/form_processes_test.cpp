// The demonstration form as a program (tests/helpers/form_demo.cpp): a
// second start hands its command line to the running form window, and
// under Xvfb real X input from xdotool reaches the form's controls, whose
// looks are kept as pictures for a person to look at.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_environment.h"
#include "tests/support/x_session.h"

namespace ui_test {
namespace {

using sonalin_test::read_file;

using sonalin_test::spawn_program;
using sonalin_test::wait_exit;

// Waits (thirty seconds at most) until a file holds a text.
bool wait_for(const std::string& path, const std::string& text) {
  for (int i = 0; i < 600; ++i) {
    if (read_file(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

int start_again(const std::string& folder, const std::string& name, const std::string& words) {
  return wait_exit(spawn_program({SONALIN_FORM_DEMO, folder + "/" + name, "--", words}, "/dev/null"));
}

TEST(FormProcesses, ASecondStartHandsItsCommandLineToTheRunningFormWindow) {
  const std::string folder = sonalin_test::make_temp_folder("form_demo");
  sonalin_test::ScopedVariable display("SONALIN_DISPLAY", "headless");
  const pid_t first = spawn_program({SONALIN_FORM_DEMO, folder + "/first"}, "/dev/null");
  ASSERT_TRUE(wait_for(folder + "/first", "ready")) << read_file(folder + "/first");
  EXPECT_EQ(start_again(folder, "second", "record"), 10);
  EXPECT_EQ(read_file(folder + "/second"), "handed over\n");
  EXPECT_TRUE(wait_for(folder + "/first", "got [record]\n"));
  EXPECT_EQ(start_again(folder, "third", "demo-exit"), 10);
  EXPECT_EQ(wait_exit(first), 0);
  EXPECT_NE(read_file(folder + "/first").find("got [demo-exit]\nend\n"), std::string::npos)
      << read_file(folder + "/first");
}

class FormUnderXvfb : public testing::Test {
 protected:
  void SetUp() override {
    if (sonalin_test::under_thread_sanitizer()) GTEST_SKIP() << "too slow under ThreadSanitizer for real X input";
    for (const char* tool : {"Xvfb", "xdotool"})
      if (!sonalin_test::have_tool(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
    if (!x_.start()) GTEST_SKIP() << "Xvfb did not start";
    folder_ = sonalin_test::make_temp_folder("form_xvfb");
  }
  void TearDown() override {
    if (demo_ > 0) {
      ::kill(demo_, SIGTERM);
      ::waitpid(demo_, nullptr, 0);
    }
  }
  std::string x(const std::string& command) { return x_.run(command); }

  // Starts the demonstration program in the desktop window on the X
  // server. SDL's video leaves libdbus's global state behind (SDL does not
  // shut the library down), which a leak-checking build reports as the
  // program ends, turning its exit code into a failure; the forms' own
  // objects are leak-checked by the tests that run them in-process.
  void spawn_demo(const std::vector<std::string>& args) {
    sonalin_test::ScopedVariable display("DISPLAY", x_.display().c_str());
    sonalin_test::ScopedVariable choice("SONALIN_DISPLAY", nullptr);
    sonalin_test::ScopedVariable renderer("SDL_RENDER_DRIVER", "software");
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string without_leak_check = std::string(asan ? asan : "") + ":detect_leaks=0";
    sonalin_test::ScopedVariable leaks("ASAN_OPTIONS", without_leak_check.c_str());
    demo_ = spawn_program(args, "/dev/null");
  }
  // Starts the demonstration program on the X server with the options and
  // waits until it reports the line; answers its window's id.
  std::string start_demo(const std::string& report, const std::string& option, const std::string& ready) {
    spawn_demo({SONALIN_FORM_DEMO, report, option});
    if (!wait_for(report, ready)) return "";
    const std::string found = x("xdotool search --sync --name '^Sonalin$'");
    const std::string id = found.substr(0, found.find('\n'));
    if (!id.empty()) x("xdotool windowfocus --sync " + id);
    return id;
  }
  // Where the report says a control lies on the screen: "x y".
  static std::string place(const std::string& report, const std::string& name) {
    const std::string text = read_file(report);
    const size_t at = text.find("at " + name + " ");
    int x = 0, y = 0;
    if (at != std::string::npos) std::sscanf(text.c_str() + at + 4 + name.size(), "%d %d", &x, &y);
    return std::to_string(x) + " " + std::to_string(y);
  }
  // Has the running program keep a picture of the screen as it is now in
  // the build folder's test artefacts, as <look>.png.
  void shoot(const std::string& report, const std::string& look) {
    const std::string artefacts = SONALIN_TEST_ARTEFACTS;
    sonalin_test::run_command("mkdir -p '" + artefacts + "'");
    const std::string file = artefacts + "/" + look + ".png";
    ::unlink(file.c_str());
    EXPECT_EQ(wait_exit(spawn_program({SONALIN_FORM_DEMO, folder_ + "/shooter", "--", "demo-shot", file}, "/dev/null")), 10);
    ++shots_;
    size_t count = 0;
    for (int i = 0; i < 600 && count < static_cast<size_t>(shots_); ++i) {
      const std::string text = read_file(report);
      count = 0;
      for (size_t at = text.find("\nshot\n"); at != std::string::npos; at = text.find("\nshot\n", at + 1)) ++count;
      if (count < static_cast<size_t>(shots_)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(count, static_cast<size_t>(shots_)) << look << "\n" << read_file(report);
    EXPECT_GT(read_file(file).size(), 1000u) << file;
  }

  sonalin_test::XSession x_;
  std::string folder_;
  pid_t demo_ = 0;
  int shots_ = 0;
};

TEST_F(FormUnderXvfb, RealPointerAndKeysReachTheControls) {
  const std::string report = folder_ + "/demo";
  spawn_demo({SONALIN_FORM_DEMO, report});
  ASSERT_TRUE(wait_for(report, "ready")) << read_file(report);
  int status_x = 0, status_y = 0;
  ASSERT_EQ(std::sscanf(read_file(report).c_str(), "ready %d %d", &status_x, &status_y), 2);
  const std::string found = x("xdotool search --sync --name '^Sonalin$'");
  ASSERT_FALSE(found.empty());
  const std::string id = found.substr(0, found.find('\n'));
  x("xdotool windowfocus --sync " + id);
  x("xdotool mousemove --window " + id + " " + std::to_string(status_x + 20) + " " + std::to_string(status_y + 20) +
    " click 1");
  EXPECT_TRUE(wait_for(report, "status click\nform heard click of status\n")) << read_file(report);
  // The tap gave the strip the focus: a typed letter reaches it as text,
  // then, untaken, as its key.
  x("xdotool key a");
  EXPECT_TRUE(wait_for(report, "status text a\nstatus key 20\n")) << read_file(report);
  EXPECT_EQ(start_again(folder_, "closer", "demo-exit"), 10);
  EXPECT_EQ(wait_exit(demo_), 0);
  demo_ = 0;
}

// Every simple control in each of its looks, pressed and hovered by the
// real pointer; the pictures are kept in the build folder's test artefacts.
TEST_F(FormUnderXvfb, EveryControlInEachLookIsKeptAsAPicture) {
  const std::string report = folder_ + "/controls";
  const std::string id = start_demo(report, "--controls", "at choice_right");
  ASSERT_FALSE(id.empty()) << read_file(report);
  auto shoot = [&](const std::string& look) { FormUnderXvfb::shoot(report, "controls-" + look); };
  auto move_to = [&](const std::string& name) { x("xdotool mousemove --window " + id + " " + place(report, name)); };

  // A disabled button and check box and a checked one are there from the
  // start.
  shoot("disabled-checked");
  move_to("button2");
  shoot("highlighted");
  x("xdotool mousedown 1");
  shoot("pressed");
  x("xdotool mouseup 1");
  EXPECT_TRUE(wait_for(report, "click button2\n")) << read_file(report);
  shoot("highlighted-focused");
  x("xdotool mousemove --window " + id + " 400 560");
  shoot("focused");
  move_to("check");
  x("xdotool click 1");
  EXPECT_TRUE(wait_for(report, "selection check\nclick check\n")) << read_file(report);
  x("xdotool mousedown 1");
  shoot("checked-pressed");
  x("xdotool mouseup 1");
  move_to("bar_right");
  x("xdotool mousedown 1");
  x("xdotool mousemove_relative -- 40 0");
  x("xdotool mouseup 1");
  EXPECT_TRUE(wait_for(report, "track bar_right 50\n")) << read_file(report);
  move_to("choice_right");
  x("xdotool click 1");
  EXPECT_TRUE(wait_for(report, "selection choice\n")) << read_file(report);
  shoot("after-input");

  EXPECT_EQ(start_again(folder_, "closer", "demo-exit"), 10);
  EXPECT_EQ(wait_exit(demo_), 0);
  demo_ = 0;
}

// The grids and scroll bars driven by the real pointer and keys: a tap and a
// drag selecting notes, a held arrow, dragged thumbs; the pictures are kept
// in the build folder's test artefacts.
TEST_F(FormUnderXvfb, GridsAndScrollBarsFollowRealInputAndAreKeptAsPictures) {
  const std::string report = folder_ + "/grids";
  const std::string id = start_demo(report, "--grid", "at bar_right");
  ASSERT_FALSE(id.empty()) << read_file(report);
  auto move_to = [&](const std::string& name) { x("xdotool mousemove --window " + id + " " + place(report, name)); };

  shoot(report, "grid-start");
  move_to("notes_row2");
  x("xdotool click 1");
  EXPECT_TRUE(wait_for(report, "item notes 2\n")) << read_file(report);
  x("xdotool mousedown 1");
  move_to("notes_row5");
  x("xdotool mouseup 1");
  EXPECT_TRUE(wait_for(report, "item notes 5\n")) << read_file(report);
  shoot(report, "grid-dragged-selection");
  // Down selects the row after the selection.
  x("xdotool key Down");
  EXPECT_TRUE(wait_for(report, "grid-dragged-selection.png]\nshot\nselection notes\n")) << read_file(report);

  // The arrow held for a second steps the notes on several rows.
  move_to("notes_down");
  x("xdotool mousedown 1 sleep 1 mouseup 1");
  shoot(report, "grid-scrolled");
  move_to("table_thumb");
  x("xdotool mousedown 1 mousemove_relative -- 60 0 mouseup 1");
  move_to("bar_thumb");
  x("xdotool mousedown 1 mousemove_relative -- 120 0 mouseup 1");
  EXPECT_TRUE(wait_for(report, "changed bar ")) << read_file(report);
  move_to("bar_right");
  shoot(report, "grid-after-input");

  EXPECT_EQ(start_again(folder_, "closer", "demo-exit"), 10);
  EXPECT_EQ(wait_exit(demo_), 0);
  demo_ = 0;
}

// The edit controls under real keys and pointer: typing at the end of a
// text, a selection made with Shift, a tap into another edit, a double
// click on a word that typing then replaces, and a text scrolled to its
// end in an edit too narrow for it; the pictures are kept in the build
// folder's test artefacts.
TEST_F(FormUnderXvfb, EditControlsTakeRealTypingAndSelectionAndAreKeptAsPictures) {
  const std::string report = folder_ + "/edits";
  const std::string id = start_demo(report, "--edit", "at narrow");
  ASSERT_FALSE(id.empty()) << read_file(report);
  auto move_to = [&](const std::string& name) { x("xdotool mousemove --window " + id + " " + place(report, name)); };

  shoot(report, "edit-start");
  x("xdotool key End");
  x("xdotool type ' for Monday'");
  EXPECT_TRUE(wait_for(report, "text name [Meeting notes for Monday]\n")) << read_file(report);
  x("xdotool key shift+Home");
  shoot(report, "edit-selected");

  move_to("line");
  x("xdotool click 1");
  x("xdotool type 'Hello there'");
  EXPECT_TRUE(wait_for(report, "text line [Hello there]\n")) << read_file(report);
  // On the first word: the edit is 300 wide, its text starts 6 in.
  int line_x = 0, line_y = 0;
  std::sscanf(place(report, "line").c_str(), "%d %d", &line_x, &line_y);
  x("xdotool mousemove --window " + id + " " + std::to_string(line_x - 150 + 6 + 12) + " " + std::to_string(line_y) +
    " click --repeat 2 --delay 80 1");
  x("xdotool type 'Bye'");
  EXPECT_TRUE(wait_for(report, "text line [Byethere]\n")) << read_file(report);

  move_to("narrow");
  x("xdotool click 1");
  x("xdotool key End");
  shoot(report, "edit-after-input");

  EXPECT_EQ(start_again(folder_, "closer", "demo-exit"), 10);
  EXPECT_EQ(wait_exit(demo_), 0);
  demo_ = 0;
}

}  // namespace
}  // namespace ui_test
