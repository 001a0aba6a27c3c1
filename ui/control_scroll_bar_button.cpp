// The scroll bar's buttons: an arrow or a space steps the position when
// pressed and keeps stepping while held; the thumb follows the pointer.

#include <algorithm>

#include "ui/container.h"
#include "ui/control_scroll_bar.h"

namespace rirezar {
namespace {

// Timer ticks of 0.1 s before a held button steps again: the sixth tick,
// 0.6 s after the press, is the first repeat.
constexpr int32_t repeat_countdown_start = 5;

}  // namespace

ControlScrollBar::Button::Button(ControlScrollBar& bar, const std::u16string& kind, Role role)
    : ControlButton(*bar.get_panel_container(), kind, PropertySource::kind_template), bar_(bar), role_(role) {
  set_want_focus(false);
}

void ControlScrollBar::Button::on_pointer_down(Point point, bool double_tap) {
  if (repeat_delay_ != 0) {
    repeat_countdown_ = repeat_countdown_start;
    start_timer(repeat_delay_);
  }
  press_offset_ = bar_.vertical_ ? point.y - position().y : point.x - position().x;
  apply();
  ControlButton::on_pointer_down(point, double_tap);
}

void ControlScrollBar::Button::on_pointer_move(Point point) {
  if (role_ == Role::thumb && is_pressed()) drag_to(point);
  ControlButton::on_pointer_move(point);
}

void ControlScrollBar::Button::on_pointer_up(Point point, bool double_tap) {
  stop_timer();
  ControlButton::on_pointer_up(point, double_tap);
}

void ControlScrollBar::Button::on_timer(int32_t) {
  --repeat_countdown_;
  if (repeat_countdown_ < 0 && is_effectively_enabled()) apply();
}

void ControlScrollBar::Button::apply() {
  const int32_t position = bar_.get_position();
  switch (role_) {
    case Role::min_arrow: bar_.set_position(position - bar_.get_line()); break;
    case Role::max_arrow: bar_.set_position(position + bar_.get_line()); break;
    case Role::first_space: bar_.set_position(position - bar_.get_page()); break;
    case Role::second_space: bar_.set_position(position + bar_.get_page()); break;
    case Role::thumb: break;
  }
}

void ControlScrollBar::Button::drag_to(Point point) {
  const int32_t along = bar_.vertical_ ? point.y : point.x;
  const int32_t travel =
      bar_.length_along() - bar_.min_button_size_ - bar_.max_button_size_ - bar_.thumb_base();
  double relative = 0;
  if (travel != 0)
    relative = static_cast<double>(along - press_offset_ - bar_.min_button_size_ - bar_.origin_along()) / travel;
  relative = std::clamp(relative, 0.0, 1.0);
  const double span = static_cast<double>(int64_t{bar_.maximum_} - bar_.minimum_);
  bar_.set_position(bar_.minimum_ + static_cast<int32_t>(span * relative));
}

}  // namespace rirezar
