#pragma once

#include <cstdint>

#include "platform/window/types.h"

// The system's edit window, of the class "EDIT": one line of text in a
// bordered box, edited by keys and pointer (selection, word moves, a
// double tap on a word, the clipboard), the text scrolled sideways to keep
// the caret in sight. Its text is its window text; after every change the
// user makes it tells its parent with WM_COMMAND (EN_CHANGE in the high
// word, its id in the low word, lparam: the edit window).
namespace platform {

inline constexpr uint32_t EM_GETSEL = 0x00B0;        // answers start in the low word, end in the high
inline constexpr uint32_t EM_SETSEL = 0x00B1;        // wparam start, lparam end (-1: the end)
inline constexpr uint32_t EM_SETREADONLY = 0x00CF;   // wparam: the flag
inline constexpr uint32_t EM_SETINPUTMODE = 0x00DE;  // lparam: 2 numbers, 3 text
inline constexpr uint32_t EM_GETINPUTMODE = 0x00DD;
inline constexpr uint32_t EN_CHANGE = 0x0300;
inline constexpr uint32_t ES_AUTOHSCROLL = 0x0080;
inline constexpr uint32_t ES_READONLY = 0x0800;
inline constexpr uint32_t WS_TABSTOP = 0x00010000;

inline constexpr char16_t edit_class_name[] = u"EDIT";

// Registers the class once per process; windows of it can be made then.
void register_edit_class();

// What an edit window shows: the caret position and the sideways scroll
// (0 or negative, in pixels), for tests.
struct EditView {
  int32_t anchor = 0;
  int32_t caret = 0;
  int32_t scroll = 0;
  bool read_only = false;
  bool focused = false;
};
EditView edit_view(Window edit);

}  // namespace platform
