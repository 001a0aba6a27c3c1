/*
 * Creates a form's Pocket PC menu bar, keeps its buttons in step with the form's menu manager and
 * turns taps into clicks on the entries' listeners. A dirty mark makes show_menu create the bar if
 * there is none, plan its buttons and rewrite commands_, where a command id is the index of its
 * entry. Opening a drop-down refills its native menu and adds its entries to the same table, after
 * the bar's own. on_command looks ids up there, so buttons and table must change together.
 */
#include "ui/menu_manager_impl_pocket.h"

#include <algorithm>

#include "base/fatal_error.h"
#include "base/log.h"
#include "platform/shell/device.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "ui/form.h"
#include "ui/menu_bar_resources.h"

namespace rirezar {
namespace {

// Doubled ampersands go too: "Cut && &Paste" becomes "Cut  Paste".
std::u16string without_ampersands(std::u16string text) {
  text.erase(std::remove(text.begin(), text.end(), u'&'), text.end());
  return text;
}

}  // namespace

MenuManagerImplPocket::MenuManagerImplPocket(bool newer_shell) : newer_shell_(newer_shell) {}

MenuManagerImplPocket::~MenuManagerImplPocket() {
  // The window goes before its id does, so the pool does not offer an id whose bar still exists.
  if (bar_info_.bar) platform::destroy_window(bar_info_.bar);
  if (holds_id_) {
    toolbar_id_pool(newer_shell_).push_back(bar_info_.toolbar_id);
    os::get_log() << u"~MenuManagerImplPocket() returning id" << static_cast<long>(bar_info_.toolbar_id) << u"\n";
  }
}

void MenuManagerImplPocket::build(Form& form) {
  // A hidden window gets no bar. show_menu has used up the dirty mark by then, so another try
  // needs a new mark, such as the one show_bar sets.
  if (bar_info_.bar || !platform::is_window_visible(form.window())) return;
  // A bar that failed keeps its id for the next try, so failures do not
  // drain the pool.
  if (!holds_id_) {
    // Taken by reference: the id popped below is gone for other bars until the destructor puts it
    // back.
    std::vector<uint32_t>& pool = toolbar_id_pool(newer_shell_);
    if (pool.empty()) os::fatal_error(u"ControlMenuMainImpl", u"Add more tolbar ids to the resource file! :)");
    bar_info_.toolbar_id = pool.back();
    pool.pop_back();
    holds_id_ = true;
  }
  bar_info_.size = 36;
  bar_info_.parent = form.window();
  bar_info_.instance = platform::program_module();
  os::get_log() << u"MenuManagerImplPocket::build() creating " << static_cast<long>(bar_info_.toolbar_id) << u"\n";
  if (!platform::create_menu_bar(bar_info_)) {
    os::get_log() << u"ERROR: SHCreateMenuBar failed\n";
    return;
  }
  if (newer_shell_) {
    os::get_log() << u"MenuManagerImplPocket::build() creating softbuttons\n";
    // Both buttons start greyed and without text. add_button plans only the enabled state or 0, so
    // bar_shows finds these placeholders different and show_menu replaces them.
    for (uint32_t command : {left_soft_button, right_soft_button}) {
      platform::ToolbarButtonInfo info;
      info.mask = platform::TBIF_TEXT | platform::TBIF_STATE | platform::TBIF_COMMAND;
      info.command = command;
      info.state = platform::TBSTATE_INDETERMINATE;
      platform::send_message(bar_info_.bar, platform::TB_SETBUTTONINFO, command,
                             reinterpret_cast<platform::LParam>(&info));
    }
  } else {
    os::get_log() << u"MenuManagerImplPocket::build() loading bitmaps\n";
    load_images();
    clear_bar();
  }
}

void MenuManagerImplPocket::load_images() {
  int32_t image_size = 16;
  const platform::Bitmap* strip = nullptr;
  if (platform::screen_caps(platform::LOGPIXELSX) == 192) {
    strip = load_toolbar_bitmap(125);
    image_size = 32;
  }
  // Also the way out when the large strip is missing at 192 dots per inch. If this one fails too,
  // image_base_ stays -1 and add_button gives no button a picture.
  if (!strip) {
    strip = load_toolbar_bitmap(115);
    image_size = 16;
    if (!strip) os::get_log() << u"ERROR: LoadBitmap failed\n";
  }
  if (!strip || strip->empty()) {
    os::get_log() << u"ERROR: Toolbar image failed to load\n";
    return;
  }
  // The images stand side by side: a strip 160 pixels wide at 16 each holds 10, with ids 0 to 9.
  image_count_ = strip->width() / image_size;
  image_base_ = platform::command_bar_add_bitmap(bar_info_.bar, *strip, image_count_, image_size, image_size);
}

void MenuManagerImplPocket::clear_bar() {
  const auto count = platform::send_message(bar_info_.bar, platform::TB_BUTTONCOUNT, 0, 0);
  // Index 0 each time, because the remaining buttons move down by one; deleting at i would skip
  // every other button.
  for (platform::LResult i = 0; i < count; ++i) platform::send_message(bar_info_.bar, platform::TB_DELETEBUTTON, 0, 0);
}

void MenuManagerImplPocket::show_menu(Form& form) {
  if (!dirty_) return;
  // Cleared before the work, so a mark set while the entries are being described stands for the
  // next call.
  dirty_ = false;
  build(form);
  if (!bar_info_.bar) return;
  commands_ = MenuCommands{};
  // Empty places up to 100 make the first pushed entry land at index 100, which is its command id.
  commands_.resize(first_command);
  std::vector<platform::ToolbarButton> buttons;
  MenuManager& menus = form.menu_manager();
  if (newer_shell_) {
    MenuItem left(u"#FakeId#", u""), right(u"#FakeId#", u"");
    menus.build_left_menu(left);
    menus.build_right_menu(right);
    add_button(left, !left.children.empty(), false, buttons);
    add_button(right, !right.children.empty(), true, buttons);
  } else {
    // One id per registered entry, in registry order, lets on_init_menu_popup turn an id back into
    // an index: 102 is items[2]. Separators take no id.
    const std::vector<MenuManager::Item*> items = menus.items();
    for (size_t i = 0; i < items.size(); ++i)
      add_button(items[i]->describe(), items[i]->is_submenu(), i + 1 == items.size(), buttons);
  }
  // One past the bar's last id: three entries take 100 to 102 and give 103. Set before the early
  // return below, since the table is new even when the buttons stay.
  bar_command_count_ = commands_.size();
  // A bar that would come out as it is stays untouched: taking its buttons
  // down would cancel a tap in progress on one of them, and the menu changes
  // often without changing the bar (as the program starts, say).
  if (bar_shows(buttons)) return;
  clear_bar();
  for (platform::ToolbarButton& button : buttons) {
    // Made only once the bar is sure to be replaced; the menu stays empty until on_init_menu_popup
    // fills it.
    if (button.style & platform::TBSTYLE_DROPDOWN) button.data = platform::create_popup_menu().id;
    const auto index = platform::send_message(bar_info_.bar, platform::TB_BUTTONCOUNT, 0, 0);
    platform::send_message(bar_info_.bar, platform::TB_INSERTBUTTON, static_cast<platform::WParam>(index),
                           reinterpret_cast<platform::LParam>(&button));
  }
}

bool MenuManagerImplPocket::bar_shows(const std::vector<platform::ToolbarButton>& buttons) const {
  const auto count = platform::send_message(bar_info_.bar, platform::TB_BUTTONCOUNT, 0, 0);
  if (count != static_cast<platform::LResult>(buttons.size())) return false;
  for (size_t i = 0; i < buttons.size(); ++i) {
    platform::ToolbarButton shown;
    platform::send_message(bar_info_.bar, platform::TB_GETBUTTON, i, reinterpret_cast<platform::LParam>(&shown));
    // A drop-down's menu is filled as it opens, so its handle tells nothing.
    const platform::ToolbarButton& b = buttons[i];
    if (shown.image != b.image || shown.command != b.command || shown.state != b.state || shown.style != b.style ||
        shown.text != b.text)
      return false;
  }
  return true;
}

void MenuManagerImplPocket::add_button(const MenuItem& d, bool drop_down, bool last,
                                       std::vector<platform::ToolbarButton>& buttons) {
  os::get_log() << u"wince_bug_resource_id=" << d.image_id << u" text=" << d.text << u" id=" << d.command << u"\n";
  platform::ToolbarButton button;
  button.image = -2;
  // Image ids count from the strip's first image: with image_base_ 4, id 2 gives 6. Otherwise -2
  // stays, the toolbar's value for no image.
  if (d.image_id >= 0 && image_base_ >= 0) {
    if (d.image_id < image_count_) {
      button.image = image_base_ + d.image_id;
      os::get_log() << u"Using bitmap with wince_bug_resource_id=" << d.image_id << u"\n";
    } else {
      os::get_log() << u"ERROR: invalid toolbar image requested. wince_bug_resource_id=" << d.image_id << u"\n";
    }
  }
  // Must be read before the push below: the size now is the index that the push fills.
  button.command = static_cast<uint32_t>(commands_.size());
  button.state = d.enabled ? platform::TBSTATE_ENABLED : 0;
  button.style = drop_down ? platform::TBSTYLE_DROPDOWN | platform::TBSTYLE_NO_DROPDOWN_ARROW : platform::TBSTYLE_BUTTON;
  if (!d.text.empty()) button.style |= platform::TBSTYLE_AUTOSIZE;
  button.text = without_ampersands(d.text);
  commands_.push(d.command, d.listener);
  buttons.push_back(button);
  // The last entry's separator is dropped, so the bar does not end in one.
  if (d.separator_after && !last) {
    platform::ToolbarButton separator;
    separator.command = 0;
    separator.style = platform::TBSTYLE_SEP;
    buttons.push_back(separator);
  }
}

void MenuManagerImplPocket::on_command(Form&, platform::WParam wparam) {
  if (wparam < first_command || wparam >= commands_.size()) return;
  if (Listener* listener = commands_.listeners[wparam]) {
    // Copied, because a listener that causes show_menu to run would replace commands_ during the
    // call.
    const std::u16string command = commands_.commands[wparam];
    listener->on_menu_item_click_broadcast(command);
  }
}

void MenuManagerImplPocket::on_init_menu_popup(Form& form, platform::Menu menu, platform::LParam lparam) {
  const auto id = static_cast<size_t>(static_cast<uint16_t>(lparam & 0xFFFF));
  if (id < first_command || id >= bar_command_count_) return;
  // Drops the entries of the drop-down opened before, so ids start again right after the bar's and
  // the table does not grow with each opening.
  commands_.resize(bar_command_count_);
  // Deletes the first entry until the call fails, which is when the menu is empty.
  while (platform::delete_menu(menu, 0, platform::MF_BYPOSITION)) {
  }
  MenuManager& menus = form.menu_manager();
  MenuItem record(u"#FakeId#", u"");
  if (newer_shell_) {
    if (id == first_command) menus.build_left_menu(record);
    else menus.build_right_menu(record);
  } else {
    const std::vector<MenuManager::Item*>& items = menus.items();
    // The registry may have shrunk since the bar was built, so the index is checked against its
    // present size.
    if (id - first_command >= items.size()) return;
    // describe leaves a submenu's entries out; they have to come from notify_menu_popup before the
    // native menu is filled.
    record = items[id - first_command]->describe();
    menus.notify_menu_popup(record);
  }
  append_menu_children(menu, record, commands_);
}

void MenuManagerImplPocket::on_hotkey(Form&, platform::WParam, platform::LParam) {}

void MenuManagerImplPocket::show_bar(Form&, bool visible) {
  // Marked even while there is no bar, so the next show_menu tries to create one.
  if (visible) dirty_ = true;
  if (!bar_info_.bar) return;
  os::get_log() << u"MenuManagerImplPocket::set_visible=" << (visible ? 1 : 0) << u"\n";
  platform::show_window(bar_info_.bar, visible ? platform::Show::show : platform::Show::hide);
}

}  // namespace rirezar
