#pragma once

#include <string>

#include "recorder/core/document.h"
#include "recorder/screens/panel_display.h"
#include "recorder/screens/panel_levels.h"
#include "ui/control_cyclobox.h"
#include "ui/control_frame.h"
#include "ui/control_panel.h"

// The recording panel ("panelRecord"): the time, name and format of the
// note being recorded, the input level with the voice-activation level,
// and the Boost choice. The main form shows it while a note records and
// refreshes it five times a second; it applies the voice-activation level
// and the boost the user sets (on_state_changed from level_bar,
// on_selection_changed from boost_choice). The refresh also keeps the
// form's size frame up to date with the growing note.
class PanelRecord : public rirezar::ControlPanel {
 public:
  PanelRecord(rirezar::Container& container, Document& document, rirezar::ControlFrame& size_frame);

  // Fills the panel from the recording; true when the recording cannot go
  // on: its file could not be written (the user is told) or the buffer
  // before it overflowed. Nothing while no note records (false).
  bool refresh();
  // Between the time recorded and the time the free space still holds.
  void toggle_time_mode() { display_.toggle_time_mode(); }

  // Takes the focus when the panel is shown, so that the left and right
  // keys move the voice-activation level.
  rirezar::Control& levels() { return levels_; }
  rirezar::ControlProgress& level_bar() { return levels_.slider(); }
  rirezar::ControlCyclobox& boost_choice() { return boost_; }
  PanelDisplay& display() { return display_; }
  PanelLevels& level_panel() { return levels_; }
  // Where the display warns of a microphone that gives only silence.
  rirezar::ControlFrame& hint() { return hint_; }

 private:
  // The steps of the refresh.
  bool cannot_go_on();
  void report_write_failure();
  void show_time();
  void show_note();
  void show_size();

  Document& document_;
  rirezar::ControlFrame& size_frame_;
  PanelDisplay display_;
  rirezar::ControlFrame hint_;
  PanelLevels levels_;
  rirezar::ControlCyclobox boost_;
  bool reporting_ = false;
};
