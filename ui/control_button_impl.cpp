/*
 * Gives the button hooks empty bodies, so an implementation overrides only what it needs and
 * ControlButtonBase can forward texts and state changes regardless.
 */
#include "ui/control_button_impl.h"

namespace rirezar {

void ControlButtonImpl::set_text(const std::u16string&) {}
void ControlButtonImpl::on_visibility_changed(bool) {}
void ControlButtonImpl::on_enabled_changed(bool) {}
void ControlButtonImpl::set_checked(bool) {}
void ControlButtonImpl::on_click(bool) {}
void ControlButtonImpl::on_press(Point, bool) {}
void ControlButtonImpl::on_move(Point) {}
void ControlButtonImpl::on_release(Point, bool) {}

}  // namespace rirezar
