#pragma once

#include <string>

#include "ui/control.h"
#include "ui/menu_manager.h"

namespace rirezar {

class Form;

// An entry of the form's menus that a screen makes in code: a command on
// the bar or under a soft key, in the place its order and menu name give
// it. It reads no skin properties; its text is the language's text of its
// id, with the given text as the default. It is an entry while it is
// visible; choosing it sends its id to its listener chain.
class MenuMainButton : public Control, public MenuManager::Item {
 public:
  MenuMainButton(Container& container, const std::u16string& id, const std::u16string& text, int32_t order,
                 const std::u16string& menu_name);
  ~MenuMainButton() override;

  MenuItem describe() const override;
  bool is_submenu() const override { return false; }
  std::u16string get_menu_name() const override;
  int32_t get_order() const override { return zorder(); }

  void on_visibility_changed(bool effective) override;
  void on_enabled_changed(bool effective) override;
  void reload_properties() override;

  const std::u16string& text() const { return text_; }
  void set_text(const std::u16string& text);
  void set_second_text(const std::u16string& text);
  void set_separator_after(bool separator);
  void set_checked(bool checked);
  void set_image_id(int32_t image_id);

 private:
  void translate_text();
  MenuManager& menus() const;

  std::u16string text_;
  std::u16string default_text_;
  std::u16string second_text_;
  bool separator_after_ = false;
  bool checked_ = false;
  int32_t image_id_ = -1;
  std::u16string menu_name_;
};

// A main-menu entry that opens a menu; its entries are filled by its
// listener chain (on_menu_popup) each time it opens.
class MenuMainSubMenu : public MenuMainButton {
 public:
  using MenuMainButton::MenuMainButton;
  bool is_submenu() const override { return true; }
};

}  // namespace rirezar
