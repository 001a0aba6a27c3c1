/*
 * Draws an icon over the context's bitmap, blending each pixel by its alpha, with nearest-pixel
 * scaling.
 */
#include "platform/gfx/icon.h"

#include "platform/gfx/raster.h"

namespace platform {

void draw_icon(DeviceContext& dc, Point at, const Icon& icon, Size size) {
  Bitmap* out = dc.target();
  const Bitmap& in = icon.image;
  if (!out || in.empty()) return;
  if (size == Size{}) size = in.size();
  if (size.width <= 0 || size.height <= 0) return;
  const Rect target{at.x + dc.origin().x, at.y + dc.origin().y, at.x + dc.origin().x + size.width,
                    at.y + dc.origin().y + size.height};
  const Rect area = intersect_rects(target, dc.drawable());
  for (int32_t y = area.top; y < area.bottom; ++y) {
    // Measured from the unclipped target, so clipping an edge does not shift or rescale the
    // picture.
    const int32_t sy = nearest_source(y - target.top, in.height(), size.height);
    const Pixel* s = in.row(sy);
    Pixel* d = out->row(y);
    for (int32_t x = area.left; x < area.right; ++x) {
      const int32_t sx = nearest_source(x - target.left, in.width(), size.width);
      const uint32_t coverage = alpha_of(s[sx]);
      // Skipping zero coverage matters beyond speed: blend would clear the alpha byte already in
      // the destination.
      if (coverage) d[x] = blend(d[x], s[sx], coverage);
    }
  }
}

}  // namespace platform
