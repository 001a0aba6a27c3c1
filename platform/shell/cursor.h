#pragma once

#include <cstdint>

// The pointer's cursor. A cursor is named by the system cursor number it was
// loaded with; the desktop window shows the nearest desktop cursor, and the
// device screen shows the wait cursor itself, as the handheld does, since a
// touch screen has no pointer to shape.
namespace platform {

inline constexpr uint32_t IDC_ARROW = 32512;
inline constexpr uint32_t IDC_IBEAM = 32513;
inline constexpr uint32_t IDC_WAIT = 32514;
inline constexpr uint32_t IDC_SIZENWSE = 32642;
inline constexpr uint32_t IDC_SIZENESW = 32643;
inline constexpr uint32_t IDC_SIZEWE = 32644;
inline constexpr uint32_t IDC_SIZENS = 32645;
inline constexpr uint32_t IDC_SIZEALL = 32646;
inline constexpr uint32_t IDC_NO = 32648;
inline constexpr uint32_t IDC_HAND = 32649;
inline constexpr uint32_t IDC_APPSTARTING = 32650;
inline constexpr uint32_t IDC_HELP = 32651;

struct Cursor {
  uint32_t id = 0;  // 0: no cursor
  explicit operator bool() const { return id != 0; }
  friend bool operator==(Cursor, Cursor) = default;
};

// The system cursor of that number; no cursor for a number not in the
// system's set.
Cursor load_cursor(uint32_t id);

// Makes the cursor the current one and answers the one before. No cursor
// means the arrow is shown.
Cursor set_cursor(Cursor cursor);
Cursor get_cursor();

// Shows the wait cursor for as long as it lives, then the cursor before.
class WaitCursor {
 public:
  WaitCursor() : previous_(set_cursor(load_cursor(IDC_WAIT))) {}
  ~WaitCursor() { set_cursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  Cursor previous_;
};

}  // namespace platform
