#pragma once

#include <array>
#include <string>
#include <vector>

#include "ui/control_button.h"
#include "ui/control_panel.h"
#include "ui/cyclobox_button.h"

namespace rirezar {

// A value chooser: the current item of a list between a left and a right
// arrow ("btnLeft", "btnRight", "btnItem" of the panel's FormTemplate). An
// arrow is enabled only while there is an item on its side. The left and
// right keys press the arrows and Enter the item, as long as they are
// held. Every change of the index the user makes raises
// on_selection_changed once it is settled (not on each repeated step of a
// held arrow).
class ControlCyclobox : public ControlPanel {
 public:
  ControlCyclobox(Container& container, const std::u16string& name, PropertySource source, Properties* skin = nullptr);
  ~ControlCyclobox() override;

  void set_items(std::vector<std::u16string> items);
  const std::vector<std::u16string>& items() const { return items_; }
  // Wrapped into the list (a negative index counts back from its end);
  // raises on_selection_changed when the index changed.
  void set_index(int32_t index);
  int32_t get_index() const { return index_; }

  CycloboxButton& left_button() { return left_; }
  CycloboxButton& right_button() { return right_; }
  ControlButton& item_button() { return item_; }

  bool handle(const ControlEvent& event) override;
  void on_focus_lost(Control* next) override;
  void on_click(Control* sender, bool* double_tap) override;
  void reload_properties() override;

 private:
  // After any change of the items or the index.
  void update();
  ControlButtonBase* button_for_key(KeyCode key);
  std::array<ControlButtonBase*, 3> buttons() { return {&left_, &right_, &item_}; }

  CycloboxButton left_;
  CycloboxButton right_;
  ControlButton item_;
  std::vector<std::u16string> items_;
  int32_t index_ = 0;
};

}  // namespace rirezar
