#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/font.h"

namespace platform {

// Breaks text into lines no wider than `width` in the font: at line breaks,
// then between words, and inside a word only when it is wider than a line
// by itself.
std::vector<std::u16string> wrap_text(const Font* font, std::u16string_view text, int32_t width);

}  // namespace platform
