/*
 * Runs an edit control through a system edit window on the form window and keeps the two in step
 * both ways. Calls from the control go down as window calls and messages. What the user does comes
 * back through two subclasses: the one on the edit window passes focus and keys to the form, and
 * the one on the form window catches change notices, after which the control takes in the new
 * text.
 */
#include "base/log.h"
#include "platform/shell/edit_window.h"
#include "platform/window/activation.h"
#include "platform/window/message_numbers.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "ui/container.h"
#include "ui/control_edit.h"
#include "ui/control_edit_impl.h"
#include "ui/device_class.h"
#include "ui/form.h"
#include "ui/form_impl.h"
#include "ui/key_codes.h"

namespace rirezar {
namespace {

// WS_CHILD, WS_BORDER, WS_TABSTOP and ES_AUTOHSCROLL; hidden until the
// control shows it.
constexpr uint32_t kEditStyle = 0x40810080;
constexpr platform::LParam kInputModeNumbers = 2;
constexpr platform::LParam kInputModeText = 3;

// The size here is provisional: set_rect moves the window to the rectangle it is given. The class
// is registered first, since creating the window looks it up by name.
platform::Window make_edit_window(platform::Window form_window) {
  platform::register_edit_class();
  platform::CreateWindowParams params;
  params.class_name = platform::edit_class_name;
  params.style = kEditStyle;
  params.x = 0;
  params.y = 0;
  params.width = 100;
  params.height = 30;
  params.parent = form_window;
  return platform::create_window(params);
}

long number_of(platform::Window window) { return static_cast<long>(window.id); }

}  // namespace

// The base gets false, so the control's paint leaves out its own picture, text and caret. window_
// is declared before form_window_, so it is created in the body, once form_window_ holds the
// parent it needs.
ControlEditNativeImpl::ControlEditNativeImpl(ControlEdit& edit)
    : ControlEditImpl(false),
      edit_(edit),
      form_window_(owning_form(edit.get_container()).window()),
      monitor_(*this) {
  window_ = make_edit_window(form_window_);
  attach(window_);
  monitor_.attach(form_window_);
  os::get_log() << u"ControlEditNativeImpl::ControlEditNativeImpl hwnd=" << number_of(window_)
                << u" form_hwnd=" << number_of(form_window_) << u"\n";
}

// Both subclasses come off before the window goes, so the messages sent while it is destroyed do
// not reach an object being torn down.
ControlEditNativeImpl::~ControlEditNativeImpl() {
  monitor_.detach();
  detach();
  if (window_) platform::destroy_window(window_);
}

void ControlEditNativeImpl::set_input_mode(const std::u16string& mode) {
  if (!is_smartphone_class()) return;
  if (mode == u"TextDefault") platform::send_message(window_, platform::EM_SETINPUTMODE, 0, kInputModeText);
  else if (mode == u"Numbers") platform::send_message(window_, platform::EM_SETINPUTMODE, 0, kInputModeNumbers);
}

void ControlEditNativeImpl::set_text(const std::u16string& text) { platform::set_window_text(window_, text); }

bool ControlEditNativeImpl::take_focus() {
  platform::set_focus(window_);
  return true;
}

void ControlEditNativeImpl::set_selection(int32_t start, int32_t end) {
  platform::send_message(window_, platform::EM_SETSEL, static_cast<platform::WParam>(start),
                         static_cast<platform::LParam>(end));
}

void ControlEditNativeImpl::set_readonly(bool readonly) {
  platform::send_message(window_, platform::EM_SETREADONLY, readonly ? 1 : 0, 0);
}

void ControlEditNativeImpl::set_visible(bool visible) {
  platform::show_window(window_, visible ? platform::Show::show : platform::Show::hide);
}

// Selects the whole text on entry, so that typing replaces it: "Rome" gives 0 to 4.
void ControlEditNativeImpl::focus_gained() {
  platform::set_focus(window_);
  set_selection(0, static_cast<int32_t>(edit_.get_text().size()));
}

void ControlEditNativeImpl::focus_lost() { owning_form(edit_.get_container()).impl().set_focus_if_activated(); }

void ControlEditNativeImpl::set_rect(Point position, Size size) {
  platform::move_window(window_, position.x, position.y, size.width, size.height, true);
}

// True for the form window and its direct children, such as another edit's window. A null handle,
// as when no window had the focus before, counts as outside.
bool ControlEditNativeImpl::from_form(platform::Window other) const {
  return other && (other == form_window_ || platform::get_parent(other) == form_window_);
}

platform::LResult ControlEditNativeImpl::process_message(uint32_t message, platform::WParam wparam,
                                                         platform::LParam, bool&) {
  const platform::Window other{static_cast<uint32_t>(wparam)};
  switch (message) {
    case platform::WM_SETFOCUS: on_set_focus(other); break;
    case platform::WM_KILLFOCUS: on_kill_focus(other); break;
    case platform::WM_KEYDOWN:
    case platform::WM_KEYUP: {
      // The form moves its focus with Up, Down and Tab and hears Escape and
      // Enter, as it does when its own window has the keys.
      Form& form = owning_form(edit_.get_container());
      const KeyCode key = key_code_of(static_cast<uint32_t>(wparam));
      if (message == platform::WM_KEYDOWN) form.on_keydown(key);
      else form.on_keyup(key);
      break;
    }
    default: break;
  }
  return 0;
}

// The window can get the focus without the control's doing, for instance by a tap on it, so the
// container's focus is brought to the control here. When it comes from outside the form, the form
// is made active first.
void ControlEditNativeImpl::on_set_focus(platform::Window old_focus) {
  os::get_log() << u"ControlEditNativeImpl::WM_SETFOCUS hwnd=" << number_of(window_) << u" old_hwnd="
                << number_of(old_focus) << u" par=" << number_of(platform::get_parent(old_focus)) << u"\n";
  if (from_form(old_focus)) {
    os::get_log() << u"ControlEditNativeImpl::WM_SETFOCUS from us\n";
  } else {
    os::get_log() << u"ControlEditNativeImpl::WM_SETFOCUS from another app\n";
    owning_form(edit_.get_container()).set_active(true);
  }
  edit_.get_container().set_focus(&edit_);
  edit_.on_focus_request();
}

void ControlEditNativeImpl::on_kill_focus(platform::Window new_focus) {
  os::get_log() << u"ControlEditNativeImpl::WM_KILLFOCUS hwnd=" << number_of(window_) << u" new_hwnd="
                << number_of(new_focus) << u" par=" << number_of(platform::get_parent(new_focus)) << u"\n";
  os::get_log() << (from_form(new_focus) ? u"ControlEditNativeImpl::WM_KILLFOCUS to us\n"
                                         : u"ControlEditNativeImpl::WM_KILLFOCUS to another app\n");
}

// Setting the window's text from the control raises this notice too; the comparison ends it here
// when the control already holds that text.
void ControlEditNativeImpl::on_change() {
  const std::u16string text = platform::get_window_text(window_);
  if (text == edit_.get_text()) return;
  edit_.take_native_text(text);
  os::get_log() << u"ControlEditNativeImpl::on_en_change text=" << text << u"\n";
}

// An edit window tells its parent of changes by WM_COMMAND, with the notice code in the high half
// of wparam and its own handle in lparam. The handle is compared because other edits on the form
// send their notices here too.
platform::LResult ControlEditNativeImpl::ControlEditParentMonitor::process_message(uint32_t message,
                                                                                   platform::WParam wparam,
                                                                                   platform::LParam lparam, bool&) {
  if (message == platform::WM_COMMAND && (static_cast<uint32_t>(wparam) >> 16) == platform::EN_CHANGE &&
      static_cast<uint32_t>(lparam) == owner_.window_.id)
    owner_.on_change();
  return 0;
}

}  // namespace rirezar
