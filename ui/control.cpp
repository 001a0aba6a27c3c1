/*
 * Does the work controls share: it turns a container's events into handler calls, keeps the
 * visible, enabled and focus flags, asks the form for repaints and runs one timer per control.
 * handle() visits the event with Dispatch, which calls virtual handlers, so overrides in derived
 * controls get the input; only key and text handlers pass their answer back. Visibility and
 * enabling combine the control's own flag with its container's, and clearing either makes a
 * focused control give up the focus. Repaints and new timers need the container's form and are
 * dropped without one.
 */
#include "ui/control.h"

#include <limits>

#include "platform/window/timers.h"
#include "ui/container.h"

namespace rirezar {

// Timer ids are counted for the whole program and never handed out twice,
// so a timer message that was already queued when its timer stopped reaches
// nobody.
int32_t next_timer_id() {
  static int32_t counter = 0;
  // Incremented before it is returned, so the first id is 1 and 0 stays free to mean that no timer
  // runs.
  return ++counter;
}

namespace {

// Hands each kind of event to the control's handler of that name.
struct Dispatch {
  Control& control;

  bool operator()(const event::Paint& e) const {
    control.paint(e.canvas, e.position, e.size);
    return false;
  }
  bool operator()(const event::Layout& e) const {
    control.set_rect(e.position, e.size);
    return false;
  }
  bool operator()(const event::PointerEnter&) const {
    control.on_pointer_enter();
    return false;
  }
  bool operator()(const event::PointerMove& e) const {
    control.on_pointer_move(e.point);
    return false;
  }
  bool operator()(const event::PointerLeave& e) const {
    control.on_pointer_leave(e.next);
    return false;
  }
  bool operator()(const event::PointerDown& e) const {
    switch (e.button) {
      case PointerButton::primary: control.on_pointer_down(e.point, e.double_tap); break;
      case PointerButton::alternative: control.on_alternative_down(e.point, e.double_tap); break;
      case PointerButton::second: control.on_second_down(e.point, e.double_tap); break;
    }
    return false;
  }
  bool operator()(const event::PointerUp& e) const {
    switch (e.button) {
      case PointerButton::primary: control.on_pointer_up(e.point, e.double_tap); break;
      case PointerButton::alternative: control.on_alternative_up(e.point, e.double_tap); break;
      case PointerButton::second: control.on_second_up(e.point, e.double_tap); break;
    }
    return false;
  }
  bool operator()(const event::PointerOther& e) const {
    control.on_pointer_other(e.point, e.value);
    return false;
  }
  bool operator()(const event::Text& e) const { return control.on_text(e.text); }
  bool operator()(const event::KeyDown& e) const { return control.on_keydown(e.key); }
  bool operator()(const event::KeyUp& e) const { return control.on_keyup(e.key); }
  bool operator()(const event::Timer& e) const {
    control.dispatch_timer(e.id);
    return false;
  }
};

}  // namespace

// The properties are read before registering, because the container already lays the control out
// during register_control.
Control::Control(Container& container, const std::u16string& name, PropertySource source)
    : source_(source),
      container_(&container),
      id_(source == PropertySource::kind_template ? std::u16string() : name),
      kind_name_(source == PropertySource::kind_template ? name : std::u16string()) {
  read_common_properties();
  container.register_control(*this);
}

// The derived part is already gone here, so a virtual call made while unregistering reaches
// Control's own version.
Control::~Control() { container_->unregister_control(*this); }

bool Control::handle(const ControlEvent& event) { return std::visit(Dispatch{*this}, event); }

// The container looks for the control under the pointer from the back of its list, so a new
// z-order counts only once that list is sorted again.
void Control::set_zorder(int32_t zorder) {
  zorder_ = zorder;
  container_->sort_by_zorder();
}

void Control::set_want_focus(bool want) {
  wants_focus_ = want;
  // The flag is already cleared, so move_focus no longer finds this control in its order and
  // starts at the front: with tab orders 1, 2 and 3, dropping 2 focuses 1, not 3.
  if (!want && container_->focused_control() == this) container_->move_focus(true);
}

bool Control::wants_focus() const { return wants_focus_; }
bool Control::take_native_focus() { return false; }
void Control::on_focus_gained() { invalidate(); }
void Control::on_focus_lost(Control*) { invalidate(); }
void Control::on_visibility_changed(bool) {}
void Control::set_gestures(bool gestures) { gestures_ = gestures; }
bool Control::wants_gestures(Point) { return gestures_; }
void Control::on_enabled_changed(bool) {}

void Control::paint(Canvas canvas, Point, Size) {
  if (container_->is_focused(this)) draw_picture(focus_picture_, canvas, rect());
}

Cursor Control::get_cursor() const { return cursor_; }
bool Control::hit_test(Point point) { return rect().contains(point); }
void Control::on_pointer_enter() {}
void Control::on_pointer_move(Point) {}
void Control::on_pointer_leave(Control*) {}
void Control::on_pointer_down(Point, bool) {}
void Control::on_pointer_up(Point, bool) {}
void Control::on_alternative_down(Point, bool) {}
void Control::on_alternative_up(Point, bool) {}
void Control::on_second_down(Point, bool) {}
void Control::on_second_up(Point, bool) {}
void Control::on_pointer_other(Point, int32_t) {}
bool Control::on_text(const std::u16string&) { return false; }
bool Control::on_keydown(KeyCode) { return false; }
bool Control::on_keyup(KeyCode) { return false; }
void Control::on_timer(int32_t) {}

void Control::dispatch_timer(int32_t timer_id) {
  // An idle control holds id 0, so without the first test a message with id 0 would reach it.
  if (timer_id != 0 && timer_id == timer_id_) on_timer(timer_id);
}

void Control::set_rect(Point position, Size size) {
  if (position == position_ && size == size_) return;
  // Called on both sides of the change: first for the rectangle being left, then for the new one.
  invalidate();
  position_ = position;
  size_ = size;
  invalidate();
}

Size Control::get_design_size() const { return design_size_; }
void Control::reload_properties() { read_common_properties(); }
Container* Control::get_panel_container() { return nullptr; }

Listener* Control::next_listener() const { return container_; }

void Control::set_visible(bool visible) {
  change_state(visible_, visible, &Control::is_effectively_visible, &Control::on_visibility_changed);
}

bool Control::is_effectively_visible() const { return visible_ && container_->is_visible(); }

void Control::set_enabled(bool enabled) {
  change_state(enabled_, enabled, &Control::is_effectively_enabled, &Control::on_enabled_changed);
}

bool Control::is_effectively_enabled() const { return enabled_ && container_->is_enabled(); }

void Control::change_state(bool& flag, bool value, bool (Control::*effective)() const,
                           void (Control::*changed)(bool)) {
  // The effective state is compared, not the flag: hiding a control in a hidden container gives
  // false before and after, so no handler runs.
  const bool before = (this->*effective)();
  flag = value;
  const bool after = (this->*effective)();
  if (before != after) {
    (this->*changed)(after);
    // Hidden now, the control still leaves its old place to be repainted.
    invalidate_always();
  }
  Container& container = *container_;
  // Tests the control's own flag, so the focus is given up even when the effective state did not
  // change. The flag is stored by now, which keeps move_focus from choosing this control again.
  if (!value && container.focused_control() == this) container.move_focus(true);
  if (is_effectively_visible() && is_effectively_enabled() && wants_focus() && !container.focused_control())
    container.set_focus(this);
}

Rect Control::rect() const {
  return Rect{position_.x, position_.y, position_.x + size_.width, position_.y + size_.height};
}

void Control::invalidate() {
  if (is_effectively_visible()) invalidate_always();
}

void Control::invalidate_always() {
  if (FormWindow* form = container_->get_form()) form->invalidate(position_, size_);
}

void Control::start_timer(double seconds) {
  // Only one id is remembered, so the running timer must be stopped before its id is replaced.
  stop_timer();
  FormWindow* form = container_->get_form();
  if (!form) return;
  const int32_t id = next_timer_id();
  const double milliseconds = seconds * 1000.0;
  // Clamped before the cast, since converting a double outside the range of uint32_t is undefined.
  // Fractions are cut off: 1.5 seconds gives 1500, 0.0005 gives 0, and 5000000 seconds gives the
  // maximum.
  const auto period = milliseconds <= 0.0 ? 0u
                      : milliseconds >= double{std::numeric_limits<uint32_t>::max()}
                          ? std::numeric_limits<uint32_t>::max()
                          : static_cast<uint32_t>(milliseconds);
  // The id is kept only if the timer was set; after a failure it stays 0 and stop_timer has
  // nothing to do.
  if (platform::set_timer(form->window(), static_cast<uintptr_t>(id), period)) timer_id_ = id;
}

void Control::stop_timer() {
  if (timer_id_ == 0) return;
  if (FormWindow* form = container_->get_form()) platform::kill_timer(form->window(), static_cast<uintptr_t>(timer_id_));
  // Cleared even when the form is gone, so dispatch_timer ignores a message still queued for the
  // old id.
  timer_id_ = 0;
}

}  // namespace rirezar
