#pragma once

#include "recorder/screens/keyed_panel.h"
#include "ui/control_button.h"
#include "ui/control_progress.h"

// Where the playing note is ("panelPosition"): a slider between two step
// buttons. A step button moves the slider by 0.05 of the note; the left and
// right keys hold the step buttons down as long as they are held, and step
// when let go. The slider follows a drag. Every change the user makes
// reaches the form as on_state_changed with the slider as sender, which
// seeks; what the panel shows of the playback does not.
class PanelPosition : public KeyedPanel {
 public:
  explicit PanelPosition(rirezar::Container& container);

  rirezar::ControlProgress& slider() { return slider_; }
  rirezar::ControlButton& back_button() { return back_; }
  rirezar::ControlButton& forward_button() { return forward_; }

  // Where the playback is, shown without telling the form.
  void show_position(double value);

  bool on_keydown(rirezar::KeyCode key) override;
  bool on_keyup(rirezar::KeyCode key) override;
  void on_focus_lost(rirezar::Control* next) override;
  void on_click(rirezar::Control* sender, bool* double_tap) override;
  void on_track(rirezar::Control* sender, double position) override;
  void on_state_changed(rirezar::Control* sender) override;

 private:
  rirezar::ControlButton* button_for_key(rirezar::KeyCode key);

  rirezar::ControlButton back_;
  rirezar::ControlButton forward_;
  rirezar::ControlProgress slider_;
  bool showing_ = false;
};
