// The SDL display in a real X server: Xvfb shows what the probe program
// composed, and input that xdotool gives the X server arrives as messages.
// Skipped, saying so, when Xvfb, xdotool or xwd are missing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/picture.h"
#include "platform/text/utf.h"
#include "tests/support/test_environment.h"

extern char** environ;

namespace platform {
namespace {

using sonalin_test::have_tool;
using sonalin_test::read_file;
using sonalin_test::run_command;

pid_t spawn(const std::vector<std::string>& args, const std::string& output) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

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

// The root window of the X server as xwd writes it: three or four bytes a
// pixel, blue first, as a Bitmap keeps its pixels.
struct Screenshot {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x] & 0x00FFFFFFu; }
};

uint32_t big_endian(const std::string& b, size_t word) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + word * 4;
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool read_xwd(const std::string& bytes, Screenshot& out) {
  if (bytes.size() < 100) return false;
  const uint32_t header = big_endian(bytes, 0), width = big_endian(bytes, 4), height = big_endian(bytes, 5);
  const uint32_t byte_order = big_endian(bytes, 7), bits = big_endian(bytes, 11), stride = big_endian(bytes, 12);
  const uint32_t colours = big_endian(bytes, 19);
  const size_t data = header + static_cast<size_t>(colours) * 12;
  const uint32_t step = bits / 8;
  if ((step != 3 && step != 4) || stride < width * step || byte_order != 0 ||
      bytes.size() < data + static_cast<size_t>(stride) * height)
    return false;
  out.width = static_cast<int32_t>(width);
  out.height = static_cast<int32_t>(height);
  out.pixels.resize(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + data + y * stride + x * step;
      out.pixels[y * width + x] = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16);
    }
  return true;
}

class SdlDisplay : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xwd"})
      if (!have_tool(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
    folder_ = sonalin_test::make_temp_folder("sdl_display");
    // Xvfb picks a free display itself and names it on standard output.
    xvfb_ = spawn({"Xvfb", "-displayfd", "1", "-screen", "0", "800x1000x24", "-nolisten", "tcp"},
                  folder_ + "/xvfb.txt");
    if (!wait_for(folder_ + "/xvfb.txt", "\n")) GTEST_SKIP() << "Xvfb did not start";
    const std::string number = read_file(folder_ + "/xvfb.txt");
    display_ = ":" + number.substr(0, number.find('\n'));
  }
  void TearDown() override {
    end(probe_);
    end(xvfb_);
  }

  std::string x(const std::string& command, std::string* out = nullptr) {
    std::string output;
    run_command("DISPLAY=" + display_ + " " + command, &output);
    if (out) *out = output;
    return output;
  }

  // Starts the probe in the X server; the line it printed when ready.
  std::string start_probe() {
    sonalin_test::ScopedVariable display("DISPLAY", display_.c_str());
    sonalin_test::ScopedVariable choice("SONALIN_DISPLAY", nullptr);
    sonalin_test::ScopedVariable renderer("SDL_RENDER_DRIVER", "software");
    probe_ = spawn({SONALIN_SCREEN_PROBE, folder_ + "/composed.png"}, folder_ + "/probe.txt");
    EXPECT_TRUE(wait_for(folder_ + "/probe.txt", "ready")) << read_file(folder_ + "/probe.txt");
    return read_file(folder_ + "/probe.txt");
  }

  std::string folder_, display_;
  pid_t xvfb_ = 0, probe_ = 0;
};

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
  const std::string png = read_file(folder_ + "/composed.png");
  LoadResult<Bitmap> composed = decode_picture({reinterpret_cast<const uint8_t*>(png.data()), png.size()});
  ASSERT_TRUE(composed.ok()) << platform::to_utf8(composed.reason());
  const Bitmap& screen = composed.value();
  ASSERT_EQ(screen.size(), (Size{480, 640}));
  // The desktop window shows the screen a moment after the probe
  // presented it, so the picture is taken again until it is there.
  int32_t differing_below_top_bar = -1, differing = -1;
  for (int attempt = 0; attempt < 50 && differing_below_top_bar != 0; ++attempt) {
    if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string shot = folder_ + "/root.xwd";
    x("xwd -root -silent > " + shot);
    Screenshot root;
    ASSERT_TRUE(read_xwd(read_file(shot), root));
    ASSERT_LE(left + screen.width(), root.width);
    ASSERT_LE(top + screen.height(), root.height);
    differing_below_top_bar = differing = 0;
    for (int32_t y = 0; y < screen.height(); ++y)
      for (int32_t px = 0; px < screen.width(); ++px)
        if ((screen.pixel(px, y) & 0x00FFFFFFu) != root.at(left + px, top + y)) {
          ++differing;
          if (y >= 52) ++differing_below_top_bar;
        }
  }
  EXPECT_EQ(differing_below_top_bar, 0);
  EXPECT_LT(differing, 480 * 52 / 4);

  // A click in the blue front window (client origin at (0, 352) on the
  // device screen), a second one soon after at the same place, and keys.
  x("xdotool windowfocus --sync " + id);
  x("xdotool mousemove --window " + id + " 100 500 click 1");
  x("xdotool mousemove --window " + id + " 100 500 click 1");
  x("xdotool key a Return");
  ASSERT_TRUE(wait_for(folder_ + "/probe.txt", "keyup 13"));
  const std::string messages = read_file(folder_ + "/probe.txt");
  const std::string expected[] = {"down 100 148\nup 100 148\n",
                                  "double 100 148\nup 100 148\n",
                                  "keydown 65\nchar 97\nkeyup 65\n",
                                  "keydown 13\nchar 13\nkeyup 13\n"};
  size_t from = 0;
  for (const std::string& e : expected) {
    const size_t at = messages.find(e, from);
    EXPECT_NE(at, std::string::npos) << "missing, in order: " << e << "in:\n" << messages;
    if (at != std::string::npos) from = at + e.size();
  }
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
