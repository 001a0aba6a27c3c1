/*
 * Keeps the title of a form's window equal to a button's text. Both constructors send the initial
 * text through their own set_text, and later changes take the same path: find the form's window,
 * then set its title. The Smartphone variant also logs the change and posts a message to the tray
 * window when it finds one.
 */
#include "ui/control_button_impl_caption.h"

#include "base/log.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "ui/container.h"
#include "ui/control_button_base.h"

namespace rirezar {
namespace {

// The tray tells the top bar to read the foreground window's title again
// on this message.
constexpr uint32_t tray_title_changed = platform::WM_USER;
constexpr platform::WParam tray_title_changed_code = 4;

// A button whose container has no form gets an empty Window here, not a null dereference.
platform::Window form_window(const ControlButtonBase& button) {
  const FormWindow* form = button.get_container().get_form();
  return form ? form->window() : platform::Window{};
}

}  // namespace

ControlButtonImplCaptionPocket::ControlButtonImplCaptionPocket(ControlButtonBase& button)
    : ControlButtonImpl(button, false, false) {
  set_text(button.text());
}

void ControlButtonImplCaptionPocket::set_text(const std::u16string& text) {
  platform::set_window_text(form_window(button()), text);
}

ControlButtonImplCaptionSmartphone::ControlButtonImplCaptionSmartphone(ControlButtonBase& button)
    : ControlButtonImpl(button, false, false) {
  set_text(button.text());
}

void ControlButtonImplCaptionSmartphone::set_text(const std::u16string& text) {
  const platform::Window window = form_window(button());
  os::get_log() << u"Setting gext of hwnd=" << static_cast<long>(window.id) << u" to {" << text << u"\n";
  platform::set_window_text(window, text);
  // Looked up only after the title is set, so the tray finds the new title when the message
  // arrives.
  const std::u16string tray = u"tray";
  if (const platform::Window bar = platform::find_top_level_window(tray, &tray))
    platform::post_message(bar, tray_title_changed, tray_title_changed_code, 0);
}

}  // namespace rirezar
