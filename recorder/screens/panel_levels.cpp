/*
 * Keeps two meters, a slider and its mark in step, and separates changes made by the user from
 * values shown for the document. Both kinds go through set_value and arrive in on_state_changed.
 * The showing_ flag, raised around the document's updates, tells them apart there, so that a shown
 * value is not sent back as a user's choice.
 */
#include "recorder/screens/panel_levels.h"

using rirezar::PropertySource;

PanelLevels::PanelLevels(rirezar::Container& container, Variant variant)
    : KeyedPanel(container, u"panelLevels"),
      variant_(variant),
      left_(*get_panel_container(), u"pbLeft", PropertySource::own_section),
      right_(*get_panel_container(), u"pbRight", PropertySource::own_section),
      slider_(*get_panel_container(), u"pbVolume", PropertySource::own_section),
      volume_mark_(*get_panel_container(), u"chkVolume", PropertySource::own_section),
      vas_mark_(*get_panel_container(), u"chkVAS", PropertySource::own_section) {
  for (rirezar::Control* control : {static_cast<rirezar::Control*>(&left_), static_cast<rirezar::Control*>(&right_),
                                    static_cast<rirezar::Control*>(&slider_)})
    control->set_want_focus(false);
  // The marks only show what the slider says.
  for (rirezar::ControlCheckBox* mark : {&volume_mark_, &vas_mark_}) {
    mark->set_want_focus(false);
    mark->set_enabled(false);
  }
  // Both marks are always built, but only the one that mark() returns for this variant is visible.
  volume_mark_.set_visible(variant == Variant::playback);
  vas_mark_.set_visible(variant == Variant::recording);
}

void PanelLevels::show_slider(double value) {
  showing_ = true;
  slider_.set_value(value);
  showing_ = false;
}

void PanelLevels::show_levels(double left, double right) {
  showing_ = true;
  left_.set_value(left);
  right_.set_value(right);
  showing_ = false;
}

bool PanelLevels::on_keydown(rirezar::KeyCode key) {
  if (key != rirezar::key::left && key != rirezar::key::right) return false;
  // showing_ stays false here, so the form hears of the step: from 0.5, left gives 0.45 and right
  // 0.55.
  step_slider(slider_, key == rirezar::key::left ? -0.05 : 0.05);
  return true;
}

void PanelLevels::on_track(rirezar::Control* sender, double position) {
  if (sender == &slider_) {
    slider_.set_value(position);
    return;
  }
  KeyedPanel::on_track(sender, position);
}

void PanelLevels::on_state_changed(rirezar::Control* sender) {
  // This comes before the showing_ test, because the mark must follow values from the document
  // too: 0 clears it, 0.05 checks it.
  if (sender == &slider_) mark().set_checked(slider_.get_value() > 0);
  if (showing_) return;
  KeyedPanel::on_state_changed(sender);
}
