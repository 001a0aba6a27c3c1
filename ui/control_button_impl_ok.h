#pragma once

#include "ui/control_button_impl.h"
#include "ui/control_subclass.h"

namespace rirezar {

// The shell's OK button on the title bar of the button's form: shown while
// this object lives, and a tap on it clicks the button as its key would
// (only while the button takes input). It watches the form window's
// commands and lets every one of them on.
class ShellOkButton : public ControlSubclass {
 public:
  // Solid: the skinned button is also drawn and takes the focus; logged.
  ShellOkButton(ControlButtonBase& button, bool solid);
  ~ShellOkButton() override;

  platform::LResult process_message(uint32_t message, platform::WParam wparam, platform::LParam lparam,
                                    bool& pass_on) override;

 private:
  ControlButtonBase& button_;
};

// A dialog's OK or Yes on the older Pocket PC shell: the shell's OK button
// stands for it. "BUTTON_OK" is not drawn; "BUTTON_YES" (solid) is drawn
// too.
class ControlButtonImplOKPocket : public ControlButtonImpl, public ShellOkButton {
 public:
  ControlButtonImplOKPocket(ControlButtonBase& button, bool solid)
      : ControlButtonImpl(button, solid, solid), ShellOkButton(button, solid) {}
};

}  // namespace rirezar
