#pragma once

#include <cstdint>
#include <string_view>

namespace rirezar {

// Where text or a picture sits inside its box, as the text drawing takes
// it: 0 at the near edge, 1 in the middle, 2 at the far edge.
enum class HAlignment : int32_t { left = 0, center = 1, right = 2 };
enum class VAlignment : int32_t { top = 0, vcenter = 1, bottom = 2 };

// The alignment a skin names ("LEFT", "CENTER", "RIGHT"; "TOP", "VCENTER",
// "BOTTOM"; case matters); the fallback for any other text.
HAlignment halignment_by_name(std::u16string_view name, HAlignment fallback);
VAlignment valignment_by_name(std::u16string_view name, VAlignment fallback);

// Where something `length` long starts in a box `extent` long at `origin`:
// at the origin, half the free space in (truncated), or at the far edge.
int32_t aligned_start(int32_t alignment, int32_t origin, int32_t extent, int32_t length);

}  // namespace rirezar
