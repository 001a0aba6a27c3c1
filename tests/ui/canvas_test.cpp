#include "ui/canvas.h"

#include <gtest/gtest.h>

#include "platform/gfx/raster.h"
#include "tests/ui/ui_test_support.h"

namespace rirezar {
namespace {

TEST(Canvas, ClipStackNarrowsAndRestores) {
  platform::Bitmap screen(100, 100);
  platform::DeviceContext dc;
  dc.select_bitmap(&screen);
  CanvasImpl canvas(dc, Point{10, 10}, Size{50, 50});
  EXPECT_EQ(dc.clip_box(), (Rect{10, 10, 60, 60}));

  canvas.push_clip(Point{40, 0}, Size{100, 30});
  EXPECT_EQ(canvas.clip(), (Rect{40, 10, 60, 30}));
  EXPECT_EQ(dc.clip_box(), (Rect{40, 10, 60, 30}));
  // Outside the current clip: empty, shrunk to its top-left corner, and
  // whatever is pushed inside stays empty.
  canvas.push_clip(Point{70, 50}, Size{10, 10});
  EXPECT_EQ(canvas.clip(), (Rect{70, 50, 70, 50}));
  canvas.push_clip(Point{0, 0}, Size{100, 100});
  EXPECT_TRUE(dc.clip_box().empty());
  canvas.fill_rect(Point{0, 0}, Size{100, 100}, platform::rgb(255, 0, 0));
  EXPECT_EQ(screen.pixel(50, 20), 0u);

  canvas.pop_clip();
  canvas.pop_clip();
  canvas.pop_clip();
  canvas.pop_clip();  // one too many: the canvas keeps its own rectangle
  EXPECT_EQ(canvas.clips.size(), 1u);
  EXPECT_EQ(dc.clip_box(), (Rect{10, 10, 60, 60}));
}

TEST(Canvas, FillUsesTheFirstThreeBytesOfTheColour) {
  platform::Bitmap screen(20, 20);
  platform::DeviceContext dc;
  dc.select_bitmap(&screen);
  CanvasImpl canvas(dc, Point{0, 0}, Size{10, 10});
  canvas.fill_rect(Point{5, 5}, Size{10, 10}, 0xAB102030u);  // a fourth byte that is not a colour
  EXPECT_EQ(screen.pixel(5, 5), platform::pixel_of(platform::rgb(0x30, 0x20, 0x10)));
  EXPECT_EQ(screen.pixel(9, 9), screen.pixel(5, 5));
  EXPECT_EQ(screen.pixel(10, 10), 0u);  // beyond the canvas
  EXPECT_EQ(screen.pixel(4, 5), 0u);
}

}  // namespace
}  // namespace rirezar
