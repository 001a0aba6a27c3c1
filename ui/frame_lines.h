#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rirezar {

// How wide a piece of text is drawn.
using TextWidth = std::function<int32_t(std::u16string_view)>;

// The lines a label shows its text in. Without wrapping the whole text is
// one line, as it stands. With wrapping, a line feed and the two characters
// backslash and n (the line marker a skin text can carry) end a line and
// are not shown, and a line that grows wider than `width` ends at its last
// break opportunity (a blank, any character below 33, or a zero-width
// space), which is dropped; a single word wider than that stays whole.
std::vector<std::u16string> split_frame_text(const std::u16string& text, bool wrap, int32_t width,
                                             const TextWidth& measure);

}  // namespace rirezar
