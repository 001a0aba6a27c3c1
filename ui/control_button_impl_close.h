#pragma once

#include "ui/control_button_impl.h"

namespace rirezar {

// A drawn button whose click closes its form (as the window's close box
// would: the form may still refuse).
class ControlButtonImplClosePocket : public ControlButtonImpl {
 public:
  explicit ControlButtonImplClosePocket(ControlButtonBase& button) : ControlButtonImpl(button, true, true) {}
  void on_click(bool double_tap) override;
};

// Asks the window of the button's form to close, with the log line that
// names who asked.
void post_close_to_form(const ControlButtonBase& button, const char16_t* log_line);

}  // namespace rirezar
