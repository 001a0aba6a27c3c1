// sonalin-cli append [--seconds S] FILE
//
// Extends an existing note in its own format (MP3, or PCM, Microsoft ADPCM
// or GSM 06.10 WAV), recording in its rate and channels through the
// document's recording control, until S seconds are recorded or Ctrl+C.

#include <string>

#include "apps/cli/cli_command.h"
#include "apps/cli/interrupt.h"
#include "apps/cli/note_file.h"
#include "apps/cli/options.h"
#include "apps/cli/recording_session.h"
#include "platform/text/utf.h"
#include "recorder/audio/mp3_reader.h"
#include "recorder/core/document.h"

namespace cli {

int run_append(const Arguments& arguments) {
  ParsedArguments parsed;
  std::string error;
  if (!parse_arguments(arguments, {"seconds"}, parsed, error)) return fail(exit_usage, error);
  if (parsed.rest.size() != 1) return fail(exit_usage, "append needs one FILE");
  const std::string& path = parsed.rest[0];
  double seconds = 0;
  if (parsed.options.count("seconds") && !parse_seconds(parsed.options["seconds"], seconds))
    return fail(exit_usage, "--seconds takes a number of seconds above 0");

  {
    const Note note = open_note(path);
    if (note.format == NoteFormat::empty) return fail(exit_failure, path + " is empty; record a new note instead");
    if (const int refused = refuse_unreadable(note, path)) return refused;
    if (note.codec_name.empty())
      return fail(exit_failure, std::string("cannot append to ") + path + ": " + format_name(note.format) +
                                    " notes cannot be extended (only MP3 and PCM, ADPCM or GSM WAV notes can)");
    // The encoder makes layer 3 frames, which players skip after layer 1
    // or 2 ones: such a note would get an extension nobody hears.
    if (auto* mp3 = dynamic_cast<audio::FileReaderMP3*>(&note.chain->reader())) {
      const int32_t layer = mp3->first_frame().layer;
      if (layer != 3)
        return fail(exit_failure, "cannot append to " + path + ": it is MPEG layer " + std::to_string(layer) +
                                      " audio, and only MPEG layer 3 (MP3) notes can be extended");
    }
  }

  catch_interrupts();
  Document document;
  document.set_recording_length(seconds);
  document.SelectedPath = platform::from_utf8(path);
  if (!document.append()) {
    if (document.start_failure == StartFailure::file)
      return fail(exit_failure, "cannot extend " + path + ": it cannot be opened for writing or its header is damaged");
    return start_failed(document, path, "extend");
  }
  return report_outcome(watch_recording(document, path), path, "appended", "to");
}

}  // namespace cli
