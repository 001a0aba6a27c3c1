#pragma once

#include <string>

#include "ui/canvas.h"
#include "ui/font.h"

namespace rirezar {

// The ellipsis that ends a text cut to fit its box.
inline constexpr char16_t ellipsis = u'\u2026';

// Width and height of the text in the font, laid out as the screen draws
// it; (0, 0) for a handle without a font entry. The empty text is 0 wide and
// one line high.
Size measure_text(const FontHandle& font, const std::u16string& text);

// Alignments: horizontal 0 left, 1 centre, 2 right; vertical 0 top,
// 1 centre, 2 bottom. One line, no "&" prefixes, transparent background; the
// context's font, colours and background mode are put back afterwards.
void draw_text(const FontHandle& font, Canvas canvas, Colour colour, const std::u16string& text, Point position,
               Size size, int horizontal, int vertical);

// As draw_text, but a text wider than the box is cut to its longest prefix
// that leaves room for an ellipsis, which follows it.
void draw_text_ellipsis(const FontHandle& font, Canvas canvas, Colour colour, const std::u16string& text,
                        Point position, Size size, int horizontal, int vertical);

// How many characters of the text to keep before the ellipsis in a box of
// that width, by the binary search over prefix widths.
size_t ellipsis_prefix(const FontHandle& font, const std::u16string& text, int32_t box_width);

}  // namespace rirezar
