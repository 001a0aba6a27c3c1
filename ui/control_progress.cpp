/*
 * Draws a value from 0 to 1 as a bar growing in one of four directions, and turns a point back
 * into such a value. Painting rests on track_offset, which says where the track starts; value_at
 * goes the other way and serves the pointer handling of the base class.
 */
#include <algorithm>

#include "ui/control_progress.h"

namespace rirezar {

ControlProgress::ControlProgress(Container& container, const std::u16string& name, PropertySource source)
    : ControlProgressBase(container, name, source) {
  read_bar_properties();
}

void ControlProgress::read_bar_properties() {
  progress_ = get_picture(u"Progress", SkinPicture());
  // The number is used as the enum's value, so anything outside 0 to 3 becomes left to right
  // before the cast; the switch in value_at relies on that.
  const int32_t orientation = get_int(u"Orientation", 3);
  orientation_ = orientation >= 0 && orientation <= 3 ? static_cast<Orientation>(orientation) : Orientation::left_to_right;
  track_size_ = get_int_scaled(u"TrackSize", 0);
}

void ControlProgress::reload_properties() {
  ControlProgressBase::reload_properties();
  read_bar_properties();
}

bool ControlProgress::horizontal() const {
  return orientation_ == Orientation::left_to_right || orientation_ == Orientation::right_to_left;
}

double ControlProgress::value_at(Point point) const {
  const Rect r = rect();
  const int32_t t = track_size_, half = t / 2;
  // The track's centre can move over the length less one track. With left 10, width 110 and a
  // track of 10, travel is 100 and x = 65 gives (65 - 5 - 10) / 100 = 0.5.
  const int32_t travel = horizontal() ? r.width() - t : r.height() - t;
  if (travel == 0) return 0;
  double v = 0;
  switch (orientation_) {
    case Orientation::left_to_right: v = double(point.x - half - r.left) / travel; break;
    case Orientation::right_to_left: v = double(r.left + r.width() - half - point.x) / travel; break;
    case Orientation::top_to_bottom: v = double(point.y - half - r.top) / travel; break;
    case Orientation::bottom_to_top: v = double(r.top + r.height() - half - point.y) / travel; break;
  }
  // Points in the outer half track, or dragged outside the bar, count as the nearer end.
  return std::clamp(v, 0.0, 1.0);
}

bool ControlProgress::fills_from_near() const {
  return orientation_ == Orientation::left_to_right || orientation_ == Orientation::top_to_bottom;
}

int32_t ControlProgress::track_offset() const {
  const int32_t travel = (horizontal() ? size().width : size().height) - track_size_;
  // With a travel of 100 and a value of 0.25, the track starts at 25 when filling from the near
  // edge and at 75 from the far one.
  return static_cast<int32_t>(travel * (fills_from_near() ? get_value() : 1.0 - get_value()));
}

Rect ControlProgress::track_rect() const {
  const Rect r = rect();
  const int32_t at = track_offset();
  if (horizontal()) return Rect{r.left + at, r.top, r.left + at + track_size_, r.bottom};
  return Rect{r.left, r.top + at, r.right, r.top + at + track_size_};
}

void ControlProgress::paint(Canvas canvas, Point dirty_position, Size dirty_size) {
  const Rect r = rect();
  const int32_t at = track_offset();
  // The part before the track along the near edge: filled, or empty for a
  // bar that fills from the far edge.
  const Rect near_part = horizontal() ? Rect{r.left, r.top, r.left + at, r.bottom} : Rect{r.left, r.top, r.right, r.top + at};
  const bool from_near = fills_from_near();
  // The first picture covers the whole bar and the second overlays the near part, so the order
  // matters. Filling from the far edge swaps the two pictures; the track comes last and covers the
  // seam.
  draw_picture(from_near ? background() : progress_, canvas, r);
  draw_picture(from_near ? progress_ : background(), canvas, near_part);
  draw_picture(track(), canvas, track_rect());
  Control::paint(canvas, dirty_position, dirty_size);
}

}  // namespace rirezar
