#pragma once

#include <cstdint>
#include <string_view>

namespace rirezar {

// How a control follows its container's size along one axis.
enum class Anchor : int32_t {
  min_side = 0,   // keeps its offset from the near edge; size fixed
  both_side = 1,  // keeps its near offset; grows and shrinks with the container
  max_side = 2,   // keeps its offset from the far edge; size fixed
  ratio = 3,      // position and far edge scale with the container
  center = 4,     // its centre scales with the container; size fixed
};

// The anchor a skin names ("MIN_SIDE", "BOTH_SIDE", "MAX_SIDE", "RATIO",
// "CENTER"; case matters); min_side for any other text.
Anchor anchor_by_name(std::u16string_view name);

// Where a control lies along one axis of its container.
struct AxisPlacement {
  int32_t position = 0;
  int32_t extent = 0;
};

// Lays one axis out from the design: the container's origin and new extent,
// its design extent, and the control's design offset and extent within it.
// Integer arithmetic truncating towards zero; a container designed 0 wide
// places RATIO and CENTER controls as MIN_SIDE ones.
AxisPlacement anchor_axis(Anchor anchor, int32_t origin, int32_t extent, int32_t design_extent, int32_t offset,
                          int32_t size);

}  // namespace rirezar
