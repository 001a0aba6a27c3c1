// sonalin-cli record [--format 0..5] [--boost 0..3] [--seconds S] FILE
//
// Records a new note from the sound input in one of the six qualities of the
// Format setting (0 to 2 MP3 low, middle, high; 3 to 5 WAV low, middle,
// high), until S seconds are recorded or Ctrl+C.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "apps/cli/cli_command.h"
#include "apps/cli/interrupt.h"
#include "apps/cli/options.h"
#include "apps/cli/recording_session.h"
#include "platform/text/utf.h"
#include "recorder/audio/record_chain.h"
#include "recorder/audio/record_quality.h"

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
  if (parsed.options.count("format") && !parse_whole_number(parsed.options["format"], 0, 5, format))
    return fail(exit_usage, "--format takes 0 to 5 (0-2 MP3 low/middle/high, 3-5 WAV low/middle/high)");
  if (parsed.options.count("boost") && !parse_whole_number(parsed.options["boost"], 0, 3, boost))
    return fail(exit_usage, "--boost takes 0 to 3");
  if (parsed.options.count("seconds") && !parse_seconds(parsed.options["seconds"], seconds))
    return fail(exit_usage, "--seconds takes a number of seconds above 0");

  struct stat st;
  if (::stat(path.c_str(), &st) == 0)
    return fail(exit_failure, path + " already exists; use \"append\" to extend it");
  // WAV notes are created with their first block: find out now whether the
  // folder takes one.
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, std::max<size_t>(slash, 1));
  if (::access(folder.c_str(), W_OK) != 0) return fail(exit_failure, "cannot create " + path);

  const audio::RecordQuality& quality = *audio::record_quality(format);
  const std::unique_ptr<audio::RecordChain> chain =
      audio::make_record_chain(platform::from_utf8(path), quality.codec_name, 1, 16, quality.bit_rate, false);
  if (!chain || !chain->writer().is_ok()) return fail(exit_failure, "cannot create " + path);

  catch_interrupts();
  const RecordFormat pcm{1, quality.sample_rate, 16};
  const RecordOutcome outcome = record_into(*chain, pcm, boost, seconds);
  if (!outcome.device_opened)
    return fail(exit_no_device, "the sound input does not open (SONALIN_AUDIO chooses the audio backend)");
  if (!outcome.writer_ok) return fail(exit_failure, "writing " + path + " failed (disk full?); what was written is kept");
  std::printf("recorded %.1f s into %s\n", outcome.seconds, path.c_str());
  return exit_ok;
}

}  // namespace cli
