#pragma once

#include <string>

#include "ui/control_button.h"

namespace rirezar {

// A picture ("Picture") shown whole inside the control: made smaller to fit
// when it is larger, never larger, keeping its proportions, and placed by
// "PictureHAlignment" and "PictureVAlignment". It never takes the focus and
// is never hit, so taps reach whatever lies below it.
class ControlPicture : public ControlButton {
 public:
  ControlPicture(Container& container, const std::u16string& name, PropertySource source);

  // Shows another picture.
  void set_picture(const SkinPicture& picture);
  const SkinPicture& picture() const { return picture_; }
  // Where the picture is drawn inside the control now.
  Rect picture_rect() const;

  bool hit_test(Point) override { return false; }
  void paint(Canvas canvas, Point dirty_position, Size dirty_size) override;
  void reload_properties() override;

 private:
  void read_picture_properties();

  SkinPicture picture_;
  HAlignment picture_h_alignment_ = HAlignment::center;
  VAlignment picture_v_alignment_ = VAlignment::vcenter;
};

}  // namespace rirezar
