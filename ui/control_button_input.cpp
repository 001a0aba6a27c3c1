// How a button is pressed and clicked: by the pointer, by its own Enter
// key while it has the focus, by the form's Enter or Escape, and by a
// command of its id. It is held while any of the three holds it and clicks
// when the last one lets go of it where it should.

#include "ui/control_button_base.h"
#include "ui/container.h"

namespace rirezar {

void ControlButtonBase::pressed_changed(bool was_pressed) {
  if (was_pressed != is_pressed()) notify_state_changed();
  invalidate();
}

void ControlButtonBase::notify_state_changed() { on_state_changed(this); }

void ControlButtonBase::click(bool double_tap) {
  impl_->on_click(double_tap);
  on_click(this, &double_tap);
}

void ControlButtonBase::click_if_enabled(bool double_tap) {
  if (is_effectively_enabled()) click(double_tap);
}

void ControlButtonBase::on_pointer_enter() { invalidate(); }
void ControlButtonBase::on_pointer_leave(Control*) { invalidate(); }

void ControlButtonBase::on_pointer_down(Point point, bool double_tap) {
  const bool was_pressed = is_pressed();
  by_pointer_ = true;
  pressed_changed(was_pressed);
  impl_->on_press(point, double_tap);
}

void ControlButtonBase::on_pointer_move(Point point) { impl_->on_move(point); }

void ControlButtonBase::on_pointer_up(Point point, bool double_tap) {
  const bool was_pressed = is_pressed();
  by_pointer_ = false;
  const bool held_by_key = by_own_key_ || by_form_key_;
  if (was_pressed != is_pressed()) notify_state_changed();
  impl_->on_release(point, double_tap);
  invalidate();
  // Dragged off, released on a see-through part of its picture, or held
  // by a key still: no click.
  if (was_pressed && !held_by_key && hit_test(point) && is_effectively_enabled() && clicks_on_release())
    click(double_tap);
}

bool ControlButtonBase::on_keydown(KeyCode key) {
  if (key != key::enter) return false;
  const bool was_pressed = is_pressed();
  by_own_key_ = true;
  pressed_changed(was_pressed);
  return true;
}

bool ControlButtonBase::on_keyup(KeyCode key) {
  if (key != key::enter) return false;
  const bool held = by_own_key_;
  const bool was_pressed = is_pressed();
  by_own_key_ = false;
  pressed_changed(was_pressed);
  if (held && !is_pressed() && clicks_on_release()) click_if_enabled(false);
  return true;
}

void ControlButtonBase::on_focus_lost(Control* next) {
  if (by_own_key_) {
    const bool was_pressed = is_pressed();
    by_own_key_ = false;
    pressed_changed(was_pressed);
  }
  Control::on_focus_lost(next);
}

void ControlButtonBase::press_by_form_key(bool pressed) {
  const bool held = by_form_key_;
  const bool was_pressed = is_pressed();
  by_form_key_ = pressed;
  pressed_changed(was_pressed);
  if (!pressed && held && !is_pressed() && clicks_on_release()) click_if_enabled(false);
}

void ControlButtonBase::cancel_form_key() {
  if (!by_form_key_) return;
  const bool was_pressed = is_pressed();
  by_form_key_ = false;
  pressed_changed(was_pressed);
}

void ControlButtonBase::on_menu_item_click_broadcast(const std::u16string& command) {
  // Its own menu entry, or a menu or soft key that names it: the button is
  // clicked and its listener hears the click rather than the command.
  if (!id().empty() && command == id()) {
    click_if_enabled(false);
    return;
  }
  Control::on_menu_item_click_broadcast(command);
}

}  // namespace rirezar
