#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/document.h"
#include "recorder/audio/active_buffer.h"
#include "recorder/audio/booster.h"
#include "recorder/audio/level_meter.h"
#include "recorder/audio/play_chain.h"
#include "recorder/audio/player_pcm.h"
#include "recorder/audio/record_chain.h"
#include "recorder/audio/recorder_pcm.h"
#include "recorder/audio/time_meter.h"
#include "recorder/notes/contact_manager.h"
#include "recorder/notes/notes_store.h"
#include "recorder/notes/phone_speaker_switch.h"
#include "ui/properties.h"

// What a view is told of a change. The one code sent, 0, says that the notes
// on disk changed: a recording started (its file exists and is listed) or
// stopped (its file is final, or gone).
struct Hint {
  int32_t code = 0;
};

// The recorder's one model: the user's settings, the lists the screens show,
// the current note and the audio graph through which every recording and
// playback runs. Screens reach it as the process's one instance and watch it
// as views. Only the user-interface thread touches it; the audio stages run
// their own threads and are joined only through their links.
//
// The members are in the order they are built; they go in reverse.
class Document : public liba::Document<Document, Hint> {
 public:
  // The settings' values before any are loaded, the fixed links of the audio
  // graph (booster to level meter, time meter to buffer), the storage
  // locations and notes, and the contacts. The settings file is not read.
  // A second document is a programming error that ends the program.
  Document();
  // Stops any recording or playback and unlinks the graph. Does not save.
  virtual ~Document();

  // Reads the settings file (defaults for whatever is missing or does not
  // parse) and applies the settings: booster strength, start-up shortcut,
  // volume, voice-activation level.
  void load_settings();
  // Writes every setting to the settings file, replacing it.
  void save_settings();

  // The booster's strength follows: 1 gives 2, 2 gives 4, 3 gives 8, any
  // other value 1.
  void set_boost(int32_t boost);
  // Recording calls by themselves also starts the recorder, hidden, when the
  // user logs in: the start-up shortcut is made, or removed.
  void set_auto_record(bool on);

  // The folder new notes go to: the storage location whose folder is
  // `StorePath`, main memory when there is none.
  std::u16string store_folder() const;

  // Stops whatever runs. A recording ends whole: everything the recorder
  // delivered is written before the file is completed; a file left empty is
  // deleted and unlisted; the views are told.
  void stop();

  // The default skin and its language table, loaded by the entry point.
  rirezar::Properties skin;

  // Settings.
  std::u16string Language = u"English";
  bool AutoRecord = false;
  bool Speaker = false;
  int32_t ScreenOff = 0;  // 0 never, 1 10 s, 2 30 s, 3 60 s, 4 120 s
  int32_t Format = 1;     // 0 ... 2 MP3 low, middle, high; 3 ... 5 WAV low, middle, high
  int32_t Boost = 0;      // 0 off, 1 ... 3
  std::u16string StorePath;
  std::u16string SelectedPath;

  // The note whose playback was stopped before its end, and where.
  std::u16string resume_path;
  int64_t resume_position = 0;

  os::ContactManagerImpl contact_manager;
  std::vector<os::ContactRecord> contacts;
  std::vector<os::StorageLocation> storage_locations;
  std::vector<os::NoteEntry> notes;
  os::PhoneSpeakerSwitch speaker_switch;

  // A playback runs exactly while there is a playback chain; a recording
  // exactly while there are a recorder and a recording chain.
  std::unique_ptr<audio::PlayChain> play_chain;
  audio::PlayerPCM player;
  std::unique_ptr<audio::Recorder> recorder;
  audio::ActiveBuffer buffer;
  std::unique_ptr<audio::RecordChain> record_chain;
  audio::TimeMeter time_meter;
  audio::Booster booster;
  audio::LevelMeterRecord level_meter;
  bool paused = false;
};

// The settings file: Settings.ini in the user's settings folder
// ($XDG_CONFIG_HOME/sonalin), since the program's own folder is not
// writable once installed. Empty when no such folder is known.
std::u16string settings_file_name();
