// The system's edit window ("EDIT") as a program drives it through its
// messages and the user through keys and the pointer, on the headless
// device screen.
#include "platform/gfx/text.h"
#include "platform/shell/edit_window.h"
#include "platform/shell/shell_chrome.h"
#include "tests/platform/screen_test_support.h"

namespace platform::testing_support {
namespace {

class EditWindow : public DeviceScreenTest {
 protected:
  void SetUp() override {
    DeviceScreenTest::SetUp();
    form = make_form(Rect{0, 52, 480, 640});
    register_edit_class();
    CreateWindowParams p;
    p.class_name = edit_class_name;
    p.style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
    p.x = 10, p.y = 10, p.width = 200, p.height = 30;
    p.parent = form;
    edit = create_window(p);
    set_focus(edit);
    pump();
  }
  std::pair<int, int> selection() const {
    const auto answer = static_cast<uintptr_t>(send_message(edit, EM_GETSEL, 0, 0));
    return {low_word(answer), high_word(answer)};
  }
  // The change notices the form heard from the edit.
  size_t changes() const {
    size_t n = 0;
    for (const Logged& l : logged(WM_COMMAND))
      n += (static_cast<uint32_t>(l.wparam) >> 16) == EN_CHANGE && static_cast<uint32_t>(l.lparam) == edit.id;
    return n;
  }
  static void type(const std::u16string& text) {
    for (char16_t c : text) input_key(static_cast<uint32_t>(c - u'a' + 'A'), c);
    pump();
  }
  // The screen point between a character of the text and the one before
  // it, where a press puts the caret before it.
  Point before_character(const std::u16string& text, size_t index) const {
    return client_to_screen(edit, Point{3 + measure_text(nullptr, text.substr(0, index)).width, 15});
  }

  Window form, edit;
};

TEST_F(EditWindow, TheProgramsMessagesSetTheTextSelectionAndReadOnlyState) {
  set_window_text(edit, u"hello world");
  send_message(edit, EM_SETSEL, 6, -1);
  EXPECT_EQ(selection(), std::make_pair(6, 11)) << "-1 is the end";

  send_message(edit, EM_SETREADONLY, 1, 0);
  type(u"x");
  input_key(VK_BACK, 8);
  pump();
  EXPECT_EQ(get_window_text(edit), u"hello world") << "read-only";
  EXPECT_EQ(changes(), 0u);

  send_message(edit, EM_SETREADONLY, 0, 0);
  type(u"there");
  EXPECT_EQ(get_window_text(edit), u"hello there");
  EXPECT_EQ(selection(), std::make_pair(11, 11));
  EXPECT_EQ(changes(), 5u) << "one notice per change";

  send_message(edit, EM_SETINPUTMODE, 0, 2);
  EXPECT_EQ(send_message(edit, EM_GETINPUTMODE, 0, 0), 2);

  // A Smartphone's Back, handed to the edit with the focus, is a backspace.
  EXPECT_TRUE(send_back_to_focus_window(WM_HOTKEY, 0, make_lparam(0, VK_ESCAPE)));
  send_back_to_focus_window(WM_HOTKEY, 0, make_lparam(0x1000, VK_ESCAPE));
  EXPECT_EQ(get_window_text(edit), u"hello ther");
}

TEST_F(EditWindow, ThePointerPlacesTheCaretDragsASelectionAndADoubleTapTakesAWord) {
  const std::u16string text = u"one two  three";
  set_window_text(edit, text);
  input_pointer_down(before_character(text, 1));
  input_pointer_move(before_character(text, 5));
  input_pointer_up(before_character(text, 5));
  pump();
  EXPECT_EQ(selection(), std::make_pair(1, 5));
  const auto view = edit_view(edit);
  EXPECT_EQ(view.anchor, 1);
  EXPECT_EQ(view.caret, 5);

  advance_tick_count(1000);
  tap(before_character(text, 12));
  tap(before_character(text, 12));
  pump();
  EXPECT_EQ(selection(), std::make_pair(9, 14));
}

}  // namespace
}  // namespace platform::testing_support
