// sonalin-cli record [--format 0..5|NAME] [--boost 0..3] [--seconds S] FILE
//
// Records a new note from the sound input in one of the six formats of the
// Format setting (0 to 2 MP3 low, middle, high; 3 to 5 WAV low, middle,
// high; or their names), through the document's recording control, until S
// seconds are recorded or Ctrl+C.

#include <string>

#include "apps/cli/cli_command.h"
#include "apps/cli/formats.h"
#include "apps/cli/interrupt.h"
#include "apps/cli/options.h"
#include "apps/cli/recording_session.h"
#include "platform/text/utf.h"
#include "recorder/audio/record_quality.h"
#include "recorder/core/document.h"

namespace cli {

int run_record(const Arguments& arguments) {
  ParsedArguments parsed;
  std::string error;
  if (!parse_arguments(arguments, {"format", "boost", "seconds"}, parsed, error)) return fail(exit_usage, error);
  if (parsed.rest.size() != 1) return fail(exit_usage, "record needs one FILE");
  const std::string& path = parsed.rest[0];

  // The defaults of the settings: MP3 middle quality, no boost.
  int format = 1, boost = 0;
  double seconds = 0;
  if (parsed.options.count("format") && !parse_format(parsed.options["format"], format))
    return fail(exit_usage, "--format takes 0 to 5 or a name: mp3-low, mp3, mp3-high, wav-8k, wav-22k, wav-44k");
  if (parsed.options.count("boost") && !parse_whole_number(parsed.options["boost"], 0, 3, boost))
    return fail(exit_usage, "--boost takes 0 to 3");
  if (parsed.options.count("seconds") && !parse_seconds(parsed.options["seconds"], seconds))
    return fail(exit_usage, "--seconds takes a number of seconds above 0");

  catch_interrupts();
  Document document;
  document.set_boost(boost);
  document.set_recording_length(seconds);
  const audio::RecordQuality& quality = *audio::record_quality(format);
  if (!document.record(platform::from_utf8(path), quality.codec_name, quality.sample_rate, quality.bit_rate))
    return start_failed(document, path, "create");
  return report_outcome(watch_recording(document, path), path, "recorded", "into");
}

}  // namespace cli
