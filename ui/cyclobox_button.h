#pragma once

#include <string>

#include "base/timer.h"
#include "ui/control_button.h"

namespace rirezar {

// An arrow of a cyclobox: held down, it repeats its click, first after half
// a second, then ever faster down to sixteen times a second. Each repeated
// click reaches the listener with its flag set. When the arrow is let go
// after repeating, one more click with the flag clear settles the choice
// (is_settling() answers true meanwhile), and the release itself does not
// click again: the user saw every step while holding.
class CycloboxButton : public ControlButton, public liba::Timer::Listener {
 public:
  CycloboxButton(Container& container, const std::u16string& name, PropertySource source);
  ~CycloboxButton() override;

  using ControlButton::on_timer;
  void on_timer(liba::Timer& timer) override;
  void notify_state_changed() override;

  bool is_settling() const { return settling_; }
  // Repeated clicks since the arrow was pressed.
  int32_t repeat_count() const { return repeat_count_; }

 protected:
  bool clicks_on_release() const override { return !repeated_; }

 private:
  void start_repeat();
  void stop_repeat();

  liba::Timer timer_;
  double interval_ = 0;
  int32_t repeat_count_ = 0;
  bool repeated_ = false;
  bool settling_ = false;
};

}  // namespace rirezar
