#pragma once

#include <string>

#include "recorder/screens/keyed_panel.h"
#include "ui/control_button.h"
#include "ui/control_frame.h"

// The display of a status panel ("panelDisplay"): the running time on the
// clock button, the note's title and its format. The time reads as elapsed
// or, once switched, as remaining; the choice stays from one recording or
// playback to the next.
//
// Enter and a tap on the clock send "DisplayEnter" up to the form, the left
// and right keys "DisplayLeft" and "DisplayRight".
class PanelDisplay : public KeyedPanel {
 public:
  explicit PanelDisplay(rirezar::Container& container);

  // The clock shows the time, with a "-" in remaining mode (clock_text).
  void set_time(double seconds);
  void set_title(const std::u16string& text) { title_.set_text(text); }
  void set_info(const std::u16string& text) { info_.set_text(text); }
  void toggle_time_mode() { remaining_ = !remaining_; }
  bool shows_remaining() const { return remaining_; }

  rirezar::ControlFrame& title() { return title_; }
  rirezar::ControlFrame& info() { return info_; }
  rirezar::ControlButton& clock() { return clock_; }

  bool on_keydown(rirezar::KeyCode key) override;
  void on_click(rirezar::Control* sender, bool* double_tap) override;

 private:
  rirezar::ControlFrame title_;
  rirezar::ControlFrame info_;
  rirezar::ControlButton clock_;
  bool remaining_ = false;
};
