/*
 * Drives the headless device screen as a program and its user would, then checks the composed
 * picture, the logged messages or the state the system reports. Tests make forms, change something
 * or queue input, and call pump() before looking at what was delivered. Device, display and tick
 * count are shared state: where a test describes another device and needs a screen, it sets the
 * device first and starts the display after. The last test stands apart, reading picture files
 * from disk without the screen fixture.
 */
#include <gtest/gtest.h>

#include "platform/power/display_power.h"
#include "platform/shell/cursor.h"
#include "platform/shell/dib_bitmap.h"
#include "platform/text/utf.h"
#include "tests/support/test_environment.h"
#include "platform/shell/menu_bar.h"
#include "platform/shell/message_box.h"
#include "platform/shell/shell_chrome.h"
#include "platform/shell/top_bar.h"
#include "tests/platform/gfx_test_support.h"
#include "tests/platform/screen_test_support.h"

namespace platform {
namespace {

using namespace testing_support;

constexpr Colour kRed = rgb(200, 0, 0), kGreen = rgb(0, 200, 0), kBlue = rgb(0, 0, 200);

Colour at(const Bitmap& screen, int32_t x, int32_t y) { return colour_of(screen.pixel(x, y)); }

using DeviceScreen = DeviceScreenTest;

TEST_F(DeviceScreen, ComposesTheVisibleWindowsBackToFrontUnderTheTopBar) {
  const Window red = make_form(Rect{0, 52, 300, 352}, kRed);
  const Window green = make_form(Rect{200, 252, 480, 640}, kGreen);
  const Window blue = make_form(Rect{100, 400, 200, 500}, kBlue, red);  // owned by red
  // The last window in the thread's list is taken to be this form, and it is hidden at once. Of
  // the four forms only this one covers (10, 620), so green there would mean a hidden window was
  // drawn.
  make_form(Rect{0, 600, 50, 640}, kGreen);
  show_window(thread_windows(current_thread_id()).back(), Show::hide);
  set_foreground_window(red);  // its owned window comes along, in front of it
  pump();
  const Bitmap screen = compose_screen();
  ASSERT_EQ(screen.size(), (Size{480, 640}));
  // The bar's colour goes through a pixel and back, as the screen's does, so any loss in the
  // conversion is the same on both sides.
  EXPECT_EQ(at(screen, 10, 10), colour_of(pixel_of(rgb(0, 48, 120))));  // the top bar
  EXPECT_EQ(at(screen, 10, 60), kRed);
  // This point lies in both red (up to 300, 352) and green (from 200, 252), so its colour tells
  // which is in front.
  EXPECT_EQ(at(screen, 250, 300), kRed);    // red came forward over green
  EXPECT_EQ(at(screen, 350, 300), kGreen);
  EXPECT_EQ(at(screen, 150, 450), kBlue);   // owned, in front of its owner
  EXPECT_NE(at(screen, 10, 620), kGreen);   // hidden
  EXPECT_TRUE(is_window(green) && is_window(blue));

  // A dark screen shows nothing; a key lights it again and still reaches
  // the window.
  set_display_power(false);
  EXPECT_EQ(changed_area(compose_screen(), 0), Rect{});
  input_key(VK_DOWN, 0);
  // Checked before pump(): the key lights the screen when it is put in, not when the window
  // handles it.
  EXPECT_TRUE(display_powered());
  pump();
  EXPECT_EQ(logged(WM_KEYDOWN).size(), 1u);
  EXPECT_EQ(at(compose_screen(), 10, 60), kRed);
}

// The height depends on both kind and width: 480 gives 52 on a Pocket PC but 54 on a Smartphone. A
// Smartphone width of 320 gives 0, and the work area then starts at the very top.
TEST_F(DeviceScreen, TopBarHeightFollowsTheDevice) {
  struct Case {
    const char16_t* kind;
    int width, height;
  } const cases[] = {{u"PocketPC", 240, 26}, {u"PocketPC", 480, 52}, {u"SmartPhone", 176, 20},
                     {u"SmartPhone", 240, 27}, {u"SmartPhone", 352, 40}, {u"SmartPhone", 480, 54},
                     {u"SmartPhone", 320, 0}};
  for (const Case& c : cases) {
    DeviceDescription d;
    d.platform_type = c.kind;
    d.screen_width = c.width;
    set_device(d);
    EXPECT_EQ(top_bar_height(), c.height) << c.width;
    EXPECT_EQ(work_area().top, c.height);
  }
}

// A dialog nobody placed covers the work area, as on the handheld; other
// top-level windows the screen, a child nothing.
TEST_F(DeviceScreen, WindowsLeftToTheSystemGetThePlaceOfTheirKind) {
  DeviceDescription phone;
  phone.platform_type = u"SmartPhone";
  phone.screen_width = 240;
  phone.screen_height = 320;
  for (const DeviceDescription& d : {DeviceDescription{}, phone}) {
    // The device must be set before the display starts and before the cases are built, since
    // screen and work_area() are worked out from it. On the phone the work area starts at 27 while
    // the screen starts at 0.
    set_device(d);
    start_display(DisplayKind::headless);
    const Rect screen{0, 0, d.screen_width, d.screen_height};
    struct Case {
      uint32_t style;
      Rect expected;
    } const cases[] = {{WS_POPUP, work_area()}, {WS_OVERLAPPED, screen}, {WS_CHILD, Rect{}}};
    const Window parent = make_form(screen);
    for (const Case& c : cases) {
      CreateWindowParams p;
      p.class_name = u"ScriptedWindow";
      p.style = c.style | WS_VISIBLE;
      // A child needs a parent. With no place or size given it stays an empty rectangle, however
      // large the parent is.
      if (c.style == WS_CHILD) p.parent = parent;
      const Window w = create_window(p);
      EXPECT_EQ(get_window_rect(w), c.expected) << c.style << " on " << d.screen_width;
    }
  }
}

TEST_F(DeviceScreen, FullScreenHidesTheTopBarAndTheOkButtonSendsIdok) {
  // The form reaches up to 0, beneath the bar, so (10, 10) turns red once the bar is hidden.
  const Window form = make_form(Rect{0, 0, 480, 640}, kRed);
  pump();
  EXPECT_TRUE(is_window_visible(top_bar_window()));
  EXPECT_TRUE(top_bar_ok_button().empty());

  show_done_button(form, SHDB_SHOW);
  pump();
  const Rect ok = top_bar_ok_button();
  ASSERT_FALSE(ok.empty());
  // The bar is 52 high at this width, so the button has to end within it.
  EXPECT_LT(ok.bottom, 52);
  tap(centre_of(ok));
  pump();
  ASSERT_EQ(logged(WM_COMMAND).size(), 1u);
  EXPECT_EQ(logged(WM_COMMAND)[0].wparam, static_cast<WParam>(IDOK));
  EXPECT_EQ(get_active_window(), form);  // the bar never takes the activation

  set_full_screen(form, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON);
  pump();
  EXPECT_FALSE(is_window_visible(top_bar_window()));
  EXPECT_EQ(at(compose_screen(), 10, 10), kRed);
  set_full_screen(form, SHFS_SHOWTASKBAR);
  pump();
  EXPECT_TRUE(is_window_visible(top_bar_window()));
}

TEST_F(DeviceScreen, TheWaitCursorShowsOnTheScreenItself) {
  make_form(Rect{0, 52, 480, 640}, rgb(255, 255, 255));
  pump();
  // The point (240, 296) is 24 above the middle of the 480 by 640 screen, where the wait cursor's
  // picture changes the white form.
  EXPECT_EQ(at(compose_screen(), 240, 320 - 24), rgb(255, 255, 255));
  {
    // The cursor lasts as long as this object; leaving the block brings the arrow back.
    WaitCursor wait;
    EXPECT_EQ(get_cursor(), load_cursor(IDC_WAIT));
    EXPECT_NE(at(compose_screen(), 240, 320 - 24), rgb(255, 255, 255));
  }
  EXPECT_EQ(get_cursor(), load_cursor(IDC_ARROW));
  EXPECT_FALSE(load_cursor(12345));
  EXPECT_TRUE(load_cursor(IDC_HAND));
}

TEST_F(DeviceScreen, PowerEscapesSwitchTheScreen) {
  // The support query takes the number of the escape asked about as its input and answers 1 when
  // it is supported.
  int escape = SETPOWERMANAGEMENT;
  EXPECT_EQ(ext_escape(QUERYESCSUPPORT, &escape, sizeof escape, nullptr, 0), 1);
  VideoPowerManagement off;
  off.power_state = VideoPowerOff;
  EXPECT_EQ(ext_escape(SETPOWERMANAGEMENT, &off, sizeof off, nullptr, 0), 1);
  VideoPowerManagement now;
  EXPECT_EQ(ext_escape(GETPOWERMANAGEMENT, nullptr, 0, &now, sizeof now), 1);
  EXPECT_EQ(now.power_state, VideoPowerOff);
  // A buffer shorter than the record is refused with -1, unlike the 0 given further down when
  // there is no display.
  EXPECT_EQ(ext_escape(GETPOWERMANAGEMENT, nullptr, 0, &now, 4), -1);  // too small a record
  tap(Point{100, 100});  // a tap lights it
  EXPECT_EQ(ext_escape(GETPOWERMANAGEMENT, nullptr, 0, &now, sizeof now), 1);
  EXPECT_EQ(now.power_state, VideoPowerOn);

  // Without a display there is nothing to switch: the power manager then
  // leaves the screen alone and takes it for on.
  stop_display();
  EXPECT_EQ(ext_escape(QUERYESCSUPPORT, &escape, sizeof escape, nullptr, 0), 0);
  EXPECT_EQ(ext_escape(SETPOWERMANAGEMENT, &off, sizeof off, nullptr, 0), 0);
}

TEST_F(DeviceScreen, TheScreensaverIsHeldOffForAMinuteAfterTheLastReset) {
  EXPECT_FALSE(screensaver_held());
  system_idle_timer_reset();
  // One tick short of the limit the hold still stands. The second reset starts it anew from there,
  // so it outlasts the first reset by almost two holds and ends exactly screensaver_hold_ms after
  // the second.
  advance_tick_count(screensaver_hold_ms - 1);
  EXPECT_TRUE(screensaver_held());
  system_idle_timer_reset();
  advance_tick_count(screensaver_hold_ms - 1);
  EXPECT_TRUE(screensaver_held());
  advance_tick_count(1);
  EXPECT_FALSE(screensaver_held());
}

TEST(DibBitmap, LoadsAPictureFileMadeByAnotherProgram) {
  if (!sonalin_test::have_tool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  const std::string folder = sonalin_test::make_temp_folder("dib");
  // The picture is 12 by 6 and plain red, so the size check would notice swapped sides and (11, 5)
  // is its very last pixel.
  ASSERT_EQ(sonalin_test::run_command("ffmpeg -loglevel error -f lavfi -i color=c=0xFF0000:s=12x6 -frames:v 1 " +
                                      folder + "/splash.bmp"),
            0);
  const std::optional<Bitmap> splash = load_dib_bitmap(from_utf8(folder + "/splash.bmp"));
  ASSERT_TRUE(splash);
  ASSERT_EQ(splash->size(), (Size{12, 6}));
  const Colour corner = colour_of(splash->pixel(11, 5));  // red, through ffmpeg's colour conversion
  // The limits leave room for slight shifts in the colour conversion; exact red is not required.
  EXPECT_GT(red_of(corner), 240);
  EXPECT_LT(green_of(corner) + blue_of(corner), 16);
  // A missing file and a file that is no picture both give an empty result, not a blank bitmap.
  EXPECT_FALSE(load_dib_bitmap(from_utf8(folder + "/missing.bmp")));
  sonalin_test::write_file(folder + "/text.bmp", "not a picture");
  EXPECT_FALSE(load_dib_bitmap(from_utf8(folder + "/text.bmp")));
}

}  // namespace
}  // namespace platform
