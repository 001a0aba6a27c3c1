/*
 * Keeps pop-up menus as lists of entries in one shared store, found by the number inside a Menu
 * handle. Each public function takes the store's lock for its whole run, looks the number up and
 * treats an unknown one as no menu. Cascading menus are stored like the others and linked by
 * number, so destroying a menu or deleting an entry follows those links.
 */
#include "platform/shell/menu.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/shell/menu_store.h"

namespace platform {
namespace detail {

// Created on first use and never deleted, so it stays usable while static objects are destroyed at
// exit.
MenuStore& menu_store() {
  static MenuStore* s = new MenuStore;
  return *s;
}

}  // namespace detail

using namespace detail;

namespace {

// Expects the lock. Destroys a menu and what cascades from it.
void destroy_locked(MenuStore& s, uint32_t id) {
  auto it = s.menus.find(id);
  if (it == s.menus.end()) return;
  // The entries are moved out and the menu erased before descending, because the nested calls
  // change the same store. A menu reached a second time is no longer found and is passed over.
  const std::vector<MenuEntry> entries = std::move(it->second);
  s.menus.erase(it);
  for (const MenuEntry& e : entries)
    if (e.submenu) destroy_locked(s, e.submenu.id);
}

}  // namespace

Menu create_popup_menu() {
  MenuStore& s = menu_store();
  std::lock_guard<std::mutex> lock(s.lock);
  const uint32_t id = s.next++;
  // Indexing creates the empty entry list, which is what makes the number a known menu.
  s.menus[id];
  return Menu{id};
}

bool append_menu(Menu menu, uint32_t flags, uintptr_t id_or_menu, std::u16string_view label) {
  MenuStore& s = menu_store();
  std::lock_guard<std::mutex> lock(s.lock);
  auto it = s.menus.find(menu.id);
  if (it == s.menus.end()) return false;
  MenuEntry entry{flags, 0, Menu{}, std::u16string(label)};
  if (flags & MF_POPUP) {
    const Menu sub{static_cast<uint32_t>(id_or_menu)};
    // Both checks come before anything is appended, so a refused call leaves the menu as it was.
    if (sub == menu || !s.menus.contains(sub.id)) return false;
    entry.submenu = sub;
  } else if (!(flags & MF_SEPARATOR)) {
    entry.id = id_or_menu;
  }
  it->second.push_back(std::move(entry));
  return true;
}

bool delete_menu(Menu menu, uint32_t position_or_id, uint32_t flags) {
  MenuStore& s = menu_store();
  std::lock_guard<std::mutex> lock(s.lock);
  auto it = s.menus.find(menu.id);
  if (it == s.menus.end()) return false;
  std::vector<MenuEntry>& entries = it->second;
  // Starts one past the last entry, so a search without a match fails the same range check as a
  // position that is too large.
  size_t index = entries.size();
  if (flags & MF_BYPOSITION) {
    index = position_or_id;
  } else {
    // Cascading entries and separators are passed over because their id stays 0 and would match a
    // request for 0. Among equal ids the first goes, and cascading menus are not searched.
    for (size_t i = 0; i < entries.size(); ++i)
      if (!entries[i].submenu && !(entries[i].flags & MF_SEPARATOR) && entries[i].id == position_or_id) {
        index = i;
        break;
      }
  }
  if (index >= entries.size()) return false;
  // Copied out first, since erasing destroys the entry that holds it.
  const Menu sub = entries[index].submenu;
  entries.erase(entries.begin() + static_cast<ptrdiff_t>(index));
  // destroy_menu would take the lock again, and a std::mutex must not be locked twice by one
  // thread.
  if (sub) destroy_locked(s, sub.id);
  return true;
}

bool destroy_menu(Menu menu) {
  MenuStore& s = menu_store();
  std::lock_guard<std::mutex> lock(s.lock);
  if (!s.menus.contains(menu.id)) return false;
  destroy_locked(s, menu.id);
  return true;
}

bool is_menu(Menu menu) {
  MenuStore& s = menu_store();
  std::lock_guard<std::mutex> lock(s.lock);
  return s.menus.contains(menu.id);
}

int menu_entry_count(Menu menu) {
  MenuStore& s = menu_store();
  std::lock_guard<std::mutex> lock(s.lock);
  auto it = s.menus.find(menu.id);
  return it == s.menus.end() ? -1 : static_cast<int>(it->second.size());
}

std::optional<MenuEntry> menu_entry(Menu menu, int position) {
  MenuStore& s = menu_store();
  std::lock_guard<std::mutex> lock(s.lock);
  auto it = s.menus.find(menu.id);
  // The negative test has to precede the cast, which would turn -1 into a huge position.
  if (it == s.menus.end() || position < 0 || static_cast<size_t>(position) >= it->second.size()) return std::nullopt;
  return it->second[static_cast<size_t>(position)];
}

// Answers a copy, so the caller can go through the entries without the lock; an unknown menu looks
// like an empty one.
std::vector<MenuEntry> menu_entries(Menu menu) {
  MenuStore& s = menu_store();
  std::lock_guard<std::mutex> lock(s.lock);
  auto it = s.menus.find(menu.id);
  return it == s.menus.end() ? std::vector<MenuEntry>{} : it->second;
}

}  // namespace platform
