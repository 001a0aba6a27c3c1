/*
 * Links the audio stages into two runs, silence_watch to level_meter and gate to buffer, loads the
 * stored lists, and keeps settings in step with what they control.
 */
#include "recorder/core/document.h"

#include "base/paths.h"
#include "recorder/core/autostart.h"

Document::Document() : StorePath(os::expand_path(u"%my_documents%/My Sonalin")) {
  audio::link<audio::PCMData>(silence_watch, &booster);
  audio::link<audio::PCMData>(booster, &level_meter);
  audio::link<audio::PCMData>(gate, &time_meter);
  audio::link<audio::PCMData>(time_meter, &buffer);
  os::rebuild_storage_locations(storage_locations);
  // The notes are looked up through storage_locations, so that list must be rebuilt first.
  os::rebuild_notes_list(storage_locations, notes);
  contact_manager.load_all(contacts);
}

Document::~Document() {
  // Stopping comes before the stages are unhooked from one another.
  stop();
  audio::link<audio::PCMData>(level_meter, nullptr);
  audio::link<audio::PCMData>(time_meter, nullptr);
  audio::link<audio::PCMData>(gate, nullptr);
  audio::link<audio::PCMData>(booster, nullptr);
  audio::link<audio::PCMData>(silence_watch, nullptr);
}

void Document::set_boost(int32_t boost) {
  Boost = boost;
  booster.set_strength(boost);
}

void Document::set_auto_record(bool on) {
  AutoRecord = on;
  apply_autostart(on);
}

// A StorePath that is not a listed location falls back to the first one, or to an empty string
// when there are none.
std::u16string Document::store_folder() const {
  for (const os::StorageLocation& location : storage_locations)
    if (location.folder == StorePath) return location.folder;
  return storage_locations.empty() ? std::u16string() : storage_locations.front().folder;
}
