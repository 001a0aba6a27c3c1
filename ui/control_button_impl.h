#pragma once

#include <memory>
#include <string>

#include "base/nocopy.h"
#include "ui/canvas.h"

namespace rirezar {

class ControlButtonBase;

// What a skinned button or check box means on the device, beyond being
// drawn: the form window's title, the shell's OK button, a close command, an
// entry of the form's menus. The button tells it of every change that
// matters to it; this plain implementation does nothing with any of them.
// Drawn says whether the skinned button is painted and can be hit at all;
// focusable whether it may take the focus.
class ControlButtonImpl : liba::Nocopy {
 public:
  ControlButtonImpl(ControlButtonBase& button, bool drawn, bool focusable)
      : button_(button), drawn_(drawn), focusable_(focusable) {}
  virtual ~ControlButtonImpl() = default;

  virtual void set_text(const std::u16string& text);
  virtual void on_visibility_changed(bool effective);
  virtual void on_enabled_changed(bool effective);
  virtual void set_checked(bool checked);
  // Before the button tells its listener of the click.
  virtual void on_click(bool double_tap);
  virtual void on_press(Point point, bool double_tap);
  virtual void on_move(Point point);
  virtual void on_release(Point point, bool double_tap);

  ControlButtonBase& button() const { return button_; }
  bool drawn() const { return drawn_; }
  bool focusable() const { return focusable_; }

 protected:
  void set_drawn(bool drawn) { drawn_ = drawn; }
  void set_focusable(bool focusable) { focusable_ = focusable; }

 private:
  ControlButtonBase& button_;
  bool drawn_;
  bool focusable_;
};

// The implementation the button's Action asks for on this kind of device
// (and shell): see button_impl_choice.cpp.
std::unique_ptr<ControlButtonImpl> choose_button_impl(ControlButtonBase& button);

}  // namespace rirezar
