#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window/types.h"

// Pop-up menus: made, filled with entries (checked, greyed, cascading,
// separators), and shown at a point, where the user chooses an entry by
// pointer or keys or dismisses the menu.
namespace platform {

struct Menu {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(Menu, Menu) = default;
};

// Entry flags, with their conventional numbers.
inline constexpr uint32_t MF_STRING = 0x0000;
inline constexpr uint32_t MF_GRAYED = 0x0001;
inline constexpr uint32_t MF_DISABLED = 0x0002;
inline constexpr uint32_t MF_CHECKED = 0x0008;
inline constexpr uint32_t MF_POPUP = 0x0010;
inline constexpr uint32_t MF_BYCOMMAND = 0x0000;
inline constexpr uint32_t MF_BYPOSITION = 0x0400;
inline constexpr uint32_t MF_SEPARATOR = 0x0800;

Menu create_popup_menu();
// Appends an entry: its id, or with MF_POPUP the id of the menu that
// cascades from it (which the menu then owns). A label's "&" underlines the
// character after it, and a tab puts what follows at the right edge. False
// for a menu that does not exist or a cascading menu that does not.
bool append_menu(Menu menu, uint32_t flags, uintptr_t id_or_menu, std::u16string_view label = {});
// Removes an entry by position (MF_BYPOSITION) or by its id, destroying the
// menu that cascades from it. False when there is no such entry.
bool delete_menu(Menu menu, uint32_t position_or_id, uint32_t flags);
// Destroys a menu with the menus that cascade from it.
bool destroy_menu(Menu menu);
bool is_menu(Menu menu);

struct MenuEntry {
  uint32_t flags = 0;
  uintptr_t id = 0;
  Menu submenu;
  std::u16string label;
};
int menu_entry_count(Menu menu);  // -1 for no menu
std::optional<MenuEntry> menu_entry(Menu menu, int position);

// Alignment of the menu to the point, and whether the choice is answered.
inline constexpr uint32_t TPM_LEFTALIGN = 0x0000;
inline constexpr uint32_t TPM_CENTERALIGN = 0x0004;
inline constexpr uint32_t TPM_RIGHTALIGN = 0x0008;
inline constexpr uint32_t TPM_TOPALIGN = 0x0000;
inline constexpr uint32_t TPM_VCENTERALIGN = 0x0010;
inline constexpr uint32_t TPM_BOTTOMALIGN = 0x0020;
inline constexpr uint32_t TPM_RETURNCMD = 0x0100;

// Shows the menu at a screen point, the owner first getting
// WM_INITMENUPOPUP (wparam: the menu) for it and for every cascading menu
// as it opens, and runs its own loop (every other window's messages go on)
// until an entry is chosen or the menu is dismissed: by a press outside
// it, Escape on its first level, the owner going, or a quit message (which
// is kept for the loop outside). The menu is kept on the screen.
//
// With TPM_RETURNCMD answers the chosen entry's id, 0 when dismissed;
// otherwise the choice goes to the owner as WM_COMMAND and the answer is
// whether there was one. Pointer: a release on an entry chooses it, moving
// over an entry that cascades opens its menu. Keys: Up and Down move between
// entries, Right or Enter open a cascading menu, Left or Escape close the
// innermost one, Enter chooses. Greyed entries and separators are never
// chosen. Without a display nothing can be chosen: 0.
int32_t track_popup_menu_ex(Menu menu, uint32_t flags, int32_t x, int32_t y, Window owner);

// What a test sees of a menu being shown: the window of its innermost open
// level (empty when none) and where an entry of a level lies on the screen
// (empty for a position it does not have).
Window open_popup_menu();
Rect popup_menu_entry_rect(Window level, int position);

}  // namespace platform
