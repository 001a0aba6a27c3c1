/*
 * Decides from the content's size which scroll bars are needed, gives the content what room is
 * left and sets the bars along its right and bottom edges. layout_content stores the resulting
 * area in inner_, and place_scroll_bars only reads it, so it has to run second. Both work with
 * thicknesses and insets read from the skin beforehand.
 */
#include "ui/control_panel_auto_scroll.h"

#include <algorithm>

namespace rirezar {

// The base is built first, so the panel container the bars are made in already exists.
ControlPanelAutoScroll::ControlPanelAutoScroll(Container& container, const std::u16string& name,
                                               PropertySource source, Properties* skin)
    : ControlPanel(container, name, source, skin),
      vertical_(*get_panel_container(), get_text(u"KindScroll", u""), PropertySource::kind_template),
      horizontal_(*get_panel_container(), get_text(u"KindHScroll", u""), PropertySource::kind_template) {
  read_scroll_properties();
  for (ControlScrollBar* bar : {&vertical_, &horizontal_}) bar->set_visible(false);
  inner_ = rect();
}

ControlPanelAutoScroll::~ControlPanelAutoScroll() = default;

void ControlPanelAutoScroll::read_scroll_properties() {
  scroll_width_ = get_int_scaled(u"ScrollWidth", 0);
  // The fallback is the width read one line earlier, so this order matters; the two far borders
  // lean on the near ones in the same way.
  scroll_height_ = get_int_scaled(u"ScrollHeight", scroll_width_);
  border_min_ = get_point(u"BorderMin", Point{});
  border_max_ = get_point(u"BorderMax", border_min_);
  scroll_border_min_ = get_point(u"ScrollBorderMin", Point{});
  scroll_border_max_ = get_point(u"ScrollBorderMax", scroll_border_min_);
}

void ControlPanelAutoScroll::reload_properties() {
  ControlPanel::reload_properties();
  read_scroll_properties();
}

void ControlPanelAutoScroll::layout_content(Control& content, Size content_size) {
  const Rect r = rect();
  const Point at{r.left + border_min_.x, r.top + border_min_.y};
  Size inner{r.width() - border_min_.x - border_max_.x, r.height() - border_min_.y - border_max_.y};
  const int32_t vertical_room = scroll_border_min_.x + scroll_border_max_.x + scroll_width_;
  const int32_t horizontal_room = scroll_border_min_.y + scroll_border_max_.y + scroll_height_;

  bool vertical_needed = inner.height < content_size.height;
  if (vertical_needed) inner.width -= vertical_room;
  // Compared after the vertical bar took its room: 100 wide inside less 10 for the bar is too
  // little for content 95 wide.
  const bool horizontal_needed = inner.width < content_size.width;
  if (horizontal_needed) inner.height -= horizontal_room;
  // The horizontal bar's room can leave too little height after all.
  if (!vertical_needed && inner.height < content_size.height) {
    // With 100 by 100 inside, 10 of room for each bar and content 120 wide and 95 high, the
    // horizontal bar leaves 90 of height, so the vertical one follows. The horizontal bar is on by
    // then, so the width needs no second look.
    vertical_needed = true;
    inner.width -= vertical_room;
  }

  // A panel too small for its bars leaves the content no room, never less.
  inner.width = std::max(0, inner.width);
  inner.height = std::max(0, inner.height);
  inner_ = Rect{at.x, at.y, at.x + inner.width, at.y + inner.height};
  content.set_rect(at, inner);
  vertical_.set_visible(vertical_needed);
  horizontal_.set_visible(horizontal_needed);
}

void ControlPanelAutoScroll::place_scroll_bars() {
  // Both bars are placed even while hidden.
  vertical_.set_rect(Point{inner_.right + scroll_border_min_.x, inner_.top + scroll_border_min_.y},
                     Size{scroll_width_, inner_.height() - scroll_border_min_.y - scroll_border_max_.y});
  horizontal_.set_rect(Point{inner_.left + scroll_border_min_.x, inner_.bottom + scroll_border_min_.y},
                       Size{inner_.width() - scroll_border_min_.x - scroll_border_max_.x, scroll_height_});
}

}  // namespace rirezar
