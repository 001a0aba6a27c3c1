#include <gtest/gtest.h>

#include "platform/shell/clipboard.h"
#include "platform/shell/menu_bar.h"
#include "platform/shell/shell_chrome.h"
#include "tests/platform/screen_test_support.h"

namespace platform {
namespace {

using namespace testing_support;

using DeviceInput = DeviceScreenTest;

// The Smartphone bar of the system's resource library, with its two soft
// keys, for a form.
Window soft_key_bar(Window form) {
  const Module library = load_library(u"tapres.dll");
  MenuBarInfo info;
  info.parent = form;
  info.toolbar_id = 18100;
  info.instance = library;
  EXPECT_TRUE(create_menu_bar(info));
  free_library(library);
  return info.bar;
}

void become_smartphone() {
  DeviceDescription d;
  d.platform_type = u"SmartPhone";
  d.screen_width = 240;
  d.screen_height = 320;
  set_device(d);
  start_display(DisplayKind::headless);
}

TEST_F(DeviceInput, ASecondPressSoonAndNearIsADoubleTap) {
  make_form(Rect{0, 52, 480, 640});
  struct Step {
    uint32_t after_ms;
    Point at;
    uint32_t expected;
  } const steps[] = {
      {0, {100, 100}, WM_LBUTTONDOWN},
      {double_tap_ms, {110, 105}, WM_LBUTTONDBLCLK},  // soon and near
      {100, {110, 105}, WM_LBUTTONDOWN},               // a third press starts anew
      {double_tap_ms + 1, {110, 105}, WM_LBUTTONDOWN}, // too late
      {10, {200, 300}, WM_LBUTTONDOWN},                // too far
  };
  for (const Step& s : steps) {
    advance_tick_count(s.after_ms);
    message_log().clear();
    tap(s.at);
    pump();
    ASSERT_FALSE(message_log().empty());
    EXPECT_EQ(message_log().front().message, s.expected) << s.at.x << "," << s.at.y;
  }
}

TEST_F(DeviceInput, KeysKeepTheKeyStateAndCloseRequestsCloseTheForegroundWindow) {
  const Window form = make_form(Rect{0, 52, 480, 640});
  input_key_down(17);
  pump();
  EXPECT_LT(get_key_state(17), 0);
  EXPECT_EQ(get_key_state(16), 0);
  input_key_down('C');
  input_key_up('C');
  input_key_up(17);
  pump();
  EXPECT_EQ(get_key_state(17), 0);
  input_close_request();
  pump();
  EXPECT_EQ(logged(WM_KEYDOWN).size(), 2u);
  EXPECT_EQ(logged(WM_KEYUP).size(), 2u);
  ASSERT_EQ(logged(WM_CLOSE).size(), 1u);
  EXPECT_EQ(logged(WM_CLOSE)[0].window, form);
}

// Modifiers are read for the key being handled: Shift down, Tab, Shift up
// taken in one batch (fast typing, a busy program) still make a Tab with
// Shift held.
std::vector<std::pair<WParam, bool>>& keys_with_shift() {
  static std::vector<std::pair<WParam, bool>> seen;
  return seen;
}

LResult shift_watching_procedure(Window window, uint32_t message, WParam wparam, LParam lparam) {
  if (message == WM_KEYDOWN) keys_with_shift().push_back({wparam, get_key_state(16) < 0});
  return scripted_procedure(window, message, wparam, lparam);
}

TEST_F(DeviceInput, AKeyHandledLateSeesTheModifiersHeldWithIt) {
  register_class(WindowClass{u"ShiftWatching", 0, &shift_watching_procedure});
  CreateWindowParams p;
  p.class_name = u"ShiftWatching";
  p.style = WS_POPUP | WS_VISIBLE;
  create_window(p);
  keys_with_shift().clear();
  using Kind = InputEvent::Kind;
  for (const InputEvent& e : {InputEvent{Kind::key_down, {}, 16, 0}, InputEvent{Kind::key_down, {}, VK_TAB, u'\t'},
                              InputEvent{Kind::key_up, {}, VK_TAB, 0}, InputEvent{Kind::key_up, {}, 16, 0},
                              InputEvent{Kind::key_down, {}, VK_TAB, u'\t'}, InputEvent{Kind::key_up, {}, VK_TAB, 0}})
    queue_input(e);
  pump();
  const std::vector<std::pair<WParam, bool>> expected{{16, true}, {VK_TAB, true}, {VK_TAB, false}};
  EXPECT_EQ(keys_with_shift(), expected);
  EXPECT_EQ(get_key_state(16), 0);
}

TEST_F(DeviceInput, SmartphoneBackReachesTheFormAsAHotKeyOnlyWhenItsBarTookItOver) {
  become_smartphone();
  const Window form = make_form(Rect{0, 27, 240, 320});
  input_key(VK_ESCAPE, 0x1B);
  pump();
  EXPECT_EQ(logged(WM_KEYDOWN).size(), 1u);  // no bar: an ordinary key
  EXPECT_TRUE(logged(WM_HOTKEY).empty());

  const Window bar = soft_key_bar(form);
  send_message(bar, SHCMBM_OVERRIDEKEY, VK_TBACK, make_lparam(SHMBOF_NODEFAULT | SHMBOF_NOTIFY,
                                                              SHMBOF_NODEFAULT | SHMBOF_NOTIFY));
  message_log().clear();
  input_key(VK_ESCAPE, 0x1B);
  pump();
  const auto hot = logged(WM_HOTKEY);
  ASSERT_EQ(hot.size(), 2u);
  EXPECT_EQ(hot[0].window, form);
  EXPECT_EQ(high_word(hot[0].lparam), 0x1B);
  EXPECT_EQ(low_word(hot[0].lparam) & MOD_KEYUP, 0);
  EXPECT_EQ(low_word(hot[1].lparam) & MOD_KEYUP, static_cast<int>(MOD_KEYUP));
  EXPECT_TRUE(logged(WM_KEYDOWN).empty());

  // An edit box with the focus gets Back as the backspace it is there.
  message_log().clear();
  EXPECT_TRUE(send_back_to_focus_window(WM_HOTKEY, hot[0].wparam, hot[0].lparam));
  EXPECT_TRUE(send_back_to_focus_window(WM_HOTKEY, hot[1].wparam, hot[1].lparam));
  ASSERT_EQ(logged(WM_KEYDOWN).size(), 1u);
  EXPECT_EQ(logged(WM_KEYDOWN)[0].wparam, VK_BACK);
  EXPECT_EQ(logged(WM_CHAR)[0].wparam, 8u);
  EXPECT_EQ(logged(WM_KEYUP).size(), 1u);

  // The Smartphone's top bar is the tray, found by class and title.
  const std::u16string tray = u"tray";
  EXPECT_TRUE(find_top_level_window(u"tray", &tray));
}

// The keys under a Smartphone's soft buttons press them as a tap does; on a
// Pocket PC, or without a bar, F1 and F2 stay keys.
TEST_F(DeviceInput, SmartphoneSoftKeysPressTheSoftButtons) {
  const Window pocket = make_form(Rect{0, 52, 480, 640});
  soft_key_bar(pocket);
  input_key(VK_TSOFT1, 0);
  pump();
  EXPECT_EQ(logged(WM_KEYDOWN).size(), 1u);
  EXPECT_TRUE(logged(WM_COMMAND).empty());

  become_smartphone();
  message_log().clear();
  const Window form = make_form(Rect{0, 27, 240, 320});
  input_key(VK_TSOFT2, 0);
  pump();
  EXPECT_EQ(logged(WM_KEYDOWN).size(), 1u);  // no bar yet
  soft_key_bar(form);
  message_log().clear();
  input_key(VK_TSOFT1, 0);
  input_key(VK_TSOFT2, 0);
  pump();
  EXPECT_TRUE(logged(WM_KEYDOWN).empty());
  EXPECT_TRUE(logged(WM_KEYUP).empty());
  const auto commands = logged(WM_COMMAND);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].window, form);
  EXPECT_EQ(commands[0].wparam, 18201u);  // left
  EXPECT_EQ(commands[1].wparam, 18200u);  // right
}

