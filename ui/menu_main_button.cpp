/*
 * Makes a control an entry of its form's menus. The constructor registers it with the form's menu
 * manager, visibility changes add or remove it, and the destructor takes it out. Setters store
 * their value and ask for a refresh; the manager then reads the current values through describe().
 */
#include "ui/menu_main_button.h"

#include "ui/container.h"
#include "ui/form.h"

namespace rirezar {

MenuMainButton::MenuMainButton(Container& container, const std::u16string& id, const std::u16string& text,
                               int32_t order, const std::u16string& menu_name)
    : Control(container, id, PropertySource::none), default_text_(text), menu_name_(menu_name) {
  // Must come before add_item, which sorts by get_order(), that is, by this value.
  set_zorder(order);
  set_want_focus(false);
  translate_text();
  menus().add_item(this);
}

// The manager holds plain pointers, so the entry has to leave its list before it is destroyed.
MenuMainButton::~MenuMainButton() { menus().remove_item(this); }

MenuManager& MenuMainButton::menus() const {
  return owning_form(get_container()).menu_manager();
}

void MenuMainButton::translate_text() {
  text_ = default_text_.empty() ? default_text_ : translate(id(), default_text_);
}

MenuItem MenuMainButton::describe() const {
  MenuItem d(id(), text_);
  d.second_text = second_text_;
  d.separator_after = separator_after_;
  d.checked = checked_;
  d.image_id = image_id_;
  d.enabled = is_effectively_enabled();
  // The button is its own listener, so a chosen entry comes back here and climbs the control's
  // usual chain.
  d.listener = const_cast<MenuMainButton*>(this);
  return d;
}

std::u16string MenuMainButton::get_menu_name() const { return menu_name_.empty() ? id() : menu_name_; }

void MenuMainButton::on_visibility_changed(bool effective) {
  if (effective) menus().add_item(this);
  else menus().remove_item(this);
}

void MenuMainButton::on_enabled_changed(bool) { menus().refresh_menu(); }

void MenuMainButton::reload_properties() {
  // Translates from default_text_ again, since text_ may already hold the previous language's
  // text.
  translate_text();
  menus().refresh_menu();
}

void MenuMainButton::set_text(const std::u16string& text) {
  default_text_ = text;
  translate_text();
  menus().refresh_menu();
}

void MenuMainButton::set_second_text(const std::u16string& text) {
  second_text_ = text;
  menus().refresh_menu();
}

void MenuMainButton::set_separator_after(bool separator) {
  separator_after_ = separator;
  menus().refresh_menu();
}

void MenuMainButton::set_checked(bool checked) {
  checked_ = checked;
  menus().refresh_menu();
}

void MenuMainButton::set_image_id(int32_t image_id) {
  image_id_ = image_id;
  menus().refresh_menu();
}

}  // namespace rirezar
