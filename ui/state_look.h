#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "ui/canvas.h"
#include "ui/font.h"
#include "ui/pictures.h"

namespace rirezar {

class Control;

// How a control looks in one state: the picture drawn over it, and the
// font and colour (red, green, blue, alpha) of its text. The three are read
// under one property name.
struct StateLook {
  SkinPicture picture;
  FontHandle font;
  Colour colour = 0;
};

// The states a button is drawn in, in the order its looks are kept.
enum class LookState : size_t { normal, normal_focus, pressed, highlighted, highlighted_focus, disabled };
inline constexpr size_t look_state_count = 6;
using ButtonLooks = std::array<StateLook, look_state_count>;

// The names of the six looks in that order: "Normal", "NormalFocus",
// "Pressed", "Highlighted", "HighlightedFocus", "Disabled".
std::u16string_view look_name(LookState state);

// What a control shows where its skin says nothing: no picture, black text
// in the skin's default font (12 points of "Tahoma" at the skin's scale), so
// that a text given without a font is still seen.
StateLook plain_look(const Control& control);

// One look read under the name; each part the skin lacks is the fallback's.
StateLook read_state_look(const Control& control, std::u16string_view name, const StateLook& fallback);

// The six looks named by the prefix and the look names ("CheckedPressed"
// for the prefix "Checked"). Normal falls back to `base`; NormalFocus,
// Pressed, Highlighted and Disabled to Normal; HighlightedFocus to
// Highlighted.
ButtonLooks read_button_looks(const Control& control, std::u16string_view prefix, const StateLook& base);

}  // namespace rirezar
