#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "ui/canvas.h"
#include "ui/key_codes.h"

namespace rirezar {

class Control;

// The three pointer buttons: a tap, a tap-and-hold (the context gesture),
// and a second button that the window layer never produces on these
// devices.
enum class PointerButton { primary, alternative, second };

// What a container hands one of its controls. Each kind goes to the
// control's handler of that name.
namespace event {
struct Paint {
  Canvas canvas;
  Point position;  // the dirty rectangle
  Size size;
};
struct Layout {
  Point position;
  Size size;
};
struct PointerEnter {};
struct PointerMove {
  Point point;
};
struct PointerLeave {
  Control* next;  // the control hovered now; null for none
};
struct PointerDown {
  PointerButton button;
  Point point;
  bool double_tap;
};
struct PointerUp {
  PointerButton button;
  Point point;
  bool double_tap;
};
struct PointerOther {
  Point point;
  int32_t value;
};
struct Text {
  const std::u16string& text;
};
struct KeyDown {
  KeyCode key;
};
struct KeyUp {
  KeyCode key;
};
struct Timer {
  int32_t id;
};
}  // namespace event

using ControlEvent = std::variant<event::Paint, event::Layout, event::PointerEnter, event::PointerMove,
                                  event::PointerLeave, event::PointerDown, event::PointerUp, event::PointerOther,
                                  event::Text, event::KeyDown, event::KeyUp, event::Timer>;

// Pointer, text and key events: what the user gives, as opposed to what the
// tree does to itself (painting, layout, timers, entering).
inline bool is_input(const ControlEvent& event) {
  return std::holds_alternative<event::PointerMove>(event) || std::holds_alternative<event::PointerLeave>(event) ||
         std::holds_alternative<event::PointerDown>(event) || std::holds_alternative<event::PointerUp>(event) ||
         std::holds_alternative<event::PointerOther>(event) || std::holds_alternative<event::Text>(event) ||
         std::holds_alternative<event::KeyDown>(event) || std::holds_alternative<event::KeyUp>(event);
}

}  // namespace rirezar
