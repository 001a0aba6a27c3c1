#pragma once

#include <cstdint>
#include <string>

#include "ui/canvas.h"
#include "ui/skin_bitmap.h"

namespace rirezar {

// A picture as skins hand it to controls: an area of a shared bitmap with
// fixed borders and a middle that is tiled or stretched to fill what it is
// drawn over. P1 is the area's top-left corner in the bitmap, P4 its
// bottom-right (outside); P2 and P3 are the inner corners between the
// borders and the middle.
//
// The bitmaps live in a process-wide cache keyed by scale, skin file and
// picture name: each picture holds one use of its entry, and the entry goes
// with its last use, so the next request loads the picture again. Pictures
// are made, copied and dropped on the UI thread only.
class SkinPicture {
 public:
  SkinPicture();
  // A picture of the whole bitmap: P1 = P2 = (0, 0), P3 = P4 = its size.
  // A skin loading many pictures hands in its archive, opened once for all
  // of them; without one the picture opens the skin file itself.
  SkinPicture(const std::u16string& skin_file, const std::u16string& name, bool stretch, int32_t scale,
              liba::ZipFile* archive = nullptr);
  SkinPicture(const SkinPicture& other);
  SkinPicture& operator=(const SkinPicture& other);
  ~SkinPicture();

  // Null for the empty picture.
  const SkinBitmap* bitmap() const;
  bool has_image() const { return bitmap() && bitmap()->has_image(); }
  // Why the picture has no image; empty when it has one, and for the empty
  // picture.
  const std::u16string& failure() const;

  Size natural_size() const { return Size{p4.x - p1.x, p4.y - p1.y}; }
  // The size at which the borders meet without overlapping.
  Size smallest_size() const { return Size{(p2.x - p1.x) + (p4.x - p3.x), (p2.y - p1.y) + (p4.y - p3.y)}; }

  Point p1, p2, p3, p4;
  bool stretch = false;

  // Uses of this picture's cache entry (0 for none), and the entries in the
  // cache; for tests.
  int32_t uses() const;
  static size_t cached_bitmaps();

  struct Entry;

 private:
  void release();

  Entry* entry_ = nullptr;
};

// Draws the picture over the rectangle: corners 1:1, edges and middle tiled
// or stretched, through its transparency mask or blended by its alpha mask.
void draw_picture(const SkinPicture& picture, Canvas canvas, const Rect& destination);
void draw_picture(const SkinPicture& picture, platform::DeviceContext& dc, const Rect& destination);

// The size of the buffers the last alpha picture was blended in: the part of
// it that the clip let through; for tests.
Size last_blend_size();

// A picture pixel (its alpha byte the opacity) laid over a destination pixel:
// per channel d + (s - d) * alpha / 256, rounded down, computed two channels
// at a time on the packed pixels.
platform::Pixel blend_packed(platform::Pixel destination, platform::Pixel picture);

// The bitmap coordinate that a destination coordinate shows, along one axis
// of a picture drawn over [d0, d1) with corners c1..c4 on that axis; -1
// outside.
int32_t source_coordinate(int32_t coordinate, int32_t d0, int32_t d1, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                          bool stretch);

// Whether the point of a picture drawn over the rectangle is see-through:
// outside it, on a black pixel of its transparency mask, or no bitmap at all.
bool is_transparent(const SkinPicture& picture, const Rect& destination, Point point);

}  // namespace rirezar
