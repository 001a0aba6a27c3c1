#include "platform/shell/gesture.h"

#include <gtest/gtest.h>

#include "platform/window/surface.h"
#include "tests/platform/screen_test_support.h"

namespace platform {
namespace {

using namespace testing_support;

// A window that asks for the gesture on every press, as a form does where
// its controls want gestures.
std::vector<uint32_t>& recognised() {
  static std::vector<uint32_t> r;
  return r;
}

LResult gesture_procedure(Window window, uint32_t message, WParam wparam, LParam lparam) {
  if (message == WM_LBUTTONDOWN)
    recognised().push_back(recognize_gesture(GestureInfo{20, window, Point{low_word(lparam), high_word(lparam)}}));
  return scripted_procedure(window, message, wparam, lparam);
}

class TapAndHold : public DeviceScreenTest {
 protected:
  void SetUp() override {
    DeviceScreenTest::SetUp();
    recognised().clear();
    helper = make_form(Rect{0, 600, 10, 610});
    register_class(WindowClass{u"GestureWindow", 0, &gesture_procedure});
    CreateWindowParams p;
    p.class_name = u"GestureWindow";
    p.style = WS_POPUP | WS_VISIBLE;
    p.x = 0, p.y = 52, p.width = 480, p.height = 500;
    window = create_window(p);
    set_foreground_window(window);
  }
  Window window, helper;
};

TEST_F(TapAndHold, IsRecognisedAfterHalfASecondOfTheTestClockAndAShorterPressIsNot) {
  struct Case {
    uint32_t held_ms;
    Point moved_to;  // where the pointer went meanwhile
    uint32_t expected;
  } const cases[] = {
      {tap_and_hold_ms, {100, 100}, GN_CONTEXTMENU},
      {tap_and_hold_ms - 1, {100, 100}, 0},
      {tap_and_hold_ms, {104, 97}, GN_CONTEXTMENU},  // a tremble is no move
      {tap_and_hold_ms, {160, 100}, 0},              // moved away before
  };
  for (const Case& c : cases) {
    recognised().clear();
    message_log().clear();
    advance_tick_count(1000);  // no double taps between cases
    input_pointer_down(Point{100, 100});
    if (c.moved_to != Point{100, 100}) input_pointer_move(c.moved_to);
    advance_tick_count(c.held_ms);
    if (c.expected == 0) input_pointer_up(c.moved_to);
    pump();
    ASSERT_EQ(recognised().size(), 1u);
    EXPECT_EQ(recognised()[0], c.expected) << c.held_ms << " ms to " << c.moved_to.x;
    if (c.expected == GN_CONTEXTMENU) input_pointer_up(c.moved_to);
    pump();
    // Not recognised, the press goes on as usual: the window still gets
    // the release (and a move away) that ended the wait.
    EXPECT_EQ(logged(WM_LBUTTONUP).size(), 1u);
  }
}

TEST_F(TapAndHold, ARingShowsWhileTheGestureIsRecognised) {
  const Colour before = colour_of(compose_screen().pixel(100 + 20, 152));
  bool ring_seen = false;
  scripts().on_timer = [&] {
    // Halfway: a ring around the press, and the clock moves on.
    const Bitmap screen = compose_screen();
    for (int32_t x = 100; x < 160 && !ring_seen; ++x) ring_seen = colour_of(screen.pixel(x, 152)) != before;
    advance_tick_count(tap_and_hold_ms);
  };
  input_pointer_down(Point{100, 152});
  set_timer(helper, 99, tap_and_hold_ms / 2);
  advance_tick_count(tap_and_hold_ms / 2);
  pump();
  ASSERT_EQ(recognised().size(), 1u);
  EXPECT_EQ(recognised()[0], GN_CONTEXTMENU);
  EXPECT_TRUE(ring_seen);
  EXPECT_EQ(colour_of(compose_screen().pixel(100 + 20, 152)), before);  // gone again
}

// The ring grows while the press is held and nothing else happens: it is
// drawn again step by step, not once at the press. On the real clock, as
// only time moves it.
TEST_F(TapAndHold, TheRingGrowsWhileThePressIsHeld) {
  release_tick_count();
  pump();
  input_pointer_down(Point{100, 152});
  const uint64_t before = screen_generation();
  pump();
  const uint64_t drawn = screen_generation() - before;
  ASSERT_EQ(recognised().size(), 1u);
  EXPECT_EQ(recognised()[0], GN_CONTEXTMENU);
  EXPECT_GE(drawn, 5u) << "the ring was drawn only " << drawn << " times in the half second";
  input_pointer_up(Point{100, 152});
  pump();
}

}  // namespace
}  // namespace platform
