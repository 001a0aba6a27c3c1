/*
 * Checks message_box without a display, where it writes to standard error and returns at once, and
 * on the headless display, where it answers at once if told to or else runs a message loop until
 * input or dismiss_message_box answers it. Other windows still get messages from that loop, so
 * checks on an open box sit in window procedures, set off by a message or timer arranged
 * beforehand. The history of shown boxes is read afterwards, once the boxes are gone.
 */
#include "platform/shell/message_box.h"

#include <gtest/gtest.h>

#include "platform/window/activation.h"
#include "platform/window/headless_display.h"
#include "platform/window/tick_count.h"
#include "platform/window/timers.h"
#include "tests/platform/window_test_support.h"

namespace platform {
namespace {

using namespace testing_support;

TEST(MessageBox, WithoutADisplayWritesToStandardErrorAndAnswersWhatChangesNothing) {
  headless::stop();
  testing::internal::CaptureStderr();
  EXPECT_EQ(message_box(u"Disk full", u"Sonalin", {}, MB_YESNO), IDNO);
  EXPECT_EQ(message_box(u"Stop?", u"Sonalin", {}, MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(message_box(u"Done", u"Sonalin"), IDOK);
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("[Sonalin] Disk full\n"), std::string::npos);
  EXPECT_NE(out.find("[Sonalin] Done\n"), std::string::npos);
}

class HeadlessBox : public testing::Test {
 protected:
  void SetUp() override {
    headless::start();
    clear_shown_message_boxes();
    // The tests move the tick count themselves from here, so timers fall due at chosen moments.
    drive_tick_count(1000);
  }
  void TearDown() override {
    // Windows go first, so that the pump clears what their destruction left in the queue while the
    // display still runs.
    for (Window w : thread_windows(current_thread_id())) destroy_window(w);
    pump();
    // Undoes answer_message_boxes_at_once, which would otherwise carry over into the next test.
    answer_message_boxes_by_test();
    release_tick_count();
    headless::stop();
  }
};

TEST_F(HeadlessBox, AnsweredAtOnceIsRecordedAndGivesTheOwnerBack) {
  Window owner = make_window(WS_POPUP | WS_VISIBLE);
  set_foreground_window(owner);
  answer_message_boxes_at_once(IDYES);
  EXPECT_EQ(message_box(u"Delete the note?", u"Notes", owner, MB_YESNO), IDYES);
  // With no answer given, the box takes the one that changes nothing: IDNO for MB_YESNO.
  answer_message_boxes_at_once(std::nullopt);
  EXPECT_EQ(message_box(u"Really?", u"Notes", owner, MB_YESNO), IDNO);
  const auto shown = shown_message_boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, u"Notes");
  EXPECT_EQ(shown[0].text, u"Delete the note?");
  EXPECT_EQ(shown[0].owner, owner);
  EXPECT_EQ(shown[0].answer, IDYES);
  EXPECT_EQ(shown[1].answer, IDNO);
  EXPECT_FALSE(is_window(shown[0].window));
  EXPECT_TRUE(is_window_enabled(owner));
  EXPECT_EQ(get_active_window(), owner);
  EXPECT_FALSE(open_message_box());
}

// A long run keeps only the latest boxes, not one record per box ever shown.
TEST_F(HeadlessBox, HistoryKeepsOnlyTheLatestBoxes) {
  answer_message_boxes_at_once(std::nullopt);
  for (int i = 0; i < 100; ++i) message_box(std::u16string(u"box ") + char16_t(u'0' + i % 10), u"Many");
  const auto shown = shown_message_boxes();
  // Of the 100 boxes, those with i from 68 to 99 remain, so the first ends in 8 and the last in 9.
  ASSERT_EQ(shown.size(), 32u);
  EXPECT_EQ(shown.front().text, u"box 8");  // the 69th box
  EXPECT_EQ(shown.back().text, u"box 9");
  EXPECT_EQ(shown.back().answer, IDOK);
}

// The nested loop: a timer of window A opens a box; while it is up, posted
// messages and a timer of window B keep running, and B's timer answers the
// box, which hands control back to A and then to the outer loop.
struct Nested {
  Window a, b;
  int b_posts = 0;
  bool b_timer_inside_box = false;
  Window box;
  bool owner_disabled_inside = false;
  int answer = 0;
};
// Window procedures are plain functions, so they reach the test's state through this pointer. It
// must be set before messages are dispatched and cleared before the local Nested goes away.
Nested* g_nested = nullptr;

LResult nested_a(Window window, uint32_t message, WParam wparam, LParam lparam) {
  if (message == WM_TIMER) {
    // Killed before the box opens: the box's loop delivers timers too, and a second WM_TIMER would
    // open another box from inside the first.
    kill_timer(window, 1);
    g_nested->answer = message_box(u"Keep recording?", u"Recorder", window, MB_OKCANCEL);
    // Posted after the box has returned, so that the quit ends the outer loop and not the box's.
    post_quit_message(7);
    return 0;
  }
  return default_window_procedure(window, message, wparam, lparam);
}

LResult nested_b(Window window, uint32_t message, WParam wparam, LParam lparam) {
  // The count rises for WM_USER alone, as && tests the message first. Counts 1 and 2 post again;
  // count 3 is not below 3 and goes to the next branch, which starts the timer.
  if (message == WM_USER && ++g_nested->b_posts < 3) {
    post_message(window, WM_USER, 0, 0);
  } else if (message == WM_USER) {
    set_timer(window, 2, 5);
    advance_tick_count(5);
  } else if (message == WM_TIMER) {
    kill_timer(window, 2);
    g_nested->box = open_message_box();
    g_nested->b_timer_inside_box = static_cast<bool>(g_nested->box);
    g_nested->owner_disabled_inside = !is_window_enabled(g_nested->a);
    dismiss_message_box(g_nested->box, IDCANCEL);
    return 0;
  }
  return default_window_procedure(window, message, wparam, lparam);
}

TEST_F(HeadlessBox, NestedLoopKeepsOtherWindowsRunningAndReturnsWhenDismissed) {
  Nested nested;
  g_nested = &nested;
  register_class(WindowClass{u"NestedA", 0, &nested_a});
  register_class(WindowClass{u"NestedB", 0, &nested_b});
  CreateWindowParams params;
  params.class_name = u"NestedA";
  params.style = WS_POPUP | WS_VISIBLE;
  nested.a = create_window(params);
  params.class_name = u"NestedB";
  nested.b = create_window(params);
  // Ticks start at 1000, so A's timer is due at 1010, where the advance below stops. B sets its
  // own no earlier than that, due at 1015 at the soonest, so A's comes due first.
  set_timer(nested.a, 1, 10);
  post_message(nested.b, WM_USER, 0, 0);
  advance_tick_count(10);

  Message m;
  int outer = 0;
  while (get_message(m) == GetResult::message) {
    dispatch_message(m);
    ++outer;
  }
  EXPECT_EQ(m.wparam, 7u);
  EXPECT_EQ(nested.b_posts, 3);
  EXPECT_TRUE(nested.b_timer_inside_box);
  EXPECT_TRUE(nested.owner_disabled_inside);
  EXPECT_EQ(get_class_name(nested.box), u"");  // gone
  EXPECT_EQ(nested.answer, IDCANCEL);
  const auto shown = shown_message_boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].window, nested.box);
  EXPECT_EQ(shown[0].caption, u"Recorder");
  EXPECT_EQ(shown[0].answer, IDCANCEL);
  EXPECT_TRUE(is_window_enabled(nested.a));
  g_nested = nullptr;
}

LResult class_probe(Window, uint32_t message, WParam, LParam) {
  if (message == WM_USER) {
    const Window box = open_message_box();
    EXPECT_EQ(get_class_name(box), u"#32770");
    EXPECT_EQ(get_window_text(box), u"Caption");
    EXPECT_EQ(headless::front_window(), box);
    // Return answers the first button.
    headless::key(VK_RETURN, u'\r');
  }
  return 0;
}

// Unless a test asks for answers at once, the box stays up until input
// answers it.
TEST_F(HeadlessBox, BoxIsATopLevelWindowOfItsClassAnsweredByKeys) {
  register_class(WindowClass{u"ClassProbe", 0, &class_probe});
  CreateWindowParams params;
  params.class_name = u"ClassProbe";
  params.style = WS_POPUP;
  Window probe = create_window(params);
  // Posted beforehand because message_box does not return until the box is answered; its loop
  // delivers this, and the probe then finds the box open.
  post_message(probe, WM_USER, 0, 0);
  EXPECT_EQ(message_box(u"Text", u"Caption", {}, MB_YESNOCANCEL), IDYES);
  // Answers the box never offered are ignored.
  EXPECT_FALSE(dismiss_message_box(probe, IDOK));
}

}  // namespace
}  // namespace platform
