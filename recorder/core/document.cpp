#include "recorder/core/document.h"

#include "base/file.h"
#include "base/file_info.h"
#include "base/locks.h"
#include "base/paths.h"
#include "platform/audio/wave_out.h"
#include "platform/shell/cursor.h"
#include "recorder/core/autostart.h"

Document::Document() : StorePath(os::expand_path(u"%my_documents%/My Sonalin")) {
  audio::link<audio::PCMData>(booster, &level_meter);
  audio::link<audio::PCMData>(time_meter, &buffer);
  os::rebuild_storage_locations(storage_locations);
  os::rebuild_notes_list(storage_locations, notes);
  contact_manager.load_all(contacts);
}

Document::~Document() {
  stop();
  audio::link<audio::PCMData>(time_meter, nullptr);
  audio::link<audio::PCMData>(level_meter, nullptr);
  audio::link<audio::PCMData>(booster, nullptr);
}

void Document::set_boost(int32_t boost) {
  Boost = boost;
  booster.set_strength(boost);
}

void Document::set_auto_record(bool on) {
  AutoRecord = on;
  apply_autostart(on);
}

std::u16string Document::store_folder() const {
  for (const os::StorageLocation& location : storage_locations)
    if (location.folder == StorePath) return location.folder;
  return storage_locations.empty() ? std::u16string() : storage_locations.front().folder;
}

void Document::stop() {
  if (play_chain) {
    player.stop();
    audio::link<audio::PCMData>(play_chain->provider(), nullptr);
    play_chain.reset();
  }
  if (!recorder) return;

  audio::link<audio::PCMData>(*recorder, nullptr);
  recorder.reset();
  // Up to a second of boosted audio waits in the booster for look-ahead
  // that will not come; it belongs in the note too.
  booster.flush();
  platform::play_sound_file(os::expand_path(u"%app_path%/RecEnd.wav"));
  {
    platform::WaitCursor wait;
    while (buffer.queued_bytes() > 0) liba::sleep_ms(10);
  }
  booster.reset();
  buffer.clear();
  audio::link<audio::PCMData>(buffer, nullptr);
  record_chain.reset();
  if (Speaker) speaker_switch.switch_speaker(false);

  const os::FileInfo note = os::file_info(SelectedPath);
  if (note.exists && note.size != 0) {
    os::refresh_note(notes, SelectedPath);
  } else {
    os::remove_note(notes, SelectedPath);
    os::delete_file(SelectedPath);
  }
  notify(Hint{0});
}
