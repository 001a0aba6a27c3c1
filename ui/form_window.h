#pragma once

#include "platform/window/types.h"
#include "ui/canvas.h"

namespace rirezar {

// What the form that shows a control tree offers the controls in it: the
// native window their timers run on and that owns their message boxes, and
// the form's dirty rectangle, which collects what is to be painted again.
// A form is such a window for its own container and for every panel
// nested in it.
class FormWindow {
 public:
  virtual platform::Window window() const = 0;
  // Adds the rectangle (form client coordinates) to what the next paint
  // draws.
  virtual void invalidate(Point position, Size size) = 0;

 protected:
  ~FormWindow() = default;
};

}  // namespace rirezar
