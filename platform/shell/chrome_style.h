#pragma once

#include <string_view>

#include "platform/gfx/colour.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/font.h"

// How the shell's own windows look: the top bar, the menu bar, pop-up menus
// and message boxes share colours, a font and a button, all grown with the
// screen's density.
namespace platform::chrome {

inline constexpr Colour bar_colour = rgb(0, 48, 120);
inline constexpr Colour bar_text = rgb(255, 255, 255);
inline constexpr Colour face = rgb(232, 232, 232);
inline constexpr Colour face_text = rgb(0, 0, 0);
inline constexpr Colour grey_text = rgb(150, 150, 150);
inline constexpr Colour frame = rgb(64, 64, 64);
inline constexpr Colour highlight = rgb(0, 96, 200);
inline constexpr Colour highlight_text = rgb(255, 255, 255);
inline constexpr Colour separator = rgb(160, 160, 160);

// 1 on a 96 pixels per inch screen, 2 on a 192 one.
int32_t scale();

// The font of the shell's texts (regular or bold); nullptr only when no font
// can be made at all.
const Font* font(bool bold = false);
// One line of text in the shell's font.
int32_t line_height();

// A rectangle filled and framed with a one-pixel (times the scale) line.
void framed_rect(DeviceContext& dc, const Rect& rect, Colour fill, Colour line);

// Text in one line, placed in the box by DT_ flags, in a colour.
void text_in(DeviceContext& dc, std::u16string_view text, Rect box, uint32_t flags, Colour colour, bool bold = false);

// A push button: face, frame and centred caption; pressed ones inverted.
void button(DeviceContext& dc, const Rect& rect, std::u16string_view caption, bool pressed, bool enabled = true);

}  // namespace platform::chrome
