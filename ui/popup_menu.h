#pragma once

#include <string>
#include <vector>

#include "platform/shell/menu.h"
#include "ui/canvas.h"
#include "ui/menu_item.h"

namespace rirezar {

class Form;
class Listener;

// The commands of a native menu being filled, by entry id: an entry's id is
// its place here.
struct MenuCommands {
  std::vector<std::u16string> commands;
  std::vector<Listener*> listeners;

  size_t size() const { return commands.size(); }
  void push(const std::u16string& command, Listener* listener) {
    commands.push_back(command);
    listeners.push_back(listener);
  }
  void resize(size_t count) {
    commands.resize(count);
    listeners.resize(count, nullptr);
  }
};

// Appends the record's children to the native menu, cascading menus for
// children that have children of their own, each entry with the next id of
// the commands; checked and greyed as the records say, the second text
// after a tab, a separator where a record asks for one after it.
void append_menu_children(platform::Menu menu, const MenuItem& record, MenuCommands& commands);

struct PopupChoice {
  std::u16string command;  // empty when the menu was dismissed
  Listener* listener = nullptr;
};

// Alignments of the menu to the point.
enum class PopupHorizontal { left = 0, centre = 1, right = 2 };
enum class PopupVertical { top = 0, centre = 1, bottom = 2 };

// Shows the record's children as a pop-up menu at a point of the form
// window's client area; answers the entry chosen.
PopupChoice show_popup_menu(Form& form, const MenuItem& record, Point point,
                            PopupHorizontal horizontal = PopupHorizontal::left,
                            PopupVertical vertical = PopupVertical::top);

}  // namespace rirezar
