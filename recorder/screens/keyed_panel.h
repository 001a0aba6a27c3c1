#pragma once

#include <string>

#include "ui/control_panel.h"
#include "ui/control_progress.h"

// A panel of the recorder's status panels: it reads its section from its
// container's skin by its id, and its own on_keydown and on_keyup see each
// key before the controls inside it, none of which takes the focus.
class KeyedPanel : public rirezar::ControlPanel {
 public:
  KeyedPanel(rirezar::Container& container, const std::u16string& id);

  bool handle(const rirezar::ControlEvent& event) override;
};

// Moves a slider by a step the user asked for (a key, a step button). The
// value lands on a whole multiple of a millionth, so that steps down from a
// value always reach 0 itself rather than a rounding remainder above it,
// which would still count as on.
void step_slider(rirezar::ControlProgress& slider, double step);
