#include "ui/automatic_controls.h"

#include "ui/control_panel.h"

namespace rirezar {

std::unique_ptr<Control> make_automatic_control(const std::u16string& kind, Container& container,
                                                const std::u16string& name) {
  if (kind == u"Auto.Panel") return std::make_unique<ControlPanel>(container, name, PropertySource::own_section);
  return nullptr;
}

}  // namespace rirezar
