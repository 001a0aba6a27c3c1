/*
 * Maps a kind listed in a form section to a new control that reads its own section, and passes
 * ownership to the caller.
 */
#include "ui/automatic_controls.h"

#include "ui/control_button.h"
#include "ui/control_frame.h"
#include "ui/control_panel.h"
#include "ui/control_picture.h"

namespace rirezar {

std::unique_ptr<Control> make_automatic_control(const std::u16string& kind, Container& container,
                                                const std::u16string& name) {
  constexpr PropertySource own = PropertySource::own_section;
  if (kind == u"Auto.Button") return std::make_unique<ControlButton>(container, name, own);
  if (kind == u"Auto.Frame") return std::make_unique<ControlFrame>(container, name, own);
  if (kind == u"Auto.Picture") return std::make_unique<ControlPicture>(container, name, own);
  if (kind == u"Auto.Panel") return std::make_unique<ControlPanel>(container, name, own);
  // Container::create_automatic_controls skips a null, so an unknown kind leaves out that one
  // control and the rest are still made.
  return nullptr;
}

}  // namespace rirezar
