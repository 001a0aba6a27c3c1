// Where a form's window goes: by its start position on each axis, in the
// work area or over the form that opened it.

#include <algorithm>

#include "platform/shell/device.h"
#include "platform/shell/shell_chrome.h"
#include "platform/window/window.h"
#include "ui/device_class.h"
#include "ui/form.h"
#include "ui/properties.h"
#include "ui/work_area.h"

namespace rirezar {
namespace {

// Start positions, per axis.
enum StartPosition : int32_t {
  at_skin_position = 0,
  centred_in_work_area = 1,
  centred_on_parent = 2,
  filling_work_area = 3,
  at_work_area_origin = 4,
  at_work_area_far_edge = 5,
  not_placed = 6,
};

struct Axis {
  int32_t position = 0;
  int32_t extent = 0;
};

// One axis of the window: its start position, the size it needs, the
// work area's and the reference's origin and extent, and the skin's
// position.
Axis place_axis(int32_t kind, int32_t required, Axis area, Axis reference, int32_t skin_position) {
  switch (kind) {
    case centred_in_work_area: return Axis{area.position + (area.extent - required) / 2, required};
    case centred_on_parent: return Axis{reference.position + (reference.extent - required) / 2, required};
    case filling_work_area: return Axis{area.position, std::max(required, area.extent)};
    case at_work_area_origin: return Axis{area.position, required};
    case at_work_area_far_edge: return Axis{area.position + area.extent - required, required};
    default: return Axis{skin_position, required};
  }
}

}  // namespace

Rect Form::work_area(bool respect_input_panel) {
  const bool full = full_screen_applied();
  const Size size = work_area_size(full);
  const int32_t width = platform::screen_caps(platform::HORZRES), height = platform::screen_caps(platform::VERTRES);
  const int32_t top = height - size.height;
  Rect area{0, top, width, height};
  if (respect_input_panel && !full && !is_smartphone_class()) {
    const platform::SipInfo sip = platform::sip_info();
    if (sip.flags & platform::SIPF_ON) area = Rect{0, top, sip.visible_desktop.right, sip.visible_desktop.bottom};
  }
  return area;
}

void Form::place_window() {
  // A skin that lost a picture can be read no more: the forms close where
  // they are.
  if (Properties* s = skin(); s && !(s->impl() && s->impl()->valid())) return;
  const Size required = required_size();
  const Rect current = platform::get_window_rect(window());
  const Point skin_position = form_point(u"Position", Point{});
  if (start_position_x_ == not_placed || start_position_y_ == not_placed) return;
  if (current.width() == 0 && current.height() == 0) return;
  const Rect area = work_area(true);
  const Rect reference = parent_ ? platform::get_window_rect(parent_->window()) : area;
  const Axis x = place_axis(start_position_x_, required.width, Axis{area.left, area.width()},
                            Axis{reference.left, reference.width()}, skin_position.x);
  const Axis y = place_axis(start_position_y_, required.height, Axis{area.top, area.height()},
                            Axis{reference.top, reference.height()}, skin_position.y);
  if (full_screen_applied() && current_modal_form() == this)
    platform::set_full_screen(window(), platform::SHFS_HIDETASKBAR | platform::SHFS_HIDESIPBUTTON);
  platform::move_window(window(), x.position, y.position, x.extent, y.extent, true);
}

}  // namespace rirezar
