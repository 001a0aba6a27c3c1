/*
 * Runs the window layer on a headless display and checks painting, subclassing, activation, focus,
 * capture, stacking, geometry and input. The tests create windows, act on them directly or through
 * simulated pointer and key input, and then compare the state with the messages in a shared log.
 * Posted messages and input reach that log only when the queue is pumped, so many steps pump first
 * and clear the log just before the action under test.
 */
#include <gtest/gtest.h>

#include "platform/window/activation.h"
#include "platform/window/headless_display.h"
#include "platform/window/paint.h"
#include "tests/platform/window_test_support.h"

namespace platform {
namespace {

using namespace testing_support;

// Each test gets a started display, an empty queue and an empty log.
class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    headless::start();
    pump();
    message_log().clear();
  }
  void TearDown() override {
    // The windows go while the display still runs. The pump and the clearing after it keep their
    // last messages out of the next test.
    for (Window w : thread_windows(current_thread_id())) destroy_window(w);
    pump();
    message_log().clear();
    headless::stop();
  }
};

TEST_F(WindowTest, PaintComesWhenTheQueueIsOtherwiseEmptyParentsFirst) {
  // Rectangles are left, top, right, bottom, so this window is 100 wide and 200 high.
  Window top = make_window(WS_POPUP | WS_VISIBLE, {}, {10, 20, 110, 220});
  Window child = make_window(WS_CHILD | WS_VISIBLE, top, {5, 5, 25, 25});
  Window hidden = make_window(WS_POPUP);
  pump();
  ASSERT_EQ(logged(WM_PAINT).size(), 2u);
  EXPECT_EQ(logged(WM_PAINT)[0].window, top);
  EXPECT_EQ(logged(WM_PAINT)[1].window, child);
  message_log().clear();

  // The child is invalidated first on purpose: top is still painted before it, so the order
  // follows the window tree and not the order of the requests.
  invalidate_rect(child, nullptr);
  Rect piece{0, 0, 10, 10};
  invalidate_rect(top, &piece);
  piece = {50, 50, 500, 60};  // clipped to the client area
  invalidate_rect(top, &piece);
  // Invalid areas are merged into one bounding rectangle: {0, 0, 10, 10} and the clipped {50, 50,
  // 100, 60} give {0, 0, 100, 60}.
  EXPECT_EQ(headless::invalid_rect(top), (Rect{0, 0, 100, 60}));
  invalidate_rect(hidden, nullptr);
  EXPECT_TRUE(headless::invalid_rect(hidden).empty());
  // Posted after the areas were invalidated and still handed out first, because paint messages
  // wait for an otherwise empty queue.
  post_message(child, WM_USER, 0, 0);
  Message m;
  ASSERT_TRUE(peek_message(m, {}, 0, 0, PeekMode::remove));
  EXPECT_EQ(m.message, WM_USER);
  ASSERT_TRUE(peek_message(m, {}, 0, 0, PeekMode::remove));
  EXPECT_EQ(m.message, WM_PAINT);
  EXPECT_EQ(m.window, top);
  // Not validated yet: it is handed out again.
  ASSERT_TRUE(peek_message(m, {}, 0, 0, PeekMode::remove));
  EXPECT_EQ(m.window, top);
  // Painting is what makes top valid again. Without this pair, the next peek would return top once
  // more and the child would not get its turn.
  const PaintInfo info = begin_paint(top);
  EXPECT_EQ(info.paint, (Rect{0, 0, 100, 60}));
  end_paint(top, info);
  ASSERT_TRUE(peek_message(m, {}, 0, 0, PeekMode::remove));
  EXPECT_EQ(m.window, child);
  dispatch_message(m);  // the default procedure validates
  EXPECT_FALSE(peek_message(m, {}, 0, 0, PeekMode::remove));
}

// The procedure that doubling_subclass replaced. It is a global because a window procedure has no
// parameter through which it could be handed over.
LResult (*g_previous)(Window, uint32_t, WParam, LParam) = nullptr;

