// The form window's pointer and keys: presses captured until the last
// button is up, the tap-and-hold gesture, and the Pocket PC key that comes
// with its character.

#include "platform/shell/gesture.h"
#include "platform/window/activation.h"
#include "ui/form.h"
#include "ui/form_impl.h"

namespace rirezar {

void FormImpl::deliver(const ControlEvent& event) {
  if (form_) form_->handle(event);
}

void FormImpl::on_left_button_down(Point point) {
  Control* hit = form_->control_at(point);
  if (hit && hit->wants_gestures(point)) {
    platform::GestureInfo info;
    info.size = 20;
    info.window = window_;
    info.point = point;
    info.flags = platform::SHRG_RETURNCMD;
    if (platform::recognize_gesture(info) == platform::GN_CONTEXTMENU) {
      // Held: the press is the context gesture and nothing else.
      deliver(event::PointerDown{PointerButton::alternative, point, false});
      deliver(event::PointerUp{PointerButton::alternative, point, false});
      return;
    }
    if (!form_) return;
  }
  press(PointerButton::primary, point, false);
}

void FormImpl::press(PointerButton button, Point point, bool double_tap) {
  const int b = static_cast<int>(button);
  if (!pressed_[0] && !pressed_[1] && !pressed_[2]) platform::set_capture(window_);
  // No control sees a release inside itself until the pointer is up again.
  last_point_ = Point{-1, -1};
  pressed_[b] = true;
  double_tap_[b] = double_tap;
  deliver(event::PointerDown{button, point, double_tap});
}

void FormImpl::release(PointerButton button, Point point) {
  const int b = static_cast<int>(button);
  last_point_ = point;
  bool others = false;
  for (int i = 0; i < 3; ++i)
    if (i != b && pressed_[i]) others = true;
  if (!others) platform::release_capture();
  if (!pressed_[b]) return;
  pressed_[b] = false;
  deliver(event::PointerUp{button, point, double_tap_[b]});
}

void FormImpl::release_all_at_last_point() {
  for (int b = 0; b < 3; ++b) {
    if (!pressed_[b]) continue;
    pressed_[b] = false;
    deliver(event::PointerUp{static_cast<PointerButton>(b), last_point_, double_tap_[b]});
  }
}

void FormImpl::on_pocket_key(platform::WParam key, platform::LParam character) {
  const KeyCode code = key_code_of(static_cast<uint32_t>(key));
  if (character != 0) {
    // The character first; the key only when no control took it.
    if (form_ && form_->handle(event::Text{std::u16string(1, static_cast<char16_t>(character))})) return;
  }
  deliver(event::KeyDown{code});
}

}  // namespace rirezar
