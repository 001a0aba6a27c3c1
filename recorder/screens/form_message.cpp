/*
 * Builds a message screen from what the skin holds for the kind, then fills in the caption and the
 * text. The constructor also searches the finished controls for the buttons Enter and Escape
 * should press. A tap stores the sender's id before closing, so the opener can read result() once
 * the modal run is over.
 */
#include "recorder/screens/form_message.h"

namespace {

rirezar::ControlButtonBase* button_of(rirezar::Control* control, rirezar::ButtonAction action) {
  auto* button = dynamic_cast<rirezar::ControlButtonBase*>(control);
  return button && button->action() == action ? button : nullptr;
}

}  // namespace

FormMessage::FormMessage(rirezar::Form& parent, rirezar::Properties& skin, const std::u16string& caption,
                         const std::u16string& text, const std::u16string& kind)
    : Form(&parent, &skin, kind, nullptr),
      menu_(*this, u"MenuMain", rirezar::PropertySource::own_section),
      caption_(*this, u"btnCaption", rirezar::PropertySource::own_section),
      text_(*this, u"frmText", rirezar::PropertySource::own_section) {
  caption_.set_want_focus(false);
  caption_.set_text(caption);
  text_.set_text(text);
  bind_form_keys();
}

void FormMessage::bind_form_keys() {
  rirezar::ControlButtonBase* accent = nullptr;
  rirezar::ControlButtonBase* quiet = nullptr;
  for (rirezar::Control* control : controls()) {
    if (control == &caption_) continue;
    // The first yes or ok button in control order wins; later ones are ignored.
    if (!accent) accent = button_of(control, rirezar::ButtonAction::button_yes);
    if (!accent) accent = button_of(control, rirezar::ButtonAction::button_ok);
    if (!quiet) quiet = button_of(control, rirezar::ButtonAction::button_cancel);
  }
  menu_manager().set_default_button(accent);
  // With no cancel button, as on a message with a lone ok, Escape falls back to the accent button.
  menu_manager().set_cancel_button(quiet ? quiet : accent);
}

void FormMessage::on_click(rirezar::Control* sender, bool* /*double_tap*/) {
  if (!sender || sender == &caption_) return;
  result_ = sender->id();
  close();
}
