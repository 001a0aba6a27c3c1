/*
 * Ties the control to its container's owning form: the constructor registers it there and the
 * destructor takes it off again, so the two must stay paired.
 */
#include "ui/control_menu_main.h"

#include "ui/container.h"
#include "ui/form.h"

namespace rirezar {
ControlMenuMain::ControlMenuMain(Container& container, const std::u16string& name, PropertySource source)
    : Control(container, name, source) {
  owning_form(container).register_menu_main(*this);
}

ControlMenuMain::~ControlMenuMain() { owning_form(get_container()).unregister_menu_main(*this); }

void ControlMenuMain::reload_properties() { read_common_properties(); }

}  // namespace rirezar
