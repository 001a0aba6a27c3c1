// The form window's procedure: which message does what to the form, and
// which reach the window's own procedure too.

#include "ui/form_impl.h"

#include "base/application.h"
#include "base/log.h"
#include "base/registry_path.h"
#include "platform/shell/message_box.h"
#include "platform/shell/shell_chrome.h"
#include "platform/window/activation.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"
#include "ui/device_class.h"
#include "ui/form.h"
#include "ui/form_log.h"
#include "ui/menu_manager_impl_pocket.h"
#include "ui/menu_manager_impl_smartphone.h"

namespace rirezar {
namespace {

constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr platform::WParam SIZE_MINIMIZED = 1;

// Every form window is of the application's class, which takes double
// taps.
std::u16string form_window_class() {
  // With no application object the fallback name is used, so a form can still be created. Only the
  // first form with a given name registers the class; later ones find it registered.
  const os::Application* application = os::Application::get();
  const std::u16string name = application ? application->window_class_name() : u"RirezarClass_";
  if (!platform::class_registered(name))
    platform::register_class(platform::WindowClass{name, platform::CS_DBLCLKS, &platform::default_window_procedure});
  return name;
}

platform::Window create_form_window(platform::Window parent) {
  platform::CreateWindowParams params;
  params.class_name = form_window_class();
  params.title = u"Loading...";
  params.style = platform::WS_CLIPCHILDREN;
  // An owned form is a visible popup from the start. One without a parent stays hidden until
  // something shows it, and gets the system menu only on devices that are not of the smartphone
  // class.
  if (parent) params.style |= platform::WS_POPUP | platform::WS_VISIBLE;
  else if (!is_smartphone_class()) params.style |= platform::WS_SYSMENU;
  params.parent = parent;
  return platform::create_window(params);
}

// The drawing switch of the registry: painting without the off-screen
// bitmap, for devices where it costs too much.
bool flicker_switch() {
  // Starts at 0, so a read that leaves it untouched means the buffered way of painting.
  uint32_t value = 0;
  os::registry_read_dword(u"HKEY_CURRENT_USER\\Software\\Tarn", u"Flicker", value);
  return value != 0;
}

std::unique_ptr<MenuManagerImpl> make_menu_impl() {
  if (is_smartphone_class()) return std::make_unique<MenuManagerImplSmartphone>();
  return std::make_unique<MenuManagerImplPocket>(has_newer_shell());
}

// Splits a packed pair, x in the low word and y in the high one: 0x014000F0 gives x = 0xF0 = 240
// and y = 0x140 = 320. WM_SIZE packs width and height the same way.
Point point_of(platform::LParam lparam) {
  return Point{platform::low_word(static_cast<uintptr_t>(lparam)), platform::high_word(static_cast<uintptr_t>(lparam))};
}

}  // namespace

// The window comes first, as the member order in the class demands. Messages sent while it is
// created or first updated come before attach() and so do not reach process_message(). After that
// they still do nothing here until set_form() has given a form.
FormImpl::FormImpl(platform::Window parent)
    : window_(create_form_window(parent)), menu_impl_(make_menu_impl()), flicker_(flicker_switch()) {
  set_window(window_);
  platform::update_window(window_);
  attach(window_);
}

FormImpl::~FormImpl() {
  // Detached first, so that the messages sent while the bar and the window go away no longer reach
  // an object being destroyed.
  detach();
  // The bar goes before the window it belongs to.
  menu_impl_.reset();
  platform::destroy_window(window_);
}

// Leaves pass_on as the caller set it unless dispatch() has dealt with the message. The form is
// checked again after dispatch(), because a handler may have taken it away.
platform::LResult FormImpl::process_message(uint32_t message, platform::WParam wparam, platform::LParam lparam,
                                            bool& pass_on) {
  if (!form_) return 0;
  platform::LResult result = 0;
  if (dispatch(message, wparam, lparam, result)) {
    pass_on = false;
    return result;
  }
  // Whatever the message changed of the menu shows on the bar now.
  if (form_ && form_->menu_main() && menu_impl_) menu_impl_->show_menu(*form_);
  return 0;
}

// Returns true when the message ends here, with `result` as its answer, and false when the
// window's own procedure is to see it too. The caller has checked form_, but any delivered event
// may clear it, so code that runs after one must check again.
bool FormImpl::dispatch(uint32_t message, platform::WParam wparam, platform::LParam lparam,
                        platform::LResult& result) {
  Form& form = *form_;
  switch (message) {
    case platform::WM_SIZE: on_size(wparam, lparam); return false;
    case platform::WM_ACTIVATE:
      on_activate(wparam);
      // On a keypad device a control with a native window of its own keeps
      // the keyboard focus that the window would take.
      return is_smartphone_class() && (wparam & 0xFFFF) != platform::WA_INACTIVE && form_ &&
             form_->take_native_focus();
    case platform::WM_SETFOCUS:
      if (is_smartphone_class()) log_focus("WM_SETFOCUS", wparam);
      // Kept from the default procedure, while WM_KILLFOCUS below goes on to it.
      return true;
    case platform::WM_KILLFOCUS:
      if (is_smartphone_class()) log_focus("WM_KILLFOCUS", wparam);
      return false;
    case platform::WM_PAINT: paint(); return true;
    case platform::WM_CLOSE: on_close(); return true;
    // The answer 1 says the background is done: paint() covers it itself, and erasing first would
    // flicker.
    case platform::WM_ERASEBKGND: result = 1; return true;
    case platform::WM_SETTINGCHANGE:
    case WM_FORM_SETTINGCHANGE: on_setting_change(wparam); return false;
    case platform::WM_COPYDATA:
    // handle_message() decides whether the message ends here and fills in the result.
    case os::WM_COMMAND_LINE: return handle_message(message, wparam, lparam, result);
    case platform::WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Only for keypad devices. Elsewhere the modal loop sends WM_FORM_KEY after dispatching the
      // key, and delivering it here too would make one press count twice. Key-ups have no such
      // second path and are delivered on both.
      if (is_smartphone_class()) deliver(event::KeyDown{key_code_of(static_cast<uint32_t>(wparam))});
      return false;
    case platform::WM_KEYUP:
    case WM_SYSKEYUP: deliver(event::KeyUp{key_code_of(static_cast<uint32_t>(wparam))}); return false;
    case platform::WM_CHAR:
      // Characters below 32 are control characters, such as 13 for Enter; they reach the form as
      // keys, not as text.
      if (is_smartphone_class() && wparam >= 32) deliver(event::Text{std::u16string(1, static_cast<char16_t>(wparam))});
      return false;
    case WM_FORM_KEY:
      if (!is_smartphone_class()) on_pocket_key(wparam, lparam);
      return false;
    case platform::WM_COMMAND:
      if (menu_impl_) menu_impl_->on_command(form, wparam);
      return false;
    case platform::WM_INITMENUPOPUP:
      if (menu_impl_) menu_impl_->on_init_menu_popup(form, platform::Menu{static_cast<uint32_t>(wparam)}, lparam);
      return false;
    case platform::WM_HOTKEY:
      if (menu_impl_) menu_impl_->on_hotkey(form, wparam, lparam);
      return false;
    case WM_FORM_MENU_CHANGED: return false;  // the bar is rebuilt after every message
    case platform::WM_TIMER: deliver(event::Timer{static_cast<int32_t>(wparam)}); return false;
    case platform::WM_MOUSEMOVE: deliver(event::PointerMove{point_of(lparam)}); return false;
    case platform::WM_LBUTTONDOWN: on_left_button_down(point_of(lparam)); return false;
    // Comes in place of the second button-down, thanks to CS_DBLCLKS, and skips the tap-and-hold
    // test.
    case platform::WM_LBUTTONDBLCLK: press(PointerButton::primary, point_of(lparam), true); return false;
    case platform::WM_LBUTTONUP: release(PointerButton::primary, point_of(lparam)); return false;
    // Giving up the capture in release() brings this message while the button still counts as
    // pressed, so the release is delivered from here, at the point release() has just stored. When
    // the capture is lost during a press, the point is the (-1, -1) that press() left, so no
    // control takes it for a tap.
    case platform::WM_CAPTURECHANGED:
      os::get_log() << u"WM_CAPTURECHANGED\n";
      release_all_at_last_point();
      return false;
    default: return false;
  }
}

void FormImpl::on_size(platform::WParam wparam, platform::LParam lparam) {
  // A minimised window keeps its layout; its size then says nothing about the room the form has.
  if (wparam == SIZE_MINIMIZED) return;
  const Point size = point_of(lparam);
  // Each half is read as an unsigned 16-bit number, so a size cannot turn negative.
  const Size client{static_cast<uint16_t>(size.x), static_cast<uint16_t>(size.y)};
  deliver(event::Layout{Point{}, client});
  drop_back_buffer();
  // Direct painting draws only dirty_, so the whole client area has to be entered here; buffered
  // painting sets it anew when it makes the next buffer.
  dirty_ = Rect{0, 0, client.width, client.height};
  platform::invalidate_rect(window_, nullptr);
}

void FormImpl::on_activate(platform::WParam wparam) {
  Form& form = *form_;
  // The low word holds the state and the high word tells whether the window is minimised, so it is
  // masked off before comparing.
  const bool active = (wparam & 0xFFFF) != platform::WA_INACTIVE;
  if (active) form.on_activate();
  else form.on_deactivate();
  // The form's handler may have cleared form_, and then `form` must not be touched.
  // Smartphone-class devices need none of the placing and bar work below.
  if (!form_ || is_smartphone_class()) return;
  if (!active) {
    form.set_active(false);
    return;
  }
  form.set_active(true);
  form.place_window();
  // After placing, the bar is shown only for a visible window, and not while full screen is
  // applied.
  if (menu_impl_) menu_impl_->show_bar(form, platform::is_window_visible(window_) && !full_screen_applied());
}

void FormImpl::on_close() {
  os::get_log() << seconds_since_start() << u" WM_CLOSE received\n";
  // A refusal leaves the form open. Since dispatch() keeps WM_CLOSE from the default procedure,
  // which would destroy the window, closing only ends the loop and hides the window.
  if (!form_->can_close()) return;
  // The loop ends right after the message being handled; the posted
  // message wakes a loop that waits.
  form_->end_modal_loop();
  platform::post_message(window_, WM_FORM_END_MODAL, 0, 0);
  // The owner comes forward while this window is still shown; hiding the active window first would
  // leave the system to choose the next one.
  if (const platform::Window owner = platform::get_owner(window_)) platform::set_foreground_window(owner);
  platform::show_window(window_, platform::Show::hide);
}

void FormImpl::on_setting_change(platform::WParam wparam) {
  if (wparam == SETTINGCHANGE_RESOLUTION || wparam == platform::SPI_SETWORKAREA) {
    // The skin hears of the new resolution before the window is placed, and its handlers may take
    // the form away, hence the check that follows.
    form_->on_menu_item_click_broadcast(u"#ScreenResolution#");
    if (form_) form_->place_window();
  } else if (wparam == platform::SPI_SETSIPINFO) {
    // apply_full_screen() sends this same notice to every form, so a switch of full screen ends up
    // here as well.
    form_->place_window();
  }
}

void FormImpl::on_command_line(const std::u16string& text) {
  if (form_) form_->on_command_line(text);
}

// `other` is the window on the far side of the change: the one that lost the focus for
// WM_SETFOCUS, the one that gets it for WM_KILLFOCUS.
void FormImpl::log_focus(const char* what, platform::WParam other) const {
  os::get_log() << what << u" window=" << static_cast<long>(window_.id) << u" other=" << static_cast<long>(other)
                << u"\n";
}

void FormImpl::set_focus_if_activated() {
  os::get_log() << u"FormImpl::set_focus_if_activated\n";
  // Only while the form is the active window: a form closing (hidden, its
  // owner in front) would otherwise take the activation back with the focus.
  if (platform::get_active_window() == window_) platform::set_focus(window_);
}

}  // namespace rirezar
