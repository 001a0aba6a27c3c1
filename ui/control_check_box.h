#pragma once

#include <string>

#include "ui/control_button_base.h"

namespace rirezar {

// A button that stays checked or unchecked: a click turns it over before
// it clicks. Checked, it is drawn with its six checked looks ("Checked"
// followed by each look's name; the checked Normal falls back to the
// unchecked one) and may show a text of its own ("CheckedText").
class ControlCheckBox : public ControlButtonBase {
 public:
  ControlCheckBox(Container& container, const std::u16string& name, PropertySource source);

  // Tells the implementation, shows the text of the new state, repaints
  // and raises on_selection_changed; nothing when unchanged.
  virtual void set_checked(bool checked);
  // Raises on_selection_changed with the check box as sender.
  virtual void notify_checked_changed();
  // The text shown in one state.
  virtual void set_state_text(const std::u16string& text, bool checked);

  bool is_checked() const override { return checked_; }
  // Both texts.
  void set_text(const std::u16string& text) override;
  void click(bool double_tap) override;
  const ButtonLooks& get_looks() const override;
  void reload_properties() override;

  const std::u16string& state_text(bool checked) const { return checked ? checked_text_ : unchecked_text_; }

 private:
  void read_check_box_properties();

  std::u16string unchecked_text_;
  std::u16string checked_text_;
  bool checked_ = false;
  ButtonLooks checked_looks_;
};

}  // namespace rirezar
