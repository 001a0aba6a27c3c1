/*
 * Ties the shell's done button to a button of the form. The constructor shows it on the form's
 * window and attaches to that window, process_message then turns an IDOK command into a click, and
 * the destructor hides it and detaches.
 */
#include "ui/control_button_impl_ok.h"

#include "base/log.h"
#include "platform/shell/message_box.h"
#include "platform/shell/shell_chrome.h"
#include "platform/window/message_numbers.h"
#include "ui/container.h"
#include "ui/control_button_base.h"

namespace rirezar {
namespace {

platform::Window form_window(const ControlButtonBase& button) {
  const FormWindow* form = button.get_container().get_form();
  return form ? form->window() : platform::Window{};
}

}  // namespace

ShellOkButton::ShellOkButton(ControlButtonBase& button, bool solid) : button_(button) {
  os::get_log() << u"ControlButtonImplOKPocket solid=" << (solid ? 1 : 0) << u"\n";
  const platform::Window window = form_window(button);
  platform::show_done_button(window, platform::SHDB_SHOW);
  attach(window);
}

ShellOkButton::~ShellOkButton() {
  platform::show_done_button(form_window(button_), platform::SHDB_HIDE);
  detach();
}

platform::LResult ShellOkButton::process_message(uint32_t message, platform::WParam wparam, platform::LParam,
                                                 bool&) {
  // Only the low 16 bits of wparam carry the command id, so 0x10001 matches IDOK (1) just as 1
  // does.
  if (message == platform::WM_COMMAND && (wparam & 0xFFFF) == static_cast<platform::WParam>(platform::IDOK))
    button_.click_if_enabled(false);
  return 0;
}

}  // namespace rirezar
