/*
 * Fills, copies and stretches rectangles between the bitmaps of device contexts, and reads single
 * pixels. Rectangles arrive in a context's own coordinates, are moved by its origin into bitmap
 * coordinates, and are cut to what may be drawn before a row is touched; the inner loops rely on
 * that and check no destination bounds. Copying and stretching both end in combine_row, which
 * applies the raster operation. When source and destination share a bitmap, the source pixels are
 * taken out first.
 */
#include "platform/gfx/raster.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

// Has to be asked before combine_row, whose default branch treats any other number as SRCAND.
bool known(uint32_t rop) { return rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND; }

// source(i) gives the pixel for the i-th place in the run, which lets copying and stretching share
// these loops. The operation is chosen once a run, not once a pixel.
template <typename SourceOf>
void combine_row(Pixel* d, int32_t count, uint32_t rop, SourceOf source) {
  switch (rop) {
    case SRCCOPY:
      for (int32_t i = 0; i < count; ++i) d[i] = source(i);
      break;
    case SRCPAINT:
      for (int32_t i = 0; i < count; ++i) d[i] |= source(i);
      break;
    default:
      for (int32_t i = 0; i < count; ++i) d[i] &= source(i);
      break;
  }
}

// The source pixels of a copy that may run over its own destination, taken
// out first.
Bitmap detach(const Bitmap& bitmap, const Rect& area) {
  // The area must lie inside the bitmap, as nothing is clipped here. The result starts at (0, 0),
  // so readers have to allow for the area's left and top.
  Bitmap out(area.width(), area.height());
  for (int32_t y = 0; y < out.height(); ++y)
    std::copy_n(bitmap.row(area.top + y) + area.left, out.width(), out.row(y));
  return out;
}

}  // namespace

void fill_rect(DeviceContext& dc, const Rect& rect, Colour colour) {
  Bitmap* bitmap = dc.target();
  if (!bitmap) return;
  const Rect area = intersect_rects(offset_rect(rect, dc.origin()), dc.drawable());
  const Pixel p = pixel_of(colour);
  for (int32_t y = area.top; y < area.bottom; ++y) std::fill_n(bitmap->row(y) + area.left, area.width(), p);
}

bool copy_rect(DeviceContext& dst, const Rect& to, const DeviceContext& src, Point from, uint32_t rop) {
  Bitmap* out = dst.target();
  const Bitmap* in = src.target();
  if (!known(rop) || !out || !in) return false;
  const Rect target = offset_rect(to, dst.origin());
  const Point source{from.x + src.origin().x, from.y + src.origin().y};
  // Destination pixel (x, y) takes source pixel (x - shift.x, y - shift.y).
  const Point shift{target.left - source.x, target.top - source.y};
  // The source's readable part is moved into destination coordinates, so one area obeys all three
  // limits. With a target from 10 to 30, a shift of 10 and a source readable from 0 to 15, columns
  // 10 to 25 are copied.
  const Rect area = intersect_rects(intersect_rects(target, dst.drawable()), offset_rect(src.readable(), shift));
  if (area.empty()) return true;
  const Rect source_area = offset_rect(area, Point{-shift.x, -shift.y});
  Bitmap detached;
  const Bitmap* read = in;
  Point read_at{source_area.left, source_area.top};
  // The bitmaps are compared, not the rectangles, so a copy within one bitmap is detached even
  // when nothing overlaps.
  if (in == out) {
    detached = detach(*in, source_area);
    read = &detached;
    read_at = Point{};
  }
  for (int32_t y = 0; y < area.height(); ++y) {
    const Pixel* s = read->row(read_at.y + y) + read_at.x;
    combine_row(out->row(area.top + y) + area.left, area.width(), rop, [s](int32_t i) { return s[i]; });
  }
  return true;
}

bool stretch_rect(DeviceContext& dst, const Rect& to, const DeviceContext& src, const Rect& from, uint32_t rop) {
  Bitmap* out = dst.target();
  const Bitmap* in = src.target();
  if (!known(rop) || !out || !in) return false;
  // Must come before nearest_source, which divides by the target's extent.
  if (to.empty() || from.empty()) return true;
  const Rect target = offset_rect(to, dst.origin());
  const Rect source = offset_rect(from, src.origin());
  const Rect area = intersect_rects(target, dst.drawable());
  if (area.empty()) return true;
  const Rect readable = src.readable();
  std::vector<int32_t> columns;  // source x of each destination column; -1 when unreadable
  columns.reserve(static_cast<size_t>(area.width()));
  for (int32_t x = area.left; x < area.right; ++x) {
    // Counted from the target's own left edge, not the clipped one, so clipping does not shift the
    // picture. Stretching 4 pixels to 8, column 3 takes source pixel 7 * 4 / 16 = 1.
    const int32_t sx = source.left + nearest_source(x - target.left, source.width(), target.width());
    columns.push_back(sx >= readable.left && sx < readable.right ? sx : -1);
  }
  // True when no column is unreadable; a row can then be combined in one run.
  const bool contiguous = std::find(columns.begin(), columns.end(), -1) == columns.end();
  Bitmap detached;
  const Bitmap* read = in;
  int32_t read_left = 0, read_top = 0;
  if (in == out) {
    const Rect taken = intersect_rects(source, readable);
    detached = detach(*in, taken);
    read = &detached;
    // sx and sy stay in the source bitmap's coordinates, so reads from the detached copy subtract
    // its corner.
    read_left = taken.left;
    read_top = taken.top;
  }
  for (int32_t y = area.top; y < area.bottom; ++y) {
    const int32_t sy = source.top + nearest_source(y - target.top, source.height(), target.height());
    // Rows without a readable source leave the destination as it was.
    if (sy < readable.top || sy >= readable.bottom) continue;
    const Pixel* s = read->row(sy - read_top);
    Pixel* d = out->row(y) + area.left;
    if (contiguous) {
      combine_row(d, area.width(), rop, [&](int32_t i) { return s[columns[static_cast<size_t>(i)] - read_left]; });
      continue;
    }
    for (int32_t i = 0; i < area.width(); ++i) {
      const int32_t sx = columns[static_cast<size_t>(i)];
      if (sx >= 0) combine_row(d + i, 1, rop, [&](int32_t) { return s[sx - read_left]; });
    }
  }
  return true;
}

Colour read_pixel(const DeviceContext& dc, Point at) {
  const Bitmap* bitmap = dc.target();
  const Point p{at.x + dc.origin().x, at.y + dc.origin().y};
  if (!bitmap || !dc.drawable().contains(p)) return CLR_INVALID;
  return colour_of(bitmap->pixel(p.x, p.y));
}

}  // namespace platform
