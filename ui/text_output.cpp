/*
 * Measures and draws text through the platform's text calls, and shortens text too wide for its
 * box. draw_text_ellipsis measures first, takes the cut position from ellipsis_prefix if needed,
 * and leaves the drawing to draw_text either way.
 */
#include "ui/text_output.h"

#include "platform/gfx/text.h"

namespace rirezar {
namespace {

uint32_t horizontal_flag(int alignment) {
  return alignment == 1 ? platform::DT_CENTER : alignment == 2 ? platform::DT_RIGHT : platform::DT_LEFT;
}

uint32_t vertical_flag(int alignment) {
  return alignment == 1 ? platform::DT_VCENTER : alignment == 2 ? platform::DT_BOTTOM : platform::DT_TOP;
}

}  // namespace

Size measure_text(const FontHandle& font, const std::u16string& text) {
  if (font.empty()) return {};
  // A throw-away context, as the screen's is: measuring draws nothing.
  platform::DeviceContext screen;
  screen.select_font(font.font());
  // DT_CALCRECT makes the call fit this rectangle to the text. It starts 1 wide, so the empty
  // text's width is set to 0 below, not taken from it.
  Rect r{0, 0, 1, 1};
  const int32_t height =
      platform::draw_text(screen, text, r, platform::DT_CALCRECT | platform::DT_NOPREFIX | platform::DT_VCENTER);
  return Size{text.empty() ? 0 : r.right, height};
}

void draw_text(const FontHandle& font, Canvas canvas, Colour colour, const std::u16string& text, Point position,
               Size size, int horizontal, int vertical) {
  if (font.empty()) return;
  platform::DeviceContext& dc = *canvas->dc;
  // The mask drops the colour's top byte; the context gets only the lower three.
  const Colour old_colour = dc.set_text_colour(colour & 0xFFFFFFu);
  const platform::Font* old_font = dc.select_font(font.font());
  const platform::BackgroundMode old_mode = dc.set_background_mode(platform::BackgroundMode::transparent);
  Rect box{position.x, position.y, position.x + size.width, position.y + size.height};
  platform::draw_text(dc, text, box,
                      horizontal_flag(horizontal) | vertical_flag(vertical) | platform::DT_NOPREFIX |
                          platform::DT_SINGLELINE);
  dc.select_font(old_font);
  dc.set_background_mode(old_mode);
  dc.set_text_colour(old_colour);
}

size_t ellipsis_prefix(const FontHandle& font, const std::u16string& text, int32_t box_width) {
  const int32_t ellipsis_width = measure_text(font, std::u16string(1, ellipsis)).width;
  // Prefixes of lo characters are known to fit, except that 0 is untested; hi is too long or the
  // whole text. With characters and ellipsis 10 wide, a box of 45 and 8 characters, mid goes 4
  // (too wide), 2, 3 (both fit), then 3 again, which ends the search with 3.
  size_t lo = 0, hi = text.size();
  for (;;) {
    const size_t mid = (lo + hi) / 2;
    const int32_t w = measure_text(font, text.substr(0, mid)).width;
    // An exact fit counts as too wide. If even the ellipsis alone does not fit, hi sinks to 0 and
    // so does the result.
    if (w + ellipsis_width >= box_width) {
      if (hi == mid) break;
      hi = mid;
    } else {
      if (lo == mid) break;
      lo = mid;
    }
  }
  return lo;
}

void draw_text_ellipsis(const FontHandle& font, Canvas canvas, Colour colour, const std::u16string& text,
                        Point position, Size size, int horizontal, int vertical) {
  if (!text.empty() && measure_text(font, text).width > size.width) {
    const std::u16string cut = text.substr(0, ellipsis_prefix(font, text, size.width)) + ellipsis;
    draw_text(font, canvas, colour, cut, position, size, horizontal, vertical);
    return;
  }
  draw_text(font, canvas, colour, text, position, size, horizontal, vertical);
}

}  // namespace rirezar
