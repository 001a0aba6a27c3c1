/*
 * Adds a checked state to a button, with a text and a set of looks for each state. Clicks and
 * reloads both change the state through set_checked, which does nothing when the state stays the
 * same.
 */
#include "ui/control_check_box.h"

namespace rirezar {

ControlCheckBox::ControlCheckBox(Container& container, const std::u16string& name, PropertySource source)
    : ControlButtonBase(container, name, source, Kind::check_box) {
  // Nobody is told of the state a check box is made in.
  checked_ = get_int(u"Checked", 0) != 0;
  read_check_box_properties();
  show_text(state_text(checked_));
}

void ControlCheckBox::read_check_box_properties() {
  // The base's get_looks is named outright: the virtual one would return checked_looks_, the very
  // looks being read, while the box is checked.
  checked_looks_ = read_button_looks(*this, u"Checked", ControlButtonBase::get_looks()[0]);
  unchecked_text_ = text();
  checked_text_ = get_text(u"CheckedText", unchecked_text_);
}

void ControlCheckBox::reload_properties() {
  // The button's Text is the unchecked text again.
  ControlButtonBase::reload_properties();
  read_check_box_properties();
  // Shown here because set_checked returns early if the state is unchanged. Without a "Checked"
  // property the present state is kept.
  show_text(state_text(checked_));
  set_checked(get_int(u"Checked", checked_ ? 1 : 0) != 0);
}

void ControlCheckBox::set_checked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  impl().set_checked(checked);
  if (unchecked_text_ != checked_text_) show_text(state_text(checked));
  invalidate();
  notify_checked_changed();
}

void ControlCheckBox::notify_checked_changed() { on_selection_changed(this); }

void ControlCheckBox::set_state_text(const std::u16string& text, bool checked) {
  (checked ? checked_text_ : unchecked_text_) = text;
  if (checked == checked_) show_text(text);
  invalidate();
}

void ControlCheckBox::set_text(const std::u16string& text) {
  unchecked_text_ = checked_text_ = text;
  ControlButtonBase::set_text(text);
}

// The state turns first, so on_selection_changed comes before on_click and click listeners already
// see the new state.
void ControlCheckBox::click(bool double_tap) {
  set_checked(!checked_);
  ControlButtonBase::click(double_tap);
}

const ButtonLooks& ControlCheckBox::get_looks() const {
  return checked_ ? checked_looks_ : ControlButtonBase::get_looks();
}

}  // namespace rirezar
