#include "ui/cyclobox_button.h"

namespace rirezar {
namespace {

constexpr double first_repeat = 0.5;
// The interval halves while it is longer than this: 0.5, 0.25, 0.125, then
// 0.0625 s for good.
constexpr double halving_limit = 0.1;

}  // namespace

CycloboxButton::CycloboxButton(Container& container, const std::u16string& name, PropertySource source)
    : ControlButton(container, name, source), timer_(*this) {}

CycloboxButton::~CycloboxButton() { timer_.stop(); }

void CycloboxButton::notify_state_changed() {
  ControlButton::notify_state_changed();
  if (is_pressed()) start_repeat();
  else stop_repeat();
}

void CycloboxButton::start_repeat() {
  if (!is_effectively_enabled()) return;
  repeat_count_ = 0;
  repeated_ = false;
  interval_ = first_repeat;
  timer_.start(interval_);
}

void CycloboxButton::stop_repeat() {
  timer_.stop();
  if (!repeated_) return;
  settling_ = true;
  bool repeat = false;
  on_click(this, &repeat);
  settling_ = false;
}

void CycloboxButton::on_timer(liba::Timer&) {
  // A button that went disabled (its end of the list reached) stops.
  if (!is_effectively_enabled()) return;
  bool repeat = true;
  on_click(this, &repeat);
  repeated_ = true;
  ++repeat_count_;
  if (interval_ > halving_limit) interval_ /= 2;
  timer_.start(interval_);
}

}  // namespace rirezar
