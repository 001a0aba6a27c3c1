#include <algorithm>

#include "ui/container.h"
#include "ui/control_edit.h"
#include "ui/text_output.h"

namespace rirezar {

const SkinPicture& ControlEdit::state_picture() const {
  if (!is_effectively_enabled()) return look_disabled_;
  const bool focused = get_container().is_focused(this);
  if (get_container().hovered_control() == this) return focused ? look_highlighted_focused_ : look_highlighted_;
  return focused ? look_normal_focused_ : look_normal_;
}

void ControlEdit::measure_edges() {
  const FontHandle& font = is_effectively_enabled() ? font_normal_ : font_disabled_;
  edges_.resize(edit_.text.size());
  for (size_t i = 0; i < edit_.text.size(); ++i) edges_[i] = measure_text(font, edit_.text.substr(0, i + 1)).width;
}

int32_t ControlEdit::width_before(int32_t characters) const {
  if (characters <= 0 || edges_.empty()) return 0;
  return edges_[static_cast<size_t>(std::min(characters, static_cast<int32_t>(edges_.size()))) - 1];
}

// The caret always lies inside the text area, and a text wider than the
// area leaves no empty room at its right.
void ControlEdit::correct_scroll(int32_t area_width) {
  const int32_t whole = width_before(edit_.length());
  const int32_t before = width_before(edit_.caret);
  const int32_t room = area_width - caret_width_;
  if (whole + scroll_ < room) scroll_ = room - whole;
  if (scroll_ > 0) scroll_ = 0;
  const int32_t w = before + scroll_;
  if (w < 0) scroll_ = -before;
  else if (w > room) scroll_ += room - w;
}

void ControlEdit::paint(Canvas canvas, Point dirty_position, Size dirty_size) {
  if (impl_ && impl_->drawn()) {
    draw_picture(state_picture(), canvas, rect());
    measure_edges();
    const Point origin{position().x + border_min_.x, position().y + border_min_.y};
    const Size area{size().width - border_min_.x - border_max_.x, size().height - border_min_.y - border_max_.y};
    correct_scroll(area.width);
    canvas->push_clip(origin, area);
    paint_selection(canvas, origin, area);
    paint_text(canvas, origin, area);
    canvas->pop_clip();
  }
  Control::paint(canvas, dirty_position, dirty_size);
}

// The selection's band, or with nothing selected the caret, in the
// "Selection" look; the caret widens the band on its side while shown.
void ControlEdit::paint_selection(Canvas canvas, Point origin, Size area) {
  const bool shown = caret_shown();
  const int32_t start = edit_.selection_start(), end = edit_.selection_end();
  const int32_t c1 = shown && edit_.has_selection() && edit_.caret == start ? caret_width_ : 0;
  const int32_t c2 = shown && (edit_.caret == end || !edit_.has_selection()) ? caret_width_ : 0;
  const int32_t left = origin.x + std::max(0, width_before(start) + scroll_ + c1);
  const int32_t right = origin.x + std::min(area.width, width_before(end) + scroll_ + c2);
  if (right <= left) return;
  draw_picture(look_selection_, canvas, Rect{left, origin.y, right, origin.y + area.height});
}

// The text on either side of the caret: the left part right-aligned up to
// the caret, the right part left-aligned from it, each with its selected
// run next to the caret in the selection's colour.
void ControlEdit::paint_text(Canvas canvas, Point origin, Size area) {
  const bool enabled = is_effectively_enabled();
  const FontHandle& font = enabled ? font_normal_ : font_disabled_;
  const Colour plain = enabled ? colour_normal_ : colour_disabled_;
  const Colour selected = get_container().is_focused(this) ? colour_selection_focused_ : colour_selection_;
  const auto piece = [this](int32_t from, int32_t to) {
    return edit_.text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
  };
  const int32_t caret = edit_.caret;
  const int32_t caret_x = origin.x + scroll_ + width_before(caret);
  const int32_t right_edge = origin.x + area.width;

  // Left of the caret: a selection that ends at the caret is the part next
  // to it.
  const int32_t left_cut = edit_.anchor < caret ? edit_.anchor : caret;
  const std::u16string left_selected = piece(left_cut, caret);
  const int32_t left_selected_width = measure_text(font, left_selected).width;
  draw_text(font, canvas, selected, left_selected, Point{origin.x, origin.y},
            Size{std::max(0, caret_x - origin.x), area.height}, 2, 1);
  draw_text(font, canvas, plain, piece(0, left_cut), Point{origin.x, origin.y},
            Size{std::max(0, caret_x - left_selected_width - origin.x), area.height}, 2, 1);

  // Right of it: a selection that starts at the caret.
  const int32_t right_cut = edit_.anchor > caret ? edit_.anchor : caret;
  const std::u16string right_selected = piece(caret, right_cut);
  const int32_t right_selected_width = measure_text(font, right_selected).width;
  draw_text(font, canvas, selected, right_selected, Point{caret_x, origin.y},
            Size{std::max(0, right_edge - caret_x), area.height}, 0, 1);
  const int32_t rest_x = caret_x + right_selected_width;
  draw_text(font, canvas, plain, piece(right_cut, edit_.length()), Point{rest_x, origin.y},
            Size{std::max(0, right_edge - rest_x), area.height}, 0, 1);
}

bool ControlEdit::hit_test(Point point) {
  if (!impl_) return false;
  if (!rect().contains(point)) return false;
  const SkinPicture& picture = state_picture();
  return !picture.has_image() || !is_transparent(picture, rect(), point);
}

}  // namespace rirezar
