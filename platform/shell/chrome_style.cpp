/*
 * Draws the shell's framed boxes, one-line texts and buttons at scale 1 or 2. The device's density
 * is read again at each call, and line widths and fonts follow from it. A button is a framed box
 * with its caption laid over it by text_in, which borrows a font from a per-thread pair.
 */
#include "platform/shell/chrome_style.h"

#include <memory>

#include "platform/gfx/raster.h"
#include "platform/gfx/text.h"
#include "platform/shell/device.h"

namespace platform::chrome {
namespace {

struct Fonts {
  int32_t scale = 0;
  std::unique_ptr<Font> regular, bold;
};

Fonts& fonts() {
  thread_local Fonts f;
  const int32_t s = scale();
  // A changed scale frees both fonts, so a pointer from font() must not be kept across calls.
  if (f.scale != s) {
    f.scale = s;
    f.regular = create_font(FontDescription{-12 * s, 400, false, false, u"Tahoma"}).value();
    f.bold = create_font(FontDescription{-12 * s, 700, false, false, u"Tahoma"}).value();
  }
  return f;
}

}  // namespace

int32_t scale() { return device().density >= 192 ? 2 : 1; }

const Font* font(bool bold) {
  Fonts& f = fonts();
  const Font* chosen = bold ? f.bold.get() : f.regular.get();
  return chosen ? chosen : default_font();
}

int32_t line_height() {
  const Font* f = font();
  return f ? f->metrics().height : 16 * scale();
}

void framed_rect(DeviceContext& dc, const Rect& r, Colour fill, Colour line) {
  const int32_t t = scale();
  // The second, inset fill leaves this colour as the border, 2 pixels wide at scale 2.
  fill_rect(dc, r, line);
  fill_rect(dc, Rect{r.left + t, r.top + t, r.right - t, r.bottom - t}, fill);
}

void text_in(DeviceContext& dc, std::u16string_view text, Rect box, uint32_t flags, Colour colour, bool bold) {
  dc.select_font(font(bold));
  dc.set_text_colour(colour);
  dc.set_background_mode(BackgroundMode::transparent);
  draw_text(dc, text, box, flags | DT_SINGLELINE);
  dc.select_font(nullptr);
}

void button(DeviceContext& dc, const Rect& rect, std::u16string_view caption, bool pressed, bool enabled) {
  framed_rect(dc, rect, pressed ? frame : face, frame);
  // Disabled wins over pressed.
  const Colour colour = !enabled ? grey_text : pressed ? face : face_text;
  text_in(dc, caption, rect, DT_CENTER | DT_VCENTER | DT_NOPREFIX, colour);
}

}  // namespace platform::chrome
