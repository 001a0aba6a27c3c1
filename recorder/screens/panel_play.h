#pragma once

#include "recorder/core/document.h"
#include "recorder/screens/panel_display.h"
#include "recorder/screens/panel_levels.h"
#include "recorder/screens/panel_position.h"
#include "ui/control_panel.h"

// The playback panel ("panelPlay"): the time, title and format of the note
// that plays, the output levels with the volume, and the position in the
// note. The main form shows it while a note plays and refreshes it five
// times a second; it applies the volume and the position the user sets
// (on_state_changed from volume_bar and position_bar).
class PanelPlay : public rirezar::ControlPanel {
 public:
  PanelPlay(rirezar::Container& container, Document& document);

  // Fills the panel from the playback; true once the playback has played
  // to its end. Nothing while no note plays (false).
  bool refresh();
  // Between the time played and the time left.
  void toggle_time_mode() { display_.toggle_time_mode(); }

  // Takes the focus when the panel is shown, so that the left and right
  // keys move the volume.
  rirezar::Control& levels() { return levels_; }
  rirezar::ControlProgress& volume_bar() { return levels_.slider(); }
  rirezar::ControlProgress& position_bar() { return position_.slider(); }
  PanelDisplay& display() { return display_; }
  PanelLevels& level_panel() { return levels_; }
  PanelPosition& position_panel() { return position_; }

 private:
  // What the display calls the note: a tag's title, else its file name.
  std::u16string title() const;

  Document& document_;
  PanelDisplay display_;
  PanelLevels levels_;
  PanelPosition position_;
};
