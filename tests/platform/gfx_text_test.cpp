/*
 * Checks font creation, text measuring and text drawing against each other by rendering into small
 * off-screen bitmaps and looking at which pixels changed. A description is turned into a font, the
 * font draws into a white bitmap, and the bounds of the changed pixels are compared with what
 * measuring promised. Expected sizes come mostly from the font's own metrics, so few numbers
 * depend on the font files present. The font has to outlive the context that has it selected,
 * because the context is handed a plain pointer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/gfx/raster.h"
#include "platform/gfx/text.h"
#include "platform/text/utf.h"
#include "tests/platform/gfx_test_support.h"

namespace platform {
namespace {

using namespace testing_support;

constexpr Pixel white = pixel_of(rgb(255, 255, 255));

// A failed load is reported here with its reason, yet the function still returns, and the pointer
// is then null. Callers therefore assert the font before they use it.
std::unique_ptr<Font> make(FontDescription d) {
  LoadResult<std::unique_ptr<Font>> r = create_font(d);
  EXPECT_TRUE(r.ok()) << to_utf8(r.reason());
  return std::move(r).value();
}

// The pixels a text changes, drawn black on white into a box of a bitmap.
Rect ink_of(const Font& font, std::u16string_view text, Rect box, uint32_t flags, Size canvas = {400, 120}) {
  // The bitmap is declared before the context, so the context is destroyed first and does not
  // outlive the pixels it draws into.
  Bitmap b = filled(canvas.width, canvas.height, white);
  BitmapContext c(b);
  c.dc.select_font(&font);
  // An opaque background could change pixels of the whole text cell. Transparent mode leaves just
  // the strokes of the glyphs to be found.
  c.dc.set_background_mode(BackgroundMode::transparent);
  draw_text(c.dc, text, box, flags | DT_NOPREFIX);
  return changed_area(b, white);
}

TEST(GfxText, TheSkinsDefaultFontIsSixteenPixelsHigh) {
  // "Tahoma", 12 points at scale 1: height -(12 * 96 / 72).
  auto font = make({-16, 400, false, false, u"Tahoma"});
  ASSERT_TRUE(font);
  const FontMetrics& m = font->metrics();
  EXPECT_EQ(m.character_height, 16);
  // A negative height asks for the em, not the cell: 16 pixels of em, with the internal leading on
  // top, make up the cell height.
  EXPECT_EQ(m.height - m.internal_leading, 16);
  EXPECT_EQ(m.ascent + m.descent, m.height);
  EXPECT_GT(m.internal_leading, 0);  // the cell also holds accents above capitals
  EXPECT_EQ(measure_text(font.get(), u""), (Size{0, m.height}));
  // A capital H of a sans face stands about 0.73 of the em: 11 or 12 pixels
  // for an em of 16. Taking 16 pixels for the whole cell would give 10.
  const Rect h = ink_of(*font, u"H", Rect{10, 10, 100, 100}, DT_SINGLELINE);
  EXPECT_GE(h.height(), 11);
  EXPECT_LE(h.height(), 12);
  // The font a context falls back to is the same one.
  ASSERT_NE(default_font(), nullptr);
  EXPECT_EQ(default_font()->metrics().height, m.height);
  EXPECT_EQ(default_font()->file(), font->file());
}

TEST(GfxText, TheMeasuredWidthIsTheWidthDrawn) {
  // The set varies size, weight and style. The last entry has a positive height, which asks for a
  // cell height, so measuring and drawing must agree for that path as well.
  const FontDescription fonts[] = {
      {-12, 400, false, false, u"Tahoma"},    {-16, 700, false, false, u"Tahoma"},
      {-16, 400, true, false, u"Tahoma"},     {-24, 400, false, true, u"DejaVu Serif"},
      {-15, 400, false, false, u"Monospace"}, {20, 400, false, false, u"Tahoma"},
  };
  // The last text is long so that rounding errors of single advances would add up to a visible
  // difference. The second has letters outside ASCII.
  const std::u16string texts[] = {u"Record", u"Ångström 12:05 gy", u"0123456789 The quick brown fox jumps ovr"};
  for (const FontDescription& d : fonts) {
    auto font = make(d);
    ASSERT_TRUE(font);
    for (const std::u16string& text : texts) {
      const Size size = measure_text(font.get(), text);
      ASSERT_GT(size.width, 0);
      EXPECT_EQ(size.height, font->metrics().height);
      DeviceContext dc;
      dc.select_font(font.get());
      // Starts as a box of one by one pixel, so the result cannot be right by chance. DT_CALCRECT
      // keeps left and top and replaces right and bottom.
      Rect calc{10, 5, 11, 6};
      draw_text(dc, text, calc, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
      EXPECT_EQ(calc, (Rect{10, 5, 10 + size.width, 5 + size.height}));
      // An odd number on purpose: the centred line must move by 37 / 2 = 18, which fixes the
      // rounding down.
      const int32_t spare = 37;
      const Rect box{10, 5, 10 + size.width + spare, 5 + size.height + 11};
      // The canvas exceeds the box on each side (the box ends at width + 47 of width + 60), so the
      // bitmap's edge cuts off no ink.
      const Rect left = ink_of(*font, text, box, DT_SINGLELINE, Size{size.width + 60, size.height + 30});
      const Rect centre = ink_of(*font, text, box, DT_SINGLELINE | DT_CENTER, Size{size.width + 60, size.height + 30});
      const Rect right = ink_of(*font, text, box, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, Size{size.width + 60, size.height + 30});
      SCOPED_TRACE(font->file() + " " + std::to_string(d.height) + " " + std::to_string(text.size()));
      // The ink of a left-aligned line lies within the measured width...
      EXPECT_GE(left.left, box.left);
      EXPECT_LE(left.right, box.left + size.width);
      // ...and moves by exactly what the box leaves beside that width.
      EXPECT_EQ(right.left - left.left, spare);
      EXPECT_EQ(right.right - left.right, spare);
      EXPECT_EQ(centre.left - left.left, spare / 2);
      EXPECT_EQ(right.top - left.top, 11);
    }
  }
}

TEST(GfxText, CalcRectGivesTheBoxTheTextNeeds) {
  auto font = make({-16, 400, false, false, u"Tahoma"});
  ASSERT_TRUE(font);
  DeviceContext dc;
  dc.select_font(font.get());
  const int32_t line = font->metrics().height;
  // `lines` counts line heights and `widest` is the string whose measured width the box must have.
  // Empty text still takes one line, "\r\n" is a single break, and DT_SINGLELINE measures the
  // newline as part of the text. Without DT_NOPREFIX, "Save && go&" measures as "Save & go": a
  // doubled ampersand gives one and a trailing one disappears.
  struct Case {
    std::u16string text;
    uint32_t flags;
    int32_t lines;
    std::u16string widest;
  } cases[] = {
      {u"", DT_NOPREFIX, 1, u""},
      {u"Play", DT_NOPREFIX | DT_VCENTER, 1, u"Play"},
      {u"ab\ncdefgh\r\nx", DT_NOPREFIX, 3, u"cdefgh"},
      {u"ab\ncdefgh", DT_NOPREFIX | DT_SINGLELINE, 1, u"ab\ncdefgh"},
      {u"&Save", 0, 1, u"Save"},
      {u"Save && go&", 0, 1, u"Save & go"},
      {u"&Save", DT_NOPREFIX, 1, u"&Save"},
  };
  for (const Case& c : cases) {
    Rect r{3, 4, 5, 6};
    EXPECT_EQ(draw_text(dc, c.text, r, c.flags | DT_CALCRECT), c.lines * line);
    EXPECT_EQ(r, (Rect{3, 4, 3 + measure_text(font.get(), c.widest).width, 4 + c.lines * line}))
        << std::string(c.text.begin(), c.text.end());
  }
}

TEST(GfxText, TextIsInkOnlyInTheTextColourUnlessOpaque) {
  auto font = make({-40, 700, false, false, u"Tahoma"});
  ASSERT_TRUE(font);
  const Pixel red = pixel_of(rgb(255, 0, 0));
  const Colour ink = rgb(0, 0, 200);
  Bitmap b = filled(200, 80, red);
  BitmapContext c(b);
  c.dc.select_font(font.get());
  c.dc.set_text_colour(ink);
  c.dc.set_background_mode(BackgroundMode::transparent);
  Rect box{10, 10, 190, 70};
  draw_text(c.dc, u"IH", box, DT_SINGLELINE | DT_NOPREFIX);
  int full = 0;
  for (Pixel p : b.pixels()) {
    if (p == pixel_of(ink)) ++full;
    // Every pixel is the background, the ink, or a mix of the two.
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, blue = p & 0xFF;
    EXPECT_EQ(g, 0);
    // With a share a of ink, red is 255 * (1 - a) and blue is 200 * a, so r * 200 + blue * 255
    // stays 51000 for every mix. Rounding to whole values shifts the sum a little: r 128 and blue
    // 100 give 51100, off by 100 where 510 is allowed.
    EXPECT_LE(std::abs(r * 200 + blue * 255 - 255 * 200), 2 * 255) << std::hex << p;
  }
  EXPECT_GT(full, 100);  // the stems of bold capitals are solid

  // The new pixels go into the same Bitmap object, whose address the context already has, so it
  // need not be selected again.
  b = filled(200, 80, red);
  c.dc.set_background_mode(BackgroundMode::opaque);
  c.dc.set_background_colour(rgb(0, 255, 0));
  box = Rect{10, 10, 190, 70};
  draw_text(c.dc, u"IH", box, DT_SINGLELINE | DT_NOPREFIX);
  const Size size = measure_text(font.get(), u"IH");
  // In opaque mode the changed area is exactly the measured cell: neither just the strokes nor the
  // whole box.
  EXPECT_EQ(changed_area(b, red), (Rect{10, 10, 10 + size.width, 10 + size.height}));
}

TEST(GfxText, DrawingStaysInTheBoxUnlessNoClip) {
  auto font = make({-16, 400, false, false, u"Tahoma"});
  ASSERT_TRUE(font);
  const std::u16string text = u"A line far too long for its little box";
  const Rect box{20, 10, 60, 20};  // narrower and lower than the text
  // Centring makes the long text overflow on both sides, so the same flags with DT_NOCLIP must
  // show ink left and right of the box.
  const Rect clipped = ink_of(*font, text, box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  EXPECT_GE(clipped.left, box.left);
  EXPECT_LE(clipped.right, box.right);
  EXPECT_GE(clipped.top, box.top);
  EXPECT_LE(clipped.bottom, box.bottom);
  const Rect free = ink_of(*font, text, box, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOCLIP);
  EXPECT_LT(free.left, box.left);
  EXPECT_GT(free.right, box.right);
}

TEST(GfxText, AnAmpersandUnderlinesTheNextCharacterUnlessNoPrefix) {
  auto font = make({-16, 400, false, false, u"Tahoma"});
  ASSERT_TRUE(font);
  auto draw = [&](std::u16string_view text, uint32_t flags) {
    Bitmap b = filled(120, 40, white);
    BitmapContext c(b);
    c.dc.select_font(font.get());
    Rect box{5, 5, 115, 35};
    draw_text(c.dc, text, box, flags | DT_SINGLELINE);
    return b;
  };
  const Bitmap plain = draw(u"Save", DT_NOPREFIX);
  const Bitmap prefixed = draw(u"&Save", 0);
  const int32_t s_width = measure_text(font.get(), u"S").width;
  // The rows of the ascent start at the box's top, 5, so 5 + ascent is the first row below the
  // baseline and the underline lies one lower. An ascent of 15 would give row 21.
  const int32_t underline_row = 5 + font->metrics().ascent + 1;
  int differences = 0;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 120; ++x)
      if (plain.pixel(x, y) != prefixed.pixel(x, y)) {
        ++differences;
        EXPECT_EQ(y, underline_row);
        EXPECT_GE(x, 5);
        EXPECT_LT(x, 5 + s_width);
      }
  EXPECT_GT(differences, 0);
  // With DT_NOPREFIX the ampersand itself is drawn and pushes the word to the right.
  EXPECT_NE(changed_area(draw(u"&Save", DT_NOPREFIX), white).right, changed_area(plain, white).right);
}

TEST(GfxText, FacesResolveOrFallBackAndImpossibleFontsFail) {
  auto sans = make({-16, 400, false, false, u"sans-serif"});
  auto missing = make({-16, 400, false, false, u"No Such Face Anywhere"});
  ASSERT_TRUE(sans && missing);
  EXPECT_EQ(missing->file(), sans->file());
  auto serif = make({-16, 400, false, false, u"DejaVu Serif"});
  ASSERT_TRUE(serif);
  EXPECT_NE(serif->file(), sans->file());
  // A bold or slanted face where the family has one; wider either way.
  auto bold = make({-16, 700, false, false, u"Tahoma"});
  ASSERT_TRUE(bold);
  EXPECT_GT(measure_text(bold.get(), u"Recorder").width, measure_text(sans.get(), u"Recorder").width);

  // A positive height is the whole cell: the largest em that fits.
  auto cell = make({19, 400, false, false, u"Tahoma"});
  ASSERT_TRUE(cell);
  EXPECT_LE(cell->metrics().height, 19);
  // One pixel more of em must already exceed the 19 pixel cell. This shows that the font above has
  // the largest em that fits, not merely a small enough one.
  auto larger = make({-(cell->metrics().character_height + 1), 400, false, false, u"Tahoma"});
  ASSERT_TRUE(larger);
  EXPECT_GT(larger->metrics().height, 19);

  for (const FontDescription& d : {FontDescription{-16, 1001, false, false, u"Tahoma"},
                                   FontDescription{-16, -1, false, false, u"Tahoma"},
                                   FontDescription{-100000, 400, false, false, u"Tahoma"}}) {
    // Weights of 1001 and -1 and a height of -100000 are errors, unlike an unknown face, which
    // falls back. The failed result holds a null pointer.
    LoadResult<std::unique_ptr<Font>> r = create_font(d);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.value());
  }
}

}  // namespace
}  // namespace platform
