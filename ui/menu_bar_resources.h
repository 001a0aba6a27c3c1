#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace rirezar {

// The program's menu bar templates, one per bar that may exist at once:
// 117 to 121 for the older Pocket PC shell (a toolbar), 1117 to 1121 for
// the newer one (two soft buttons). A bar takes the last id of its pool
// while it exists and gives it back when it goes. The templates are
// registered with the first use of a pool.
std::vector<uint32_t>& toolbar_id_pool(bool newer_shell);

// The soft buttons of the newer shell's template: the left one plain, the
// right one a drop-down.
inline constexpr uint32_t left_soft_button = 40000;
inline constexpr uint32_t right_soft_button = 40001;

// Toolbar image strips the program carries, by resource id (115: 16-pixel
// images, 125: 32-pixel images for dense screens). The recorder carries
// none; a strip registered here is used by the older shell's bars.
void register_toolbar_bitmap(uint32_t id, platform::Bitmap strip);
void forget_toolbar_bitmaps();
// Null when the program has no such strip.
const platform::Bitmap* load_toolbar_bitmap(uint32_t id);

}  // namespace rirezar
