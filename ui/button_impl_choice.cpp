// Which implementation a button gets: by its Action, and by the kind of
// device and shell it runs on. Most buttons stay plain skinned buttons; a
// caption becomes the window's title; dialog answers become the shell's OK
// button or soft-key entries; on a Smartphone, whose screen is not touched,
// every focusable ordinary button of a skin is a soft-key entry instead.

#include "ui/container.h"
#include "ui/control_button_base.h"
#include "ui/control_button_impl.h"
#include "ui/control_button_impl_caption.h"
#include "ui/control_button_impl_close.h"
#include "ui/control_button_impl_menu.h"
#include "ui/control_button_impl_ok.h"
#include "ui/device_class.h"

namespace rirezar {
namespace {

std::unique_ptr<ControlButtonImpl> plain(ControlButtonBase& button, bool drawn, bool focusable) {
  return std::make_unique<ControlButtonImpl>(button, drawn, focusable);
}

// A button of a skin's own section that wants the focus: on a Smartphone
// it is reached through the soft keys, as an entry of its own.
bool is_own_entry(const ControlButtonBase& button) {
  return button.property_source() == PropertySource::own_section && button.Control::wants_focus();
}

std::unique_ptr<ControlButtonImpl> choose_for_check_box(ControlButtonBase& button) {
  if (!is_smartphone_class() || button.action() == ButtonAction::button_no_menu) return plain(button, true, true);
  if (is_own_entry(button)) return std::make_unique<ControlCheckBoxImplMenuSmartphone>(button, u"");
  return plain(button, true, false);
}

std::unique_ptr<ControlButtonImpl> choose_for_smartphone(ControlButtonBase& button) {
  if (is_frame_part(button.action())) return plain(button, false, false);
  switch (button.action()) {
    case ButtonAction::caption: return std::make_unique<ControlButtonImplCaptionSmartphone>(button);
    case ButtonAction::button_minimize:
    case ButtonAction::button_maximize:
    case ButtonAction::button_sysmenu: return plain(button, false, false);
    case ButtonAction::button_close: return std::make_unique<ControlButtonCloseSmartphone>(button, u"");
    case ButtonAction::button_ok:
    case ButtonAction::button_yes:
      return std::make_unique<ControlButtonImplMenuSmartphone>(button, menu_name::left_soft_key);
    case ButtonAction::button_cancel:
      return std::make_unique<ControlButtonImplMenuSmartphone>(button, menu_name::right_soft_key);
    case ButtonAction::button_no_menu: return plain(button, true, true);
    case ButtonAction::nothing:
    default:
      if (is_own_entry(button)) return std::make_unique<ControlButtonImplMenuSmartphone>(button, u"");
      return plain(button, true, false);
  }
}

std::unique_ptr<ControlButtonImpl> choose_for_pocket(ControlButtonBase& button, bool newer_shell) {
  if (is_frame_part(button.action())) return plain(button, false, false);
  switch (button.action()) {
    case ButtonAction::caption: return std::make_unique<ControlButtonImplCaptionPocket>(button);
    case ButtonAction::button_sysmenu: return plain(button, false, false);
    case ButtonAction::button_close: return std::make_unique<ControlButtonImplClosePocket>(button);
    case ButtonAction::button_ok:
    case ButtonAction::button_yes: {
      const bool solid = button.action() == ButtonAction::button_yes;
      if (newer_shell) return std::make_unique<ControlButtonImplMenu5PocketOK>(button, solid);
      return std::make_unique<ControlButtonImplOKPocket>(button, solid);
    }
    case ButtonAction::button_cancel:
      if (newer_shell)
        return std::make_unique<ControlButtonImplMenu5Pocket>(button, true, true, menu_name::right_soft_key);
      return plain(button, true, true);
    case ButtonAction::button_minimize:
    case ButtonAction::button_maximize:
    case ButtonAction::button_no_menu:
    case ButtonAction::nothing:
    default: return plain(button, true, true);
  }
}

}  // namespace

std::unique_ptr<ControlButtonImpl> choose_button_impl(ControlButtonBase& button) {
  if (button.kind() == ControlButtonBase::Kind::check_box) return choose_for_check_box(button);
  if (is_smartphone_class()) return choose_for_smartphone(button);
  return choose_for_pocket(button, has_newer_shell());
}

}  // namespace rirezar
