/*
 * Turns a message box's text and flags into rectangles and then draws from them. Layout runs first
 * and leaves the wrapped lines, caption strip, icon place and button row in the view; painting
 * takes its positions from that view. Both steps read the flags, layout for the buttons and the
 * room for an icon, painting for the kind of icon, so the two calls need the same flags.
 */
#include "platform/shell/message_box_view.h"

#include <algorithm>

#include "platform/gfx/raster.h"
#include "platform/gfx/text.h"
#include "platform/shell/chrome_style.h"
#include "platform/shell/message_box.h"
#include "platform/shell/text_wrap.h"

namespace platform {
namespace {

// A value not listed here gets the lone OK button, so the row has at least one button and the
// width sums in the layout hold.
std::vector<MessageBoxView::Button> buttons_for(uint32_t flags) {
  switch (flags & 0x000F) {
    case MB_OKCANCEL: return {{IDOK, u"OK", {}}, {IDCANCEL, u"Cancel", {}}};
    case MB_YESNOCANCEL: return {{IDYES, u"Yes", {}}, {IDNO, u"No", {}}, {IDCANCEL, u"Cancel", {}}};
    case MB_YESNO: return {{IDYES, u"Yes", {}}, {IDNO, u"No", {}}};
    default: return {{IDOK, u"OK", {}}};
  }
}

uint32_t icon_of(uint32_t flags) { return flags & 0x00F0; }

// The icon: a disc of the kind's colour with its sign.
void paint_icon(DeviceContext& dc, const Rect& r, uint32_t icon) {
  // Blue with "i" is what stays when no other kind matches; a question changes only the sign.
  Colour colour = rgb(0, 96, 200);
  std::u16string_view sign = u"i";
  if (icon == MB_ICONERROR) colour = rgb(200, 32, 32), sign = u"\u00D7";
  if (icon == MB_ICONWARNING) colour = rgb(230, 170, 0), sign = u"!";
  if (icon == MB_ICONQUESTION) sign = u"?";
  const int32_t radius = r.width() / 2;
  const Point centre{r.left + radius, r.top + radius};
  // Row by row, so the disc stays within the context's clip.
  for (int32_t y = -radius; y < radius; ++y) {
    // Half the row's width, grown while its end still lies in the disc: with radius 10 and y = -6
    // it stops at 8, as 64 + 36 = 100.
    int32_t half = 0;
    while ((half + 1) * (half + 1) + y * y <= radius * radius) ++half;
    fill_rect(dc, Rect{centre.x - half, centre.y + y, centre.x + half, centre.y + y + 1}, colour);
  }
  chrome::text_in(dc, sign, r, DT_CENTER | DT_VCENTER | DT_NOPREFIX, rgb(255, 255, 255), true);
}

}  // namespace

MessageBoxView lay_out_message_box(const std::u16string& text, uint32_t flags, int32_t max_width) {
  const int32_t s = chrome::scale();
  const int32_t line = chrome::line_height();
  const int32_t pad = 8 * s;
  MessageBoxView view;
  // The width is not fitted to the text: more text only makes the box taller.
  view.size.width = std::max(max_width, 40 * s);
  view.caption_strip = Rect{0, 0, view.size.width, line + pad};
  int32_t y = view.caption_strip.bottom + pad;
  int32_t text_left = pad;
  int32_t body_height = 0;
  if (icon_of(flags)) {
    view.icon = Rect{pad, y, pad + 2 * line, y + 2 * line};
    text_left = view.icon.right + pad;
    body_height = view.icon.height();
  }
  view.lines = wrap_text(chrome::font(), text, view.size.width - text_left - pad);
  const int32_t text_height = static_cast<int32_t>(view.lines.size()) * line;
  view.text = Rect{text_left, y, view.size.width - pad, y + text_height};
  // The taller of icon and text decides where the buttons start.
  y += std::max(body_height, text_height) + pad;

  view.buttons = buttons_for(flags);
  int32_t button_width = 0;
  for (const auto& b : view.buttons) button_width = std::max(button_width, measure_text(chrome::font(), b.caption).width);
  // All buttons share the width of the longest caption.
  button_width += 4 * pad;
  const int32_t count = static_cast<int32_t>(view.buttons.size());
  const int32_t row = count * button_width + (count - 1) * pad;
  // Two buttons of 60 with pad 8 make a row of 128; in a box of 240 it starts at 56 and leaves 56
  // on the right.
  int32_t x = (view.size.width - row) / 2;
  for (auto& b : view.buttons) {
    b.rect = Rect{x, y, x + button_width, y + line + pad};
    x += button_width + pad;
  }
  view.size.height = y + line + 2 * pad;
  return view;
}

void paint_message_box(DeviceContext& dc, const MessageBoxView& view, const std::u16string& caption, uint32_t flags,
                       int pressed_answer) {
  const Rect whole{0, 0, view.size.width, view.size.height};
  chrome::framed_rect(dc, whole, rgb(255, 255, 255), chrome::frame);
  fill_rect(dc, view.caption_strip, chrome::bar_colour);
  const int32_t pad = 8 * chrome::scale();
  // DT_NOPREFIX draws an "&" in the program's text as it stands.
  chrome::text_in(dc, caption, Rect{pad, 0, view.size.width - pad, view.caption_strip.bottom}, DT_LEFT | DT_VCENTER | DT_NOPREFIX,
                  chrome::bar_text, true);
  if (!view.icon.empty()) paint_icon(dc, view.icon, icon_of(flags));
  const int32_t line = chrome::line_height();
  for (size_t i = 0; i < view.lines.size(); ++i) {
    const int32_t top = view.text.top + static_cast<int32_t>(i) * line;
    chrome::text_in(dc, view.lines[i], Rect{view.text.left, top, view.text.right, top + line}, DT_LEFT | DT_TOP | DT_NOPREFIX,
                    chrome::face_text);
  }
  for (const auto& b : view.buttons) chrome::button(dc, b.rect, b.caption, b.answer == pressed_answer);
}

}  // namespace platform
