#include "recorder/core/document.h"

#include <algorithm>

#include "base/file_info.h"
#include "base/paths.h"
#include "platform/shell/user_folders.h"
#include "recorder/core/ini_file.h"

std::u16string settings_file_name() {
  const std::u16string folder = platform::settings_folder();
  return folder.empty() ? folder : folder + u"/Settings.ini";
}

// The keys are read and written in one fixed order.
void Document::load_settings() {
  IniFile file(settings_file_name());
  Language = file.read_text(u"Language", u"English");
  AutoRecord = file.read_flag(u"AutoRecord", false);
  Speaker = file.read_flag(u"Speaker", false);
  // A hand-edited or damaged file may hold any number: each is brought into
  // the range where it means something, before anything uses it as an index
  // or converts it to an integer.
  ScreenOff = std::clamp(file.read_integer(u"ScreenOff", 0), 0, 4);
  Format = std::clamp(file.read_integer(u"Format", 1), 0, 5);
  Boost = std::clamp(file.read_integer(u"Boost", 0), 0, 3);
  const double volume = std::clamp(file.read_real(u"Volume", 1.0), 0.0, 1.0);
  const double vas_level = std::clamp(file.read_real(u"VasLevel", 0.0), 0.0, 1.0);
  StorePath = file.read_text(u"StorePath", os::expand_path(u"%my_documents%/My Sonalin"));
  SelectedPath = file.read_text(u"SelectedPath", u"");

  set_boost(Boost);
  // Every start puts the shortcut right, even one removed by hand.
  set_auto_record(AutoRecord);
  player.set_volume(volume);
  level_meter.set_threshold(vas_level);
}

void Document::save_settings() {
  const std::u16string name = settings_file_name();
  if (name.empty() || !os::create_folders(platform::settings_folder())) return;
  IniFile file(name);
  file.write_text(u"Language", Language);
  file.write_flag(u"AutoRecord", AutoRecord);
  file.write_flag(u"Speaker", Speaker);
  file.write_integer(u"ScreenOff", ScreenOff);
  file.write_integer(u"Format", Format);
  file.write_integer(u"Boost", Boost);
  file.write_real(u"Volume", player.volume());
  file.write_real(u"VasLevel", level_meter.threshold());
  file.write_text(u"StorePath", StorePath);
  file.write_text(u"SelectedPath", SelectedPath);
}
