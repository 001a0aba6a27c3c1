#pragma once

#include <cstdint>

#include "platform/gfx/colour.h"
#include "platform/gfx/device_context.h"

// Filling, copying and stretching rectangles, and reading pixels. Every
// operation writes only inside the destination's clip and bitmap, whatever
// rectangles it is given.
namespace platform {

// Raster operations, with their conventional numbers: how a source pixel s
// combines with the destination pixel d, on all 32 bits.
inline constexpr uint32_t SRCCOPY = 0x00CC0020;   // s
inline constexpr uint32_t SRCPAINT = 0x00EE0086;  // d | s
inline constexpr uint32_t SRCAND = 0x008800C6;    // d & s

// Right and bottom edges are outside, as for every rectangle.
void fill_rect(DeviceContext& dc, const Rect& rect, Colour colour);

// Copies the rectangle `to` of `dst` from the same-sized one at `from` in
// `src`, combining by `rop`. Source pixels outside what `src` can read are
// not copied; the source's clip does not count. Source and destination may
// be the same bitmap, overlapping. False for an unknown operation or a
// context with nothing to draw on or read from.
bool copy_rect(DeviceContext& dst, const Rect& to, const DeviceContext& src, Point from, uint32_t rop);

// Copies `from` in `src` onto `to` in `dst`, each destination pixel taking
// the source pixel under its centre (nearest pixel, no smoothing, as the
// handheld's blitter does). Rectangles with no width or height draw
// nothing.
bool stretch_rect(DeviceContext& dst, const Rect& to, const DeviceContext& src, const Rect& from, uint32_t rop);

// Which of `source_extent` pixels the i-th of `target_extent` stretched
// pixels takes: the one under its centre, floor((i + 1/2) * source / target).
constexpr int32_t nearest_source(int32_t i, int32_t source_extent, int32_t target_extent) {
  return static_cast<int32_t>((2 * static_cast<int64_t>(i) + 1) * source_extent / (2 * static_cast<int64_t>(target_extent)));
}

// The colour of a pixel; CLR_INVALID outside the clip or the bitmap.
Colour read_pixel(const DeviceContext& dc, Point at);

}  // namespace platform
