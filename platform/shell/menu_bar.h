#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/shell/menu.h"
#include "platform/window/types.h"

// The menu bar a form creates at the bottom of the screen, from a template
// of the program's (or of the system's resource library), in the variants
// of the devices: a toolbar with one button per entry (older Pocket PC
// shell), two soft buttons with captions and drop-down menus (newer Pocket
// PC shell), or a Smartphone's two soft keys. The bar is a window owned by
// the form, in front of it; its buttons are changed with the toolbar
// messages below. A tap on a button sends the form WM_COMMAND with the
// button's command; a drop-down button first sends WM_INITMENUPOPUP (wparam:
// the button's menu, lparam: its command) and then shows the menu above the
// button, the entry chosen reaching the form as WM_COMMAND.
namespace platform {

// A module whose resources hold bar templates: the program itself, or a
// library of the system loaded for its resources.
struct Module {
  uintptr_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(Module, Module) = default;
};
Module program_module();
// "tapres.dll", the system's resource library, holds the Smartphone bar
// 18100 with the soft keys 18201 (left) and 18200 (right). Nothing for any
// other name.
Module load_library(std::u16string_view name);
bool free_library(Module module);

inline constexpr uint32_t TBSTATE_CHECKED = 0x01;
inline constexpr uint32_t TBSTATE_PRESSED = 0x02;
inline constexpr uint32_t TBSTATE_ENABLED = 0x04;
inline constexpr uint32_t TBSTATE_HIDDEN = 0x08;
inline constexpr uint32_t TBSTATE_INDETERMINATE = 0x10;
inline constexpr uint32_t TBSTYLE_BUTTON = 0x00;
inline constexpr uint32_t TBSTYLE_SEP = 0x01;
inline constexpr uint32_t TBSTYLE_DROPDOWN = 0x08;
inline constexpr uint32_t TBSTYLE_AUTOSIZE = 0x10;
inline constexpr uint32_t TBSTYLE_NO_DROPDOWN_ARROW = 0x80;

// One button of a template or of a bar. A drop-down button's data is the
// menu it shows (the bar destroys it with the button).
struct ToolbarButton {
  int32_t image = -2;  // index into the bar's images; below 0 none
  uint32_t command = 0;
  uint32_t state = TBSTATE_ENABLED;
  uint32_t style = TBSTYLE_BUTTON;
  uintptr_t data = 0;
  std::u16string text;
};

// What a template holds: the buttons, and for a drop-down button the
// entries of the menu it starts with.
struct MenuBarTemplate {
  enum class Layout { toolbar, soft_keys };
  struct Entry {
    std::u16string text;
    uint32_t command = 0;
  };
  struct Button {
    ToolbarButton button;
    std::vector<Entry> menu;  // a drop-down's
  };
  Layout layout = Layout::soft_keys;
  std::vector<Button> buttons;
};
void register_menu_bar_template(Module module, uint32_t id, MenuBarTemplate bar);

// What create_menu_bar takes, as the handheld's shell has it: 36 bytes
// there, and the bar made is written back into it.
struct MenuBarInfo {
  uint32_t size = 36;
  Window parent;
  uint32_t flags = 0;
  uint32_t toolbar_id = 0;
  Module instance;
  Window bar;  // out
};
// Makes the bar over the bottom of the screen, shown, for a top-level
// parent window that exists, from a template that exists. False otherwise.
bool create_menu_bar(MenuBarInfo& info);

// Messages of the bar window, with the toolbar's conventional numbers.
inline constexpr uint32_t TB_INSERTBUTTON = 0x0415;   // wparam index, lparam const ToolbarButton*
inline constexpr uint32_t TB_DELETEBUTTON = 0x0416;   // wparam index
inline constexpr uint32_t TB_GETBUTTON = 0x0417;      // wparam index, lparam ToolbarButton*
inline constexpr uint32_t TB_BUTTONCOUNT = 0x0418;
inline constexpr uint32_t TB_SETBUTTONINFO = 0x0440;  // wparam command, lparam const ToolbarButtonInfo*
inline constexpr uint32_t SHCMBM_OVERRIDEKEY = 0x0400 + 403;  // 1427

// TB_SETBUTTONINFO changes the parts of the button with that command that
// the mask names; it answers the button's index, -1 when there is none.
inline constexpr uint32_t TBIF_IMAGE = 0x01;
inline constexpr uint32_t TBIF_TEXT = 0x02;
inline constexpr uint32_t TBIF_STATE = 0x04;
inline constexpr uint32_t TBIF_STYLE = 0x08;
inline constexpr uint32_t TBIF_LPARAM = 0x10;
inline constexpr uint32_t TBIF_COMMAND = 0x20;
struct ToolbarButtonInfo {
  uint32_t mask = 0;
  uint32_t command = 0;
  int32_t image = -2;
  uint32_t state = 0;
  uint32_t style = 0;
  uintptr_t data = 0;
  std::u16string text;
};

// SHCMBM_OVERRIDEKEY: wparam the key (VK_TBACK, the Back key, is 0x1B),
// lparam's low word the options it sets, the high word their values.
inline constexpr uint32_t VK_TBACK = 0x1B;
inline constexpr uint32_t SHMBOF_NODEFAULT = 0x0001;
inline constexpr uint32_t SHMBOF_NOTIFY = 0x0002;

// Adds a strip of `count` images, each `width` x `height`, to the bar's
// images; answers the index of the first, -1 when the strip is too small or
// the bar does not exist.
int32_t command_bar_add_bitmap(Window bar, const Bitmap& strip, int32_t count, int32_t width, int32_t height);

// The form whose bar took the key over with notification, when that form
// is in front; empty otherwise. The display's input asks it.
Window menu_bar_hotkey_target(uint32_t key);

// A Smartphone's hardware soft keys, the keys under its soft buttons (F1
// and F2 on a keyboard).
inline constexpr uint32_t VK_TSOFT1 = 0x70;
inline constexpr uint32_t VK_TSOFT2 = 0x71;
// A soft key going down or up presses or lets go the left (VK_TSOFT1) or
// right (VK_TSOFT2) soft button of the front form's bar as a tap on it does.
// False when it is no soft key or the front form has no soft buttons; the
// key is then an ordinary one.
bool press_soft_key(uint32_t key, bool up);

// Where a button of a bar lies on the screen; empty when it is hidden or
// there is no such button.
Rect menu_bar_button_rect(Window bar, int index);
// The bar of a form; empty when it has none.
Window menu_bar_of(Window form);

}  // namespace platform
