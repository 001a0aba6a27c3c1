/*
 * Shows the product line in a form that its buttons close. The constructor makes the first button
 * that is not a caption both default and cancel button, and the click handler tests the same
 * condition, so the chosen button is one that closes.
 */
#include "recorder/screens/form_about.h"

#include "ui/control_button_base.h"

FormAbout::FormAbout(rirezar::Form& parent, rirezar::Properties& skin, const std::u16string& product_line)
    : Form(&parent, &skin, u"FormAbout", nullptr),
      menu_(*this, u"MenuMain", rirezar::PropertySource::own_section),
      text_(*this, u"frmText", rirezar::PropertySource::own_section) {
  text_.set_text(product_line);
  // Its answer is the skin's: whichever button it has ends it, by Enter and
  // Escape too.
  for (rirezar::Control* control : controls()) {
    auto* button = dynamic_cast<rirezar::ControlButtonBase*>(control);
    if (!button || button->action() == rirezar::ButtonAction::caption) continue;
    menu_manager().set_default_button(button);
    menu_manager().set_cancel_button(button);
    break;
  }
}

void FormAbout::on_click(rirezar::Control* sender, bool* /*double_tap*/) {
  // The cast gives null for a sender that is no button, and such a click is passed over.
  auto* button = dynamic_cast<rirezar::ControlButtonBase*>(sender);
  if (button && button->action() != rirezar::ButtonAction::caption) close();
}
