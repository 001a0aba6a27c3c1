#pragma once

#include <string>

#include "ui/control_button.h"
#include "ui/control_frame.h"
#include "ui/control_menu_main.h"
#include "ui/form.h"

// The program's own message box: a caption, a text and the buttons the
// dialog skin gives the kind ("MessageOk", "MessageYesNo"). Run modally, it
// ends with the id of the button that was tapped.
class FormMessage : public rirezar::Form {
 public:
  FormMessage(rirezar::Form& parent, rirezar::Properties& skin, const std::u16string& caption,
              const std::u16string& text, const std::u16string& kind);

  // The id of the button that ended the screen; empty while it runs and
  // when it was closed another way.
  const std::u16string& result() const { return result_; }

  void on_click(rirezar::Control* sender, bool* double_tap) override;

 private:
  // Enter presses the accent answer and Escape the quiet one (the only
  // one, on a message with one button), as on any dialog.
  void bind_form_keys();

  rirezar::ControlMenuMain menu_;
  rirezar::ControlButton caption_;
  rirezar::ControlFrame text_;
  std::u16string result_;
};
