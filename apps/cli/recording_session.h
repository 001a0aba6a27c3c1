// A recording the document's recording control runs (the same wiring the
// recorder uses: recorder, booster, level meter, time meter, active buffer,
// chain), watched from the terminal: it ends once the seconds asked for are
// recorded (the document cuts the audio there, to the sample), at Ctrl+C,
// or when the file cannot be written; the document then completes the note.
#pragma once

#include <string>

#include "recorder/core/document.h"

namespace cli {

struct RecordOutcome {
  bool writer_ok = true;  // false: the disk was full or the file went away
  bool kept_up = true;    // false: the queue before the encoder overflowed (memory ran low)
  bool kept = true;       // false: nothing was recorded, and the empty note was deleted
  double seconds = 0;     // what the time meter counted
};

// Watches the recording the document has started until it should end, then
// stops it. The seconds to record were given to the document before it
// started (set_recording_length), so the end falls on the exact sample. A microphone that gives only digital silence is reported on
// standard error; the recording goes on.
RecordOutcome watch_recording(Document& document, const std::string& path);

// The document's start failure as the command's exit code, with its message.
int start_failed(const Document& document, const std::string& path, const std::string& what);

// The outcome as the command's exit code, with its message: `done` names
// what was done ("recorded", "appended").
int report_outcome(const RecordOutcome& outcome, const std::string& path, const std::string& done,
                   const std::string& preposition);

}  // namespace cli
