#pragma once

#include <string>

#include "ui/container.h"
#include "ui/control.h"

namespace rirezar {

// A control that carries a container of its own, which is how control
// trees nest. The container reads the form section that the panel's
// "FormTemplate" names, lies over the panel's rectangle, shows what the
// panel shows and takes input only while the panel does; notifications of
// its controls reach the panel first.
class ControlPanel : public Control {
 public:
  // The panel container reads its section from the given skin, or from the
  // parent container's when none is given.
  ControlPanel(Container& container, const std::u16string& name, PropertySource source,
               Properties* skin = nullptr);

  // Pointer, text and key events go into the panel container; the rest are
  // the panel's own.
  bool handle(const ControlEvent& event) override;
  void on_focus_request() override;
  bool take_native_focus() override;
  void on_focus_gained() override;
  void on_focus_lost(Control* next) override;
  void on_visibility_changed(bool effective) override;
  bool wants_gestures(Point point) override;
  void on_enabled_changed(bool effective) override;
  void paint(Canvas canvas, Point dirty_position, Size dirty_size) override;
  bool hit_test(Point point) override;
  void dispatch_timer(int32_t timer_id) override;
  void set_rect(Point position, Size size) override;
  Size get_design_size() const override;
  void reload_properties() override;
  Container* get_panel_container() override;

  const std::u16string& template_name() const { return template_name_; }
  const SkinPicture& background() const { return background_; }

 private:
  void read_background();

  std::u16string template_name_;
  Container panel_;
  SkinPicture background_;
};

}  // namespace rirezar
