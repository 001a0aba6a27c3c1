#include <algorithm>
#include <vector>

#include "base/log.h"
#include "platform/gfx/raster.h"
#include "ui/pictures.h"

// Drawing a picture in nine pieces: four corners copied 1:1, four edges and
// the middle tiled or stretched. A transparency mask is laid first with OR,
// then the image with AND; an alpha mask blends the image in a buffer.
namespace rirezar {
namespace {

using platform::Bitmap;
using platform::DeviceContext;
using platform::Pixel;

struct Piece {
  Rect to;
  Rect from;
  bool one_to_one = false;  // a corner
  bool middle = false;
  bool solid = false;  // one logical pixel repeated: a fill with the colour at from's corner
};

// Shrinks two borders that do not fit the extent, sharing the shortfall.
void share_shortfall(int32_t& first, int32_t& second, int32_t extent) {
  if (first + second <= extent) return;
  const int32_t t = first + second - extent;
  first -= t / 2;
  second -= (t + 1) / 2;
  if (first < 0) {
    second += first;
    first = 0;
  }
  if (second < 0) {
    first += second;
    second = 0;
  }
}

struct Spans {
  int32_t to[4];    // destination: start, after first border, before second border, end
  int32_t from[4];  // source, likewise
};

Spans spans(int32_t d0, int32_t d1, int32_t c1, int32_t c2, int32_t c3, int32_t c4) {
  int32_t first = std::max(0, c2 - c1), second = std::max(0, c4 - c3);
  share_shortfall(first, second, d1 - d0);
  return Spans{{d0, d0 + first, d1 - second, d1}, {c1, c1 + first, c2, c3}};
}

// Source of piece i along an axis: the borders start where the spans say,
// the far border ends at c4.
Rect piece_source(const Spans& h, const Spans& v, int i, int j, Point p4) {
  auto source = [](const Spans& s, int k, int32_t end) {
    switch (k) {
      case 0: return std::pair{s.from[0], s.from[1]};
      case 1: return std::pair{s.from[2], s.from[3]};
      default: return std::pair{end - (s.to[3] - s.to[2]), end};
    }
  };
  const auto [left, right] = source(h, i, p4.x);
  const auto [top, bottom] = source(v, j, p4.y);
  return Rect{left, top, right, bottom};
}

std::vector<Piece> lay_out(const SkinPicture& picture, const Rect& to, int32_t scale) {
  const Spans h = spans(to.left, to.right, picture.p1.x, picture.p2.x, picture.p3.x, picture.p4.x);
  const Spans v = spans(to.top, to.bottom, picture.p1.y, picture.p2.y, picture.p3.y, picture.p4.y);
  std::vector<Piece> pieces;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      Piece piece;
      piece.to = Rect{h.to[i], v.to[j], h.to[i + 1], v.to[j + 1]};
      if (piece.to.empty()) continue;
      piece.from = piece_source(h, v, i, j, picture.p4);
      piece.one_to_one = i != 1 && j != 1;
      piece.middle = i == 1 && j == 1;
      // An edge one logical pixel thick along a middle one logical pixel
      // long, or a middle of one logical pixel, is a single colour.
      const bool middle_x = piece.from.width() == scale, middle_y = piece.from.height() == scale;
      piece.solid = !piece.one_to_one && middle_x && middle_y;
      pieces.push_back(piece);
    }
  return pieces;
}

void tile(DeviceContext& dst, const Rect& to, const DeviceContext& src, const Rect& from, uint32_t rop) {
  const int32_t w = from.width(), h = from.height();
  if (w <= 0 || h <= 0) return;
  // Only the tiles that reach the visible part are copied.
  const Rect clip = dst.clip_box();
  const Rect seen = platform::intersect_rects(to, clip);
  if (seen.empty()) return;
  const int32_t first_x = to.left + (seen.left - to.left) / w * w;
  const int32_t first_y = to.top + (seen.top - to.top) / h * h;
  for (int32_t y = first_y; y < seen.bottom; y += h)
    for (int32_t x = first_x; x < seen.right; x += w)
      platform::copy_rect(dst, Rect{x, y, std::min(x + w, to.right), std::min(y + h, to.bottom)}, src,
                          Point{from.left, from.top}, rop);
}

// Every piece of one pass with one raster operation; solid pieces are left
// to the caller unless `solid_as_tiles`.
void draw_pieces(DeviceContext& dst, const std::vector<Piece>& pieces, Point offset, const Bitmap& source,
                 uint32_t rop, bool stretch, bool solid_as_tiles) {
  DeviceContext src;
  src.select_bitmap(const_cast<Bitmap*>(&source));
  for (const Piece& piece : pieces) {
    if (piece.solid && !solid_as_tiles) continue;
    const Rect to = platform::offset_rect(piece.to, offset);
    if (piece.one_to_one)
      platform::copy_rect(dst, to, src, Point{piece.from.left, piece.from.top}, rop);
    else if (stretch)
      platform::stretch_rect(dst, to, src, piece.from, rop);
    else
      tile(dst, to, src, piece.from, rop);
  }
}

bool pixel_at(const Bitmap& b, Point p, Pixel& out) {
  if (p.x < 0 || p.y < 0 || p.x >= b.width() || p.y >= b.height()) return false;
  out = b.pixel(p.x, p.y);
  return true;
}

bool black(Pixel p) { return (p & 0x00FFFFFFu) == 0; }

// The single-colour pieces: filled with the colour of their first source
// pixel, unless the mask is black there.
void fill_solid_pieces(DeviceContext& dst, const std::vector<Piece>& pieces, Point offset, const Bitmap& source,
                       const Bitmap* mask) {
  for (const Piece& piece : pieces) {
    if (!piece.solid) continue;
    const Point at{piece.from.left, piece.from.top};
    Pixel colour = 0, mask_pixel = 0;
    if (!pixel_at(source, at, colour)) continue;
    if (mask && pixel_at(*mask, at, mask_pixel)) {
      if (piece.middle)
        os::get_log() << u"ffill: mask_pix=" << static_cast<long>(platform::colour_of(mask_pixel)) << u"\n";
      if (black(mask_pixel)) continue;
    }
    platform::fill_rect(dst, platform::offset_rect(piece.to, offset), platform::colour_of(colour));
  }
}

void draw_masked(DeviceContext& dc, const SkinBitmap& bitmap, const std::vector<Piece>& pieces, bool stretch) {
  const Bitmap* mask = bitmap.has_mask() ? &bitmap.mask : nullptr;
  if (mask) {
    draw_pieces(dc, pieces, Point{}, *mask, platform::SRCPAINT, stretch, false);
    draw_pieces(dc, pieces, Point{}, bitmap.image, platform::SRCAND, stretch, false);
  } else {
    draw_pieces(dc, pieces, Point{}, bitmap.image, platform::SRCCOPY, stretch, false);
  }
  fill_solid_pieces(dc, pieces, Point{}, bitmap.image, mask);
}

// The two buffers of a blend, kept from one drawing to the next: the alpha
// pictures of a form are blended on every paint, and making two buffers
// each time cost more than the blend.
struct BlendScratch {
  Bitmap under;  // the destination
  Bitmap over;   // the picture, its opacity in the top byte
};

BlendScratch& blend_scratch() {
  thread_local BlendScratch scratch;
  return scratch;
}

// Only the part of the destination that the clip lets through is read,
// blended and written back.
void draw_blended(DeviceContext& dc, const SkinBitmap& bitmap, const std::vector<Piece>& pieces, const Rect& to,
                  bool stretch) {
  const Rect seen = platform::intersect_rects(to, dc.clip_box());
  if (seen.empty()) return;
  const Point offset{-seen.left, -seen.top};
  const Rect whole{0, 0, seen.width(), seen.height()};
  Bitmap& under = blend_scratch().under;
  Bitmap& over = blend_scratch().over;
  under.reset(seen.width(), seen.height());
  over.reset(seen.width(), seen.height());
  DeviceContext under_dc, over_dc;
  under_dc.select_bitmap(&under);
  over_dc.select_bitmap(&over);
  platform::copy_rect(under_dc, whole, dc, Point{seen.left, seen.top}, platform::SRCCOPY);
  draw_pieces(over_dc, pieces, offset, bitmap.mask, platform::SRCCOPY, stretch, false);
  fill_solid_pieces(over_dc, pieces, offset, bitmap.mask, nullptr);
  for (Pixel& p : over.pixels()) p <<= 24;
  draw_pieces(over_dc, pieces, offset, bitmap.image, platform::SRCPAINT, stretch, true);
  Pixel* d = under.pixels().data();
  for (const Pixel s : over.pixels()) {
    *d = blend_packed(*d, s);
    ++d;
  }
  platform::copy_rect(dc, seen, under_dc, Point{}, platform::SRCCOPY);
}

}  // namespace

