/*
 * Translates virtual keys into key codes, by offset for letters and digits and by a table search
 * for the rest, and reads the state of modifiers.
 */
#include "ui/key_codes.h"

#include <utility>

#include "platform/display/device_input.h"

namespace rirezar {

KeyCode key_code_of(uint32_t virtual_key) {
  // The offset works because both ranges run without gaps: 'C' is 2 past 'A' and becomes 20 + 2 =
  // 22.
  if (virtual_key >= 'A' && virtual_key <= 'Z') return key::a + static_cast<KeyCode>(virtual_key - 'A');
  if (virtual_key >= '0' && virtual_key <= '9') return key::digit_0 + static_cast<KeyCode>(virtual_key - '0');
  static constexpr std::pair<uint32_t, KeyCode> table[] = {
      {16, key::shift},     {17, key::control},   {18, key::alt},      {37, key::left},      {39, key::right},
      {38, key::up},        {40, key::down},      {27, key::escape},   {13, key::enter},     {32, key::space},
      {8, key::backspace},  {46, key::del},       {45, key::insert},   {36, key::home},      {35, key::end},
      {34, key::page_down}, {33, key::page_up},   {9, key::tab},       {93, key::application}, {114, key::f3},
      {115, key::f4}};
  for (const auto& [virtual_code, code] : table)
    if (virtual_code == virtual_key) return code;
  return key::none;
}

bool modifier_held(KeyCode modifier) {
  uint32_t virtual_key = 0;
  switch (modifier) {
    case key::shift: virtual_key = 16; break;
    case key::control: virtual_key = 17; break;
    case key::alt: virtual_key = 18; break;
    default: return false;
  }
  // A key that is down has the high bit of its state set, which makes the value negative; the low
  // bit is only the toggle.
  return platform::get_key_state(virtual_key) < 0;
}

}  // namespace rirezar
