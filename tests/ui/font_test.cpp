/*
 * Checks how a skin's font text becomes a FontDescription, how FontHandles made from descriptions
 * share fonts, and how text is measured and drawn through a handle. The cache behind the handles
 * is shared by the whole process, so its counts hold only while no handle outlives its test. The
 * drawing tests select a bitmap into a device context and judge the result by its pixels.
 */
#include "ui/font.h"

#include <gtest/gtest.h>

#include "platform/gfx/raster.h"
#include "tests/ui/ui_test_support.h"
#include "ui/text_output.h"

namespace rirezar {
namespace {

TEST(FontDescription, ParsesSkinFontTexts) {
  struct Case {
    std::u16string text;
    int32_t size;
    bool bold, italic, underline;
    std::u16string face;
  };
  // The numbers are size, bold, italic and underline, and whatever is not reached keeps its
  // default (12, all off, Tahoma). In "16 1 x 1 Arial" the size and bold are kept, but the 1 after
  // the x is not read, so underline stays off.
  const Case cases[] = {
      {u"10 1 0 1 Arial", 10, true, false, true, u"Arial"},
      {u"  +14\t-1 0 0   Bitstream Vera Sans", 14, true, false, false, u"Bitstream Vera Sans"},
      {u"9 0 0 0", 9, false, false, false, u""},                 // the face may be empty
      {u"11 0 2 0Courier", 11, false, true, false, u"Courier"},  // a number ends at a non-digit
      {u"16 1 x 1 Arial", 16, true, false, false, u"Tahoma"},    // stops at the first bad number
      {u"", 12, false, false, false, u"Tahoma"},
      {u"- 1 1 1 Arial", 12, false, false, false, u"Tahoma"},    // a sign needs a digit
      {u"99999999999 1 1 1 Arial", 12, false, false, false, u"Tahoma"},
  };
  for (const Case& c : cases) {
    const FontDescription d = parse_font_description(c.text, 2);
    EXPECT_EQ(d.size, c.size) << platform::to_utf8(c.text);
    EXPECT_EQ(d.bold, c.bold) << platform::to_utf8(c.text);
    EXPECT_EQ(d.italic, c.italic) << platform::to_utf8(c.text);
    EXPECT_EQ(d.underline, c.underline) << platform::to_utf8(c.text);
    EXPECT_EQ(d.face, c.face) << platform::to_utf8(c.text);
    // The scale comes from the caller, so it holds even when the text gives nothing.
    EXPECT_EQ(d.scale, 2);
  }
}

TEST(FontDescription, LogicalHeightTruncatesTowardsZero) {
  FontDescription d;
  // 12 * 96 / 72 = 16, negated.
  EXPECT_EQ(logical_font_height(d), -16);
  d.scale = 2;
  EXPECT_EQ(logical_font_height(d), -32);
  d = FontDescription{};
  d.size = 7;  // -672 / 72 = -9.33
  EXPECT_EQ(logical_font_height(d), -9);
  // A negative size turns the height positive: 672 / 72 = 9.33 gives 9. Rounding down would have
  // given -10 above, rounding up would give 10 here.
  d.size = -7;
  EXPECT_EQ(logical_font_height(d), 9);
}

TEST(FontCache, OneFontPerDescriptionSharedUntilTheLastHandle) {
  ASSERT_EQ(FontHandle::cached_fonts(), 0u);
  {
    FontHandle a(parse_font_description(u"12 1 0 0 Tahoma", 1));
    FontHandle b(parse_font_description(u"12 1 0 0 Tahoma", 1));  // another skin, same scale
    FontHandle c(parse_font_description(u"12 1 0 0 Tahoma", 2));
    // The scale is part of what tells fonts apart, so c has its own.
    EXPECT_EQ(FontHandle::cached_fonts(), 2u);
    EXPECT_EQ(a.font(), b.font());
    EXPECT_NE(a.font(), c.font());
    EXPECT_EQ(a.references(), 2);
    ASSERT_NE(a.font(), nullptr);
    EXPECT_EQ(a.font()->metrics().character_height, 16);
    EXPECT_EQ(c.font()->metrics().character_height, 32);
    FontHandle copy = c;
    EXPECT_EQ(c.references(), 2);
    // Assigning releases the font held before: c's count drops to 1, while a, b and copy now make
    // 3.
    copy = a;
    EXPECT_EQ(c.references(), 1);
    EXPECT_EQ(a.references(), 3);
    FontHandle none;
    c = none;
    EXPECT_EQ(FontHandle::cached_fonts(), 1u);  // the scale-2 font went with its last handle
  }
  EXPECT_EQ(FontHandle::cached_fonts(), 0u);
}

TEST(FontCache, AFontThatCannotBeMadeStaysCachedAndTextUsesTheCurrentFont) {
  ui_test::set_logging(true);
  FontDescription huge;
  huge.size = 100000;
  FontHandle h(huge);
  // The handle holds a cache entry although its font is null, so empty() does not tell whether a
  // font was made.
  EXPECT_FALSE(h.empty());
  EXPECT_EQ(h.font(), nullptr);
  EXPECT_EQ(FontHandle::cached_fonts(), 1u);
  const std::string log = ui_test::log_text();
  // 100000 * 96 / 72 = 133333.3, cut to 133333; the logged 192 does not enter into it.
  EXPECT_NE(log.find("dpiy=192 log_font.lfHeight=-133333}\n"), std::string::npos);
  EXPECT_NE(log.find("ERROR: FontRep::FontRep() Failed to create font\n"
                     "Error: font Tahoma: font height -133333 is beyond 2048 pixels\n"),
            std::string::npos);
  EXPECT_EQ(measure_text(h, u"Record"), measure_text(FontHandle(FontDescription{}), u"Record"));
  ui_test::set_logging(false);
}

TEST(Text, MeasuringEmptyTextGivesTheLineHeight) {
  const FontHandle font(FontDescription{});
  const Size empty = measure_text(font, u"");
  EXPECT_EQ(empty.width, 0);
  EXPECT_EQ(empty.height, font.font()->metrics().height);
  EXPECT_GT(measure_text(font, u"Record").width, measure_text(font, u"Rec").width);
  // Unlike a handle whose font failed, an empty handle measures nothing.
  EXPECT_EQ(measure_text(FontHandle(), u"Record"), (Size{0, 0}));
}

TEST(Text, EllipsisKeepsTheLongestPrefixThatFits) {
  const FontHandle font(FontDescription{});
  const std::u16string text = u"Voice note recorded on Monday";
  const int32_t e = measure_text(font, std::u16string(1, ellipsis)).width;
  // The fit is strict: at a width of e not even the ellipsis alone stays below the box, and at e +
  // 1 it just does. Both it and a box of 1 expect at least 0, never a failure value.
  for (int32_t box : {1, e, e + 1, 40, 77, 150}) {
    // The longest prefix whose width plus the ellipsis stays below the box.
    size_t expected = 0;
    for (size_t n = 0; n <= text.size(); ++n)
      if (measure_text(font, text.substr(0, n)).width + e < box) expected = n;
    EXPECT_EQ(ellipsis_prefix(font, text, box), expected) << box;
  }
}

// Pixels a drawing changed on a white screen.
std::vector<platform::Pixel> drawn(void (*draw)(const FontHandle&, Canvas, Colour, const std::u16string&, Point, Size,
                                                int, int),
                                   const std::u16string& text, int32_t width) {
  platform::Bitmap screen = ui_test::solid(200, 30, 0x00FFFFFF);
  platform::DeviceContext dc;
  dc.select_bitmap(&screen);
  CanvasImpl canvas(dc, Point{0, 0}, Size{200, 30});
  draw(FontHandle(FontDescription{}), &canvas, platform::rgb(0, 0, 0), text, Point{0, 0}, Size{width, 30}, 0, 1);
  // Copied out, because the bitmap ends with this call.
  return {screen.pixels().begin(), screen.pixels().end()};
}

TEST(Text, ANarrowBoxShowsTheEllipsisAlone) {
  const std::u16string ellipsis_alone(1, ellipsis);
  EXPECT_EQ(drawn(&draw_text_ellipsis, u"Recording", 3), drawn(&draw_text, ellipsis_alone, 3));
  EXPECT_EQ(drawn(&draw_text_ellipsis, u"Rec", 200), drawn(&draw_text, u"Rec", 200));  // it fits: as it is
  // Differing pixels show that the text was shortened, not merely clipped at the box.
  EXPECT_NE(drawn(&draw_text_ellipsis, u"Recording a long note", 60), drawn(&draw_text, u"Recording a long note", 60));
}

TEST(Text, DrawingPutsTheContextBack) {
  platform::Bitmap screen(50, 20);
  platform::DeviceContext dc;
  dc.select_bitmap(&screen);
  // A font and colour unlike the defaults, so that a drawing which merely reset the context would
  // be noticed.
  const FontHandle other(parse_font_description(u"20 0 0 0 Tahoma", 1));
  dc.select_font(other.font());
  dc.set_text_colour(platform::rgb(1, 2, 3));
  CanvasImpl canvas(dc, Point{0, 0}, Size{50, 20});
  draw_text(FontHandle(FontDescription{}), &canvas, 0xFF00FF00u, u"Hi", Point{0, 0}, Size{50, 20}, 1, 1);
  EXPECT_EQ(dc.font(), other.font());
  EXPECT_EQ(dc.text_colour(), platform::rgb(1, 2, 3));
  EXPECT_EQ(dc.background_mode(), platform::BackgroundMode::opaque);
  bool green = false;
  // Looks for a pixel with green and neither red nor blue, which proves that text was really drawn
  // and the checks above did not pass idly.
  for (platform::Pixel p : screen.pixels()) green |= (p & 0x00FF00u) != 0 && (p & 0xFF00FFu) == 0;
  EXPECT_TRUE(green);
}

}  // namespace
}  // namespace rirezar
