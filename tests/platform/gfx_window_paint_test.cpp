/*
 * Paints into windows on a headless display and reads the pixels back from the surface that a
 * top-level window shares with its children. The display is started before each test, and the
 * thread's windows are destroyed before it stops. New visible windows start out invalid, so tests
 * about update areas validate everything first and then invalidate a part of their own.
 */
#include <gtest/gtest.h>

#include "platform/gfx/raster.h"
#include "platform/gfx/window_paint.h"
#include "platform/window/headless_display.h"
#include "platform/window/surface.h"
#include "tests/platform/gfx_test_support.h"
#include "tests/platform/window_test_support.h"

namespace platform {
namespace {

using namespace testing_support;

// Larger than every window here, so only the clipping of the context limits a fill.
constexpr Rect everywhere{-1000, -1000, 1000, 1000};

class GfxWindowPaint : public testing::Test {
 protected:
  void SetUp() override {
    headless::start();
    pump();
  }
  // The windows go while the display still runs, and the pump delivers what their destruction
  // posted. The log is cleared last, or those messages would show up in the next test.
  void TearDown() override {
    for (Window w : thread_windows(current_thread_id())) destroy_window(w);
    pump();
    message_log().clear();
    headless::stop();
  }
  static void validate_all() {
    for (Window w : thread_windows(current_thread_id())) validate_rect(w, nullptr);
  }
};

TEST_F(GfxWindowPaint, ChildrenPaintIntoTheirTopLevelSurfaceEachHeldToItself) {
  Window top = make_window(WS_POPUP | WS_VISIBLE, {}, {10, 20, 110, 120});
  Window child = make_window(WS_CHILD | WS_VISIBLE, top, {30, 40, 70, 60});
  Window grandchild = make_window(WS_CHILD | WS_VISIBLE, child, {30, 10, 60, 40});  // reaches past its parent
  for (auto [window, colour] : {std::pair{top, rgb(255, 0, 0)}, {child, rgb(0, 0, 255)}, {grandchild, rgb(0, 255, 0)}}) {
    WindowPaint paint(window);
    fill_rect(paint.dc(), everywhere, colour);
  }
  std::shared_ptr<Bitmap> surface = window_surface(top);
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface->size(), (Size{100, 100}));
  EXPECT_EQ(window_surface(grandchild), surface);
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 100; ++x) {
      Colour expected = rgb(255, 0, 0);
      if (Rect{30, 40, 70, 60}.contains(Point{x, y})) expected = rgb(0, 0, 255);
      // The grandchild starts at 30 + 30, 40 + 10 and would reach 90, 80, but its parent ends at
      // 70, 60. Just 10 by 10 pixels remain.
      if (Rect{60, 50, 70, 60}.contains(Point{x, y})) expected = rgb(0, 255, 0);
      ASSERT_EQ(colour_of(surface->pixel(x, y)), expected) << x << "," << y;
    }
  DeviceContext dc(grandchild);
  EXPECT_EQ(dc.clip_box(), (Rect{0, 0, 10, 10}));
  EXPECT_EQ(read_pixel(dc, Point{0, 0}), rgb(0, 255, 0));
  EXPECT_EQ(read_pixel(dc, Point{10, 0}), CLR_INVALID);
  Bitmap other(4, 4);
  // A window's context is bound to its surface: selecting another bitmap returns null and leaves
  // the target as it was.
  EXPECT_EQ(dc.select_bitmap(&other), nullptr);
  EXPECT_EQ(dc.target(), surface.get());
}

TEST_F(GfxWindowPaint, PaintingIsHeldToTheInvalidPart) {
  Window top = make_window(WS_POPUP | WS_VISIBLE, {}, {0, 0, 50, 40});
  validate_all();
  {
    DeviceContext whole(top);
    fill_rect(whole, everywhere, rgb(255, 255, 255));
  }
  const Rect part{10, 5, 20, 25};
  invalidate_rect(top, &part);
  {
    WindowPaint paint(top);
    EXPECT_EQ(paint.paint_rect(), part);
    EXPECT_EQ(paint.dc().clip_box(), part);
    fill_rect(paint.dc(), everywhere, rgb(0, 0, 0));
  }
  EXPECT_EQ(changed_area(*window_surface(top), pixel_of(rgb(255, 255, 255))), part);
  EXPECT_TRUE(get_update_rect(top).empty());
}

TEST_F(GfxWindowPaint, ChildrenUnderWhatTheirParentPaintsPaintAgainAfterIt) {
  Window top = make_window(WS_POPUP | WS_VISIBLE, {}, {0, 0, 100, 100});
  Window under = make_window(WS_CHILD | WS_VISIBLE, top, {30, 40, 70, 60});
  Window beside = make_window(WS_CHILD | WS_VISIBLE, top, {80, 80, 90, 90});
  Window hidden = make_window(WS_CHILD, top, {0, 0, 10, 10});
  validate_all();
  const Rect part{0, 0, 35, 45};
  invalidate_rect(top, &part);
  message_log().clear();
  pump();
  ASSERT_EQ(logged(WM_PAINT).size(), 1u);  // the default handling validates without painting
  invalidate_rect(top, &part);
  { WindowPaint paint(top); }
  // The painted part ends at 35, 45 and this child begins at 30, 40. The overlap is 5 by 5 pixels,
  // given in the child's own coordinates.
  EXPECT_EQ(get_update_rect(under), (Rect{0, 0, 5, 5}));
  EXPECT_TRUE(get_update_rect(beside).empty());
  EXPECT_TRUE(get_update_rect(hidden).empty());
  message_log().clear();
  pump();
  ASSERT_EQ(logged(WM_PAINT).size(), 1u);
  EXPECT_EQ(logged(WM_PAINT)[0].window, under);
}

TEST_F(GfxWindowPaint, TheSurfaceFollowsTheWindowAndGoesWithIt) {
  Window top = make_window(WS_POPUP | WS_VISIBLE, {}, {0, 0, 4, 3});
  {
    DeviceContext dc(top);
    fill_rect(dc, everywhere, rgb(1, 2, 3));
  }
  move_window(top, 5, 5, 6, 2, false);
  std::shared_ptr<Bitmap> surface = window_surface(top);
  ASSERT_EQ(surface->size(), (Size{6, 2}));
  // Row 1 exists in both sizes: its four old columns keep their colour and the two new ones are
  // zero.
  for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(surface->pixel(x, 1), x < 4 ? pixel_of(rgb(1, 2, 3)) : 0u) << x;
  destroy_window(top);
  EXPECT_EQ(window_surface(top), nullptr);
  DeviceContext gone(top);
  // Drawing through a context without a target must do nothing.
  fill_rect(gone, everywhere, rgb(9, 9, 9));
  EXPECT_EQ(gone.target(), nullptr);
}

}  // namespace
}  // namespace platform
