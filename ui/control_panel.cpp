/*
 * Puts a container of controls inside a single control. To the container around it the panel is
 * one control; inside, panel_ holds the children, built from the form template that the properties
 * name. Changes of rectangle, visibility, enabling and focus are passed on to panel_, which keeps
 * the two in step. Input events go to panel_ alone, other events to the base class.
 */
#include "ui/control_panel.h"

#include <algorithm>

namespace rirezar {

ControlPanel::ControlPanel(Container& container, const std::u16string& name, PropertySource source,
                           Properties* skin)
    : Control(container, name, source),
      template_name_(get_text(u"FormTemplate", u"")),
      panel_(skin ? skin : container.skin(), template_name_, this, container.get_form()) {
  read_background();
  panel_.create_automatic_controls();
  // Born inside a hidden or disabled container, the panel passes that on.
  panel_.set_visible(is_effectively_visible());
  panel_.set_enabled(is_effectively_enabled());
  // Registering laid out only the control part: the panel container follows
  // now.
  panel_.set_rect(position(), size());
}

void ControlPanel::read_background() {
  background_ = get_picture(u"Background", SkinPicture());
  // The template's own picture wins; the one from the control's properties is the fallback.
  if (!template_name_.empty()) background_ = panel_.form_picture(u"Background", background_);
}

void ControlPanel::on_focus_request() {
  get_container().set_focus(this);
  Control::on_focus_request();
}

bool ControlPanel::take_native_focus() { return panel_.take_native_focus(); }

void ControlPanel::on_focus_gained() {
  invalidate();
  panel_.set_active(true);
}

void ControlPanel::on_focus_lost(Control*) {
  panel_.set_active(false);
  invalidate();
}

void ControlPanel::on_visibility_changed(bool effective) { panel_.set_visible(effective); }

// The answer is that of the child under the point; where there is none, gestures are not wanted.
bool ControlPanel::wants_gestures(Point point) {
  Control* hit = panel_.control_at(point);
  return hit && hit->wants_gestures(point);
}

void ControlPanel::on_enabled_changed(bool effective) { panel_.set_enabled(effective); }

void ControlPanel::paint(Canvas canvas, Point dirty_position, Size dirty_size) {
  if (background_.bitmap()) draw_picture(background_, canvas, rect());
  panel_.paint(canvas, dirty_position, dirty_size);
  Control::paint(canvas, dirty_position, dirty_size);
}

bool ControlPanel::hit_test(Point point) {
  // Without a background the panel is only where its controls are, so taps
  // on its empty parts reach whatever lies below.
  return panel_.control_at(point) || !is_transparent(background_, rect(), point);
}

bool ControlPanel::handle(const ControlEvent& event) {
  if (is_input(event)) return panel_.handle(event);
  return Control::handle(event);
}

void ControlPanel::dispatch_timer(int32_t timer_id) {
  // Both get the id, as a timer may belong to the control itself or to something inside the panel.
  Control::dispatch_timer(timer_id);
  panel_.on_timer(timer_id);
}

void ControlPanel::set_rect(Point position, Size size) {
  Control::set_rect(position, size);
  panel_.set_rect(position, size);
}

// Each dimension is the larger of the two: a design size of 200 by 50 with contents needing 120 by
// 80 gives 200 by 80.
Size ControlPanel::get_design_size() const {
  const Size own = design_size(), required = panel_.required_size();
  return Size{std::max(own.width, required.width), std::max(own.height, required.height)};
}

void ControlPanel::reload_properties() {
  read_common_properties();
  template_name_ = get_text(u"FormTemplate", u"");
  // The new name has to reach panel_ before it reloads, and the background is read last because it
  // may come from the reloaded template.
  panel_.set_form_name(template_name_);
  panel_.reload();
  read_background();
}

Container* ControlPanel::get_panel_container() { return &panel_; }

}  // namespace rirezar
