#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rirezar {

class Listener;

// One entry of a menu, or a whole menu: a record with children is a
// submenu, whose children are its entries. Choosing an entry sends its
// command to its listener. A plain value, copied freely.
struct MenuItem {
  MenuItem() = default;
  MenuItem(std::u16string command, std::u16string text);

  // The child at `pos`; a position outside the children is a programming
  // error that ends the program.
  MenuItem& operator[](size_t pos);
  const MenuItem& operator[](size_t pos) const;
  size_t count() const { return children.size(); }

  // Gives this record and every record below it that has no listener yet
  // the listener.
  void set_listener_deep(Listener* deep_listener);

  std::vector<MenuItem> children;
  std::u16string command;
  Listener* listener = nullptr;  // not owned; may be null
  std::u16string text;
  std::u16string second_text;  // shown after a tab in pop-up menus
  bool enabled = true;
  bool separator_after = false;  // not after the last entry of a menu
  bool checked = false;
  int32_t image_id = -1;  // a toolbar image of the older Pocket PC shell
};

}  // namespace rirezar
