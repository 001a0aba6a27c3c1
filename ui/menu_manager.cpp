/*
 * Keeps the registered entries sorted by order and builds the two soft-key menus from them on
 * request. A change of entries marks the menu as dirty and posts a message, so the rebuilding
 * happens later and not inside the caller. Both builders sort entries by menu name, add them
 * through add_to and finish with collapse.
 */
#include "ui/menu_manager.h"

#include <algorithm>

#include "platform/window/message_queue.h"
#include "ui/control_menu_main.h"
#include "ui/form.h"
#include "ui/form_impl.h"
#include "ui/listener.h"
#include "ui/menu_manager_impl.h"

namespace rirezar {

void MenuManager::add_item(Item* item) {
  items_.push_back(item);
  // Entries of equal order keep the order they were added in: a new 10 put into 10, 20 lands
  // between them.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const Item* a, const Item* b) { return a->get_order() < b->get_order(); });
  refresh_menu();
}

void MenuManager::remove_item(Item* item) {
  items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
  refresh_menu();
}

void MenuManager::refresh_menu() {
  ControlMenuMain* main = form_.menu_main();
  if (!main) return;
  if (MenuManagerImpl* impl = form_.menu_impl()) {
    impl->mark_dirty();
    // The bar is rebuilt after the form's next message; this is that message
    // when nothing else would come (a text changed on a form left alone).
    if (const platform::Window window = form_.window()) platform::post_message(window, WM_FORM_MENU_CHANGED, 0, 0);
  }
  main->invalidate();
}

// A plain entry is added as it is. A submenu is first filled by its listener; then it is added
// whole or, with spread, gives only its entries, and its text if the target has none yet.
void MenuManager::add_to(MenuItem& target, const Item& item, bool spread) const {
  MenuItem d = item.describe();
  if (!item.is_submenu()) {
    target.children.push_back(d);
  } else {
    if (d.listener) d.listener->on_menu_popup(d);
    if (!spread) {
      target.children.push_back(d);
    } else {
      target.children.insert(target.children.end(), d.children.begin(), d.children.end());
      if (target.text.empty()) target.text = d.text;
    }
  }
  // Runs after each item, so this item's entries get its listener while those added before keep
  // theirs.
  target.set_listener_deep(d.listener);
}

// An empty menu stays as it is, a single entry takes the place of the menu itself, and two or more
// get a caption if none was set.
void MenuManager::collapse(MenuItem& target, const std::u16string& key, const std::u16string& fallback) const {
  if (target.children.empty()) return;
  if (target.children.size() == 1) {
    // The key is that one entry itself.
    MenuItem only = target.children.front();
    // The entry is copied out first because it lives inside target.children, which this assignment
    // replaces.
    target = std::move(only);
    return;
  }
  if (target.text.empty()) target.text = form_.translate(key, fallback);
}

void MenuManager::build_left_menu(MenuItem& target) {
  for (const Item* item : items_)
    if (item->get_menu_name() == menu_name::left_soft_key) add_to(target, *item, true);
  collapse(target, u"menuSoftButtonOk", u"Action");
}

void MenuManager::build_right_menu(MenuItem& target) {
  for (const Item* item : items_) {
    const std::u16string name = item->get_menu_name();
    if (name != menu_name::left_soft_key && name != menu_name::right_soft_key && name != menu_name::tab)
      add_to(target, *item, false);
  }
  for (const Item* item : items_)
    if (item->get_menu_name() == menu_name::right_soft_key) add_to(target, *item, true);
  for (const Item* item : items_) {
    if (item->get_menu_name() != menu_name::tab) continue;
    // Sets off the tab's entries from what stands before them; the same step after adding them
    // closes the group.
    if (!target.children.empty()) target.children.back().separator_after = true;
    add_to(target, *item, true);
    if (!target.children.empty()) target.children.back().separator_after = true;
  }
  collapse(target, u"menuSoftButtonMenu", u"Menu");
}

void MenuManager::notify_menu_popup(MenuItem& record) {
  // A listener may change the registrations while it fills the record.
  const std::vector<Item*> now = items_;
  for (const Item* item : now) {
    // An item that an earlier listener removed may be destroyed by now, so only its pointer is
    // compared before it is used.
    if (std::find(items_.begin(), items_.end(), item) == items_.end()) continue;
    const MenuItem d = item->describe();
    if (d.command != record.command) continue;
    if (d.listener) d.listener->on_menu_popup(record);
    record.set_listener_deep(d.listener);
  }
}

}  // namespace rirezar
