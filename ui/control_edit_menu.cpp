/*
 * Builds the menu from the selection as it stands, waits for a choice and carries it out with the
 * control's own editing methods. A command that matches no entry leaves the text and the selection
 * alone.
 */
#include "ui/control_edit.h"
#include "ui/form.h"
#include "ui/menu_item.h"
#include "ui/popup_menu.h"

namespace rirezar {

// The edit menu, on tap-and-hold or the Application key: each entry in the
// skin's language, enabled where it can do something.
void ControlEdit::show_edit_menu(Point point) {
  const bool selection = edit_.has_selection();
  MenuItem menu(u"#EditMenu#", u"");
  auto add = [&](const char16_t* command, const char16_t* text, bool enabled) -> MenuItem& {
    MenuItem& entry = menu.children.emplace_back(command, translate(command, text));
    entry.enabled = enabled;
    return entry;
  };
  add(u"menuCut", u"Cut", selection);
  add(u"menuCopy", u"Copy", selection);
  add(u"menuPaste", u"Paste", true);
  add(u"menuDelete", u"Delete", selection).separator_after = true;
  // Off for an empty text and when everything is already selected: with 5 characters, 5 selected
  // disables it and 3 leaves it on.
  add(u"menuSelectAll", u"Select All", !edit_.text.empty() && edit_.selected().size() != edit_.text.size());

  const PopupChoice choice = show_popup_menu(owning_form(get_container()), menu, point);
  if (choice.command == u"menuCut") {
    // Copying comes first, as the deletion takes away the selection.
    copy();
    delete_selection();
  } else if (choice.command == u"menuCopy") {
    copy();
  } else if (choice.command == u"menuPaste") {
    paste();
  } else if (choice.command == u"menuDelete") {
    delete_selection();
  } else if (choice.command == u"menuSelectAll") {
    set_selection(0, edit_.length());
  }
}

}  // namespace rirezar
