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
#include "recorder/core/record_gate.h"
#include "recorder/core/silence_watch.h"
#include "recorder/core/thread_notice.h"
#include "recorder/notes/contact_manager.h"
#include "recorder/notes/notes_store.h"
#include "recorder/notes/phone_speaker_switch.h"
#include "ui/properties.h"

// What a view is told of a change; views need not tell the codes apart.
struct Hint {
  // The notes on disk changed: a recording started (its file exists and is
  // listed) or stopped (its file is final, or gone).
  static constexpr int32_t notes_changed = 0;
  // The running recording's input has been digital silence from its start
  // (Document::input_silent): the microphone is muted or missing.
  static constexpr int32_t input_silent = 1;

  int32_t code = notes_changed;
};

// Why the last recording or playback did not start.
enum class StartFailure {
  none,
  busy,    // a recording runs already
  exists,  // a file of the new note's name was made meanwhile
  file,    // the note or its folder cannot be made, read, cut or written
  format,  // no recording in this format, or a note that cannot be extended or played
  device,  // the sound input does not open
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
  // graph (silence watch to booster to level meter, gate to time meter to
  // buffer), the storage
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

  // Recording and playback. Every start first ends whatever runs; a start
  // that fails leaves the document idle, answers false and says why in
  // start_failure. All on the user-interface thread.

  // A new note in the storage location of `StorePath` (main memory when it
  // names none), in `subfolder` below it when one is given ("Incoming",
  // "Outgoing"; made when missing), named from `prefix` and the time, in
  // the format of `Format`. Refused while a recording runs.
  bool record_new(const std::u16string& prefix, const std::u16string& subfolder);
  // Records a new note at `path`, which must not exist yet: mono, 16 bits,
  // with the start beep. The note is listed, selected and the views told.
  bool record(const std::u16string& path, const std::u16string& codec_name, int32_t sample_rate,
              int32_t bit_rate);
  // Records on at the end of the current note (`SelectedPath`) in its own
  // format, rate and channels.
  bool append();
  // Cuts the current note where its stopped playback was last heard
  // (`resume_position`, which must belong to it) and records on from there.
  bool resume_recording();
  // Plays the current note from a position in its reader's units (0: from
  // the start).
  bool play(int64_t start_position);
  // Stops whatever runs. A recording ends whole: what the device still held
  // and everything queued is written before the file is completed, with the
  // end beep; a file left empty is deleted and unlisted; the views are told.
  void stop();
  // The Stop command: a playback stopped before its end is remembered where
  // it was heard, so that it can resume there; then stop.
  void user_stop();
  // Pauses or resumes what runs. A paused recording writes nothing and its
  // time stands still, while the level display goes on.
  void pause(bool on);

  bool is_recording() const { return recorder && record_chain; }
  bool is_playing() const { return play_chain != nullptr; }
  // The running recording's input was digital silence for its first five
  // seconds; the views were told with Hint::input_silent (when a scheduler
  // runs). The recording goes on.
  bool input_silent() const { return recorder && silence_watch.silent(); }
  // Recordings end their audio after exactly this many seconds (0: no end);
  // once the length is recorded, what comes is dropped until stop.
  void set_recording_length(double seconds) { gate.set_length(seconds); }
  bool recording_length_reached() const { return gate.length_reached(); }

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
  // Between the level meter and the time meter: voice activation and the
  // recording's length.
  RecordGate gate{level_meter};
  ThreadNotice silence_notice{[this] { on_input_silent(); }};
  // Between the recorder and the booster: the input as the device gave it.
  SilenceWatch silence_watch{[this] { silence_notice.signal(); }};
  bool paused = false;
  StartFailure start_failure = StartFailure::none;

 private:
  // Links the recording connections, plays the start beep and starts the
  // recorder, which exists and has opened its device.
  bool start_recording(bool switch_speaker);
  // A start given up before its recorder ran: nothing is stopped that did
  // not start, and a new note's empty file goes again.
  bool abandon_start(StartFailure reason, bool new_note);
  void on_input_silent();

  // The note being recorded: what stop completes, whatever is selected
  // meanwhile.
  std::u16string recording_path_;
};

// The settings file: Settings.ini in the user's settings folder
// ($XDG_CONFIG_HOME/sonalin), since the program's own folder is not
// writable once installed. Empty when no such folder is known.
std::u16string settings_file_name();
