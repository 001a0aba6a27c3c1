#pragma once

#include <cstdint>
#include <string_view>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/font.h"

// Measuring and drawing text, anti-aliased, in UTF-16.
namespace platform {

// Flags of draw_text, with the numbers the handheld gives them.
inline constexpr uint32_t DT_TOP = 0x0000;
inline constexpr uint32_t DT_LEFT = 0x0000;
inline constexpr uint32_t DT_CENTER = 0x0001;
inline constexpr uint32_t DT_RIGHT = 0x0002;
inline constexpr uint32_t DT_VCENTER = 0x0004;   // single line only
inline constexpr uint32_t DT_BOTTOM = 0x0008;    // single line only
inline constexpr uint32_t DT_SINGLELINE = 0x0020;
inline constexpr uint32_t DT_NOCLIP = 0x0100;
inline constexpr uint32_t DT_CALCRECT = 0x0400;
inline constexpr uint32_t DT_NOPREFIX = 0x0800;

// Width and height of one line in the font (nullptr: the default font):
// the width the same text takes when drawn, the height the font's cell.
// The empty text is 0 wide and one line high; (0, 0) when there is no font.
Size measure_text(const Font* font, std::u16string_view text);

// Draws text into the box `rect` in the context's font, text colour and
// background mode (opaque fills each line's cell with the background
// colour first). Without DT_SINGLELINE the text breaks into lines at line
// feeds and carriage returns, laid out from the top; with it the text is one
// line placed by DT_TOP, DT_VCENTER or DT_BOTTOM. Each line is placed by
// DT_LEFT, DT_CENTER or DT_RIGHT. Without DT_NOPREFIX an "&" is not drawn
// but underlines the character after it, and "&&" draws one "&". Drawing is
// held to the box unless DT_NOCLIP.
//
// With DT_CALCRECT nothing is drawn: the box's right and bottom are moved
// to hold the text. Answers the height of the text.
int32_t draw_text(DeviceContext& dc, std::u16string_view text, Rect& rect, uint32_t flags);

}  // namespace platform
