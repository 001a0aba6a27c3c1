#pragma once

#include <string>

#include "ui/control_button_impl.h"
#include "ui/control_button_impl_ok.h"
#include "ui/menu_manager.h"

namespace rirezar {

// A button that is an entry of its form's menus: registered while the
// button is effectively visible, captioned with the button's text, enabled
// with it, placed after the form's own menu entries in the button's z-order.
// Choosing the entry sends the button its own id, which clicks it.
class ControlButtonImplMenuEntry : public ControlButtonImpl, public MenuManager::Item {
 public:
  // The menu name says where the entry goes on soft keys (menu_name).
  ControlButtonImplMenuEntry(ControlButtonBase& button, bool drawn, bool focusable, const std::u16string& menu_name);
  ~ControlButtonImplMenuEntry() override;

  void set_text(const std::u16string& text) override;
  void on_visibility_changed(bool effective) override;
  void on_enabled_changed(bool effective) override;

  MenuItem describe() const override;
  bool is_submenu() const override { return false; }
  std::u16string get_menu_name() const override { return menu_name_; }
  int32_t get_order() const override;

 protected:
  MenuManager& menus() const;

 private:
  void set_registered(bool registered);

  std::u16string menu_name_;
  bool registered_ = false;
};

// An entry of the newer Pocket PC shell's soft buttons; the button may be
// drawn as well.
class ControlButtonImplMenu5Pocket : public ControlButtonImplMenuEntry {
 public:
  ControlButtonImplMenu5Pocket(ControlButtonBase& button, bool drawn, bool focusable, const std::u16string& menu_name)
      : ControlButtonImplMenuEntry(button, drawn, focusable, menu_name) {}
};

// OK or Yes on the newer Pocket PC shell: the left soft button's entry, and
// the shell's OK button too. Solid ("BUTTON_YES"): also drawn and focusable.
class ControlButtonImplMenu5PocketOK : public ControlButtonImplMenu5Pocket, public ShellOkButton {
 public:
  ControlButtonImplMenu5PocketOK(ControlButtonBase& button, bool solid);
};

// An entry of a Smartphone's soft keys; the button is not drawn.
class ControlButtonImplMenuSmartphone : public ControlButtonImplMenuEntry {
 public:
  ControlButtonImplMenuSmartphone(ControlButtonBase& button, const std::u16string& menu_name)
      : ControlButtonImplMenuEntry(button, false, false, menu_name) {}
};

// A Smartphone entry that closes the form.
class ControlButtonCloseSmartphone : public ControlButtonImplMenuSmartphone {
 public:
  ControlButtonCloseSmartphone(ControlButtonBase& button, const std::u16string& menu_name)
      : ControlButtonImplMenuSmartphone(button, menu_name) {}
  void on_click(bool double_tap) override;
};

// A check box as a Smartphone entry, with a check mark while checked.
class ControlCheckBoxImplMenuSmartphone : public ControlButtonImplMenuSmartphone {
 public:
  ControlCheckBoxImplMenuSmartphone(ControlButtonBase& button, const std::u16string& menu_name)
      : ControlButtonImplMenuSmartphone(button, menu_name) {}
  void set_checked(bool checked) override;
  MenuItem describe() const override;
};

}  // namespace rirezar
