/*
 * Moves a position slider by step buttons, arrow keys or a drag, and lets the form hear only of
 * the user's moves. Keys work through the buttons, so a key and a tap both end in on_click and
 * share one step. show_position raises showing_ while it sets the slider, and on_state_changed
 * then stops the notice.
 */
#include "recorder/screens/panel_position.h"

using rirezar::PropertySource;

PanelPosition::PanelPosition(rirezar::Container& container)
    : KeyedPanel(container, u"panelPosition"),
      back_(*get_panel_container(), u"btnLeft", PropertySource::own_section),
      forward_(*get_panel_container(), u"btnRight", PropertySource::own_section),
      slider_(*get_panel_container(), u"pbPosition", PropertySource::own_section) {
  back_.set_want_focus(false);
  forward_.set_want_focus(false);
  slider_.set_want_focus(false);
}

void PanelPosition::show_position(double value) {
  showing_ = true;
  slider_.set_value(value);
  showing_ = false;
}

rirezar::ControlButton* PanelPosition::button_for_key(rirezar::KeyCode key) {
  if (key == rirezar::key::left) return &back_;
  if (key == rirezar::key::right) return &forward_;
  return nullptr;
}

bool PanelPosition::on_keydown(rirezar::KeyCode key) {
  rirezar::ControlButton* button = button_for_key(key);
  if (!button) return false;
  // Key down only presses the button; the step follows when on_keyup releases it.
  button->press_by_form_key(true);
  return true;
}

bool PanelPosition::on_keyup(rirezar::KeyCode key) {
  rirezar::ControlButton* button = button_for_key(key);
  if (!button) return false;
  button->press_by_form_key(false);
  return true;
}

void PanelPosition::on_focus_lost(rirezar::Control* next) {
  // Once the focus has moved, the key's release may not reach this panel, so a button still held
  // by a key is let go here.
  back_.cancel_form_key();
  forward_.cancel_form_key();
  KeyedPanel::on_focus_lost(next);
}

void PanelPosition::on_click(rirezar::Control* sender, bool* double_tap) {
  if (sender == &back_ || sender == &forward_) {
    // From 0.5, back gives 0.45 and forward 0.55; the form learns of it through on_state_changed.
    step_slider(slider_, sender == &back_ ? -0.05 : 0.05);
    return;
  }
  KeyedPanel::on_click(sender, double_tap);
}

void PanelPosition::on_track(rirezar::Control* sender, double position) {
  if (sender == &slider_) {
    slider_.set_value(position);
    return;
  }
  KeyedPanel::on_track(sender, position);
}

void PanelPosition::on_state_changed(rirezar::Control* sender) {
  // Only the slider's own notices are held back; those of other senders pass even while showing_
  // is set.
  if (showing_ && sender == &slider_) return;
  KeyedPanel::on_state_changed(sender);
}
