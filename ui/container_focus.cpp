// Keyboard routing and the focus: keys and text go to the focused control;
// what it leaves, Tab and the up and down keys use to move the focus along
// the tab order.

#include <algorithm>

#include "ui/container.h"

namespace rirezar {

bool Container::on_text(const std::u16string& text) { return focused_ && focused_->handle(event::Text{text}); }

bool Container::on_keyup(KeyCode key) { return focused_ && focused_->handle(event::KeyUp{key}); }

bool Container::on_keydown(KeyCode key) {
  if (focused_ && focused_->handle(event::KeyDown{key})) return true;
  switch (key) {
    case key::tab:
      if (modifier_held(key::control) || modifier_held(key::alt)) return false;
      return move_focus(!modifier_held(key::shift));
    case key::down: return move_focus(true);
    case key::up: return move_focus(false);
    default: return false;
  }
}

bool Container::move_focus(bool forward) {
  std::vector<Control*> order;
  for (Control* control : controls_)
    if (control->wants_focus() && control->is_effectively_visible() && control->is_effectively_enabled())
      order.push_back(control);
  if (order.empty()) {
    set_focus(nullptr);
    return false;
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const Control* a, const Control* b) { return a->tab_order() < b->tab_order(); });
  const auto at = std::find(order.begin(), order.end(), focused_);
  if (forward) {
    if (at == order.end()) {
      set_focus(order.front());
      return true;
    }
    const bool wraps = at + 1 == order.end();
    set_focus(wraps ? order.front() : *(at + 1));
    return !wraps;
  }
  if (at == order.begin()) {
    set_focus(order.back());
    return false;
  }
  set_focus(at == order.end() ? order.back() : *(at - 1));
  return true;
}

void Container::set_focus(Control* control) {
  if (control == focused_) return;
  if (active_ && focused_) focused_->on_focus_lost(control);
  focused_ = control;
  if (active_ && control) control->on_focus_gained();
}

bool Container::is_focused(const Control* control) const { return active_ && control && control == focused_; }

void Container::set_active(bool active) {
  if (active == active_) return;
  if (!active) {
    active_ = false;
    if (focused_) focused_->on_focus_lost(nullptr);
    return;
  }
  // The focus is picked while still inactive, so the control it lands on
  // hears of it once, below.
  if (!focused_) move_focus(true);
  active_ = true;
  if (focused_) focused_->on_focus_gained();
}

bool Container::take_native_focus() { return focused_ && focused_->take_native_focus(); }

}  // namespace rirezar
