/*
 * Drives the splash on a headless display with a clock moved by hand, so that its place and its
 * lifetime can be checked to the millisecond. The fixture writes a one-colour bitmap file, which
 * the tests hand to show(). after() moves the clock, handles the messages then due and tells
 * whether the splash has ended the message loop. Device, clock and display are set before a test's
 * splash is made, and its windows go before the display does.
 */
#include "recorder/launcher/splash_window.h"

#include <gtest/gtest.h>

#include "platform/display/device_screen.h"
#include "platform/gfx/colour.h"
#include "platform/shell/device.h"
#include "platform/text/utf.h"
#include "platform/window/message_queue.h"
#include "platform/window/tick_count.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"
#include "platform/gfx/picture.h"
#include "tests/support/test_environment.h"

namespace os {
namespace {

constexpr platform::Colour kPicture = platform::rgb(10, 120, 230);
constexpr char16_t kRecorderClass[] = u"RirezarClass_SplashTest";

// The splash on the headless device screen, with the clock in the test's
// hand.
class SplashWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::set_device(platform::DeviceDescription{});
    platform::drive_tick_count(1000);
    platform::start_display(platform::DisplayKind::headless);
    platform::Bitmap picture(100, 60);
    for (platform::Pixel& p : picture.pixels()) p = platform::pixel_of(kPicture);
    const std::vector<uint8_t> bmp = platform::encode_bmp24(picture);
    sonalin_test::write_file(platform::to_utf8(picture_), std::string(bmp.begin(), bmp.end()));
  }
  void TearDown() override {
    // Windows are destroyed and their messages drained while the display still runs, so that a
    // quit message left over cannot end the next test's loop.
    for (platform::Window w : platform::thread_windows(platform::current_thread_id())) platform::destroy_window(w);
    pump();
    platform::stop_display();
    platform::release_tick_count();
  }

  // Handles what is due; true when the loop was told to end.
  static bool pump() {
    bool quit = false;
    platform::Message m;
    while (platform::peek_message(m, {}, 0, 0, platform::PeekMode::remove)) {
      // A quit message belongs to no window, so it is noted and not dispatched. The loop still
      // goes on until the queue is empty.
      if (m.message == platform::WM_QUIT)
        quit = true;
      else
        platform::dispatch_message(m);
    }
    return quit;
  }
  static bool after(uint32_t milliseconds) {
    platform::advance_tick_count(milliseconds);
    return pump();
  }

  const std::u16string picture_ = platform::from_utf8(sonalin_test::make_temp_folder("splash") + "/splash.bmp");
};

TEST_F(SplashWindowTest, ThePictureIsCentredOnTheScreen) {
  SplashWindow splash(kRecorderClass);
  ASSERT_TRUE(splash.show(picture_));
  pump();
  // On the 480 by 640 screen the 100 by 60 picture starts at (480 - 100) / 2 = 190 and (640 - 60)
  // / 2 = 290. Right and bottom are exclusive: (289, 349) is the last pixel painted.
  EXPECT_EQ(platform::get_window_rect(splash.window()), (platform::Rect{190, 290, 290, 350}));
  EXPECT_EQ(platform::get_window_text(splash.window()), u"Sonalin");
  EXPECT_EQ(platform::get_class_name(splash.window()), u"SonalinCommands");
  const platform::Bitmap screen = platform::compose_screen();
  EXPECT_EQ(platform::colour_of(screen.pixel(190, 290)), kPicture);
  EXPECT_EQ(platform::colour_of(screen.pixel(289, 349)), kPicture);
  EXPECT_NE(platform::colour_of(screen.pixel(189, 290)), kPicture);
  EXPECT_NE(platform::colour_of(screen.pixel(290, 349)), kPicture);
}

// Nothing to show is a splash of no size, which ends by its timers all the
// same.
TEST_F(SplashWindowTest, WithoutARecorderTheSplashEndsAfterTwentySeconds) {
  // The clock is not set back between the rounds. The second splash is shown at tick 21000, so the
  // twenty seconds must count from show().
  for (const std::u16string& picture : {picture_, std::u16string(u"/no/such/splash.bmp")}) {
    SplashWindow splash(kRecorderClass);
    ASSERT_TRUE(splash.show(picture));
    if (picture != picture_) {
      EXPECT_EQ(platform::get_window_rect(splash.window()), (platform::Rect{240, 320, 240, 320}));
    }
    EXPECT_FALSE(after(19999));
    EXPECT_TRUE(platform::is_window(splash.window()));
    EXPECT_TRUE(after(1));
    EXPECT_FALSE(splash.window());
  }
}

TEST_F(SplashWindowTest, TheSplashEndsWithinASecondOfTheRecordersWindow) {
  SplashWindow splash(kRecorderClass);
  ASSERT_TRUE(splash.show(picture_));
  // After 1000 ms there is no recorder window yet. The one made next goes unnoticed for 999 ms and
  // ends the splash at 2000 ms.
  EXPECT_FALSE(after(1000));
  platform::register_class({kRecorderClass, 0, &platform::default_window_procedure});
  platform::CreateWindowParams params;
  params.class_name = kRecorderClass;
  ASSERT_TRUE(platform::create_window(params));
  EXPECT_FALSE(after(999));
  EXPECT_TRUE(after(1));
  EXPECT_FALSE(splash.window());
}

}  // namespace
}  // namespace os
