#pragma once

#include <memory>
#include <string>

#include "ui/alignment.h"
#include "ui/button_action.h"
#include "ui/control.h"
#include "ui/control_button_impl.h"
#include "ui/menu_manager.h"
#include "ui/state_look.h"

namespace rirezar {

// A skinned push button: six looks (normal, focused, pressed, highlighted
// under the pointer, highlighted and focused, disabled), a text in a text
// area inset by its borders, and three ways to be held down: the pointer,
// its own Enter key while focused, and the form's Enter or Escape when the
// form binds it. It clicks when the last of them lets go over it.
//
// What the button means on the device (a title, the shell's OK button, a
// menu entry, a close command) is its implementation, chosen by the
// button's "Action" and the kind of device whenever its properties are read
// or its wish for the focus changes. A menu entry's command is the button's
// id, and a command of its id clicks the button.
class ControlButtonBase : public Control, public FormKeyButton {
 public:
  enum class Kind { button, check_box };

  ControlButtonBase(Container& container, const std::u16string& name, PropertySource source, Kind kind);
  ~ControlButtonBase() override;

  virtual void set_text(const std::u16string& text);
  // Tells the implementation, then the listener chain (on_click). No check
  // of the enabled state: a click by key or command checks that first.
  virtual void click(bool double_tap);
  // Raises on_state_changed with the button as sender.
  virtual void notify_state_changed();
  // The six looks in use now.
  virtual const ButtonLooks& get_looks() const;

  void set_want_focus(bool want) override;
  bool wants_focus() const override;
  void on_focus_lost(Control* next) override;
  void on_visibility_changed(bool effective) override;
  void on_enabled_changed(bool effective) override;
  void paint(Canvas canvas, Point dirty_position, Size dirty_size) override;
  bool hit_test(Point point) override;
  void on_pointer_enter() override;
  void on_pointer_leave(Control* next) override;
  void on_pointer_down(Point point, bool double_tap) override;
  void on_pointer_move(Point point) override;
  void on_pointer_up(Point point, bool double_tap) override;
  bool on_keydown(KeyCode key) override;
  bool on_keyup(KeyCode key) override;
  void reload_properties() override;
  void on_menu_item_click_broadcast(const std::u16string& command) override;

  // Held down by the form's Enter or Escape: the release clicks when it
  // lets the button go.
  void press_by_form_key(bool pressed) override;
  // Lets go of the form's key without clicking.
  void cancel_form_key();
  // A click by key or command: only while the button takes input.
  void click_if_enabled(bool double_tap);

  const std::u16string& text() const { return text_; }
  ButtonAction action() const { return action_; }
  Kind kind() const { return kind_; }
  virtual bool is_checked() const { return false; }
  bool is_pressed() const { return by_pointer_ || by_own_key_ || by_form_key_; }
  ControlButtonImpl& impl() const { return *impl_; }
  // The state the button is drawn in now, and its look.
  LookState look_state() const;
  const StateLook& current_look() const { return get_looks()[static_cast<size_t>(look_state())]; }
  // The rectangle inset by BorderMin at the left and top and BorderMax at
  // the right and bottom.
  Rect text_area() const;
  HAlignment horizontal_alignment() const { return h_alignment_; }
  VAlignment vertical_alignment() const { return v_alignment_; }

 protected:
  // Stores the text shown without telling anyone but the implementation.
  void show_text(const std::u16string& text);
  // The flag of one source changed: tells the listener when the pressed
  // state as a whole changed, and repaints.
  void pressed_changed(bool was_pressed);
  // Whether letting go of the button clicks it (where and while it should).
  virtual bool clicks_on_release() const { return true; }

 private:
  void read_button_properties();
  // Drops the implementation and chooses it again; a button that no longer
  // takes the focus gives it up.
  void rebuild_impl();

  Point border_min_;
  Point border_max_;
  ButtonAction action_ = ButtonAction::nothing;
  Kind kind_;
  std::unique_ptr<ControlButtonImpl> impl_;
  ButtonLooks looks_;
  HAlignment h_alignment_ = HAlignment::center;
  VAlignment v_alignment_ = VAlignment::vcenter;
  bool by_pointer_ = false;
  bool by_own_key_ = false;
  bool by_form_key_ = false;
  std::u16string text_;
};

}  // namespace rirezar
