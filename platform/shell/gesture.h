#pragma once

#include <cstdint>

#include "platform/window/types.h"

// Tap-and-hold: a press held half a second without moving is the context
// gesture, the touch screen's right click. A window asks while it handles
// the press; a ring grows around the press while the gesture is being
// recognised.
namespace platform {

inline constexpr uint32_t SHRG_RETURNCMD = 0x0001;
inline constexpr uint32_t SHRG_NOTIFYPARENT = 0x0002;
inline constexpr uint32_t GN_CONTEXTMENU = 1000;
inline constexpr uint32_t tap_and_hold_ms = 500;

struct GestureInfo {
  uint32_t size = 20;
  Window window;
  Point point;  // the press, in the window's client coordinates
  uint32_t flags = SHRG_RETURNCMD;
};

// Called while handling WM_LBUTTONDOWN: watches the pointer from the time
// of that press. GN_CONTEXTMENU when it was held tap_and_hold_ms (of the
// tick count) without moving further than a double tap may; 0 as soon as it
// moves away or is released before, and then the pointer messages that
// ended the wait are still queued, so the press goes on as usual. Other
// messages are dispatched meanwhile. 0 for a window that does not exist or
// without a display.
uint32_t recognize_gesture(const GestureInfo& info);

}  // namespace platform
