// A button's properties, looks, painting and hit rule, and its
// implementation; the input it takes is in control_button_input.cpp.

#include "ui/control_button_base.h"

#include "ui/container.h"
#include "ui/text_output.h"

namespace rirezar {

ControlButtonBase::ControlButtonBase(Container& container, const std::u16string& name, PropertySource source,
                                     Kind kind)
    : Control(container, name, source), kind_(kind) {
  read_button_properties();
  rebuild_impl();
}

ControlButtonBase::~ControlButtonBase() {
  // While the button is still whole: a menu entry leaves the form's menus,
  // the shell's OK button goes.
  impl_.reset();
}

void ControlButtonBase::read_button_properties() {
  border_min_ = get_point(u"BorderMin", Point{});
  border_max_ = get_point(u"BorderMax", border_min_);
  action_ = button_action_by_name(get_text(u"Action", u"NOTHING"));
  looks_ = read_button_looks(*this, u"", plain_look(*this));
  h_alignment_ = halignment_by_name(get_text(u"HAlignment", u""), HAlignment::center);
  v_alignment_ = valignment_by_name(get_text(u"VAlignment", u""), VAlignment::vcenter);
  text_ = get_text(u"Text", u"");
}

void ControlButtonBase::reload_properties() {
  Control::reload_properties();
  read_button_properties();
  rebuild_impl();
  invalidate();
}

void ControlButtonBase::rebuild_impl() {
  // The old one goes first: two implementations of one button would both
  // hold its menu entry or the shell's OK button.
  impl_.reset();
  impl_ = choose_button_impl(*this);
  Container& container = get_container();
  if (container.focused_control() == this && !wants_focus()) container.move_focus(true);
}

void ControlButtonBase::set_want_focus(bool want) {
  const bool before = Control::wants_focus();
  Control::set_want_focus(want);
  if (before != want) rebuild_impl();
}

bool ControlButtonBase::wants_focus() const { return Control::wants_focus() && impl_ && impl_->focusable(); }

void ControlButtonBase::set_text(const std::u16string& text) {
  show_text(text);
  invalidate();
}

void ControlButtonBase::show_text(const std::u16string& text) {
  text_ = text;
  if (impl_) impl_->set_text(text_);
}

const ButtonLooks& ControlButtonBase::get_looks() const { return looks_; }

void ControlButtonBase::on_visibility_changed(bool effective) { impl_->on_visibility_changed(effective); }
void ControlButtonBase::on_enabled_changed(bool effective) { impl_->on_enabled_changed(effective); }

LookState ControlButtonBase::look_state() const {
  if (!is_effectively_enabled()) return LookState::disabled;
  if (is_pressed()) return LookState::pressed;
  const bool focused = get_container().is_focused(this);
  if (get_container().hovered_control() == this) return focused ? LookState::highlighted_focus : LookState::highlighted;
  return focused ? LookState::normal_focus : LookState::normal;
}

Rect ControlButtonBase::text_area() const {
  const Rect r = rect();
  return Rect{r.left + border_min_.x, r.top + border_min_.y, r.right - border_max_.x, r.bottom - border_max_.y};
}

void ControlButtonBase::paint(Canvas canvas, Point dirty_position, Size dirty_size) {
  if (!impl_->drawn()) return;
  const StateLook& look = current_look();
  draw_picture(look.picture, canvas, rect());
  Control::paint(canvas, dirty_position, dirty_size);
  const Rect area = text_area();
  draw_text(look.font, canvas, look.colour, text_, Point{area.left, area.top}, Size{area.width(), area.height()},
            static_cast<int>(h_alignment_), static_cast<int>(v_alignment_));
}

bool ControlButtonBase::hit_test(Point point) {
  if (!impl_->drawn() || !rect().contains(point)) return false;
  // A button without a picture is hit all over; one with a picture where
  // the picture shows.
  const SkinPicture& picture = current_look().picture;
  return !picture.has_image() || !is_transparent(picture, rect(), point);
}

}  // namespace rirezar
