#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "platform/shell/menu.h"

namespace platform {

// Every entry of a menu, copied out (empty for no menu).
std::vector<MenuEntry> menu_entries(Menu menu);

// track_popup_menu_ex whose first WM_INITMENUPOPUP carries the given
// lparam (a menu bar's drop-down names its button's command there).
int32_t track_popup_menu_with(Menu menu, uint32_t flags, int32_t x, int32_t y, Window owner, LParam init_lparam);

namespace detail {

// The menus of the process. Internal to the shell's menu files.
struct MenuStore {
  std::mutex lock;
  uint32_t next = 1;
  std::map<uint32_t, std::vector<MenuEntry>> menus;
};
MenuStore& menu_store();

}  // namespace detail
}  // namespace platform
