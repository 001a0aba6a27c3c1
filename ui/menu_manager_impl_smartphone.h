#pragma once

#include "platform/shell/menu_bar.h"
#include "ui/menu_manager_impl.h"

namespace rirezar {

// A Smartphone form's two soft keys: each is the one entry it holds, or
// opens a menu of its entries from its corner of the screen. The bar takes
// the Back key over: an edit box with the focus gets it as a backspace;
// otherwise the form gets Escape and Backspace, and a Back that nothing on
// the main screen took steps back out of the program when it is released.
class MenuManagerImplSmartphone : public MenuManagerImpl {
 public:
  static constexpr uint32_t left_soft_key = 18201;
  static constexpr uint32_t right_soft_key = 18200;

  MenuManagerImplSmartphone() = default;
  ~MenuManagerImplSmartphone() override;

  void on_command(Form& form, platform::WParam wparam) override;
  void on_init_menu_popup(Form&, platform::Menu, platform::LParam) override {}
  void on_hotkey(Form& form, platform::WParam wparam, platform::LParam lparam) override;
  void mark_dirty() override { dirty_ = true; }
  void show_menu(Form& form) override;
  void show_bar(Form& form, bool visible) override;
  platform::Window bar() const override { return bar_info_.bar; }

  bool wants_to_go_back() const { return want_to_go_back_; }

 private:
  void build(Form& form);
  void set_soft_key(uint32_t command, const std::u16string& text, uint32_t state);

  platform::MenuBarInfo bar_info_;
  bool dirty_ = false;
  bool want_to_go_back_ = false;
};

}  // namespace rirezar
