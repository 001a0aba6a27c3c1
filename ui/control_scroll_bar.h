#pragma once

#include <cstdint>
#include <string>

#include "ui/control_button.h"
#include "ui/control_panel.h"

namespace rirezar {

// A skinned scroll bar made of five buttons: an arrow at each end that steps
// by a line, the spaces on either side of the thumb that step by a page, and
// the thumb that is dragged. The owner sets the range, the page (how much of
// the range is seen at once) and the position, which always stays within
// [minimum, maximum - page]; every change of the position raises on_changed.
//
// The buttons come from the kind templates that the bar's "KindMin",
// "KindMax", "KindSpace" and "KindTrack" name. An arrow or space held down
// steps once at the press, again after 0.6 seconds, then every 0.1 seconds.
// Neither the bar nor its buttons take the focus.
class ControlScrollBar : public ControlPanel {
 public:
  class Button;

  ControlScrollBar(Container& container, const std::u16string& name, PropertySource source);
  ~ControlScrollBar() override;

  // Nothing when unchanged; otherwise the position is kept in the new range
  // and the bar drawn again.
  void set_range(int32_t minimum, int32_t maximum);
  void set_page(int32_t page);
  // Limits the position to the range; raises on_changed when it moved. The
  // bar lays its buttons out again when the position moved or when forced.
  void set_position(int32_t position, bool force = false);
  int32_t get_position() const { return position_; }
  int32_t get_page() const { return page_; }
  int32_t get_minimum() const { return minimum_; }
  int32_t get_maximum() const { return maximum_; }
  int32_t get_line() const { return line_; }
  bool is_vertical() const { return vertical_; }

  // Raises on_changed with the bar as sender.
  virtual void notify_changed();

  void set_rect(Point position, Size size) override;
  void reload_properties() override;

  Button& min_button() const { return *min_button_; }
  Button& max_button() const { return *max_button_; }
  Button& first_space() const { return *first_space_; }
  Button& second_space() const { return *second_space_; }
  Button& thumb() const { return *thumb_; }

 private:
  friend class Button;

  void read_bar_properties();
  void lay_out_buttons();
  // Along the bar's axis: where the bar starts and how long it is.
  int32_t origin_along() const;
  int32_t length_along() const;
  // The thumb's length before the page adds to it: its Normal picture's.
  int32_t thumb_base() const;
  // Places a button over [from, to) along the bar, across its whole width.
  void place_along(Button& button, int32_t from, int32_t to);

  int32_t min_button_size_ = 0;
  int32_t max_button_size_ = 0;
  bool vertical_ = false;
  int32_t minimum_ = 0;
  int32_t maximum_ = 0;
  int32_t page_ = 1;
  int32_t line_ = 1;
  int32_t position_ = 0;
  std::unique_ptr<Button> min_button_;
  std::unique_ptr<Button> max_button_;
  std::unique_ptr<Button> first_space_;
  std::unique_ptr<Button> second_space_;
  std::unique_ptr<Button> thumb_;
};

// One of the bar's five buttons: what it does to the position when pressed
// and while held, and for the thumb, dragging.
class ControlScrollBar::Button : public ControlButton {
 public:
  enum class Role { min_arrow, max_arrow, first_space, second_space, thumb };

  Button(ControlScrollBar& bar, const std::u16string& kind, Role role);

  void on_pointer_down(Point point, bool double_tap) override;
  void on_pointer_move(Point point) override;
  void on_pointer_up(Point point, bool double_tap) override;
  void on_timer(int32_t timer_id) override;

  Role role() const { return role_; }

 private:
  // Steps the bar's position as the role says; the thumb does nothing.
  void apply();
  void drag_to(Point point);

  ControlScrollBar& bar_;
  Role role_;
  int32_t press_offset_ = 0;  // along the bar, from the button's start
  double repeat_delay_ = 0.1;
  int32_t repeat_countdown_ = 0;
};

}  // namespace rirezar
