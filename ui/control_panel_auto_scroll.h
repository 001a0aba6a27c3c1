#pragma once

#include <string>

#include "ui/control_panel.h"
#include "ui/control_scroll_bar.h"

namespace rirezar {

// A panel that places one content control in its inner area (its rectangle
// inset by "BorderMin" and "BorderMax") and shows a vertical and a
// horizontal scroll bar beside it when the content does not fit. Taking
// room for one bar can make the other necessary. The bars come from the
// kind templates that "KindScroll" and "KindHScroll" name, "ScrollWidth"
// and "ScrollHeight" thick, set off from the inner area by
// "ScrollBorderMin" and "ScrollBorderMax"; they start hidden and never
// take the focus.
//
// The owner says what the content is and how large: its set_rect calls
// layout_content and then place_scroll_bars, and it reads the bars'
// positions as it sees fit (the grid: rows down, pixels across).
class ControlPanelAutoScroll : public ControlPanel {
 public:
  ControlPanelAutoScroll(Container& container, const std::u16string& name, PropertySource source,
                         Properties* skin = nullptr);
  ~ControlPanelAutoScroll() override;

  // Computes the inner area for content of that size, gives it to the
  // content control and shows each bar exactly when it is needed.
  void layout_content(Control& content, Size content_size);
  // Puts the bars beside the inner area.
  void place_scroll_bars();

  void reload_properties() override;

  ControlScrollBar& vertical_bar() { return vertical_; }
  ControlScrollBar& horizontal_bar() { return horizontal_; }
  const ControlScrollBar& vertical_bar() const { return vertical_; }
  const ControlScrollBar& horizontal_bar() const { return horizontal_; }
  Rect inner_area() const { return inner_; }

 private:
  void read_scroll_properties();

  Rect inner_;
  int32_t scroll_width_ = 0;
  int32_t scroll_height_ = 0;
  Point border_min_;
  Point border_max_;
  Point scroll_border_min_;
  Point scroll_border_max_;
  ControlScrollBar vertical_;
  ControlScrollBar horizontal_;
};

}  // namespace rirezar
