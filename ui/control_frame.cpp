/*
 * Paints a label from lines that are broken up ahead of time, not at each paint. A change of
 * properties, text or rectangle runs split, which renews the lines and the size they need;
 * painting and get_design_size read the result. New code that alters the font, borders or wrapping
 * must run split too.
 */
#include "ui/control_frame.h"

#include <algorithm>

#include "ui/frame_lines.h"
#include "ui/text_output.h"

namespace rirezar {

ControlFrame::ControlFrame(Container& container, const std::u16string& name, PropertySource source)
    : Control(container, name, source) {
  read_frame_properties();
  // Registering laid the control out before its lines could follow.
  split();
}

// Some fallbacks use values read just before, so the order counts: a skin that gives only
// BorderMin 4,2 gets 4,2 on the far sides too.
void ControlFrame::read_frame_properties() {
  border_min_ = get_point(u"BorderMin", Point{});
  border_max_ = get_point(u"BorderMax", border_min_);
  normal_ = read_state_look(*this, u"Normal", plain_look(*this));
  disabled_colour_ = get_colour(u"Disabled", normal_.colour);
  text_ = get_text(u"Text", u"");
  h_alignment_ = halignment_by_name(get_text(u"HAlignment", u""), HAlignment::center);
  v_alignment_ = valignment_by_name(get_text(u"VAlignment", u""), VAlignment::vcenter);
  wrap_ = get_int(u"Wrap", 0) != 0;
  auto_size_ = get_int(u"AutoSize", 0) != 0;
  ellipsis_ = get_int(u"Ellipsis", 0) != 0;
}

void ControlFrame::reload_properties() {
  Control::reload_properties();
  read_frame_properties();
  split();
  invalidate();
}

void ControlFrame::set_text(const std::u16string& text) {
  if (text == text_) return;
  text_ = text;
  split();
  invalidate();
}

void ControlFrame::set_rect(Point position, Size size) {
  Control::set_rect(position, size);
  split();
}

// The lines are broken for the present width, and with AutoSize the size is taken from them. With
// borders 4,2 on both sides, lines of 30x12 and 50x12 need 58x28.
void ControlFrame::split() {
  const int32_t width = size().width - border_min_.x - border_max_.x;
  const FontHandle& font = normal_.font;
  lines_ = split_frame_text(text_, wrap_, width,
                            [&font](std::u16string_view piece) { return measure_text(font, std::u16string(piece)).width; });
  natural_ = Size{border_min_.x + border_max_.x, border_min_.y + border_max_.y};
  if (!auto_size_) return;
  int32_t widest = 0, height = 0;
  for (const std::u16string& line : lines_) {
    const Size s = measure_text(font, line);
    widest = std::max(widest, s.width);
    height += s.height;
  }
  natural_.width += widest;
  natural_.height += height;
}

// Each axis takes the larger: a design of 40x40 and a need of 58x28 give 58x40.
Size ControlFrame::get_design_size() const {
  const Size design = design_size();
  return Size{std::max(design.width, natural_.width), std::max(design.height, natural_.height)};
}

void ControlFrame::paint(Canvas canvas, Point dirty_position, Size dirty_size) {
  draw_picture(normal_.picture, canvas, rect());
  const Colour colour = is_effectively_enabled() ? normal_.colour : disabled_colour_;
  // paint_one_line reads the first line, so an empty list must go to paint_lines, which draws no
  // text for it.
  if (lines_.size() == 1) paint_one_line(canvas, colour);
  else paint_lines(canvas, colour);
  Control::paint(canvas, dirty_position, dirty_size);
}

void ControlFrame::paint_one_line(Canvas canvas, Colour colour) {
  const Rect r = rect();
  Rect area{r.left + border_min_.x, r.top + border_min_.y, r.right - border_max_.x, r.bottom - border_max_.y};
  if (v_alignment_ == VAlignment::vcenter) {
    // Centred in the borders' room too, so that a tight label is not cut.
    const int32_t grow = std::min(border_min_.y, border_max_.y);
    // Growing both sides by the smaller border keeps the centre: at height 20 with borders 4 and
    // 2, the area 4 to 18 becomes 2 to 20, still centred on 11.
    area.top -= grow;
    area.bottom += grow;
  }
  const auto draw = ellipsis_ ? &draw_text_ellipsis : &draw_text;
  draw(normal_.font, canvas, colour, lines_.front(), Point{area.left, area.top}, Size{area.width(), area.height()},
       static_cast<int>(h_alignment_), static_cast<int>(v_alignment_));
}

void ControlFrame::paint_lines(Canvas canvas, Colour colour) {
  const Rect r = rect();
  std::vector<Size> sizes;
  int32_t block = 0;
  for (const std::u16string& line : lines_) {
    sizes.push_back(measure_text(normal_.font, line));
    block += sizes.back().height;
  }
  // At height 60 with borders of 4, a centred block of 36 starts at 4 + 8 = 12. A block too tall
  // starts at the top border when centred, but above it when aligned to the bottom, so its first
  // lines may be clipped.
  int32_t y = r.top + border_min_.y;
  if (v_alignment_ == VAlignment::vcenter)
    y += std::max(0, (r.height() - border_min_.y - border_max_.y - block) / 2);
  else if (v_alignment_ == VAlignment::bottom)
    y = r.bottom - border_max_.y - block;
  canvas->push_clip(position(), size());
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Point at{r.left + border_min_.x, y};
    // The limit is the control's edge, not the border: at height 45, 12-high lines from 4 fit at
    // 4, 16 and 28, and the fourth, at 40, gives way to the mark. At height 40 there is no room
    // for the mark either.
    if (y + sizes[i].height > r.bottom) {
      // In the place of the line that does not fit, but drawn up from the
      // control's bottom: the mark sits low in its line and would be cut
      // off there.
      if (ellipsis_ && y < r.bottom) {
        const std::u16string mark(1, ellipsis);
        draw_text(normal_.font, canvas, colour, mark, at, Size{measure_text(normal_.font, mark).width, r.bottom - y},
                  0, 2);
      }
      break;
    }
    draw_text(normal_.font, canvas, colour, lines_[i], at, sizes[i], 0, 0);
    y += sizes[i].height;
  }
  canvas->pop_clip();
}

}  // namespace rirezar
