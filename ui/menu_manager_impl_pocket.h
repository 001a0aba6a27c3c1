#pragma once

#include <vector>

#include "platform/shell/menu_bar.h"
#include "ui/menu_manager_impl.h"
#include "ui/popup_menu.h"

namespace rirezar {

// A Pocket PC form's menu bar. The older shell shows one toolbar button per
// menu entry (a submenu drops its menu down); the newer shell shows two
// soft buttons, built as a Smartphone's soft keys are, each dropping a menu
// down when it holds more than one entry. The bar's command ids start at
// 100; the entries of a drop-down follow them.
class MenuManagerImplPocket : public MenuManagerImpl {
 public:
  explicit MenuManagerImplPocket(bool newer_shell);
  ~MenuManagerImplPocket() override;

  void on_command(Form& form, platform::WParam wparam) override;
  void on_init_menu_popup(Form& form, platform::Menu menu, platform::LParam lparam) override;
  void on_hotkey(Form& form, platform::WParam wparam, platform::LParam lparam) override;
  void mark_dirty() override { dirty_ = true; }
  void show_menu(Form& form) override;
  void show_bar(Form& form, bool visible) override;
  platform::Window bar() const override { return bar_info_.bar; }

  bool newer_shell() const { return newer_shell_; }

 private:
  static constexpr size_t first_command = 100;

  void build(Form& form);
  void load_images();
  void clear_bar();
  // Plans a button for the entry (a separator after it where it asks for
  // one), its command taking the next id.
  void add_button(const MenuItem& d, bool drop_down, bool last, std::vector<platform::ToolbarButton>& buttons);
  bool bar_shows(const std::vector<platform::ToolbarButton>& buttons) const;

  platform::MenuBarInfo bar_info_;
  MenuCommands commands_;
  size_t bar_command_count_ = 0;
  int32_t image_base_ = -1;
  int32_t image_count_ = 0;
  bool newer_shell_;
  bool dirty_ = false;
  bool holds_id_ = false;
};

}  // namespace rirezar
