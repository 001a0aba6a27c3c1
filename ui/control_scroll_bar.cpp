// The scroll bar: its range, page and position, and where its five buttons
// lie for them. What the buttons do when pressed is in
// control_scroll_bar_button.cpp.

#include "ui/control_scroll_bar.h"

#include <algorithm>

namespace rirezar {

ControlScrollBar::ControlScrollBar(Container& container, const std::u16string& name, PropertySource source)
    : ControlPanel(container, name, source) {
  read_bar_properties();
  min_button_ = std::make_unique<Button>(*this, get_text(u"KindMin", u""), Button::Role::min_arrow);
  max_button_ = std::make_unique<Button>(*this, get_text(u"KindMax", u""), Button::Role::max_arrow);
  first_space_ = std::make_unique<Button>(*this, get_text(u"KindSpace", u""), Button::Role::first_space);
  second_space_ = std::make_unique<Button>(*this, get_text(u"KindSpace", u""), Button::Role::second_space);
  // The thumb is made last because lay_out_buttons takes its presence as the sign that all five
  // buttons exist.
  thumb_ = std::make_unique<Button>(*this, get_text(u"KindTrack", u""), Button::Role::thumb);
  set_want_focus(false);
  // Registering placed the bar without its buttons: they follow now.
  lay_out_buttons();
}

ControlScrollBar::~ControlScrollBar() {
  // The buttons leave the bar's container before it goes.
  thumb_.reset();
  // With the thumb gone first, a layout asked for from here on returns at once and touches no
  // missing button.
  second_space_.reset();
  first_space_.reset();
  max_button_.reset();
  min_button_.reset();
}

void ControlScrollBar::read_bar_properties() {
  min_button_size_ = get_int_scaled(u"MinButtonSize", 0);
  max_button_size_ = get_int_scaled(u"MaxButtonSize", 0);
  vertical_ = get_int(u"Vertical", 0) != 0;
  // The owner sets these; a skin has no say in them.
  check_count_property(u"Min");
  check_count_property(u"Max");
  check_count_property(u"Page");
}

void ControlScrollBar::reload_properties() {
  ControlPanel::reload_properties();
  read_bar_properties();
  // The arrow sizes or the direction may have changed; range, page and position stay as the owner
  // set them.
  lay_out_buttons();
}

void ControlScrollBar::set_range(int32_t minimum, int32_t maximum) {
  if (minimum == minimum_ && maximum == maximum_) return;
  minimum_ = minimum;
  maximum_ = maximum;
  // Forced, since the thumb's length depends on the range even when the position stays. With page
  // 10 and position 50, a new range of 0 to 40 moves the position to 30 and raises on_changed.
  set_position(position_, true);
  invalidate();
}

void ControlScrollBar::set_page(int32_t page) {
  if (page == page_) return;
  page_ = page;
  set_position(position_, true);
}

void ControlScrollBar::set_position(int32_t position, bool force) {
  // An inconsistent range or page is mended here, for good.
  if (maximum_ < minimum_) maximum_ = minimum_;
  // Counted in 64 bits, as the distance between two 32-bit limits may not fit in 32. The page is
  // then held within 0 and the span, which keeps the upper limit of the clamp from falling below
  // the lower.
  const int64_t span = int64_t{maximum_} - minimum_;
  if (page_ > span) page_ = static_cast<int32_t>(span);
  if (page_ < 0) page_ = 0;
  // In a range of 0 to 100 with page 10, a wish for 95 ends at 90.
  const int32_t limited = std::clamp(position, minimum_, static_cast<int32_t>(maximum_ - page_));
  if (limited != position_) {
    position_ = limited;
    // The position is stored before this call, so listeners read the new one. The layout
    // afterwards works from the members and so shows whatever a listener has set meanwhile.
    notify_changed();
  } else if (!force) {
    return;
  }
  lay_out_buttons();
}

void ControlScrollBar::notify_changed() { on_changed(this); }

void ControlScrollBar::set_rect(Point position, Size size) {
  ControlPanel::set_rect(position, size);
  // The buttons are placed from the bar's own position and size, so the panel has to move first.
  lay_out_buttons();
}

int32_t ControlScrollBar::origin_along() const { return vertical_ ? position().y : position().x; }
int32_t ControlScrollBar::length_along() const { return vertical_ ? size().height : size().width; }

int32_t ControlScrollBar::thumb_base() const {
  const Size picture = thumb_->get_looks()[static_cast<size_t>(LookState::normal)].picture.natural_size();
  return vertical_ ? picture.height : picture.width;
}

void ControlScrollBar::place_along(Button& button, int32_t from, int32_t to) {
  const int32_t length = std::max(0, to - from);
  if (vertical_) button.set_rect(Point{position().x, from}, Size{size().width, length});
  else button.set_rect(Point{from, position().y}, Size{length, size().height});
}

void ControlScrollBar::lay_out_buttons() {
  // Until the constructor has made them, there is nothing to place.
  if (!thumb_) return;
  const double span = static_cast<double>(int64_t{maximum_} - minimum_);
  // An empty range puts the thumb at the start with a full page, so it fills all the room between
  // the arrows.
  const double relative = span > 0 ? (position_ - minimum_) / span : 0.0;
  const double relative_page = span > 0 ? page_ / span : 1.0;
  const int32_t origin = origin_along(), length = length_along();
  // What the page and the spaces share once the arrows and the thumb's base length are taken off.
  // drag_to computes the same length to turn a point into a position, so the two must change
  // together.
  const int32_t travel = std::max(0, length - min_button_size_ - max_button_size_ - thumb_base());

  place_along(*min_button_, origin, origin + min_button_size_);
  place_along(*max_button_, origin + length - max_button_size_, origin + length);
  // With origin 0, length 210, arrows of 20 and a base of 10, travel is 160. Range 0 to 100, page
  // 25 and position 50 put the thumb's start at 0.5 * 160 + 20 = 100 and leave 0.25 * 160 = 40 for
  // the second space, so the thumb runs from 100 to 150.
  const auto thumb_top = static_cast<int32_t>(travel * relative + origin + min_button_size_);
  const auto second_length = static_cast<int32_t>((1.0 - relative - relative_page) * travel);
  const int32_t travel_end = origin + length - max_button_size_;
  place_along(*first_space_, origin + min_button_size_, thumb_top);
  // The thumb ends where the second space begins instead of having a rounded length of its own, so
  // rounding leaves no gap between them.
  place_along(*thumb_, thumb_top, travel_end - second_length);
  place_along(*second_space_, travel_end - second_length, travel_end);
}

}  // namespace rirezar