TEST_F(DeviceInput, ClipboardHoldsUnicodeTextWhileOpenedByOneWindow) {
  const Window a = make_form(Rect{0, 52, 100, 100});
  const Window b = make_form(Rect{0, 152, 100, 200});
  EXPECT_FALSE(set_clipboard_data(CF_UNICODETEXT, {}));  // not open
  ASSERT_TRUE(open_clipboard(a));
  EXPECT_FALSE(open_clipboard(b));
  EXPECT_TRUE(empty_clipboard());
  const std::vector<uint8_t> text{'h', 0, 'i', 0, 0, 0};
  EXPECT_FALSE(set_clipboard_data(1, text));  // only Unicode text
  EXPECT_TRUE(set_clipboard_data(CF_UNICODETEXT, text));
  EXPECT_TRUE(close_clipboard());
  EXPECT_FALSE(get_clipboard_data(CF_UNICODETEXT));  // closed
  ASSERT_TRUE(open_clipboard(b));
  EXPECT_TRUE(is_clipboard_format_available(CF_UNICODETEXT));
  EXPECT_EQ(get_clipboard_data(CF_UNICODETEXT), text);
  empty_clipboard();
  EXPECT_FALSE(get_clipboard_data(CF_UNICODETEXT));
  close_clipboard();
}

}  // namespace
}  // namespace platform
