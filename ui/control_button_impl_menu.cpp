/*
 * Keeps a button's menu entry in step with the button. Changes of visibility add or remove the
 * entry through set_registered, while changes of text, enabled state or check mark only ask the
 * MenuManager to refresh. The entry's content is not stored: describe() builds it from the
 * button's present state.
 */
#include "ui/control_button_impl_menu.h"

#include "ui/control_button_base.h"
#include "ui/control_button_impl_close.h"
#include "ui/form.h"

namespace rirezar {
namespace {

// Entries of buttons come after every entry a screen makes in code.
constexpr int32_t button_entry_order = 1000000;

}  // namespace

ControlButtonImplMenuEntry::ControlButtonImplMenuEntry(ControlButtonBase& button, bool drawn, bool focusable,
                                                       const std::u16string& menu_name)
    : ControlButtonImpl(button, drawn, focusable), menu_name_(menu_name) {
  set_registered(button.is_effectively_visible());
}

// The manager was given this object as a plain pointer, so the entry is withdrawn before the
// object goes; an unregistered one is left alone.
ControlButtonImplMenuEntry::~ControlButtonImplMenuEntry() { set_registered(false); }

MenuManager& ControlButtonImplMenuEntry::menus() const {
  return owning_form(button().get_container()).menu_manager();
}

void ControlButtonImplMenuEntry::on_visibility_changed(bool effective) { set_registered(effective); }

void ControlButtonImplMenuEntry::set_registered(bool registered) {
  // Registered once at most, however often the button is told.
  if (registered == registered_) return;
  registered_ = registered;
  if (registered) menus().add_item(this);
  else menus().remove_item(this);
}

// The new text is ignored here because describe() reads it from the button.
void ControlButtonImplMenuEntry::set_text(const std::u16string&) { menus().refresh_menu(); }
void ControlButtonImplMenuEntry::on_enabled_changed(bool) { menus().refresh_menu(); }

MenuItem ControlButtonImplMenuEntry::describe() const {
  MenuItem d(button().id(), button().text());
  d.enabled = button().is_effectively_enabled();
  d.listener = &button();
  return d;
}

// A button with z-order 3 gets order 1000003.
int32_t ControlButtonImplMenuEntry::get_order() const { return button().zorder() + button_entry_order; }

// Solid decides both drawn and focusable. The bases are built in this order, so the menu part is
// ready before the shell's button is shown.
ControlButtonImplMenu5PocketOK::ControlButtonImplMenu5PocketOK(ControlButtonBase& button, bool solid)
    : ControlButtonImplMenu5Pocket(button, solid, solid, menu_name::left_soft_key), ShellOkButton(button, solid) {}

void ControlButtonCloseSmartphone::on_click(bool) {
  post_close_to_form(button(), u"ControlButtonCloseSmartphone WM_CLOSE sent\n");
}

void ControlCheckBoxImplMenuSmartphone::set_checked(bool) { menus().refresh_menu(); }

MenuItem ControlCheckBoxImplMenuSmartphone::describe() const {
  MenuItem d = ControlButtonImplMenuSmartphone::describe();
  d.checked = button().is_checked();
  return d;
}

}  // namespace rirezar
