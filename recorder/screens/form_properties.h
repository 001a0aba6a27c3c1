#pragma once

#include <string>

#include "ui/control_button.h"
#include "ui/control_frame.h"
#include "ui/control_menu_main.h"
#include "ui/form.h"

// What one note is: its file name, format, playing time, channels, sample
// rate, bit rate, bits per sample, size and date, read when the screen is
// made. A file that no reader accepts shows its name alone.
class FormProperties : public rirezar::Form {
 public:
  FormProperties(rirezar::Form& parent, rirezar::Properties& skin, const std::u16string& note_path);

  void on_click(rirezar::Control* sender, bool* double_tap) override;

 private:
  void fill(const std::u16string& note_path);

  rirezar::ControlMenuMain menu_;
  rirezar::ControlFrame file_name_;
  rirezar::ControlFrame format_;
  rirezar::ControlFrame duration_;
  rirezar::ControlFrame channels_;
  rirezar::ControlFrame sample_rate_;
  rirezar::ControlFrame bit_rate_;
  rirezar::ControlFrame bits_;
  rirezar::ControlFrame size_;
  rirezar::ControlFrame time_;
  rirezar::ControlButton ok_;
};
