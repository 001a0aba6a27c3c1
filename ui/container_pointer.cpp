// Pointer routing: the topmost control under the pointer takes a press and
// keeps every move and release until the last pointer button is up, wherever
// the pointer goes meanwhile; between presses the control under the pointer
// is the hovered one.

#include <algorithm>

#include "ui/container.h"

namespace rirezar {

Control* Container::control_at(Point point) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
    if ((*it)->is_effectively_visible() && (*it)->hit_test(point)) return *it;
  return nullptr;
}

void Container::on_pointer_move(Point point) {
  last_point_ = point;
  if (captured_) {
    captured_->handle(event::PointerMove{point});
    return;
  }
  Control* hit = control_at(point);
  if (!hit || !hit->is_effectively_enabled()) {
    set_hovered(nullptr);
    return;
  }
  set_hovered(hit);
  if (hovered_ == hit) hit->handle(event::PointerMove{point});
}

void Container::on_pointer_leave() {
  if (!captured_) set_hovered(nullptr);
}

void Container::on_pointer_down(Point point, bool double_tap) { press(PointerButton::primary, point, double_tap); }
void Container::on_pointer_up(Point point, bool double_tap) { release(PointerButton::primary, point, double_tap); }
void Container::on_alternative_down(Point point, bool flag) { press(PointerButton::alternative, point, flag); }
void Container::on_alternative_up(Point point, bool flag) { release(PointerButton::alternative, point, flag); }
void Container::on_second_down(Point point, bool flag) { press(PointerButton::second, point, flag); }
void Container::on_second_up(Point point, bool flag) { release(PointerButton::second, point, flag); }

void Container::on_pointer_other(Point point, int32_t value) {
  if (Control* target = captured_ ? captured_ : control_at(point)) target->handle(event::PointerOther{point, value});
}

void Container::press(PointerButton button, Point point, bool flag) {
  last_point_ = point;
  if (!captured_) {
    Control* hit = control_at(point);
    if (hit && hit->is_effectively_enabled()) {
      set_hovered(hit);
      captured_ = hit;
      if (hit->wants_focus()) set_focus(hit);
    } else if (hit) {
      set_hovered(nullptr);
    }
  }
  if (!captured_) return;
  // Pressed before the control hears of it: a control that goes away in its
  // handler takes the capture and every pressed flag with it.
  pressed_[static_cast<int>(button)] = true;
  captured_->handle(event::PointerDown{button, point, flag});
}

void Container::release(PointerButton button, Point point, bool flag) {
  last_point_ = point;
  if (!captured_) return;
  pressed_[static_cast<int>(button)] = false;
  Control* target = captured_;
  target->handle(event::PointerUp{button, point, flag});
  if (captured_ == target && std::none_of(std::begin(pressed_), std::end(pressed_), [](bool p) { return p; }))
    captured_ = nullptr;
}

void Container::release_captured() {
  Control* target = captured_;
  for (int button = 0; button < 3 && captured_ == target && target; ++button) {
    if (!pressed_[button]) continue;
    pressed_[button] = false;
    target->handle(event::PointerUp{static_cast<PointerButton>(button), last_point_, false});
  }
  captured_ = nullptr;
}

bool Container::set_hovered(Control* control) {
  if (control == hovered_) return false;
  Control* old = hovered_;
  hovered_ = control;
  if (old) old->handle(event::PointerLeave{control});
  if (control && hovered_ == control) control->handle(event::PointerEnter{});
  const Cursor cursor = hovered_ ? hovered_->get_cursor() : Cursor{};
  platform::set_cursor(cursor ? cursor : platform::load_cursor(platform::IDC_ARROW));
  return control != nullptr;
}

}  // namespace rirezar
