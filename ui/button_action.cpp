/*
 * Turns a skin's action word into its enum value by its place in a table.
 */
#include "ui/button_action.h"

#include <iterator>

namespace rirezar {

ButtonAction button_action_by_name(std::u16string_view name) {
  // In the order of their values.
  static constexpr std::u16string_view names[] = {
      u"NOTHING",           u"CAPTION",          u"BORDER_LEFT",       u"BORDER_RIGHT",   u"BORDER_BOTTOM",
      u"BORDER_TOP",        u"CORNER_BOTTOM_LEFT", u"CORNER_BOTTOM_RIGHT", u"CORNER_TOP_LEFT", u"CORNER_TOP_RIGHT",
      u"BUTTON_CLOSE",      u"BUTTON_MINIMIZE",  u"BUTTON_MAXIMIZE",   u"BUTTON_SYSMENU", u"BUTTON_OK",
      u"BUTTON_CANCEL",     u"BUTTON_YES",       u"BUTTON_NO_MENU"};
  // The index is cast straight to the enum, so the table must follow the header's values without
  // gaps: BUTTON_CLOSE stands at index 10, the value of button_close.
  for (size_t i = 0; i < std::size(names); ++i)
    if (names[i] == name) return static_cast<ButtonAction>(i);
  return ButtonAction::nothing;
}

}  // namespace rirezar
