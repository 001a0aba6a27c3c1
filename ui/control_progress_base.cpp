/*
 * Keeps a progress bar's value within 0 and 1 and turns dragging into on_track calls. A press
 * starts tracking, moves report while it lasts and the release ends it; the value changes only
 * through set_value.
 */
#include <algorithm>

#include "ui/control_progress.h"

namespace rirezar {

ControlProgressBase::ControlProgressBase(Container& container, const std::u16string& name, PropertySource source)
    : Control(container, name, source) {
  read_progress_properties();
}

void ControlProgressBase::read_progress_properties() {
  background_ = get_picture(u"Background", SkinPicture());
  track_ = get_picture(u"Track", SkinPicture());
  // The normal track, read just before, stands in when the skin has no disabled one.
  track_disabled_ = get_picture(u"TrackDisabled", track_);
}

void ControlProgressBase::reload_properties() {
  Control::reload_properties();
  read_progress_properties();
  invalidate();
}

const SkinPicture& ControlProgressBase::track() const {
  return is_effectively_enabled() ? track_ : track_disabled_;
}

void ControlProgressBase::set_value(double value) {
  // A value that is no number counts as the start.
  const double limited = value >= 0 ? std::min(value, 1.0) : 0.0;
  // Compared after limiting, so setting 1.5 on a bar already at 1 raises nothing.
  if (limited == value_) return;
  value_ = limited;
  on_state_changed(this);
  invalidate();
}

void ControlProgressBase::on_pointer_down(Point point, bool double_tap) {
  // A double tap starts no drag and reports nothing.
  if (double_tap) return;
  tracking_ = true;
  on_track(this, value_at(point));
}

void ControlProgressBase::on_pointer_move(Point point) {
  if (tracking_) on_track(this, value_at(point));
}

void ControlProgressBase::on_pointer_up(Point, bool) { tracking_ = false; }

}  // namespace rirezar
