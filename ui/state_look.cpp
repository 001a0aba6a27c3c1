/*
 * Resolves the picture, font and colour of a control's states from its properties. plain_look
 * gives a starting look, read_state_look lays what is found under one name over a fallback, and
 * read_button_looks chains such reads so that each state builds on one already read. LookState
 * values index both the name table and the array of looks, so all three must keep the same order.
 */
#include "ui/state_look.h"

#include <string>

#include "ui/container.h"
#include "ui/control.h"

namespace rirezar {

std::u16string_view look_name(LookState state) {
  static constexpr std::u16string_view names[look_state_count] = {u"Normal",      u"NormalFocus",      u"Pressed",
                                                                  u"Highlighted", u"HighlightedFocus", u"Disabled"};
  return names[static_cast<size_t>(state)];
}

StateLook plain_look(const Control& control) {
  const Properties* skin = control.get_container().skin();
  // Without a skin the scale is 1, so the look still gets a font.
  const int32_t scale = skin ? skin->scale() : 1;
  StateLook look;
  look.font = FontHandle(default_font_description(scale));
  return look;
}

StateLook read_state_look(const Control& control, std::u16string_view name, const StateLook& fallback) {
  StateLook look;
  look.picture = control.get_picture(name, fallback.picture);
  look.font = control.get_font(name, fallback.font);
  look.colour = control.get_colour(name, fallback.colour);
  return look;
}

ButtonLooks read_button_looks(const Control& control, std::u16string_view prefix, const StateLook& base) {
  auto read = [&](LookState state, const StateLook& fallback) {
    return read_state_look(control, std::u16string(prefix) + std::u16string(look_name(state)), fallback);
  };
  ButtonLooks looks;
  auto at = [&looks](LookState state) -> StateLook& { return looks[static_cast<size_t>(state)]; };
  // The order matters: Normal is read before the looks that fall back to it, and Highlighted
  // before HighlightedFocus. Read earlier, a look would inherit from an entry still holding its
  // defaults.
  at(LookState::normal) = read(LookState::normal, base);
  at(LookState::normal_focus) = read(LookState::normal_focus, at(LookState::normal));
  at(LookState::pressed) = read(LookState::pressed, at(LookState::normal));
  at(LookState::highlighted) = read(LookState::highlighted, at(LookState::normal));
  at(LookState::highlighted_focus) = read(LookState::highlighted_focus, at(LookState::highlighted));
  at(LookState::disabled) = read(LookState::disabled, at(LookState::normal));
  return looks;
}

}  // namespace rirezar