LResult doubling_subclass(Window window, uint32_t message, WParam wparam, LParam lparam) {
  // The number returned shows that both procedures ran and in which order: 20 from the previous
  // one becomes 2 * 20 + 1 = 41.
  if (message == WM_USER + 1) return 2 * call_window_procedure(g_previous, window, WM_USER + 1, wparam, lparam) + 1;
  return call_window_procedure(g_previous, window, message, wparam, lparam);
}

// The procedure below the subclass: it answers one message with its own wparam and leaves the rest
// to the default procedure.
LResult answering(Window window, uint32_t message, WParam wparam, LParam lparam) {
  if (message == WM_USER + 1) return static_cast<LResult>(wparam);
  return default_window_procedure(window, message, wparam, lparam);
}

TEST_F(WindowTest, SubclassedProcedureCallsThePreviousOne) {
  ASSERT_TRUE(register_class(WindowClass{u"Answering", 0, &answering}));
  // A class name can be registered only once, even with an identical definition.
  EXPECT_FALSE(register_class(WindowClass{u"Answering", 0, &answering}));
  CreateWindowParams params;
  params.class_name = u"Answering";
  params.title = u"Title";
  params.style = WS_POPUP;
  Window w = create_window(params);
  ASSERT_TRUE(w);
  EXPECT_EQ(get_class_name(w), u"Answering");
  EXPECT_EQ(get_window_text(w), u"Title");
  // The replaced procedure is stored before the test sends its message, since doubling_subclass
  // passes everything on through g_previous.
  g_previous = set_window_procedure(w, &doubling_subclass);
  EXPECT_EQ(g_previous, &answering);
  EXPECT_EQ(send_message(w, WM_USER + 1, 20, 0), 41);
  // The class can go only after its last window, so the same call succeeds once w is destroyed.
  EXPECT_FALSE(unregister_class(u"Answering"));  // a window still uses it
  destroy_window(w);
  EXPECT_TRUE(unregister_class(u"Answering"));
  params.class_name = u"NoSuchClass";
  EXPECT_FALSE(create_window(params));
}

