/*
 * Asks a button's form to close by posting WM_CLOSE, so the click returns without waiting for the
 * form to handle it; without a form only the log line is written.
 */
#include "ui/control_button_impl_close.h"

#include "base/log.h"
#include "platform/window/message_queue.h"
#include "ui/container.h"
#include "ui/control_button_base.h"

namespace rirezar {

void post_close_to_form(const ControlButtonBase& button, const char16_t* log_line) {
  os::get_log() << log_line;
  if (const FormWindow* form = button.get_container().get_form())
    platform::post_message(form->window(), platform::WM_CLOSE, 0, 0);
}

void ControlButtonImplClosePocket::on_click(bool) {
  post_close_to_form(button(), u"ControlButtonImplClosePocket WM_CLOSE sent\n");
}

}  // namespace rirezar
