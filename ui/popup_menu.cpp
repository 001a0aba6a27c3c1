/*
 * Builds a native pop-up menu from a tree of records, runs it and answers with the chosen entry's
 * command and listener. While the menu is filled, each selectable entry is recorded at the place
 * equal to its id. The id that the menu returns then indexes that record directly.
 */
#include "ui/popup_menu.h"

#include "platform/window/window.h"
#include "ui/form.h"

namespace rirezar {
namespace {

std::u16string label_of(const MenuItem& item) {
  return item.second_text.empty() ? item.text : item.text + u"\t" + item.second_text;
}

uint32_t flags_of(const MenuItem& item) {
  uint32_t flags = platform::MF_STRING;
  if (item.checked) flags |= platform::MF_CHECKED;
  if (!item.enabled) flags |= platform::MF_GRAYED;
  return flags;
}

// Both tables are indexed by the enum values, so their order must follow the enums.
constexpr uint32_t horizontal_flags[] = {platform::TPM_LEFTALIGN, platform::TPM_CENTERALIGN, platform::TPM_RIGHTALIGN};
constexpr uint32_t vertical_flags[] = {platform::TPM_TOPALIGN, platform::TPM_VCENTERALIGN, platform::TPM_BOTTOMALIGN};

}  // namespace

void append_menu_children(platform::Menu menu, const MenuItem& record, MenuCommands& commands) {
  for (size_t i = 0; i < record.children.size(); ++i) {
    const MenuItem& child = record.children[i];
    if (child.children.empty()) {
      // The id is the size before the push, so the push must come second. With place 0 taken, an
      // entry A, a submenu holding B, and an entry C give A, B and C the ids 1, 2 and 3.
      platform::append_menu(menu, flags_of(child), commands.size(), label_of(child));
      commands.push(child.command, child.listener);
    } else {
      // A submenu has no command of its own.
      const platform::Menu cascade = platform::create_popup_menu();
      append_menu_children(cascade, child, commands);
      platform::append_menu(menu, flags_of(child) | platform::MF_POPUP, cascade.id, label_of(child));
    }
    // The last child gets no separator, whatever its record asks.
    if (child.separator_after && i + 1 < record.children.size())
      platform::append_menu(menu, platform::MF_SEPARATOR, 0);
  }
}

PopupChoice show_popup_menu(Form& form, const MenuItem& record, Point point, PopupHorizontal horizontal,
                            PopupVertical vertical) {
  // Id 0 is what a dismissed menu answers.
  MenuCommands commands;
  commands.push(std::u16string(), nullptr);
  const platform::Menu menu = platform::create_popup_menu();
  append_menu_children(menu, record, commands);
  const Point screen = platform::client_to_screen(form.window(), point);
  // TPM_RETURNCMD makes the tracking call return the chosen id itself.
  const uint32_t flags = horizontal_flags[static_cast<int>(horizontal)] |
                         vertical_flags[static_cast<int>(vertical)] | platform::TPM_RETURNCMD;
  const int32_t chosen = platform::track_popup_menu_ex(menu, flags, screen.x, screen.y, form.window());
  // Destroying the menu also destroys the submenus attached to it.
  platform::destroy_menu(menu);
  if (chosen <= 0 || static_cast<size_t>(chosen) >= commands.size()) return PopupChoice{};
  return PopupChoice{commands.commands[static_cast<size_t>(chosen)], commands.listeners[static_cast<size_t>(chosen)]};
}

}  // namespace rirezar
