#pragma once

#include <string>

#include "ui/control.h"

namespace rirezar {

// Which way a progress bar fills: the value grows in that direction.
enum class Orientation : int32_t { top_to_bottom = 0, right_to_left = 1, bottom_to_top = 2, left_to_right = 3 };

// A value from 0 to 1 shown over a background ("Background"), with a track
// ("Track", "TrackDisabled" while it takes no input) the pointer can drag.
// Dragging tells the listener where the pointer is (on_track) and leaves
// the value alone: the listener decides and sets it.
class ControlProgressBase : public Control {
 public:
  ControlProgressBase(Container& container, const std::u16string& name, PropertySource source);

  // Limited to [0, 1]; a changed value raises on_state_changed and
  // repaints.
  void set_value(double value);
  double get_value() const { return value_; }
  bool is_tracking() const { return tracking_; }

  // The value the point stands for; see ControlProgress.
  virtual double value_at(Point point) const = 0;

  void on_pointer_down(Point point, bool double_tap) override;
  void on_pointer_move(Point point) override;
  void on_pointer_up(Point point, bool double_tap) override;
  void reload_properties() override;

 protected:
  const SkinPicture& background() const { return background_; }
  // The track of the enabled or the disabled look.
  const SkinPicture& track() const;

 private:
  void read_progress_properties();

  SkinPicture background_;
  SkinPicture track_;
  SkinPicture track_disabled_;
  double value_ = 0;
  bool tracking_ = false;
};

// A progress bar filled by the picture "Progress" in one of four directions
// ("Orientation", left to right by default), with a track "TrackSize"
// pixels long across it where the filled part ends.
class ControlProgress : public ControlProgressBase {
 public:
  ControlProgress(Container& container, const std::u16string& name, PropertySource source);

  // Along the filling direction, half the track size in from each end: 0
  // at one, 1 at the other; 0 throughout when the bar is no longer than its
  // track.
  double value_at(Point point) const override;

  Orientation orientation() const { return orientation_; }
  int32_t track_size() const { return track_size_; }

  void paint(Canvas canvas, Point dirty_position, Size dirty_size) override;
  void reload_properties() override;

 private:
  void read_bar_properties();
  bool horizontal() const;
  bool fills_from_near() const;
  // How far from the near edge the track lies: the length of the filled
  // part when the bar fills from the near edge, of the empty part when it
  // fills from the far one.
  int32_t track_offset() const;
  Rect track_rect() const;

  SkinPicture progress_;
  Orientation orientation_ = Orientation::left_to_right;
  int32_t track_size_ = 0;
};

}  // namespace rirezar
