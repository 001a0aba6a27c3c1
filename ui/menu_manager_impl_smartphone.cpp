/*
 * Runs a form's two soft keys and its Back key on a Smartphone. show_menu creates the bar when
 * needed and sets only the captions; the menu behind a key is built afresh in on_command at each
 * press, so it follows the registry as it is then and no table of ids is kept. Back reaches
 * on_hotkey because build claims it from the bar, and its press and release are handled
 * separately, with want_to_go_back_ carrying the decision between them.
 */
#include "ui/menu_manager_impl_smartphone.h"

#include "base/log.h"
#include "platform/display/device_input.h"
#include "platform/shell/shell_chrome.h"
#include "platform/window/activation.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "ui/form.h"
#include "ui/listener.h"
#include "ui/popup_menu.h"

namespace rirezar {
namespace {

constexpr uint32_t smartphone_bar = 18100;

// Native edit boxes take the Back key as their backspace.
bool is_edit_box(platform::Window window) {
  // Nine characters are more than either name has, so a longer class name that merely begins with
  // one of them still does not match.
  const std::u16string name = platform::get_class_name(window).substr(0, 9);
  return name == u"EDIT" || name == u"CAPEDIT";
}

}  // namespace

MenuManagerImplSmartphone::~MenuManagerImplSmartphone() {
  if (bar_info_.bar) platform::destroy_window(bar_info_.bar);
}

void MenuManagerImplSmartphone::build(Form& form) {
  if (bar_info_.bar || !platform::is_window_visible(form.window())) return;
  bar_info_.size = 36;
  bar_info_.parent = form.window();
  bar_info_.toolbar_id = smartphone_bar;
  bar_info_.instance = platform::load_library(u"tapres.dll");
  const bool made = platform::create_menu_bar(bar_info_);
  // The library is needed only while the bar is created from its resource, and is let go whether
  // or not that worked.
  platform::free_library(bar_info_.instance);
  if (!made) return;
  set_soft_key(left_soft_key, u"", platform::TBSTATE_INDETERMINATE);
  set_soft_key(right_soft_key, u"", platform::TBSTATE_INDETERMINATE);
  // The same flags go into both halves below, one saying which options change and the other their
  // new values. They turn off the key's default action and have it reported to the form's window.
  const uint32_t options = platform::SHMBOF_NODEFAULT | platform::SHMBOF_NOTIFY;
  platform::send_message(bar_info_.bar, platform::SHCMBM_OVERRIDEKEY, platform::VK_TBACK,
                         platform::make_lparam(static_cast<int32_t>(options), static_cast<int32_t>(options)));
}

void MenuManagerImplSmartphone::set_soft_key(uint32_t command, const std::u16string& text, uint32_t state) {
  platform::ToolbarButtonInfo info;
  info.mask = platform::TBIF_TEXT | platform::TBIF_STATE | platform::TBIF_COMMAND;
  info.command = command;
  info.state = state;
  info.text = text;
  platform::send_message(bar_info_.bar, platform::TB_SETBUTTONINFO, command, reinterpret_cast<platform::LParam>(&info));
}

void MenuManagerImplSmartphone::show_menu(Form& form) {
  if (!dirty_) return;
  dirty_ = false;
  build(form);
  if (!bar_info_.bar) return;
  MenuItem left(u"#FakeIdSoft1#", u""), right(u"#FakeIdSoft2#", u"");
  form.menu_manager().build_left_menu(left);
  form.menu_manager().build_right_menu(right);
  // Enabled even when the single entry behind the key is not; on_command checks that entry's own
  // state before it clicks.
  set_soft_key(left_soft_key, left.text, platform::TBSTATE_ENABLED);
  set_soft_key(right_soft_key, right.text, platform::TBSTATE_ENABLED);
}

void MenuManagerImplSmartphone::on_command(Form& form, platform::WParam wparam) {
  if (wparam != left_soft_key && wparam != right_soft_key) return;
  const bool left = wparam == left_soft_key;
  MenuItem record(u"#FakeId#", u"");
  if (left) form.menu_manager().build_left_menu(record);
  else form.menu_manager().build_right_menu(record);
  if (record.children.empty()) {
    // The key is the entry itself.
    if (record.listener && record.enabled) record.listener->on_menu_item_click_broadcast(record.command);
    return;
  }
  // The menu hangs from the bottom corner on its key's side, one pixel below the area's height:
  // for 176 by 180 the right one is placed at 176, 181.
  const Rect area = Form::work_area(true);
  const int32_t w = area.width(), h = area.height();
  const PopupChoice choice =
      left ? show_popup_menu(form, record, Point{0, h + 1}, PopupHorizontal::left, PopupVertical::bottom)
           : show_popup_menu(form, record, Point{w, h + 1}, PopupHorizontal::right, PopupVertical::bottom);
  // Without a listener or a command in the choice, nothing is clicked.
  if (choice.listener && !choice.command.empty()) choice.listener->on_menu_item_click_broadcast(choice.command);
}

void MenuManagerImplSmartphone::on_hotkey(Form& form, platform::WParam wparam, platform::LParam lparam) {
  const auto value = static_cast<uint32_t>(lparam);
  // The high half of lparam holds the virtual key, the low half the flags, among them the release
  // flag tested below.
  if (((value >> 16) & 0xFFFF) != platform::VK_TBACK) return;
  // Comes before the release test, so the edit box gets both halves of the keystroke and the form
  // sees neither.
  if (is_edit_box(platform::get_focus())) {
    platform::send_back_to_focus_window(platform::WM_HOTKEY, wparam, lparam);
    return;
  }
  if (value & platform::MOD_KEYUP) {
    form.handle(event::KeyUp{key::escape});
    form.handle(event::KeyUp{key::backspace});
    // Acts once per marked press, and only after the form has had both key releases.
    if (want_to_go_back_) {
      want_to_go_back_ = false;
      os::get_log() << u"SHSendBackToFocusWindow\n";
      platform::navigate_back();
    }
    return;
  }
  // Two separate calls, so the form gets Backspace even when it took Escape; joined in one
  // condition, the second could be skipped.
  const bool escape = form.handle(event::KeyDown{key::escape});
  const bool backspace = form.handle(event::KeyDown{key::backspace});
  // A form with a parent does not leave the program, even if it took neither key.
  if (!escape && !backspace && !form.parent()) {
    os::get_log() << u"want_to_go_back = true\n";
    want_to_go_back_ = true;
  }
}

void MenuManagerImplSmartphone::show_bar(Form&, bool visible) {
  // Set without a bar too, so that the next show_menu creates it.
  if (visible) dirty_ = true;
  if (bar_info_.bar) platform::show_window(bar_info_.bar, visible ? platform::Show::show : platform::Show::hide);
}

}  // namespace rirezar
