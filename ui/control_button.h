#pragma once

#include <string>

#include "ui/control_button_base.h"

namespace rirezar {

// The push button of a skinned screen (see ControlButtonBase).
class ControlButton : public ControlButtonBase {
 public:
  ControlButton(Container& container, const std::u16string& name, PropertySource source)
      : ControlButtonBase(container, name, source, Kind::button) {}
};

}  // namespace rirezar