TEST_F(WindowTest, ActivationFocusAndCaptureTellTheWindowsInvolved) {
  Window a = make_window(WS_POPUP | WS_VISIBLE);
  Window b = make_window(WS_POPUP | WS_VISIBLE);
  Window b_child = make_window(WS_CHILD | WS_VISIBLE, b);
  ASSERT_TRUE(set_foreground_window(a));
  message_log().clear();

  // The return value is the window that had the focus before.
  EXPECT_EQ(set_focus(b_child), a);  // activates b on the way
  EXPECT_EQ(get_active_window(), b);
  EXPECT_EQ(headless::front_window(), a);  // focus alone does not reorder
  EXPECT_EQ(headless::focus_window(), b_child);
  std::vector<std::pair<Window, uint32_t>> seen;
  for (const Logged& l : message_log())
    if (l.message == WM_ACTIVATE || l.message == WM_SETFOCUS || l.message == WM_KILLFOCUS)
      seen.push_back({l.window, l.message});
  // Activating b first gives the focus to b itself, and only then does it move on to the child.
  // That is why b gains and loses the focus within a single call.
  const std::vector<std::pair<Window, uint32_t>> expected = {
      {a, WM_ACTIVATE}, {b, WM_ACTIVATE}, {a, WM_KILLFOCUS}, {b, WM_SETFOCUS}, {b, WM_KILLFOCUS},
      {b_child, WM_SETFOCUS}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(logged(WM_ACTIVATE)[0].wparam, WA_INACTIVE);
  EXPECT_EQ(logged(WM_ACTIVATE)[1].wparam, WA_ACTIVE);

  set_capture(a);
  message_log().clear();
  EXPECT_EQ(set_capture(b_child), a);
  ASSERT_EQ(logged(WM_CAPTURECHANGED).size(), 1u);
  EXPECT_EQ(logged(WM_CAPTURECHANGED)[0].window, a);
  // The window that loses the capture learns from lparam which window has it now.
  EXPECT_EQ(logged(WM_CAPTURECHANGED)[0].lparam, static_cast<LParam>(b_child.id));

  // A disabled window takes no focus; disabling the focus removes it.
  enable_window(a, false);
  EXPECT_FALSE(set_focus(a));
  EXPECT_EQ(get_focus(), b_child);
  enable_window(b_child, false);
  EXPECT_FALSE(get_focus());

  // Destroying the active window hands activation to another and drops the
  // capture with a message.
  message_log().clear();
  // a was disabled above and has to be enabled before b goes, so that it can take over the
  // activation.
  enable_window(a, true);
  destroy_window(b);
  EXPECT_FALSE(get_capture());
  EXPECT_EQ(logged(WM_CAPTURECHANGED).size(), 1u);
  EXPECT_EQ(get_active_window(), a);
  EXPECT_FALSE(is_window(b_child));
  ASSERT_EQ(logged(WM_DESTROY).size(), 2u);
  // The parent hears of its destruction before its child does, and the child is gone along with
  // it.
  EXPECT_EQ(logged(WM_DESTROY)[0].window, b);
  EXPECT_EQ(logged(WM_DESTROY)[1].window, b_child);
}

// A window that appears takes the keyboard at once, without a first tap;
// what cannot take it (a menu, a disabled window) leaves it where it is.
TEST_F(WindowTest, AShownTopLevelWindowBecomesActiveAndADisabledOwnerHandsItOn) {
  const Window main = make_window(WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(get_active_window(), main);
  EXPECT_EQ(get_focus(), main);
  ASSERT_EQ(logged(WM_ACTIVATE).size(), 1u);
  EXPECT_EQ(logged(WM_ACTIVATE)[0].wparam, WA_ACTIVE);

  // Plain, disabled and WS_EX_NOACTIVATE windows; only the first takes the activation when shown.
  struct Case {
    uint32_t style, ex_style;
    bool activates;
  } const cases[] = {
      {WS_POPUP, 0, true},
      {WS_POPUP | WS_DISABLED, 0, false},
      {WS_POPUP, WS_EX_NOACTIVATE, false},
  };
  for (const Case& c : cases) {
    // The previous round may have moved the activation, so each one starts from main again.
    set_foreground_window(main);
    CreateWindowParams params;
    params.class_name = u"LoggingWindow";
    params.style = c.style;
    params.ex_style = c.ex_style;
    const Window shown = create_window(params);
    EXPECT_EQ(get_active_window(), main);  // hidden: nothing yet
    show_window(shown, Show::show);
    EXPECT_EQ(get_active_window(), c.activates ? shown : main) << c.style << " " << c.ex_style;
    EXPECT_EQ(get_focus(), c.activates ? shown : main);
    destroy_window(shown);
  }

  // The owner of a dialog, disabled for the dialog's modal loop while it is
  // active, hands the activation to the dialog in front of it; hidden, the
  // dialog gives it back.
  const Window dialog = make_window(WS_POPUP | WS_VISIBLE, main);
  // A second owned window, created later than the dialog but hidden, so the hand-over has to pass
  // it by.
  const Window other = make_window(WS_POPUP | WS_VISIBLE, main);
  show_window(other, Show::hide);
  set_foreground_window(main);
  enable_window(main, false);
  EXPECT_EQ(get_active_window(), dialog);
  EXPECT_EQ(get_focus(), dialog);
  // main is enabled before the dialog is hidden, so it can take both activation and focus straight
  // away.
  enable_window(main, true);
  show_window(dialog, Show::hide);
  EXPECT_EQ(get_active_window(), main);

  // A dialog that closes hands the activation to its owner before the
  // owner is enabled again: enabled, the owner has the keyboard too.
  show_window(dialog, Show::show);
  enable_window(main, false);
  ASSERT_EQ(get_focus(), dialog);
  // main is still disabled here: it can become the active window but cannot have the focus.
  set_foreground_window(main);
  show_window(dialog, Show::hide);
  // Nobody has the keyboard in between, as the dialog is hidden and main is disabled. Enabling
  // main, which is already active, then has to bring the focus as well.
  EXPECT_EQ(get_focus(), Window{});
  enable_window(main, true);
  EXPECT_EQ(get_active_window(), main);
  EXPECT_EQ(get_focus(), main);
}

TEST_F(WindowTest, OwnedWindowsStayInFrontAndGoWithTheirOwner) {
  Window owner = make_window(WS_POPUP | WS_VISIBLE);
  Window owned = make_window(WS_POPUP | WS_VISIBLE, owner);
  Window other = make_window(WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(get_owner(owned), owner);
  EXPECT_EQ(headless::front_window(), other);
  set_foreground_window(owner);
  // The order runs from front to back. Only the owner was brought forward, yet the owned window
  // moved with it and stays above it, ahead of other, which was in front until then.
  EXPECT_EQ(headless::top_level_order(), (std::vector<Window>{owned, owner, other}));
  destroy_window(owner);
  EXPECT_FALSE(is_window(owned));
  EXPECT_EQ(headless::top_level_order(), (std::vector<Window>{other}));
}

TEST_F(WindowTest, GeometryShowAndEnable) {
  Window top = make_window(WS_POPUP, {}, {10, 20, 110, 220});
  Window child = make_window(WS_CHILD | WS_VISIBLE, top, {5, 6, 25, 26});
  // A child's position counts from its parent's client area: 10 + 5 = 15 and 20 + 6 = 26. The
  // client rectangle starts at 0, 0 whatever the position.
  EXPECT_EQ(get_window_rect(child), (Rect{15, 26, 35, 46}));
  EXPECT_EQ(get_client_rect(child), (Rect{0, 0, 20, 20}));
  EXPECT_EQ(client_to_screen(child, Point{1, 2}), (Point{16, 28}));
  EXPECT_EQ(screen_to_client(child, Point{16, 28}), (Point{1, 2}));
  EXPECT_FALSE(is_window_visible(child));  // the parent is hidden
  // show_window returns whether the window was visible before the call, so the first call gives
  // false and the second true.
  EXPECT_FALSE(show_window(top, Show::show));
  EXPECT_TRUE(is_window_visible(child));
  EXPECT_TRUE(show_window(top, Show::show));
  message_log().clear();
  // The position changes from 5, 6 to 0, 0 and the width from 20 to 40, so one move and one size
  // message are due.
  ASSERT_TRUE(move_window(child, 0, 0, 40, 20, false));
  ASSERT_EQ(logged(WM_MOVE).size(), 1u);
  ASSERT_EQ(logged(WM_SIZE).size(), 1u);
  EXPECT_EQ(low_word(logged(WM_SIZE)[0].lparam), 40);
  EXPECT_EQ(high_word(logged(WM_SIZE)[0].lparam), 20);
  // enable_window returns whether the window was disabled before the call. The second call changes
  // nothing and sends no message, which is why one WM_ENABLE is expected at the end.
  EXPECT_FALSE(enable_window(child, false));
  EXPECT_TRUE(enable_window(child, false));
  EXPECT_FALSE(is_window_enabled(child));
  EXPECT_TRUE(get_window_style(child) & WS_DISABLED);
  EXPECT_EQ(logged(WM_ENABLE).size(), 1u);
}

TEST_F(WindowTest, HeadlessInputReachesTheWindowUnderThePointerOrTheCapture) {
  Window back = make_window(WS_POPUP | WS_VISIBLE, {}, {0, 0, 200, 200});
  Window front = make_window(WS_POPUP | WS_VISIBLE, {}, {100, 100, 300, 300});
  // On the screen the button covers 110 to 150 both ways, so the press at 115, 116 arrives as 5, 6
  // in its own coordinates.
  Window button = make_window(WS_CHILD | WS_VISIBLE, front, {10, 10, 50, 50});
  set_foreground_window(front);
  pump();
  message_log().clear();

  EXPECT_EQ(headless::window_at(Point{115, 115}), button);
  EXPECT_EQ(headless::press(Point{115, 116}), button);
  set_capture(button);
  EXPECT_EQ(headless::move(Point{5, 5}), button);  // captured outside its rectangle
  EXPECT_EQ(headless::release(Point{5, 5}), button);
  // Without this the button would go on receiving the pointer, and the press on the window behind
  // would not reach it.
  release_capture();
  pump();
  ASSERT_EQ(logged(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(logged(WM_LBUTTONDOWN)[0].lparam, make_lparam(5, 6));
  ASSERT_EQ(logged(WM_MOUSEMOVE).size(), 1u);
  // Coordinates are signed: the pointer at 5 is 5 - 110 = -105 from the button's left edge.
  EXPECT_EQ(low_word(logged(WM_MOUSEMOVE)[0].lparam), -105);

  // A press on the window behind brings it to the front.
  EXPECT_EQ(headless::press(Point{50, 50}), back);
  headless::release(Point{50, 50});
  EXPECT_EQ(headless::front_window(), back);
  EXPECT_EQ(get_active_window(), back);

  enable_window(back, false);
  // Only the disabled window lies under this point, so the press reaches no window.
  EXPECT_FALSE(headless::press(Point{50, 50}));

  // Keys go to the focus and not to the window under the pointer. Moving the focus sends messages
  // of its own, which are pumped and cleared before the key.
  set_focus(button);
  pump();
  message_log().clear();
  EXPECT_EQ(headless::key(VK_RETURN, u'\r'), button);
  pump();
  ASSERT_EQ(message_log().size(), 3u);
  EXPECT_EQ(message_log()[0].message, WM_KEYDOWN);
  EXPECT_EQ(message_log()[0].wparam, VK_RETURN);
  EXPECT_EQ(message_log()[1].message, WM_CHAR);
  EXPECT_EQ(message_log()[1].wparam, u'\r');
  EXPECT_EQ(message_log()[2].message, WM_KEYUP);
}

// A key's character is made where a loop takes the key: it comes next,
// ahead of what was queued after the key, and a loop that keeps a key to
// itself without translating it keeps its character too.
TEST_F(WindowTest, TheCharacterOfAKeyIsMadeWhereTheKeyIsTranslated) {
  const Window w = make_window(WS_POPUP | WS_VISIBLE);
  pump();
  for (const bool translated : {true, false}) {
    headless::key('A', u'a');
    // Queued after the key, so its place in the list below shows whether the character came ahead
    // of it.
    post_message(w, WM_USER, 0, 0);
    Message m;
    ASSERT_TRUE(peek_message(m, {}, 0, 0, PeekMode::remove));
    ASSERT_EQ(m.message, WM_KEYDOWN);
    if (translated) {
      EXPECT_TRUE(translate_message(m));
    }
    std::vector<uint32_t> next;
    while (peek_message(m, {}, 0, 0, PeekMode::remove)) next.push_back(m.message);
    // WM_CHAR comes even before the key-up, which was already waiting in the queue. Without
    // translation the rest arrives in its old order and no character appears.
    const std::vector<uint32_t> expected =
        translated ? std::vector<uint32_t>{WM_CHAR, WM_KEYUP, WM_USER} : std::vector<uint32_t>{WM_KEYUP, WM_USER};
    EXPECT_EQ(next, expected) << (translated ? "translated" : "swallowed");
  }
  // A key without a character, or anything but a key-down, makes none.
  EXPECT_FALSE(translate_message(Message{w, WM_KEYDOWN, VK_LEFT, 1}));
  // This message does carry a character; it is refused because it is a key-up.
  EXPECT_FALSE(translate_message(Message{w, WM_KEYUP, 'A', 1, 0, u'a'}));
}

}  // namespace
}  // namespace platform
