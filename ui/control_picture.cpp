#include "ui/control_picture.h"

#include <algorithm>

namespace rirezar {

ControlPicture::ControlPicture(Container& container, const std::u16string& name, PropertySource source)
    : ControlButton(container, name, source) {
  // Not wanting the focus also keeps it from being a soft key on a
  // Smartphone.
  set_want_focus(false);
  read_picture_properties();
}

void ControlPicture::read_picture_properties() {
  picture_ = get_picture(u"Picture", SkinPicture());
  picture_h_alignment_ = halignment_by_name(get_text(u"PictureHAlignment", u""), HAlignment::center);
  picture_v_alignment_ = valignment_by_name(get_text(u"PictureVAlignment", u""), VAlignment::vcenter);
}

void ControlPicture::reload_properties() {
  ControlButton::reload_properties();
  read_picture_properties();
}

void ControlPicture::set_picture(const SkinPicture& picture) {
  picture_ = picture;
  invalidate();
}

Rect ControlPicture::picture_rect() const {
  const Size natural = picture_.natural_size();
  const Rect r = rect();
  if (natural.width <= 0 || natural.height <= 0) return Rect{r.left, r.top, r.left, r.top};
  // One factor for both axes: the smaller of the two, and never above 1.
  const double by_width = r.width() < natural.width ? double(r.width()) / natural.width : 1.0;
  const double by_height = r.height() < natural.height ? double(r.height()) / natural.height : 1.0;
  const double factor = std::max(0.0, std::min(by_width, by_height));
  const int32_t w = static_cast<int32_t>(natural.width * factor), h = static_cast<int32_t>(natural.height * factor);
  const int32_t x = aligned_start(static_cast<int32_t>(picture_h_alignment_), r.left, r.width(), w);
  const int32_t y = aligned_start(static_cast<int32_t>(picture_v_alignment_), r.top, r.height(), h);
  return Rect{x, y, x + w, y + h};
}

void ControlPicture::paint(Canvas canvas, Point, Size) {
  const Rect to = picture_rect();
  if (to.empty()) return;
  // Made smaller as a whole: stretched, not cut to a tile.
  SkinPicture scaled = picture_;
  scaled.stretch = true;
  draw_picture(scaled, canvas, to);
}

}  // namespace rirezar
