#pragma once

#include <cstdint>

#include "platform/shell/menu.h"
#include "platform/window/types.h"

namespace rirezar {

class Form;

// The native side of a form's menus, behind its window: a Pocket PC menu
// bar or a Smartphone's soft keys, built from the form's menu manager. The
// form's window hands it the messages that concern it; the bar is rebuilt
// after the message in which it was marked dirty.
class MenuManagerImpl {
 public:
  virtual ~MenuManagerImpl() = default;

  virtual void on_command(Form& form, platform::WParam wparam) = 0;
  virtual void on_init_menu_popup(Form& form, platform::Menu menu, platform::LParam lparam) = 0;
  virtual void on_hotkey(Form& form, platform::WParam wparam, platform::LParam lparam) = 0;
  virtual void mark_dirty() = 0;
  // Builds or rebuilds the bar when it was marked dirty.
  virtual void show_menu(Form& form) = 0;
  virtual void show_bar(Form& form, bool visible) = 0;
  // The bar's window; empty while there is none.
  virtual platform::Window bar() const = 0;
};

}  // namespace rirezar
