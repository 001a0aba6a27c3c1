#pragma once

#include "recorder/screens/keyed_panel.h"
#include "ui/control_check_box.h"
#include "ui/control_progress.h"

// The level meters and the one slider under them ("panelLevels"). While a
// note plays the slider is the volume, marked by "chkVolume"; while one
// records it is the voice-activation level, marked by "chkVAS". The mark
// shows checked while the slider is above 0.
//
// The left and right keys move the slider by 0.05, and it follows a drag.
// Every change the user makes reaches the form as on_state_changed with the
// slider as sender; what the panel shows of the document does not.
class PanelLevels : public KeyedPanel {
 public:
  enum class Variant { playback, recording };

  PanelLevels(rirezar::Container& container, Variant variant);

  rirezar::ControlProgress& slider() { return slider_; }
  rirezar::ControlProgress& left_meter() { return left_; }
  rirezar::ControlProgress& right_meter() { return right_; }
  rirezar::ControlCheckBox& mark() { return variant_ == Variant::playback ? volume_mark_ : vas_mark_; }

  // What the document has, shown without telling the form.
  void show_slider(double value);
  void show_levels(double left, double right);

  bool on_keydown(rirezar::KeyCode key) override;
  void on_track(rirezar::Control* sender, double position) override;
  void on_state_changed(rirezar::Control* sender) override;

 private:
  Variant variant_;
  rirezar::ControlProgress left_;
  rirezar::ControlProgress right_;
  rirezar::ControlProgress slider_;
  rirezar::ControlCheckBox volume_mark_;
  rirezar::ControlCheckBox vas_mark_;
  bool showing_ = false;
};
