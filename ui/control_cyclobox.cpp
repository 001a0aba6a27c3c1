/*
 * Steps through a list of texts with two arrow buttons around an item button. Changes of the items
 * or the index end in update(), which wraps the index, shows the item and enables the arrows.
 * Arrow clicks arrive in on_click, and the keys reach the same buttons through press_by_form_key.
 */
#include "ui/control_cyclobox.h"

#include <variant>

namespace rirezar {

ControlCyclobox::ControlCyclobox(Container& container, const std::u16string& name, PropertySource source,
                                 Properties* skin)
    : ControlPanel(container, name, source, skin),
      left_(*get_panel_container(), u"btnLeft", PropertySource::own_section),
      right_(*get_panel_container(), u"btnRight", PropertySource::own_section),
      item_(*get_panel_container(), u"btnItem", PropertySource::own_section) {
  for (ControlButtonBase* button : buttons()) button->set_want_focus(false);
  update();
}

ControlCyclobox::~ControlCyclobox() = default;

void ControlCyclobox::reload_properties() {
  ControlPanel::reload_properties();
  // The item button read its skin text again.
  update();
}

void ControlCyclobox::set_items(std::vector<std::u16string> items) {
  items_ = std::move(items);
  update();
}

void ControlCyclobox::set_index(int32_t index) {
  if (index == index_) return;
  const int32_t old = index_;
  index_ = index;
  // Compared only after wrapping: with five items and index 4, asking for -1 gives 4 again and
  // raises nothing.
  update();
  if (index_ != old) on_selection_changed(this);
}

void ControlCyclobox::update() {
  const auto count = static_cast<int32_t>(items_.size());
  if (count == 0) {
    index_ = 0;
    item_.set_text(u"");
  } else {
    // The remainder of a negative number is negative in C++, hence the added count: with five
    // items -1 becomes 4, and 7 becomes 2.
    index_ = ((index_ % count) + count) % count;
    item_.set_text(items_[static_cast<size_t>(index_)]);
  }
  // An empty list disables both arrows, as index 0 is neither at least 1 nor below -1.
  left_.set_enabled(index_ >= 1);
  right_.set_enabled(index_ < count - 1);
}

void ControlCyclobox::on_click(Control* sender, bool* double_tap) {
  if (sender == &left_ || sender == &right_) {
    const CycloboxButton& arrow = sender == &left_ ? left_ : right_;
    // Steps of a held arrow are shown at once and told when it is let go;
    // the settling click only tells.
    const bool held_step = arrow.is_pressed() && double_tap && *double_tap;
    if (!arrow.is_settling()) {
      index_ += sender == &left_ ? -1 : 1;
      update();
    }
    if (!held_step) on_selection_changed(this);
    return;
  }
  // A click on the item stops here and is not passed on to the panel.
  if (sender == &item_) return;
  ControlPanel::on_click(sender, double_tap);
}

ControlButtonBase* ControlCyclobox::button_for_key(KeyCode key) {
  switch (key) {
    case key::left: return &left_;
    case key::right: return &right_;
    case key::enter: return &item_;
    default: return nullptr;
  }
}

bool ControlCyclobox::handle(const ControlEvent& event) {
  if (is_effectively_enabled()) {
    if (const auto* down = std::get_if<event::KeyDown>(&event)) {
      if (ControlButtonBase* button = button_for_key(down->key)) {
        // The press only holds the button; the click comes from press_by_form_key(false) on KeyUp,
        // if nothing else still holds it.
        button->press_by_form_key(true);
        return true;
      }
    } else if (const auto* up = std::get_if<event::KeyUp>(&event)) {
      if (ControlButtonBase* button = button_for_key(up->key)) {
        button->press_by_form_key(false);
        return true;
      }
    }
  }
  return ControlPanel::handle(event);
}

void ControlCyclobox::on_focus_lost(Control* next) {
  // Lets go of held buttons without clicking them; a key released after the focus has moved would
  // otherwise leave them pressed.
  for (ControlButtonBase* button : buttons()) button->cancel_form_key();
  ControlPanel::on_focus_lost(next);
}

}  // namespace rirezar
