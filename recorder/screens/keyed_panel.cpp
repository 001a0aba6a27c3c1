/*
 * Offers key events to the panel's own handlers first; a handler that returns false lets the event
 * go on to ControlPanel.
 */
#include "recorder/screens/keyed_panel.h"

#include <cmath>
#include <variant>

KeyedPanel::KeyedPanel(rirezar::Container& container, const std::u16string& id)
    : ControlPanel(container, id, rirezar::PropertySource::own_section) {}

bool KeyedPanel::handle(const rirezar::ControlEvent& event) {
  if (const auto* down = std::get_if<rirezar::event::KeyDown>(&event)) {
    if (on_keydown(down->key)) return true;
  } else if (const auto* up = std::get_if<rirezar::event::KeyUp>(&event)) {
    if (on_keyup(up->key)) return true;
  }
  return ControlPanel::handle(event);
}

void step_slider(rirezar::ControlProgress& slider, double step) {
  // Stepping 0.15 by -0.05 gives 0.09999999999999999 in binary floating point, which the rounding
  // turns back into 0.1.
  slider.set_value(std::round((slider.get_value() + step) * 1e6) / 1e6);
}
