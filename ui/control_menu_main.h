#pragma once

#include "ui/control.h"

namespace rirezar {

// The control that gives its form a menu bar: while it exists the form's
// menu entries are shown on the bar or the soft keys. It has no looks of
// its own: it paints nothing, is never hit and never takes the focus.
class ControlMenuMain : public Control {
 public:
  ControlMenuMain(Container& container, const std::u16string& name, PropertySource source);
  ~ControlMenuMain() override;

  bool wants_focus() const override { return false; }
  void paint(Canvas, Point, Size) override {}
  bool hit_test(Point) override { return false; }
  void reload_properties() override;
};

}  // namespace rirezar
