#pragma once

#include "ui/control_button_impl.h"

namespace rirezar {

// A button whose text is the title of its form's window, from the start and
// after every change; the button itself is neither drawn nor focused.
class ControlButtonImplCaptionPocket : public ControlButtonImpl {
 public:
  explicit ControlButtonImplCaptionPocket(ControlButtonBase& button);
  void set_text(const std::u16string& text) override;
};

// The same on a Smartphone, whose tray is told to show the new title.
class ControlButtonImplCaptionSmartphone : public ControlButtonImpl {
 public:
  explicit ControlButtonImplCaptionSmartphone(ControlButtonBase& button);
  void set_text(const std::u16string& text) override;
};

}  // namespace rirezar
