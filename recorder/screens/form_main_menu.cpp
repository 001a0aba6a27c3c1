// The main menu, built anew each time it opens so that it always shows the
// settings, storage locations and languages as they are now.

#include <vector>

#include "base/finder.h"
#include "base/paths.h"
#include "platform/shell/device.h"
#include "recorder/notes/notes_store.h"
#include "recorder/screens/form_main.h"
#include "ui/device_class.h"

namespace {

using rirezar::MenuItem;

// The language files beside the program, in the order they are found.
class LanguageFinder : public os::Finder {
 public:
  bool on_file(const std::u16string& path) override {
    paths.push_back(path);
    return true;
  }
  std::vector<std::u16string> paths;
};

std::u16string stem_of(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"/\\");
  const std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind(u'.');
  return dot == std::u16string::npos ? name : name.substr(0, dot);
}

}  // namespace

void FormMain::on_menu_popup(MenuItem& record) {
  if (record.command == u"Menu") fill_main_menu(record);
  else Form::on_menu_popup(record);
}

void FormMain::fill_main_menu(MenuItem& menu_record) {
  const auto text = [this](const char16_t* key) { return document_.skin.translate(key); };
  std::vector<MenuItem>& entries = menu_record.children;
  entries.clear();
  entries.emplace_back(u"RefreshList", text(u"Menu_RefreshList"));
  if (!files.all_selected()) entries.emplace_back(u"SelectAll", text(u"Menu_SelectAll"));
  entries.back().separator_after = true;

  if (!rirezar::is_smartphone_class()) {
    MenuItem screen_off(u"ScreenOff", text(u"Menu_ScreenOff"));
    for (size_t i = 0; i < screen_off_commands.size(); ++i) {
      const std::u16string command(screen_off_commands[i]);
      screen_off.children.emplace_back(command, text((u"Menu_" + command).c_str()));
      screen_off.children.back().checked = document_.ScreenOff == static_cast<int32_t>(i);
    }
    entries.push_back(screen_off);
  }
  entries.push_back(recording_menu());
  if (MenuItem languages = language_menu(); !languages.children.empty()) entries.push_back(languages);
  entries.back().separator_after = true;

  entries.emplace_back(u"Help", text(u"Menu_Help"));
  entries.emplace_back(u"About", text(u"Menu_About"));
  entries.emplace_back(u"Exit", text(u"Menu_Exit"));
  menu_record.set_listener_deep(this);
}

MenuItem FormMain::recording_menu() {
  const auto text = [this](const char16_t* key) { return document_.skin.translate(key); };
  MenuItem recording(u"Recording", text(u"Menu_Recording"));
  const bool old_smartphone = rirezar::is_smartphone_class() && platform::device().os_major_version <= 4;
  if (!old_smartphone) {
    if (call_monitor_.is_open()) {
      recording.children.emplace_back(u"AutoRecord", text(u"Menu_AutoRecord"));
      recording.children.back().checked = document_.AutoRecord;
    }
    if (document_.speaker_switch.is_usable()) {
      recording.children.emplace_back(u"Speaker", text(u"Menu_Speaker"));
      recording.children.back().checked = document_.Speaker;
    }
    if (!recording.children.empty()) recording.children.back().separator_after = true;
  }

  MenuItem formats(u"RecordingFormat", text(u"Menu_RecordingFormat"));
  for (size_t i = 0; i < format_commands.size(); ++i) {
    // The text's key leaves out "Format_": "Menu_MP3_low".
    const std::u16string command(format_commands[i]);
    formats.children.emplace_back(command, text((u"Menu_" + command.substr(7)).c_str()));
    formats.children.back().checked = document_.Format == static_cast<int32_t>(i);
  }
  recording.children.push_back(formats);
  recording.children.push_back(store_menu());
  if (!rirezar::is_smartphone_class()) recording.children.emplace_back(u"Buttons", text(u"Menu_Buttons"));
  return recording;
}

MenuItem FormMain::store_menu() {
  MenuItem store(u"Store", document_.skin.translate(u"Menu_Store"));
  os::rebuild_storage_locations(document_.storage_locations);
  const std::u16string current = os::expand_path_lower(document_.StorePath);
  for (const os::StorageLocation& location : document_.storage_locations) {
    // A card's title is its folder's name, shown as it is unless a language
    // happens to have a text for it.
    store.children.emplace_back(u"Store_" + location.folder, document_.skin.translate(location.title));
    store.children.back().checked = os::expand_path_lower(location.folder) == current;
  }
  return store;
}

MenuItem FormMain::language_menu() {
  MenuItem languages(u"Language", document_.skin.translate(u"Menu_Language"));
  LanguageFinder finder;
  finder.find(u"%app_path%", u"*.lng", u"", false);
  for (const std::u16string& path : finder.paths) {
    const std::u16string name = stem_of(path);
    languages.children.emplace_back(u"Language_" + name, name);
    languages.children.back().checked = name == document_.Language;
  }
  return languages;
}
