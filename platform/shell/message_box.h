#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/types.h"

namespace platform {

// Buttons and icons of a message box.
inline constexpr uint32_t MB_OK = 0x0000;
inline constexpr uint32_t MB_OKCANCEL = 0x0001;
inline constexpr uint32_t MB_YESNOCANCEL = 0x0003;
inline constexpr uint32_t MB_YESNO = 0x0004;
inline constexpr uint32_t MB_ICONERROR = 0x0010;
inline constexpr uint32_t MB_ICONQUESTION = 0x0020;
inline constexpr uint32_t MB_ICONWARNING = 0x0030;
inline constexpr uint32_t MB_ICONINFORMATION = 0x0040;
inline constexpr uint32_t MB_SETFOREGROUND = 0x00010000;
inline constexpr uint32_t MB_TOPMOST = 0x00040000;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows a modal message: a top-level window of class "#32770" titled by the
// caption, owned by `owner` (which is disabled while the box is up), with its
// own message loop that keeps dispatching every other window's messages and
// timers until the box is answered. Answers the button chosen.
//
// The box shows its caption, an icon for MB_ICON*, its text wrapped to its
// width and its buttons, centred in the work area. It is answered by a tap
// on a button, WM_COMMAND with the answer in wparam, Return (the first
// button) or Escape (cancel, or the only button), or closing it (the same
// as Escape). A quit message ends the box
// with the Escape answer and is kept for the loop outside.
//
// Without any display the caption and text go to standard error, so that a
// run without a screen still tells why it ended, and the box answers what
// changes nothing: cancel, or no, or OK when that is the only button. On the
// headless display the box waits like any other, answered by input or
// dismiss_message_box, unless a test asked for answers at once (below).
int message_box(const std::u16string& text, const std::u16string& caption, Window owner = {},
                uint32_t flags = MB_OK);

// The message of an error that ends the program. On a display a person
// looks at it is a box that waits until it is answered; otherwise the
// caption and text go to standard error, since a box nobody sees would
// never be answered and the program never end. The headless display shows
// the box as well while a test has it answer boxes at once, so the test
// sees it.
void show_fatal_message(const std::u16string& text, const std::u16string& caption, Window owner = {});

// What a test sees of the boxes shown on the headless display.
struct ShownMessageBox {
  Window window;
  Window owner;
  std::u16string caption;
  std::u16string text;
  uint32_t flags = 0;
  int answer = 0;  // 0 while still open
};

// A test asks the headless display to answer every box at once (nullopt:
// with the Escape answer), or to leave them to the test again, as they are
// at first. No other display ever answers by itself.
void answer_message_boxes_at_once(std::optional<int> answer);
void answer_message_boxes_by_test();

// The boxes shown on the headless display since the last clear, oldest
// first: the latest 32 of them. Other displays keep none.
std::vector<ShownMessageBox> shown_message_boxes();
void clear_shown_message_boxes();

// Where the button of that answer lies on the screen; empty when the box
// has no such button or is no open box.
Rect message_box_button_rect(Window box, int answer);

// The innermost box open now; empty when none.
Window open_message_box();
// Answers an open box; may be called from any thread. False when the window
// is not an open message box.
bool dismiss_message_box(Window box, int answer);

}  // namespace platform
