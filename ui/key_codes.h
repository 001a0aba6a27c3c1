#pragma once

#include <cstdint>

namespace rirezar {

// Keyboard input reaches controls as these small numbers, not as the
// system's virtual keys, so that a control reads the same on every device.
using KeyCode = int32_t;

namespace key {
inline constexpr KeyCode none = 0;  // any key not below
inline constexpr KeyCode shift = 1;
inline constexpr KeyCode control = 2;
inline constexpr KeyCode alt = 3;
inline constexpr KeyCode left = 4;
inline constexpr KeyCode right = 5;
inline constexpr KeyCode up = 6;
inline constexpr KeyCode down = 7;
inline constexpr KeyCode escape = 8;
inline constexpr KeyCode enter = 9;
inline constexpr KeyCode space = 10;
inline constexpr KeyCode backspace = 11;
inline constexpr KeyCode del = 12;
inline constexpr KeyCode insert = 13;
inline constexpr KeyCode home = 14;
inline constexpr KeyCode end = 15;
inline constexpr KeyCode page_down = 16;
inline constexpr KeyCode page_up = 17;
inline constexpr KeyCode tab = 18;
inline constexpr KeyCode application = 19;  // the context-menu key
inline constexpr KeyCode a = 20;            // letters A to Z: 20 to 45
inline constexpr KeyCode z = 45;
inline constexpr KeyCode digit_0 = 46;  // digits 0 to 9: 46 to 55
inline constexpr KeyCode digit_9 = 55;
inline constexpr KeyCode f3 = 56;  // the phone's Talk key
inline constexpr KeyCode f4 = 57;  // the phone's End key
}  // namespace key

// The key code of a virtual key; key::none for a key the table lacks, which
// is still delivered.
KeyCode key_code_of(uint32_t virtual_key);

// Whether the modifier (key::shift, key::control or key::alt) is held now,
// by the system's key state; false for any other code.
bool modifier_held(KeyCode modifier);

}  // namespace rirezar
