#pragma once

#include <cstdint>
#include <string_view>

namespace rirezar {

// What a skinned button stands for on the device (its "Action"): an
// ordinary button, the window's title, a border or corner of a window
// frame, a title bar button, or a dialog's answer. Which of these the
// device shows natively, as a menu entry or as a drawn button is the choice
// of the button's implementation.
enum class ButtonAction : int32_t {
  nothing = 0,
  caption = 1,
  border_left = 2,
  border_right = 3,
  border_bottom = 4,
  border_top = 5,
  corner_bottom_left = 6,
  corner_bottom_right = 7,
  corner_top_left = 8,
  corner_top_right = 9,
  button_close = 10,
  button_minimize = 11,
  button_maximize = 12,
  button_sysmenu = 13,
  button_ok = 14,
  button_cancel = 15,
  button_yes = 16,
  button_no_menu = 17,
};

// The borders and corners of a window frame (2 to 9), which a device
// draws itself.
inline bool is_frame_part(ButtonAction action) {
  return action >= ButtonAction::border_left && action <= ButtonAction::corner_top_right;
}

// The action a skin names ("NOTHING", "CAPTION", "BORDER_LEFT", ...,
// "BUTTON_NO_MENU"; case matters); nothing for any other text.
ButtonAction button_action_by_name(std::u16string_view name);

}  // namespace rirezar
