#pragma once

#include <string>

#include "ui/control_frame.h"
#include "ui/control_menu_main.h"
#include "ui/form.h"

// The recorder's sign and its product line; any of its buttons closes it.
class FormAbout : public rirezar::Form {
 public:
  FormAbout(rirezar::Form& parent, rirezar::Properties& skin, const std::u16string& product_line);

  void on_click(rirezar::Control* sender, bool* double_tap) override;

 private:
  rirezar::ControlMenuMain menu_;
  rirezar::ControlFrame text_;
};
