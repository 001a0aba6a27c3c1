// The power manager on the headless device screen and the test clock: the
// display goes dark after the delay with the form in front and untouched,
// and lights again at a key or a tap anywhere on the screen.
#include "platform/power/display_power.h"
#include "tests/ui/form_test_support.h"
#include "ui/power.h"

namespace ui_test {
namespace {

class PowerManager : public FormTest {
 protected:
  // Seconds pass, each with the form window's messages handled.
  static void idle(int seconds) {
    // The clock moves in steps of one second with the messages handled after each, so the manager
    // sees the time pass bit by bit instead of in one jump.
    for (int i = 0; i < seconds; ++i) {
      platform::advance_tick_count(1000);
      pump();
    }
  }
  // Messages are handled after the press and again after the release, so the two arrive as
  // separate events.
  static void tap(Point screen_point) {
    platform::input_pointer_down(screen_point);
    pump();
    platform::input_pointer_up(screen_point);
    pump();
  }
};

TEST_F(PowerManager, TheDisplayGoesOffAfterTheDelayAndATapAnywhereOrAKeyLightsItForAWholeDelayAgain) {
  load_demo();
  demo::DemoForm form(skin);
  form.show(true);
  // The form has to be in front before the manager starts to count; with another window there the
  // display stays on.
  platform::set_foreground_window(form.window());
  auto power = rirezar::create_power_manager(form);
  power->set_interval(10);
  power->restart();

  // The delay must be exceeded, not just reached: on at 10 seconds, off at 11.
  idle(10);
  EXPECT_TRUE(platform::display_powered()) << "ten seconds are not more than the delay";
  idle(1);
  EXPECT_FALSE(platform::display_powered());
  EXPECT_FALSE(power->is_screen_on());

  struct Wake {
    const char* where;
    std::function<void()> act;
  } const wakes[] = {
      {"a tap on the form", [&] { tap(on_screen(form, form.status)); }},
      {"a tap on the top bar", [] { tap(Point{240, 10}); }},
      {"a key", [] {
         platform::input_key(platform::VK_DOWN, 0);
         pump();
       }},
  };
  // Each round begins and ends with a dark screen. After waking, 9 seconds are within the delay of
  // 10 and 9 + 3 = 12 are beyond it.
  for (const Wake& w : wakes) {
    w.act();
    EXPECT_TRUE(platform::display_powered()) << w.where;
    idle(9);
    EXPECT_TRUE(platform::display_powered()) << w.where << ": the idle time began again";
    idle(3);
    EXPECT_FALSE(platform::display_powered()) << w.where;
  }
  // A dark screen shows nothing.
  EXPECT_EQ(platform::compose_screen().pixel(240, 300), 0u);
}

TEST_F(PowerManager, TheDisplayStaysOnWithoutADelayWithAnotherWindowInFrontAndOnASmartphone) {
  load_demo();
  {
    demo::DemoForm form(skin);
    form.show(true);
    platform::set_foreground_window(form.window());
    auto power = rirezar::create_power_manager(form);
    idle(600);
    EXPECT_TRUE(platform::display_powered()) << "no delay set: never";

    power->set_interval(10);
    power->restart();
    const platform::Window other = platform::testing_support::make_window(platform::WS_VISIBLE);
    platform::set_foreground_window(other);
    idle(60);
    EXPECT_TRUE(platform::display_powered()) << "another window in front";
    platform::set_foreground_window(form.window());
    // The 60 seconds behind the other window do not count: 9 more leave the display lit, and only
    // 12 after the return darken it.
    idle(9);
    EXPECT_TRUE(platform::display_powered()) << "the idle time began when the form came back";
    idle(3);
    EXPECT_FALSE(platform::display_powered());
    // The first half ended dark, and the second has to start with a lit display.
    platform::set_display_power(true);
  }

  // The device type is set before the skin, form and manager are made again, since
  // create_power_manager chooses its implementation by it.
  as_device(u"SmartPhone");
  load_demo();
  demo::DemoForm form(skin);
  form.show(true);
  platform::set_foreground_window(form.window());
  auto power = rirezar::create_power_manager(form);
  EXPECT_EQ(dynamic_cast<rirezar::PowerManagerImplPocket*>(power.get()), nullptr);
  power->set_interval(10);
  // Even an explicit request to switch off has no effect on this device.
  power->set_screen(false);
  idle(60);
  EXPECT_TRUE(platform::display_powered());
  EXPECT_TRUE(power->is_screen_on());
}

}  // namespace
}  // namespace ui_test
