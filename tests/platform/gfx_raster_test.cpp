/*
 * Checks drawing on small bitmaps whose pixels are written out as numbers: copies, stretches,
 * fills, icons and text, each through a device context. A BitmapContext ties a bitmap to a
 * context, the drawing call goes through its dc, and the test then reads the bitmap itself.
 * Several tests use one context for more than one bitmap, selecting the next before drawing. The
 * later tests cover the state a context keeps, the clip, and contexts with nothing to draw on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/gfx/icon.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/text.h"
#include "tests/platform/gfx_test_support.h"

namespace platform {
namespace {

using namespace testing_support;

TEST(GfxRaster, RasterOperationsCombineEveryBitAsNamed) {
  // The operations work on all 32 bits, alpha included: 0x11223344 over 0x0F0F0F0F gives
  // 0x1F2F3F4F with SRCPAINT and 0x01020304 with SRCAND.
  const Bitmap source = bitmap_of(4, 1, {0x11223344, 0xFF00FF00, 0x00000000, 0xFFFFFFFF});
  struct Case {
    uint32_t rop;
    std::vector<Pixel> expected;
  } cases[] = {
      {SRCCOPY, {0x11223344, 0xFF00FF00, 0x00000000, 0xFFFFFFFF}},
      {SRCPAINT, {0x1F2F3F4F, 0xFF34FF78, 0xAAAAAAAA, 0xFFFFFFFF}},
      {SRCAND, {0x01020304, 0x12005600, 0x00000000, 0x00000000}},
  };
  for (const Case& c : cases) {
    Bitmap src = source.copy();
    Bitmap dst = bitmap_of(4, 1, {0x0F0F0F0F, 0x12345678, 0xAAAAAAAA, 0x00000000});
    BitmapContext in(src), out(dst);
    EXPECT_TRUE(copy_rect(out.dc, Rect{0, 0, 4, 1}, in.dc, Point{0, 0}, c.rop));
    EXPECT_EQ(pixels_of(dst), c.expected) << std::hex << c.rop;
    // Stretching 1:1 is the same copy.
    dst = bitmap_of(4, 1, {0x0F0F0F0F, 0x12345678, 0xAAAAAAAA, 0x00000000});
    out.dc.select_bitmap(&dst);
    EXPECT_TRUE(stretch_rect(out.dc, Rect{0, 0, 4, 1}, in.dc, Rect{0, 0, 4, 1}, c.rop));
    EXPECT_EQ(pixels_of(dst), c.expected) << std::hex << c.rop;
  }
  Bitmap src = source.copy(), dst = filled(4, 1, 7);
  BitmapContext in(src), out(dst);
  // An unknown operation must return false and leave the target alone, which the comparison with 7
  // below confirms.
  EXPECT_FALSE(copy_rect(out.dc, Rect{0, 0, 4, 1}, in.dc, Point{}, 0x00660046));  // an operation no caller uses
  EXPECT_FALSE(stretch_rect(out.dc, Rect{0, 0, 4, 1}, in.dc, Rect{0, 0, 4, 1}, 0));
  EXPECT_EQ(pixels_of(dst), std::vector<Pixel>(4, 7));
}

TEST(GfxRaster, StretchTakesThePixelUnderEachCentre) {
  Bitmap row = bitmap_of(5, 1, {1, 2, 3, 4, 5});
  BitmapContext in(row);
  struct Case {
    Rect from;
    int32_t width;
    // Target pixel i takes source pixel floor((i + 0.5) * source width / target width). From 4 to
    // 2 that is floor(1) and floor(3), the values 2 and 4; from 5 to 3 it is 0, 2 and 4, the
    // values 1, 3 and 5.
    std::vector<Pixel> expected;
  } cases[] = {
      {{0, 0, 2, 1}, 4, {1, 1, 2, 2}},   // doubled, as pictures of scale 2 are
      {{0, 0, 4, 1}, 2, {2, 4}},         // halved
      {{0, 0, 3, 1}, 5, {1, 1, 2, 3, 3}},
      {{0, 0, 5, 1}, 3, {1, 3, 5}},
      {{2, 0, 3, 1}, 3, {3, 3, 3}},      // one pixel over an edge
      {{1, 0, 3, 1}, 4, {2, 2, 3, 3}},
      {{0, 0, 3, 1}, 3, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    Bitmap dst(c.width, 1);
    BitmapContext out(dst);
    EXPECT_TRUE(stretch_rect(out.dc, Rect{0, 0, c.width, 1}, in.dc, c.from, SRCCOPY));
    EXPECT_EQ(pixels_of(dst), c.expected) << c.from.left << ".." << c.from.right << " to " << c.width;
  }

  Bitmap square = bitmap_of(2, 2, {1, 2, 3, 4});
  BitmapContext small(square);
  Bitmap big = filled(6, 5, 9);
  BitmapContext large(big);
  // Rows follow the same rule as columns, so each source pixel covers a 2 by 2 square. The frame
  // of nines shows that the target rectangle is kept to.
  EXPECT_TRUE(stretch_rect(large.dc, Rect{1, 1, 5, 5}, small.dc, Rect{0, 0, 2, 2}, SRCCOPY));
  EXPECT_EQ(pixels_of(big), (std::vector<Pixel>{9, 9, 9, 9, 9, 9,  //
                                                 9, 1, 1, 2, 2, 9,  //
                                                 9, 1, 1, 2, 2, 9,  //
                                                 9, 3, 3, 4, 4, 9,  //
                                                 9, 3, 3, 4, 4, 9}));
  // Source pixels outside the source bitmap are not taken.
  big = filled(4, 1, 9);
  large.dc.select_bitmap(&big);
  // The source rectangle covers columns 1 and 2, but the bitmap ends after column 1. The two
  // target pixels that fall on column 2 keep their 9 instead of turning black.
  EXPECT_TRUE(stretch_rect(large.dc, Rect{0, 0, 4, 1}, small.dc, Rect{1, 0, 3, 1}, SRCCOPY));
  EXPECT_EQ(pixels_of(big), (std::vector<Pixel>{2, 2, 9, 9}));
}

TEST(GfxRaster, CopiesWithinOneBitmapMayOverlap) {
  Bitmap b = bitmap_of(6, 1, {1, 2, 3, 4, 5, 6});
  BitmapContext c(b);
  // Moving right by one: a plain copy from left to right would read pixels it had just written and
  // fill the row with ones.
  copy_rect(c.dc, Rect{1, 0, 6, 1}, c.dc, Point{0, 0}, SRCCOPY);
  EXPECT_EQ(pixels_of(b), (std::vector<Pixel>{1, 1, 2, 3, 4, 5}));
  b = bitmap_of(6, 1, {1, 2, 3, 4, 5, 6});
  // Moving left is the opposite case, where a copy from right to left would spread the 6.
  copy_rect(c.dc, Rect{0, 0, 5, 1}, c.dc, Point{1, 0}, SRCCOPY);
  EXPECT_EQ(pixels_of(b), (std::vector<Pixel>{2, 3, 4, 5, 6, 6}));
  b = bitmap_of(6, 1, {1, 2, 3, 4, 5, 6});
  // Target pixel 1 is written from source pixel 0, yet pixels 2 and 3 need the old value of pixel
  // 1. The source must therefore be read as it was before the stretch.
  stretch_rect(c.dc, Rect{0, 0, 6, 1}, c.dc, Rect{0, 0, 3, 1}, SRCCOPY);
  EXPECT_EQ(pixels_of(b), (std::vector<Pixel>{1, 1, 2, 2, 3, 3}));
  // A source partly outside its bitmap copies only what exists.
  Bitmap two = bitmap_of(2, 2, {1, 2, 3, 4});
  Bitmap four = filled(4, 4, 9);
  BitmapContext in(two), out(four);
  // Target (x, y) takes source (x - 1, y - 1), so the 2 by 2 source lands at (1, 1) and the pixels
  // around it have no source.
  copy_rect(out.dc, Rect{0, 0, 4, 4}, in.dc, Point{-1, -1}, SRCCOPY);
  EXPECT_EQ(pixels_of(four), (std::vector<Pixel>{9, 9, 9, 9, 9, 1, 2, 9, 9, 3, 4, 9, 9, 9, 9, 9}));
}

TEST(GfxRaster, FillAndReadPixelSpeakInColours) {
  Bitmap b = filled(4, 3, 0xFF000000);
  BitmapContext c(b);
  fill_rect(c.dc, Rect{1, 1, 3, 2}, rgb(0x12, 0x34, 0x56));
  // Drawn colours carry alpha 0; the bytes are blue, green, red, alpha.
  EXPECT_EQ(b.pixel(1, 1), 0x00123456u);
  EXPECT_EQ(b.pixel(2, 1), 0x00123456u);
  EXPECT_EQ(b.pixel(0, 1), 0xFF000000u);
  EXPECT_EQ(b.pixel(3, 1), 0xFF000000u);  // right and bottom edges are outside
  EXPECT_EQ(b.pixel(1, 2), 0xFF000000u);
  EXPECT_EQ(read_pixel(c.dc, Point{1, 1}), rgb(0x12, 0x34, 0x56));
  // A point outside the bitmap gives CLR_INVALID, which sets it apart from a black pixel.
  EXPECT_EQ(read_pixel(c.dc, Point{4, 0}), CLR_INVALID);
  EXPECT_EQ(read_pixel(c.dc, Point{-1, 0}), CLR_INVALID);
  // The clip limits reading as well: (1, 1) is still in the bitmap but can no longer be read.
  c.dc.intersect_clip(Rect{0, 0, 1, 1});
  EXPECT_EQ(read_pixel(c.dc, Point{1, 1}), CLR_INVALID);
  // The pixel is 0xFF000000, and its alpha does not appear in the colour.
  EXPECT_EQ(read_pixel(c.dc, Point{0, 0}), rgb(0, 0, 0));
}

TEST(GfxRaster, ContextStateIsHandedBackOnSelection) {
  Bitmap a(2, 2), b(3, 3);
  DeviceContext dc;
  // Each setter returns what it replaces, so a caller can put the old value back. A new context
  // has no bitmap, black text, an opaque background and no font.
  EXPECT_EQ(dc.select_bitmap(&a), nullptr);
  EXPECT_EQ(dc.select_bitmap(&b), &a);
  EXPECT_EQ(dc.select_bitmap(nullptr), &b);
  EXPECT_EQ(dc.set_text_colour(rgb(1, 2, 3)), rgb(0, 0, 0));
  EXPECT_EQ(dc.set_text_colour(rgb(4, 5, 6)), rgb(1, 2, 3));
  EXPECT_EQ(dc.set_background_mode(BackgroundMode::transparent), BackgroundMode::opaque);
  EXPECT_EQ(dc.set_background_mode(BackgroundMode::opaque), BackgroundMode::transparent);
  EXPECT_EQ(dc.select_font(dc.font()), nullptr);

  // The clip stays across a change of bitmap and is held to the bitmap.
  dc.select_bitmap(&b);
  EXPECT_EQ(dc.clip_box(), (Rect{0, 0, 3, 3}));
  dc.intersect_clip(Rect{1, -5, 10, 2});
  // The 3 by 3 bitmap cuts the top from -5 to 0 and the right edge from 10 to 3.
  EXPECT_EQ(dc.clip_box(), (Rect{1, 0, 3, 2}));
  dc.select_bitmap(&a);
  // The same clip on a 2 by 2 bitmap ends at 2 on both axes.
  EXPECT_EQ(dc.clip_box(), (Rect{1, 0, 2, 2}));
  // Clips only ever shrink by intersection. One that misses the current clip leaves an empty box,
  // and clear_clip is the way back to the whole bitmap.
  dc.intersect_clip(Rect{5, 5, 6, 6});
  EXPECT_TRUE(dc.clip_box().empty());
  dc.clear_clip();
  EXPECT_EQ(dc.clip_box(), (Rect{0, 0, 2, 2}));
}

// Every operation, at every kind of rectangle, leaves what is outside the
// clip as it was.
TEST(GfxRaster, NothingIsWrittenOutsideTheClip) {
  // None of the operations produces this value inside the clip, so an untouched pixel can be told
  // from a drawn one.
  constexpr Pixel sentinel = 0x5A5A5A5A;
  const Rect clip{5, 6, 15, 13};
  // Larger than the target, so that even the copy starting at (3, 3) has source pixels for all 20
  // columns and rows.
  Bitmap source = filled(30, 30, 0x00FF00FF);
  Icon icon{filled(8, 8, 0xFF0000FF)};
  using Draw = std::function<void(DeviceContext&, const Rect&)>;
  const std::pair<const char*, Draw> operations[] = {
      {"fill", [](DeviceContext& dc, const Rect& r) { fill_rect(dc, r, rgb(1, 2, 3)); }},
      {"copy", [&](DeviceContext& dc, const Rect& r) {
         BitmapContext in(source);
         copy_rect(dc, r, in.dc, Point{0, 0}, SRCCOPY);
       }},
      {"or", [&](DeviceContext& dc, const Rect& r) {
         BitmapContext in(source);
         copy_rect(dc, r, in.dc, Point{3, 3}, SRCPAINT);
       }},
      {"stretch", [&](DeviceContext& dc, const Rect& r) {
         BitmapContext in(source);
         stretch_rect(dc, r, in.dc, Rect{0, 0, 7, 3}, SRCCOPY);
       }},
      {"icon", [&](DeviceContext& dc, const Rect& r) {
         draw_icon(dc, Point{r.left, r.top}, icon, Size{r.width(), r.height()});
       }},
      {"text", [](DeviceContext& dc, const Rect& r) {
         // draw_text takes its rectangle by non-const reference, so it gets a copy.
         Rect box = r;
         // DT_NOCLIP turns off the clipping to the text's own box, which leaves the context's clip
         // as the only limit.
         draw_text(dc, u"Wide text WWWW", box, DT_NOCLIP | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
       }},
  };
  // The kinds are: the whole target, far beyond it, inside the clip, across a corner or an edge,
  // outside the clip, empty, and inverted. The last has a width of exactly INT32_MAX, so adding to
  // it carelessly would overflow.
  const Rect rectangles[] = {{0, 0, 20, 20},        {-100, -100, 100, 100}, {7, 7, 9, 9},
                             {14, 12, 40, 40},      {-5, 8, 6, 9},          {16, 0, 20, 20},
                             {10, 10, 10, 10},      {12, 12, 2, 2},         {INT32_MIN / 2, 0, INT32_MAX / 2, 20}};
  for (const auto& [name, draw] : operations)
    for (const Rect& r : rectangles) {
      Bitmap target = filled(20, 20, sentinel);
      BitmapContext c(target);
      c.dc.intersect_clip(clip);
      draw(c.dc, r);
      for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
          if (clip.contains(Point{x, y})) continue;
          // ASSERT ends the test at the first stray pixel, where EXPECT could report hundreds.
          ASSERT_EQ(target.pixel(x, y), sentinel) << name << " at " << x << "," << y << " for " << r.left << ","
                                                  << r.top << "," << r.right << "," << r.bottom;
        }
      }
      // Over the whole bitmap, everything inside the clip is drawn.
      if (r == Rect{0, 0, 20, 20} && std::string(name) != "text") {
        // Guards against an operation that passes by drawing nothing. Text is left out because its
        // glyphs need not reach every edge of the clip.
        EXPECT_EQ(changed_area(target, sentinel), clip) << name;
      }
    }
}

TEST(GfxRaster, EmptyBitmapsAndContextsDrawNothingAndSurvive) {
  Bitmap empty;
  // Zero, negative and oversized sides all give an empty bitmap, so callers can test empty() after
  // construction.
  Bitmap zero(0, 0), negative(-3, 5), huge(Bitmap::max_side + 1, 1);
  EXPECT_TRUE(negative.empty());
  EXPECT_TRUE(huge.empty());
  Bitmap one = filled(1, 1, 3);
  BitmapContext real(one);
  Icon icon{filled(2, 2, 0xFFFFFFFF)};
  DeviceContext nothing;  // no bitmap selected at all
  for (Bitmap* b : {&empty, &zero, &negative}) {
    BitmapContext c(*b);
    // An empty bitmap and no bitmap at all are separate cases, and each serves as target and as
    // source.
    for (DeviceContext* dc : {&c.dc, &nothing}) {
      fill_rect(*dc, Rect{-1, -1, 5, 5}, rgb(9, 9, 9));
      copy_rect(*dc, Rect{0, 0, 5, 5}, real.dc, Point{}, SRCCOPY);
      copy_rect(real.dc, Rect{0, 0, 5, 5}, *dc, Point{}, SRCPAINT);
      stretch_rect(*dc, Rect{0, 0, 5, 5}, real.dc, Rect{0, 0, 1, 1}, SRCAND);
      stretch_rect(real.dc, Rect{0, 0, 5, 5}, *dc, Rect{0, 0, 1, 1}, SRCCOPY);
      draw_icon(*dc, Point{}, icon);
      Rect box{0, 0, 10, 10};
      draw_text(*dc, u"text", box, DT_SINGLELINE);
      EXPECT_EQ(read_pixel(*dc, Point{0, 0}), CLR_INVALID);
    }
  }
  // Copies from the empty contexts went to this bitmap too, and its pixel must still hold its
  // first value.
  EXPECT_EQ(one.pixel(0, 0), 3u);
  // A stretch to or from nothing draws nothing.
  EXPECT_TRUE(stretch_rect(real.dc, Rect{0, 0, 0, 1}, real.dc, Rect{0, 0, 1, 1}, SRCCOPY));
  // The inverted source rectangle counts as empty. Having nothing to draw is a success, unlike an
  // unknown operation, which returns false.
  EXPECT_TRUE(stretch_rect(real.dc, Rect{0, 0, 1, 1}, real.dc, Rect{1, 0, 0, 1}, SRCCOPY));
}

TEST(GfxRaster, IconsBlendByTheirAlpha) {
  Bitmap dst = filled(3, 1, pixel_of(rgb(0, 0, 0)));
  BitmapContext c(dst);
  // One pixel each for alpha 0, which keeps the target, 255, which replaces it, and a value
  // between that mixes the two.
  Icon icon{bitmap_of(3, 1, {pixel_of(rgb(255, 255, 255), 0), pixel_of(rgb(255, 255, 255), 255),
                             pixel_of(rgb(200, 100, 0), 128)})};
  draw_icon(c.dc, Point{0, 0}, icon);
  EXPECT_EQ(dst.pixel(0, 0), pixel_of(rgb(0, 0, 0)));
  // The icon's alpha only steers the mixing: the target pixel ends with alpha 0, as other drawn
  // colours do.
  EXPECT_EQ(dst.pixel(1, 0), pixel_of(rgb(255, 255, 255)));
  EXPECT_EQ(dst.pixel(2, 0), pixel_of(rgb(100, 50, 0)));  // 200 * 128 / 255, rounded
  // Drawn at double size, each icon pixel covers two.
  Bitmap wide = filled(6, 1, pixel_of(rgb(0, 0, 0)));
  c.dc.select_bitmap(&wide);
  draw_icon(c.dc, Point{0, 0}, icon, Size{6, 1});
  // 0x643200 is the mixed colour (100, 50, 0) from above, the same at both sizes.
  EXPECT_EQ(pixels_of(wide), (std::vector<Pixel>{0, 0, 0x00FFFFFF, 0x00FFFFFF, 0x00643200, 0x00643200}));
}

}  // namespace
}  // namespace platform
