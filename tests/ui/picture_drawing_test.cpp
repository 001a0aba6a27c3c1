/*
 * Checks how a skin picture, cut by four corner points into borders and a middle, is drawn into a
 * destination of another size, and how a destination point maps back to a source pixel. Bitmaps
 * made in memory are written to a skin archive, loaded back as a picture, given corners, drawn
 * through a device context and compared pixel by pixel. Expected values are written by hand,
 * worked out by a separate tiling or blending formula, or taken from an unclipped drawing. Random
 * inputs use fixed seeds, so a failing pixel fails again on the next run.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/gfx/raster.h"
#include "tests/ui/ui_test_support.h"
#include "ui/pictures.h"

namespace rirezar {
namespace {

using platform::Bitmap;
using platform::Pixel;
using platform::encode_bmp24;
using ui_test::wide;

// A picture of the given image (and mask) from a skin archive of its own.
SkinPicture picture_of(const Bitmap& image, const Bitmap* mask = nullptr, const char* mask_suffix = "_1",
                       int32_t scale = 1) {
  // The mask is found by its member name: "pic_1.bmp" gives a mask that shows or hides whole
  // pixels, "pic_8.bmp" one whose values are blend weights.
  const std::string folder = sonalin_test::make_temp_folder("draw");
  std::vector<skinc::ArchiveMember> members{{"pic.bmp", encode_bmp24(image)}};
  if (mask) members.push_back({std::string("pic") + mask_suffix + ".bmp", encode_bmp24(*mask)});
  ui_test::write_archive(folder + "/p.skin", members);
  return SkinPicture(wide(folder + "/p.skin"), u"pic", false, scale);
}

// The x values of the four points cut the picture into left border, middle and right border, the y
// values into top, middle and bottom. Points 0, 2, 5, 7 in x give borders of 2 and 2 around a
// middle of 3. Equal neighbours, such as y values 0, 0, 4, 4, leave a border with no extent.
void set_corners(SkinPicture& p, Point p1, Point p2, Point p3, Point p4, bool stretch) {
  p.p1 = p1;
  p.p2 = p2;
  p.p3 = p3;
  p.p4 = p4;
  p.stretch = stretch;
}

// The context draws through a pointer into the local bitmap, so the finished pixels are in the
// returned value. Callers that still need the background for comparison pass a copy.
Bitmap draw(const SkinPicture& picture, const Rect& to, Bitmap screen) {
  platform::DeviceContext dc;
  dc.select_bitmap(&screen);
  draw_picture(picture, dc, to);
  return screen;
}

// Which source column each destination column shows, read off a picture
// whose red byte is its x.
std::vector<int> columns_of(const Bitmap& screen, int32_t y, int32_t from, int32_t to) {
  std::vector<int> out;
  for (int32_t x = from; x < to; ++x) out.push_back(static_cast<int>((screen.pixel(x, y) >> 16) & 0xFF));
  return out;
}

// When the borders do not fit, the middle is dropped and each border keeps its outer end: columns
// 0 to 7 of the left one, 23 to 29 of the right one, losing 20 to 22.
TEST(PictureDrawing, NarrowDestinationsShareTheShortfallBetweenTheBorders) {
  SkinPicture p = picture_of(ui_test::numbered(30, 4));
  set_corners(p, {0, 0}, {10, 0}, {20, 4}, {30, 4}, false);
  const Bitmap screen = draw(p, Rect{0, 0, 15, 4}, Bitmap(20, 4));
  // Borders 10 and 10 over 15: 8 of the left, 7 of the right.
  EXPECT_EQ(columns_of(screen, 0, 0, 15), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 23, 24, 25, 26, 27, 28, 29}));
  // The destination ends before x = 15, so that pixel must still be zero.
  EXPECT_EQ(screen.pixel(15, 0), 0u);
}

TEST(PictureDrawing, MiddlesAreTiledOrStretched) {
  SkinPicture p = picture_of(ui_test::numbered(7, 4));
  set_corners(p, {0, 0}, {2, 0}, {5, 4}, {7, 4}, false);
  // A middle of 3 over 10: three copies and one pixel of the fourth.
  const Bitmap tiled = draw(p, Rect{1, 0, 15, 4}, Bitmap(16, 4));
  EXPECT_EQ(columns_of(tiled, 2, 1, 15), (std::vector<int>{0, 1, 2, 3, 4, 2, 3, 4, 2, 3, 4, 2, 5, 6}));
  p.stretch = true;
  const Bitmap stretched = draw(p, Rect{1, 0, 10, 4}, Bitmap(16, 4));
  // The destination is 9 wide, so the middle of 3 covers 5 pixels. The result matches sampling at
  // pixel centres: (i + 0.5) * 3 / 5 gives 0.3, 0.9, 1.5, 2.1, 2.7, so columns 2, 2, 3, 4, 4.
  EXPECT_EQ(columns_of(stretched, 2, 1, 10), (std::vector<int>{0, 1, 2, 2, 3, 4, 4, 5, 6}));
}

TEST(PictureDrawing, OneLogicalPixelEdgesAndMiddlesAreFilledWithTheirColour) {
  // Logging has to be on before the drawing, because the fill is also recognised by its log line
  // below.
  ui_test::set_logging(true);
  // A 3 x 3 frame: the middle pixel is opaque blue, the top edge's pixel is
  // masked out.
  Bitmap image = ui_test::numbered(3, 3);
  image.set_pixel(1, 1, 0x0000FF);
  Bitmap mask = ui_test::solid(3, 3, 0xFFFFFF);
  mask.set_pixel(1, 0, 0);
  image.set_pixel(1, 0, 0xFFFFFF);  // transparent image pixels are white
  SkinPicture p = picture_of(image, &mask);
  set_corners(p, {0, 0}, {1, 1}, {2, 2}, {3, 3}, false);
  const Bitmap screen = draw(p, Rect{0, 0, 8, 6}, ui_test::solid(8, 6, 0x123456));
  for (int32_t y = 1; y < 5; ++y)
    for (int32_t x = 1; x < 7; ++x) EXPECT_EQ(screen.pixel(x, y) & 0xFFFFFF, 0x0000FFu) << x << "," << y;
  // Compared with the top byte included, since nothing at all may be written here.
  for (int32_t x = 1; x < 7; ++x) EXPECT_EQ(screen.pixel(x, 0), 0x123456u);  // masked out
  EXPECT_EQ(screen.pixel(0, 3) & 0xFFFFFF, image.pixel(0, 1));                 // left edge
  EXPECT_EQ(screen.pixel(7, 0) & 0xFFFFFF, image.pixel(2, 0));                 // a corner
  // 16777215 is 0xFFFFFF, the white mask pixel of an opaque part.
  EXPECT_NE(ui_test::log_text().find("ffill: mask_pix=16777215\n"), std::string::npos);
  ui_test::set_logging(false);
}

TEST(PictureDrawing, MasksLetTheDestinationThroughOnBlack) {
  std::mt19937 random(7);
  Bitmap image(9, 7), mask(9, 7);
  for (int32_t y = 0; y < 7; ++y)
    for (int32_t x = 0; x < 9; ++x) {
      const bool opaque = random() % 3 != 0;
      mask.set_pixel(x, y, opaque ? 0xFFFFFF : 0);
      image.set_pixel(x, y, opaque ? random() & 0xFFFFFF : 0xFFFFFF);
    }
  SkinPicture p = picture_of(image, &mask);
  // The destination of 23 x 20 leaves 18 x 16 for the middle of 4 x 3, so the last copy is cut off
  // in both directions.
  set_corners(p, {0, 0}, {2, 2}, {6, 5}, {9, 7}, false);
  Bitmap background(40, 30);
  for (Pixel& q : background.pixels()) q = random() & 0xFFFFFF;
  const Rect to{3, 4, 3 + 23, 4 + 20};
  const Bitmap screen = draw(p, to, background.copy());
  // Independently: the source pixel of each destination pixel tiles the
  // middle 4 x 3 between borders 2 and 3 (x) and 2 and 2 (y).
  auto source = [](int32_t o, int32_t extent, int32_t first, int32_t middle, int32_t second) {
    // Across the width, o = 19 gives 2 + 17 % 4 = 3, still in the middle, while o = 20 is the
    // first column of the right border and gives 2 + 4 + 0 = 6.
    if (o < first) return o;
    if (o >= extent - second) return first + middle + (o - (extent - second));
    return first + (o - first) % middle;
  };
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      Pixel expected = background.pixel(x, y);
      if (to.contains(Point{x, y})) {
        const int32_t sx = source(x - to.left, 23, 2, 4, 3), sy = source(y - to.top, 20, 2, 3, 2);
        if (mask.pixel(sx, sy) != 0) expected = image.pixel(sx, sy);
      }
      ASSERT_EQ(screen.pixel(x, y) & 0xFFFFFF, expected) << x << "," << y;
    }
}

// d + (s - d) * a / 256 per channel, rounded down, the alpha byte included.
Pixel reference_blend(Pixel d, Pixel s) {
  const int a = static_cast<int>(s >> 24);
  Pixel out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int dc = static_cast<int>((d >> shift) & 0xFF), sc = static_cast<int>((s >> shift) & 0xFF);
    const int product = (sc - dc) * a;
    // Integer division rounds towards zero, so negative products need their own rounding down.
    // From 255 to 0 with a = 128 the product is -32640, which gives -128 and a result of 127;
    // plain division would give -127 and 128.
    const int floored = product >= 0 ? product / 256 : -((-product + 255) / 256);
    // As a is at most 255, the sum stays between the two channel values, so no channel spills into
    // its neighbour.
    out |= static_cast<Pixel>(dc + floored) << shift;
  }
  return out;
}

TEST(PictureDrawing, PackedBlendIsTheChannelFormula) {
  std::mt19937 random(11);
  for (int i = 0; i < 200000; ++i) {
    const Pixel d = random(), s = random();
    ASSERT_EQ(blend_packed(d, s), reference_blend(d, s)) << std::hex << d << " " << s;
  }
  // The widest channel distances in both directions: c = 0 blends black over white, c = 0xFF white
  // over black, each at the ends and the middle of the alpha range.
  for (Pixel a : {0u, 1u, 128u, 255u})
    for (Pixel c : {0u, 0xFFu})
      EXPECT_EQ(blend_packed(0x00FFFFFF - c * 0x010101, (a << 24) | c * 0x010101),
                reference_blend(0x00FFFFFF - c * 0x010101, (a << 24) | c * 0x010101));
}

TEST(PictureDrawing, AlphaPicturesBlendByTheirMasksBlueChannel) {
  std::mt19937 random(5);
  Bitmap image(6, 5), mask(6, 5);
  for (Pixel& q : image.pixels()) q = random() & 0xFFFFFF;
  for (Pixel& q : mask.pixels()) {
    const Pixel opacity = random() & 0xFF;
    q = opacity * 0x010101;  // a grey picture
  }
  SkinPicture p = picture_of(image, &mask, "_8");
  ASSERT_TRUE(p.bitmap()->alpha);
  Bitmap background(20, 20);
  // The top byte is random too, because the blend changes it and the comparison below covers all
  // 32 bits.
  for (Pixel& q : background.pixels()) q = random();
  const Rect to{2, 3, 2 + 6, 3 + 5};
  const Bitmap screen = draw(p, to, background.copy());
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      Pixel expected = background.pixel(x, y);
      if (to.contains(Point{x, y})) {
        // The expected source pixel carries the mask's low byte as its alpha, in the top byte
        // where the reference blend reads it.
        const Pixel s = image.pixel(x - to.left, y - to.top) | ((mask.pixel(x - to.left, y - to.top) & 0xFF) << 24);
        expected = reference_blend(expected, s);
      }
      ASSERT_EQ(screen.pixel(x, y), expected) << x << "," << y;
    }
}

TEST(PictureDrawing, ClippedAlphaDrawingTouchesOnlyTheClip) {
  Bitmap mask = ui_test::solid(4, 4, 0xFFFFFF);
  SkinPicture p = picture_of(ui_test::solid(4, 4, 0x00FF00), &mask, "_8");
  Bitmap screen = ui_test::solid(10, 10, 0x0000FF);
  platform::DeviceContext dc;
  dc.select_bitmap(&screen);
  dc.intersect_clip(Rect{0, 0, 3, 10});
  draw_picture(p, dc, Rect{1, 1, 9, 9});
  // Green rises from 0 to 65025 / 256 = 254, or 0xFE, so even full opacity falls one short. Blue
  // falls from 255 by a rounded-down 255 and reaches 0.
  EXPECT_EQ(screen.pixel(2, 2) & 0xFFFFFF, 0x00FE00u);  // 255 * 255 / 256 of the way
  EXPECT_EQ(screen.pixel(3, 2), 0x0000FFu);
}

// A blend reads, mixes and writes only what the clip lets through, and
// that part comes out as the whole drawing would have it.
TEST(PictureDrawing, ClippedAlphaDrawingBlendsOnlyTheClip) {
  std::mt19937 random(7);
  Bitmap image(12, 10), mask(12, 10), background(40, 40);
  for (Pixel& q : image.pixels()) q = random() & 0xFFFFFF;
  for (Pixel& q : mask.pixels()) q = (random() & 0xFF) * 0x010101;
  for (Pixel& q : background.pixels()) q = random() & 0xFFFFFF;
  SkinPicture p = picture_of(image, &mask, "_8");
  const Rect to{3, 4, 37, 33};
  for (bool stretch : {false, true}) {
    set_corners(p, {0, 0}, {3, 2}, {8, 7}, {12, 10}, stretch);
    const Bitmap whole = draw(p, to, background.copy());
    // The clips lie inside the destination, across its left edge and over its bottom right corner.
    // The last leaves only 7 x 3 pixels to blend.
    for (const Rect clip : {Rect{10, 10, 20, 15}, Rect{0, 0, 5, 40}, Rect{30, 30, 40, 40}}) {
      Bitmap screen = background.copy();
      platform::DeviceContext dc;
      dc.select_bitmap(&screen);
      dc.intersect_clip(clip);
      draw_picture(p, dc, to);
      const Rect seen = platform::intersect_rects(to, clip);
      EXPECT_EQ(last_blend_size(), (Size{seen.width(), seen.height()}));
      // Tiling and stretching must be reckoned from the whole destination: a pattern restarted at
      // the clip's edge would differ from the unclipped drawing.
      for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x)
          ASSERT_EQ(screen.pixel(x, y), seen.contains(Point{x, y}) ? whole.pixel(x, y) : background.pixel(x, y))
              << x << "," << y << (stretch ? " stretched" : " tiled");
    }
  }
}

// The end of the span is exclusive and points outside give -1. Tiled, 17 is 7 into the span, so 4
// + 3 % 3 = 4; 27 begins the right border at 7. Stretched, the middle of 3 covers 13 pixels, so 20
// falls on 5.
TEST(PictureHitTest, MapsDestinationPointsOntoTheMask) {
  struct Case {
    int32_t coordinate;
    bool stretch;
    int32_t expected;
  };
  // Span [10, 30) over corners 0, 4, 7, 10: borders 4 and 3, middle 3.
  const Case cases[] = {{9, false, -1}, {30, false, -1}, {10, false, 0}, {14, false, 4}, {15, false, 5},
                        {17, false, 4}, {18, false, 5}, {26, false, 4}, {27, false, 7}, {29, false, 9},
                        {15, true, 4},  {20, true, 5},  {26, true, 6}};
  for (const Case& c : cases)
    EXPECT_EQ(source_coordinate(c.coordinate, 10, 30, 0, 4, 7, 10, c.stretch), c.expected)
        << c.coordinate << (c.stretch ? " stretched" : " tiled");
  // With an empty middle the remainder would divide by zero; the start of the middle is returned
  // instead.
  EXPECT_EQ(source_coordinate(16, 10, 30, 0, 4, 4, 10, false), 4);  // no middle to tile

  Bitmap mask = ui_test::solid(4, 4, 0xFFFFFF);
  mask.set_pixel(1, 2, 0);
  SkinPicture masked = picture_of(ui_test::solid(4, 4, 0x808080), &mask);
  const Rect to{0, 0, 4, 4};
  EXPECT_TRUE(is_transparent(masked, to, Point{1, 2}));
  EXPECT_FALSE(is_transparent(masked, to, Point{2, 2}));
  EXPECT_TRUE(is_transparent(masked, to, Point{4, 0}));  // outside
  // Without a mask every point inside is opaque, even where the picture is black.
  const SkinPicture plain = picture_of(ui_test::solid(4, 4, 0));
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_FALSE(is_transparent(plain, to, Point{x, y}));
  // Corners a skin put beyond the mask do not read past it.
  set_corners(masked, {0, 0}, {2, 2}, {50, 50}, {60, 60}, true);
  // The right border is 10 wide, so 99 maps to 50 + 9 = 59, far beyond the 4 x 4 mask, and counts
  // as transparent.
  EXPECT_TRUE(is_transparent(masked, Rect{0, 0, 100, 100}, Point{99, 99}));
}

}  // namespace
}  // namespace rirezar
