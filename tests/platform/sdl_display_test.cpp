// The SDL display in a real X server: Xvfb shows what the probe program
// composed, and input that xdotool gives the X server arrives as messages.
// Skipped, saying so, when Xvfb, xdotool or xwd are missing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <filesystem>

#include "platform/gfx/colour.h"
#include "platform/gfx/picture.h"
#include "platform/text/utf.h"
#include "platform/window/types.h"
#include "tests/platform/x_close_request.h"
#include "tests/support/test_environment.h"
#include "tests/support/x_session.h"

namespace platform {
namespace {

using sonalin_test::have_tool;
using sonalin_test::read_file;
using sonalin_test::run_command;

using sonalin_test::spawn_program;

void end(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// Waits (ten seconds at most) until a file holds a text.
bool wait_for(const std::string& path, const std::string& text) {
  for (int i = 0; i < 200; ++i) {
    if (read_file(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The root window of the X server, kept in the build folder for a person
// to look at.
struct Screenshot : sonalin_test::XScreenshot {
  void keep(const std::string& name) const {
    Bitmap b(width, height);
    std::copy(pixels.begin(), pixels.end(), b.pixels().begin());
    std::filesystem::create_directories(SONALIN_TEST_ARTEFACTS);
    EXPECT_TRUE(write_png(b, std::string(SONALIN_TEST_ARTEFACTS) + "/" + name + ".png"));
  }
};

uint32_t rgb_of(Colour c) { return pixel_of(c) & 0x00FFFFFFu; }

class SdlDisplay : public testing::Test {
 protected:
  void SetUp() override {
    if (sonalin_test::under_thread_sanitizer()) GTEST_SKIP() << "too slow under ThreadSanitizer for real X input";
    for (const char* tool : {"Xvfb", "xdotool", "xwd"})
      if (!have_tool(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
    if (!x_.start()) GTEST_SKIP() << "Xvfb did not start";
    folder_ = sonalin_test::make_temp_folder("sdl_display");
  }
  void TearDown() override { end(probe_); }

  std::string x(const std::string& command, std::string* out = nullptr) {
    const std::string output = x_.run(command);
    if (out) *out = output;
    return output;
  }

  // Starts the probe in the X server; the line it printed when ready.
  std::string start_probe() {
    sonalin_test::ScopedVariable display("DISPLAY", x_.display().c_str());
    sonalin_test::ScopedVariable choice("SONALIN_DISPLAY", nullptr);
    sonalin_test::ScopedVariable renderer("SDL_RENDER_DRIVER", "software");
    probe_ = spawn_program({SONALIN_SCREEN_PROBE, folder_ + "/composed.png"}, folder_ + "/probe.txt");
    EXPECT_TRUE(wait_for(folder_ + "/probe.txt", "ready")) << read_file(folder_ + "/probe.txt");
    return read_file(folder_ + "/probe.txt");
  }

  // Starts the probe and gives its desktop window the X server's keyboard;
  // false when it did not come up on the SDL display.
  bool start_probe_with_keyboard() {
    if (start_probe().find("ready sdl") == std::string::npos) return false;
    const std::string found = x("xdotool search --name '^Sonalin$'");
    if (found.empty()) return false;
    window_ = found.substr(0, found.find('\n'));
    const std::string geometry = x("xdotool getwindowgeometry " + window_);
    const size_t at = geometry.find("Position:");
    if (at == std::string::npos || std::sscanf(geometry.c_str() + at, "Position: %d,%d", &left_, &top_) != 2)
      return false;
    x("xdotool windowfocus --sync " + window_);
    return true;
  }

  // The colour shown at a point of the device screen.
  uint32_t shown_at(const Screenshot& shot, Point device) const { return shot.at(left_ + device.x, top_ + device.y); }

  std::string output() const { return read_file(folder_ + "/probe.txt"); }
  bool wait_for_output(const std::string& text) const { return wait_for(folder_ + "/probe.txt", text); }

  Screenshot screenshot() {
    Screenshot root;
    const std::string shot = folder_ + "/root.xwd";
    x("xwd -root -silent > " + shot);
    EXPECT_TRUE(sonalin_test::read_xwd(read_file(shot), root));
    return root;
  }

  bool probe_running() {
    if (probe_ <= 0) return false;
    if (waitpid(probe_, &probe_status_, WNOHANG) == 0) return true;
    probe_ = 0;
    return false;
  }

  // The probe's exit code once it ended (ten seconds at most); -1 when it
  // did not end or was killed.
  int exit_code() {
    for (int i = 0; i < 200 && probe_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (probe_running()) return -1;
    return WIFEXITED(probe_status_) ? WEXITSTATUS(probe_status_) : -1;
  }

  // The screen the probe composed, as it saved it.
  Bitmap composed() const {
    const std::string png = read_file(folder_ + "/composed.png");
    LoadResult<Bitmap> picture = decode_picture({reinterpret_cast<const uint8_t*>(png.data()), png.size()});
    EXPECT_TRUE(picture.ok()) << platform::to_utf8(picture.reason());
    return picture.ok() ? std::move(picture.value()) : Bitmap();
  }

  // How many pixels of the desktop window at (left, top) differ from the
  // screen: all of them, and those below the top bar, whose clock may have
  // moved on since the probe composed it.
  struct Difference {
    int32_t all = 0, below_top_bar = 0;
  };
  static Difference difference(const Bitmap& screen, const Screenshot& root, int left, int top) {
    Difference d;
    for (int32_t y = 0; y < screen.height(); ++y)
      for (int32_t px = 0; px < screen.width(); ++px)
        if ((screen.pixel(px, y) & 0x00FFFFFFu) != root.at(left + px, top + y)) {
          ++d.all;
          if (y >= 52) ++d.below_top_bar;
        }
    return d;
  }

  sonalin_test::XSession x_;
  std::string folder_, window_;
  int left_ = 0, top_ = 0;  // the desktop window on the X screen
  pid_t probe_ = 0;
  int probe_status_ = 0;
};

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST_F(SdlDisplay, TheWindowShowsTheComposedScreenAndXInputArrivesAsMessages) {
  ASSERT_NE(start_probe().find("ready sdl"), std::string::npos);
  const std::string window = x("xdotool search --name '^Sonalin$'");
  ASSERT_FALSE(window.empty());
  const std::string id = window.substr(0, window.find('\n'));
  std::string geometry;
  x("xdotool getwindowgeometry " + id, &geometry);
  int left = 0, top = 0;
  ASSERT_EQ(std::sscanf(geometry.c_str() + geometry.find("Position:"), "Position: %d,%d", &left, &top), 2);

  // The screen of the X server holds, where the window is, exactly the
  // screen the probe composed (the clock in the top bar may have moved on
  // meanwhile, nothing else).
  sonalin_test::write_file(std::string(SONALIN_TEST_ARTEFACTS) + "/probe-composed.png",
                           read_file(folder_ + "/composed.png"));
  const Bitmap screen = composed();
  ASSERT_EQ(screen.size(), (Size{480, 640}));
  // The desktop window shows the screen a moment after the probe
  // presented it, so the picture is taken again until it is there.
  Difference d{-1, -1};
  for (int attempt = 0; attempt < 50 && d.below_top_bar != 0; ++attempt) {
    if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Screenshot root = screenshot();
    root.keep("probe-shown");
    ASSERT_LE(left + screen.width(), root.width);
    ASSERT_LE(top + screen.height(), root.height);
    d = difference(screen, root, left, top);
  }
  EXPECT_EQ(d.below_top_bar, 0);
  EXPECT_LT(d.all, 480 * 52 / 4);

  // Keys, which the window made last takes without a tap first, then a
  // click in the blue front window (client origin at (0, 352) on the device
  // screen) and a second one soon after at the same place.
  x("xdotool windowfocus --sync " + id);
  x("xdotool key a Return");
  x("xdotool mousemove --window " + id + " 100 500 click 1");
  x("xdotool mousemove --window " + id + " 100 500 click 1");
  ASSERT_TRUE(wait_for(folder_ + "/probe.txt", "double 100 148\nup 100 148\n"));
  const std::string messages = read_file(folder_ + "/probe.txt");
  const std::string expected[] = {"keydown 65 char 97\nkeyup 65\n",
                                  "keydown 13 char 13\nkeyup 13\n",
                                  "down 100 148\nup 100 148\n",
                                  "double 100 148\nup 100 148\n"};
  size_t from = 0;
  for (const std::string& e : expected) {
    const size_t at = messages.find(e, from);
    EXPECT_NE(at, std::string::npos) << "missing, in order: " << e << "in:\n" << messages;
    if (at != std::string::npos) from = at + e.size();
  }
}

// A message box waits for its user on a real display, however long.
TEST_F(SdlDisplay, AMessageBoxStaysUntilAClickOrAKeyAnswersIt) {
  ASSERT_TRUE(start_probe_with_keyboard()) << output();
  x("xdotool key b");
  ASSERT_TRUE(wait_for_output("box at ")) << output();
  int no_x = 0, no_y = 0;
  ASSERT_EQ(std::sscanf(output().c_str() + output().find("box at "), "box at %d %d", &no_x, &no_y), 2);
  // Time passes with no input: the box is still up and shown.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(count(output(), "box "), 1u) << output();
  const Screenshot shown = screenshot();
  shown.keep("message-box");
  EXPECT_NE(shown_at(shown, Point{no_x, no_y}), rgb_of(rgb(30, 30, 200)));  // its No button, over the front window
  // A click on No answers it; the next one is answered by Enter (Yes).
  x("xdotool mousemove --window " + window_ + " " + std::to_string(no_x) + " " + std::to_string(no_y) + " click 1");
  ASSERT_TRUE(wait_for_output("box 7\n")) << output();
  x("xdotool key b");
  ASSERT_TRUE(wait_for_output("box at " + std::to_string(no_x)));
  x("xdotool key Return");
  ASSERT_TRUE(wait_for_output("box 6\n")) << output();
}

// A fatal error shows its box until the user answers it, then ends the
// program with a code that no script takes for success.
TEST_F(SdlDisplay, AFatalErrorWaitsForItsBoxThenEndsWithItsExitCode) {
  ASSERT_TRUE(start_probe_with_keyboard()) << output();
  x("xdotool key f");
  ASSERT_TRUE(wait_for_output("keydown 70")) << output();
  // The box's caption strip appears below the top bar, in the bar's colour.
  bool box_shown = false;
  for (int attempt = 0; attempt < 100 && !box_shown; ++attempt) {
    if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Screenshot shot = screenshot();
    for (int32_t y = 60; y < 640 && !box_shown; ++y) box_shown = shown_at(shot, Point{240, y}) == rgb_of(rgb(0, 48, 120));
    if (box_shown) shot.keep("fatal-error");
  }
  ASSERT_TRUE(box_shown);
  EXPECT_TRUE(probe_running());
  x("xdotool key Return");
  EXPECT_EQ(exit_code(), 70);
}

// The modifiers of a key are those held when it was pressed, even when the
// program takes Shift down, Tab and Shift up together after being busy.
TEST_F(SdlDisplay, ShiftDownTabShiftUpInOneBatchIsAShiftedTab) {
  ASSERT_TRUE(start_probe_with_keyboard()) << output();
  x("xdotool key w keydown shift key Tab keyup shift key q");
  ASSERT_TRUE(wait_for_output("keydown 81")) << output();
  EXPECT_NE(output().find("keydown 9 shift char 9\n"), std::string::npos) << output();
}

// A key's character comes with its key-down, and a key that closes a
// pop-up menu leaves no character for the window under the menu.
TEST_F(SdlDisplay, CharactersComeWithTheirKeysAndMenusKeepTheirKeys) {
  ASSERT_TRUE(start_probe_with_keyboard()) << output();
  const std::string digits = "0123456789012345678901234567890123456789";
  x("xdotool key m Escape m Down Return");
  x("xdotool type " + digits);
  x("xdotool key q");
  ASSERT_TRUE(wait_for_output("keydown 81")) << output();
  const std::string out = output();
  EXPECT_NE(out.find("menu 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("menu 1\n"), std::string::npos) << out;
  EXPECT_EQ(count(out, "\nchar "), 0u) << "a character came apart from its key:\n" << out;
  size_t from = out.find("menu 1\n");
  for (char digit : digits) {
    const std::string line = "keydown " + std::to_string(digit) + " char " + std::to_string(digit) + "\n";
    const size_t at = out.find(line, from);
    ASSERT_NE(at, std::string::npos) << "missing, in order: " << line << "in:\n" << out;
    from = at + line.size();
  }
}

// A click that gives the desktop window the focus is a tap like any other,
// however soon after the focus it comes: a user clicking into the window,
// or a program that starts slowly and finds the focus and the click queued
// together.
TEST_F(SdlDisplay, AClickThatGivesTheWindowTheFocusIsATap) {
  ASSERT_TRUE(start_probe_with_keyboard()) << output();
  std::string root = x("xdotool search --maxdepth 0 --name ''");
  root = root.substr(0, root.find('\n'));
  ASSERT_FALSE(root.empty());
  for (int i = 0; i < 3; ++i) {
    x("xdotool windowfocus --sync " + root);
    x("xdotool windowfocus " + window_ + " mousemove --window " + window_ + " " + std::to_string(100 + 40 * i) +
      " 500 click 1");
  }
  x("xdotool key q");
  ASSERT_TRUE(wait_for_output("keydown 81")) << output();
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(output().find("up " + std::to_string(100 + 40 * i) + " 148\n"), std::string::npos)
        << "click " << i << " lost:\n"
        << output();
}

// The window's close button is one close request for the screen in front.
TEST_F(SdlDisplay, OneClickOnTheCloseButtonClosesOnce) {
  ASSERT_TRUE(start_probe_with_keyboard()) << output();
  ASSERT_TRUE(sonalin_test::send_close_request(x_.display(), std::stoul(window_)));
  x("xdotool key q");
  ASSERT_TRUE(wait_for_output("keydown 81")) << output();
  EXPECT_EQ(count(output(), "close\n"), 1u) << output();
}

// The desktop keeps no picture of a window that another one covered: once
// uncovered, the window shows its screen again by itself.
TEST_F(SdlDisplay, AnUncoveredWindowShowsItsScreenAgain) {
  if (!have_tool("xmessage")) GTEST_SKIP() << "xmessage is not installed (scripts/install-deps installs it)";
  ASSERT_TRUE(start_probe_with_keyboard()) << output();
  const Bitmap screen = composed();
  ASSERT_EQ(screen.size(), (Size{480, 640}));
  auto shown_until = [&](bool shown) {
    for (int attempt = 0; attempt < 50; ++attempt) {
      if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if ((difference(screen, screenshot(), left_, top_).below_top_bar == 0) == shown) return true;
    }
    return false;
  };
  ASSERT_TRUE(shown_until(true));
  sonalin_test::ScopedVariable display("DISPLAY", x_.display().c_str());
  const pid_t cover = spawn_program({"xmessage", "-geometry", "480x640+" + std::to_string(left_) + "+" +
                                                                 std::to_string(top_), "a window on top"},
                                    "/dev/null");
  ASSERT_TRUE(shown_until(false)) << "the other window never covered it";
  end(cover);
  EXPECT_TRUE(shown_until(true));
  screenshot().keep("probe-uncovered");
}

TEST(DisplayChoice, WithoutAnyDisplayTheProgramStartsHeadless) {
  const std::string folder = sonalin_test::make_temp_folder("display_choice");
  sonalin_test::ScopedVariable display("DISPLAY", nullptr);
  sonalin_test::ScopedVariable wayland("WAYLAND_DISPLAY", nullptr);
  sonalin_test::ScopedVariable choice("SONALIN_DISPLAY", nullptr);
  std::string out;
  EXPECT_EQ(run_command(std::string(SONALIN_SCREEN_PROBE) + " " + folder + "/headless.png --exit 2>&1", &out), 0);
  EXPECT_NE(out.find("ready headless"), std::string::npos) << out;
  // Asked for the SDL display without a desktop, it says why and goes on.
  sonalin_test::ScopedVariable sdl("SONALIN_DISPLAY", "sdl");
  EXPECT_EQ(run_command(std::string(SONALIN_SCREEN_PROBE) + " " + folder + "/headless.png --exit 2>&1", &out), 0);
  EXPECT_NE(out.find("running with the headless display"), std::string::npos) << out;
  EXPECT_NE(out.find("ready headless"), std::string::npos) << out;
}

}  // namespace
}  // namespace platform