Size last_blend_size() { return Size{blend_scratch().under.width(), blend_scratch().under.height()}; }

Pixel blend_packed(Pixel d, Pixel s) {
  const uint32_t a = s >> 24;
  const uint32_t red_blue = ((d & 0xFF00FFu) + ((a * ((s & 0xFF00FFu) - (d & 0xFF00FFu))) >> 8)) & 0xFF00FFu;
  const uint32_t d2 = (d >> 8) & 0xFF00FFu, s2 = (s >> 8) & 0xFF00FFu;
  const uint32_t green_alpha = ((a * (s2 - d2) + d2 * 256u) >> 8) & 0xFF00FFu;
  return red_blue | (green_alpha << 8);
}

void draw_picture(const SkinPicture& picture, platform::DeviceContext& dc, const Rect& to) {
  const SkinBitmap* bitmap = picture.bitmap();
  if (!bitmap || !bitmap->has_image() || to.width() <= 0 || to.height() <= 0) return;
  const std::vector<Piece> pieces = lay_out(picture, to, bitmap->scale);
  if (bitmap->alpha && bitmap->has_mask())
    draw_blended(dc, *bitmap, pieces, to, picture.stretch);
  else
    draw_masked(dc, *bitmap, pieces, picture.stretch);
}

void draw_picture(const SkinPicture& picture, Canvas canvas, const Rect& to) { draw_picture(picture, *canvas->dc, to); }

}  // namespace rirezar
