#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/shell/edit_text.h"
#include "ui/control.h"
#include "ui/control_edit_impl.h"

namespace rirezar {

// The framework's one-line text entry. On a Pocket PC it draws and edits
// the text itself: skin pictures for its states, the text in a skin font, a
// blinking caret, a selection, word-wise moves, the clipboard and an edit
// menu on tap-and-hold. On a Smartphone-class device a native edit window
// lies over it and does the editing (ControlEditNativeImpl); the control
// keeps the text in step with it.
class ControlEdit : public Control {
 public:
  ControlEdit(Container& container, const std::u16string& name, PropertySource source);
  ~ControlEdit() override;

  const std::u16string& get_text() const { return edit_.text; }
  void set_text(const std::u16string& text);
  void set_selection(int32_t anchor, int32_t caret);
  int32_t anchor() const { return edit_.anchor; }
  int32_t caret() const { return edit_.caret; }
  int32_t scroll() const { return scroll_; }
  bool caret_shown() const;
  ControlEditImpl& impl() const { return *impl_; }

  // Raises on_text_changed with the edit as sender.
  virtual void notify_text_changed();
  // Raises on_click with the edit as sender.
  virtual void click(bool double_tap);

  bool take_native_focus() override;
  void on_focus_gained() override;
  void on_focus_lost(Control* next) override;
  void on_visibility_changed(bool effective) override;
  void paint(Canvas canvas, Point dirty_position, Size dirty_size) override;
  bool hit_test(Point point) override;
  void on_pointer_enter() override;
  void on_pointer_leave(Control* next) override;
  void on_pointer_move(Point point) override;
  void on_pointer_down(Point point, bool double_tap) override;
  void on_pointer_up(Point point, bool double_tap) override;
  void on_alternative_down(Point point, bool flag) override;
  void on_alternative_up(Point point, bool flag) override;
  bool on_text(const std::u16string& text) override;
  bool on_keydown(KeyCode key) override;
  void on_timer(int32_t timer_id) override;
  void set_rect(Point position, Size size) override;
  void reload_properties() override;

  // The text the native edit window holds now, taken in (its change
  // notice): stored and told when it differs.
  void take_native_text(const std::u16string& text);

 private:
  friend class ControlEditMenu;

  // Property reload: the edit's own properties and a new implementation.
  void read_edit_properties();
  void blink_while_focused(bool focused);
  void make_impl();

  // Editing (control_edit.cpp).
  void replace_selection(const std::u16string& text);
  void delete_selection();
  void copy();
  void paste();
  void move_caret(int32_t to, bool extend);
  int32_t character_at(Point point) const;
  bool handle_key(KeyCode key);
  void show_edit_menu(Point point);

  // Painting (control_edit_paint.cpp).
  const SkinPicture& state_picture() const;
  void measure_edges();
  int32_t width_before(int32_t characters) const;
  void correct_scroll(int32_t area_width);
  void paint_selection(Canvas canvas, Point origin, Size area);
  void paint_text(Canvas canvas, Point origin, Size area);

  std::unique_ptr<ControlEditImpl> impl_;

  SkinPicture look_normal_, look_highlighted_, look_disabled_, look_readonly_, look_selection_;
  SkinPicture look_normal_focused_, look_highlighted_focused_;
  FontHandle font_normal_, font_disabled_, font_readonly_;
  Colour colour_normal_ = 0, colour_disabled_ = 0, colour_readonly_ = 0, colour_selection_ = 0,
         colour_selection_focused_ = 0;
  std::u16string input_mode_;
  platform::EditText edit_;
  int32_t blink_counter_ = 0;
  int32_t blink_period_ = 10;
  int32_t caret_width_ = 1;
  Point border_min_, border_max_;
  bool pressed_ = false;
  Point press_point_;
  int32_t scroll_ = 0;
  std::vector<int32_t> edges_;
};

}  // namespace rirezar
