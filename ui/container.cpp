/*
 * Keeps a z-ordered list of controls, places them by their anchors and passes events on to them.
 * Events enter through handle, which visits the matching operation; painting and layout then reach
 * each control as events of its own. Controls add and remove themselves, and the list holds plain
 * pointers, so removal must also clear the focus, hover and capture that refer to the control. The
 * design size read from the form section is the base for all layout, and has to be known before a
 * control registers.
 */
#include "ui/container.h"

#include <algorithm>

#include "base/fatal_error.h"
#include "ui/automatic_controls.h"
#include "ui/device_class.h"

namespace rirezar {
namespace {

// Hands each kind of event to the container's operation of that name.
struct Dispatch {
  Container& container;

  bool operator()(const event::Paint& e) const {
    container.paint(e.canvas, e.position, e.size);
    return false;
  }
  bool operator()(const event::Layout& e) const {
    container.set_rect(e.position, e.size);
    return false;
  }
  bool operator()(const event::PointerEnter&) const { return false; }
  bool operator()(const event::PointerMove& e) const {
    container.on_pointer_move(e.point);
    return false;
  }
  bool operator()(const event::PointerLeave&) const {
    container.on_pointer_leave();
    return false;
  }
  bool operator()(const event::PointerDown& e) const {
    switch (e.button) {
      case PointerButton::primary: container.on_pointer_down(e.point, e.double_tap); break;
      case PointerButton::alternative: container.on_alternative_down(e.point, e.double_tap); break;
      case PointerButton::second: container.on_second_down(e.point, e.double_tap); break;
    }
    return false;
  }
  bool operator()(const event::PointerUp& e) const {
    switch (e.button) {
      case PointerButton::primary: container.on_pointer_up(e.point, e.double_tap); break;
      case PointerButton::alternative: container.on_alternative_up(e.point, e.double_tap); break;
      case PointerButton::second: container.on_second_up(e.point, e.double_tap); break;
    }
    return false;
  }
  bool operator()(const event::PointerOther& e) const {
    container.on_pointer_other(e.point, e.value);
    return false;
  }
  bool operator()(const event::Text& e) const { return container.on_text(e.text); }
  bool operator()(const event::KeyDown& e) const { return container.on_keydown(e.key); }
  bool operator()(const event::KeyUp& e) const { return container.on_keyup(e.key); }
  bool operator()(const event::Timer& e) const {
    container.on_timer(e.id);
    return false;
  }
};

}  // namespace

Container::Container(Properties* skin, const std::u16string& form_name, Listener* listener, FormWindow* form,
                     PropertySource source)
    : source_(source), skin_(skin), form_name_(form_name), listener_(listener), form_(form) {
  // Reads through source_, skin_ and form_name_, which the initialisers above have set by now.
  read_design_size();
  // Until the first set_rect the container stands as designed, so that the
  // controls registering now land where the skin put them.
  size_ = design_size_;
}

// Automatic controls unregister themselves as they are destroyed, so they go while every member
// that unregister_control touches is still alive.
Container::~Container() { delete_automatic_controls(); }

bool Container::handle(const ControlEvent& event) { return std::visit(Dispatch{*this}, event); }

template <typename Code>
void Container::for_each_control(Code code) {
  // A handler may register or unregister controls (a panel deleting its
  // automatic controls on reload): each control is taken from the list as it
  // was, and skipped once it has left.
  const std::vector<Control*> now = controls_;
  // A pointer in the copy may outlive its control; is_registered only compares addresses, so it is
  // not followed once the control has left. Controls registered during the walk are not visited.
  for (Control* control : now)
    if (is_registered(control)) code(*control);
}

bool Container::is_registered(const Control* control) const {
  return std::find(controls_.begin(), controls_.end(), control) != controls_.end();
}

// Ids must be unique within the container, but any number of controls may have an empty one.
void Container::register_control(Control& control) {
  if (!control.id().empty() && find_control(control.id()))
    os::fatal_error(u"Container::register_control",
                    u"control with id {" + control.id() + u"} already exists in container");
  // The search needs the list sorted already. It lands after equals, so with z-orders 0, 1, 1, 2 a
  // new 1 goes in at index 3 and paints over the older ones.
  const auto place = std::upper_bound(controls_.begin(), controls_.end(), control.zorder(),
                                      [](int32_t zorder, const Control* c) { return zorder < c->zorder(); });
  controls_.insert(place, &control);
  // Places the newcomer at once; otherwise it would wait for the next set_rect.
  lay_out(control);
}

// Drops each reference to the control, as it is usually about to be destroyed and a pointer left
// behind would dangle.
void Container::unregister_control(Control& control) {
  if (focused_ == &control) focused_ = nullptr;
  if (captured_ == &control) {
    captured_ = nullptr;
    // The pressed buttons belong to the capture that has just ended, so they are forgotten with
    // it.
    std::fill(std::begin(pressed_), std::end(pressed_), false);
  }
  if (hovered_ == &control) hovered_ = nullptr;
  control.stop_timer();
  controls_.erase(std::remove(controls_.begin(), controls_.end(), &control), controls_.end());
}

// Searches in painting order; an empty id finds the first control registered without one.
Control* Container::find_control(std::u16string_view id) const {
  for (Control* control : controls_)
    if (control->id() == id) return control;
  return nullptr;
}

void Container::sort_by_zorder() {
  // A stable sort keeps controls of equal z-order in the order they had, so re-sorting does not
  // change which of them paints on top.
  std::stable_sort(controls_.begin(), controls_.end(),
                   [](const Control* a, const Control* b) { return a->zorder() < b->zorder(); });
}

void Container::paint(Canvas canvas, Point dirty_position, Size dirty_size) {
  const Rect dirty{dirty_position.x, dirty_position.y, dirty_position.x + dirty_size.width,
                   dirty_position.y + dirty_size.height};
  // Painting changes no registration, so the list is walked as it stands.
  for (size_t i = 0; i < controls_.size(); ++i) {
    Control& control = *controls_[i];
    // Controls that do not touch the dirty rectangle are skipped; the rest get the whole
    // rectangle, not just their own part of it.
    if (control.is_effectively_visible() && !intersect_rects(control.rect(), dirty).empty())
      control.handle(event::Paint{canvas, dirty_position, dirty_size});
  }
}

void Container::set_rect(Point position, Size size) {
  position_ = position;
  size_ = size;
  // Each layout starts from the design numbers and not from the last result, so rounding does not
  // build up over repeated resizes.
  for_each_control([this](Control& control) { lay_out(control); });
}

// A container at x 10, designed 200 wide and now 240, puts a MAX_SIDE control of offset 150 and
// width 40 at 10 + 240 + 150 - 200 = 200. Its right edge is then 240, which keeps the designed gap
// of 10 to the container's edge at 250.
void Container::lay_out(Control& control) {
  const Point p = control.design_position();
  const Size s = control.design_size();
  const AxisPlacement x = anchor_axis(control.anchor_x(), position_.x, size_.width, design_size_.width, p.x, s.width);
  const AxisPlacement y =
      anchor_axis(control.anchor_y(), position_.y, size_.height, design_size_.height, p.y, s.height);
  control.handle(event::Layout{Point{x.position, y.position}, Size{x.extent, y.extent}});
}

// A stretching control gains all of the container's growth, so the largest need counts and not the
// sum. In a design 200 wide, a control designed 50 that now wants 80 asks for 230; one that wants
// less than designed changes nothing.
Size Container::required_size() const {
  Size required = design_size_;
  for (const Control* control : controls_) {
    const Size wanted = control->get_design_size(), designed = control->design_size();
    if (control->anchor_x() == Anchor::both_side)
      required.width = std::max(required.width, design_size_.width + wanted.width - designed.width);
    if (control->anchor_y() == Anchor::both_side)
      required.height = std::max(required.height, design_size_.height + wanted.height - designed.height);
  }
  return required;
}

// The order matters: old automatic controls go before new ones can register under the same ids,
// and the design size is read before the new ones are laid out against it. Sorting comes last
// because re-reading properties may change z-orders.
void Container::reload() {
  delete_automatic_controls();
  read_design_size();
  create_automatic_controls();
  for_each_control([](Control& control) { control.reload_properties(); });
  sort_by_zorder();
}

// Guards the form section reads in this class, so the code behind it may use skin_ without a null
// check of its own.
bool Container::reads_section() const {
  return source_ == PropertySource::own_section && skin_ && !form_name_.empty();
}

void Container::read_design_size() {
  Point size = form_point(u"Size", Point{});
  // The plain Size serves as the fallback here. With neither given the design size is zero, and
  // anchor_axis then treats RATIO and CENTER as MIN_SIDE.
  if (is_smartphone_class()) size = form_point(u"SizeNoButtons", size);
  design_size_ = Size{size.x, size.y};
}

void Container::create_automatic_controls() {
  if (!reads_section()) return;
  const uint32_t count = skin_->form_auto_count(form_name_);
  for (uint32_t i = 0; i < count; ++i) {
    const AutoControl entry = skin_->form_auto_control(form_name_, i);
    // The control registers itself with this container while being built; the list here only owns
    // it.
    if (std::unique_ptr<Control> control = make_automatic_control(entry.type, *this, entry.name))
      automatic_controls_.push_back(std::move(control));
  }
}

void Container::delete_automatic_controls() {
  while (!automatic_controls_.empty()) {
    // Taken out of the list before it is destroyed, so a destructor that reaches back into the
    // container does not meet a half-destroyed entry there.
    std::unique_ptr<Control> last = std::move(automatic_controls_.back());
    automatic_controls_.pop_back();
    last.reset();
  }
}

void Container::set_visible(bool visible) {
  if (visible == visible_) return;
  // Stored before the controls are told, so one that asks back gets the new state.
  visible_ = visible;
  for_each_control([visible](Control& control) {
    // A control hidden by its own setting stays hidden either way, so it hears nothing.
    if (control.is_visible()) control.on_visibility_changed(visible);
  });
}

void Container::set_enabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!enabled) {
    // Hover and capture end before the controls hear of the change, so no pointer gesture stays
    // open in a disabled container.
    set_hovered(nullptr);
    release_captured();
  }
  for_each_control([enabled](Control& control) {
    // A control disabled by its own setting sees no change, so it is neither told nor redrawn.
    if (!control.is_enabled()) return;
    control.on_enabled_changed(enabled);
    control.invalidate();
  });
}

void Container::on_timer(int32_t timer_id) {
  // The container keeps no record of which control a timer id belongs to, so every registered
  // control receives it.
  for_each_control([timer_id](Control& control) { control.handle(event::Timer{timer_id}); });
}

// This and the three readers below hand back the fallback unchanged when the container reads no
// section.
int32_t Container::form_int(std::u16string_view name, int32_t fallback) const {
  return reads_section() ? skin_->form_int(form_name_, name, fallback) : fallback;
}

Point Container::form_point(std::u16string_view name, Point fallback) const {
  return reads_section() ? skin_->form_point(form_name_, name, fallback) : fallback;
}

SkinPicture Container::form_picture(std::u16string_view name, const SkinPicture& fallback) const {
  return reads_section() ? skin_->form_picture(form_name_, name, fallback) : fallback;
}

std::u16string Container::form_text(std::u16string_view name, const std::u16string& fallback) const {
  return reads_section() ? skin_->form_text(form_name_, name, fallback) : fallback;
}

}  // namespace rirezar
