/*
 * Paints rings straight into a bitmap: one shared scan picks the pixels, and a callback colours
 * each from its offset to the centre.
 */
#include "platform/display/screen_overlay.h"

#include <algorithm>

#include "platform/shell/device.h"

namespace platform {
namespace {

// Paints the pixels whose distance from the centre lies between the inner
// and the outer radius, coloured by their quarter.
template <typename ColourOf>
void ring(Bitmap& screen, Point c, int32_t radius, int32_t thickness, ColourOf colour_of) {
  const int64_t outer = static_cast<int64_t>(radius) * radius;
  // A thickness of the radius or more gives 0 here, which fills the whole disc.
  const int32_t inner_radius = std::max(0, radius - thickness);
  const int64_t inner = static_cast<int64_t>(inner_radius) * inner_radius;
  // Clipped to the bitmap, so a ring partly outside is cut off and one wholly outside runs no
  // loop.
  const int32_t top = std::max(0, c.y - radius), bottom = std::min(screen.height() - 1, c.y + radius);
  const int32_t left = std::max(0, c.x - radius), right = std::min(screen.width() - 1, c.x + radius);
  for (int32_t y = top; y <= bottom; ++y)
    for (int32_t x = left; x <= right; ++x) {
      const int64_t dx = x - c.x, dy = y - c.y, d = dx * dx + dy * dy;
      if (d <= outer && d >= inner) screen.set_pixel(x, y, colour_of(dx, dy));
    }
}

}  // namespace

void draw_ring(Bitmap& screen, Point centre, int32_t radius, int32_t thickness, Pixel colour) {
  ring(screen, centre, radius, thickness, [&](int64_t, int64_t) { return colour; });
}

void draw_wait_mark(Bitmap& screen) {
  // At density 192 the band is 16 thick, so squared distances from 256 to 1024 are painted.
  const int32_t radius = device().density >= 192 ? 32 : 16;
  const Point centre{screen.width() / 2, screen.height() / 2};
  ring(screen, centre, radius, radius / 2, [](int64_t dx, int64_t dy) -> Pixel {
    // A zero offset counts as right or lower, so the quarters never overlap.
    if (dx >= 0) return dy < 0 ? 0x00E03030 : 0x0030A030;
    return dy < 0 ? 0x003060E0 : 0x00E0C020;
  });
}

}  // namespace platform
