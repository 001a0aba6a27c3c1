// sonalin-cli append [--seconds S] FILE
//
// Extends an existing note in its own format (MP3, or PCM, Microsoft ADPCM
// or GSM 06.10 WAV), recording in its rate and channels, until S seconds are
// recorded or Ctrl+C.

#include <cstdio>
#include <string>

#include "apps/cli/cli_command.h"
#include "apps/cli/interrupt.h"
#include "apps/cli/note_file.h"
#include "apps/cli/options.h"
#include "apps/cli/recording_session.h"
#include "platform/text/utf.h"
#include "recorder/audio/mp3_reader.h"
#include "recorder/audio/record_chain.h"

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

  RecordFormat pcm;
  std::u16string codec;
  int32_t bit_rate = 0;
  {
    const Note note = open_note(path);
    switch (note.format) {
      case NoteFormat::missing: return fail(exit_failure, "no such note: " + path);
      case NoteFormat::empty: return fail(exit_failure, path + " is empty; record a new note instead");
      case NoteFormat::unknown: return fail(exit_failure, path + " is not a note in a format this tool knows");
      default: break;
    }
    if (note.codec_name.empty())
      return fail(exit_failure, std::string("cannot append to ") + path + ": " + format_name(note.format) +
                                    " notes cannot be extended (only MP3 and PCM, ADPCM or GSM WAV notes can)");
    audio::FileReader& reader = note.chain->reader();
    // The encoder makes layer 3 frames, which players skip after layer 1
    // or 2 ones: such a note would get an extension nobody hears.
    if (auto* mp3 = dynamic_cast<audio::FileReaderMP3*>(&reader)) {
      const int32_t layer = mp3->first_frame().layer;
      if (layer != 3)
        return fail(exit_failure, "cannot append to " + path + ": it is MPEG layer " + std::to_string(layer) +
                                      " audio, and only MPEG layer 3 (MP3) notes can be extended");
    }
    pcm = {reader.channels(), reader.sample_rate(), reader.bits_per_sample()};
    // Coded formats are recorded from 16-bit PCM whatever their coded size.
    if (note.format != NoteFormat::pcm_wav) pcm.bits_per_sample = 16;
    codec = note.codec_name;
    bit_rate = reader.bit_rate();
  }

  const std::unique_ptr<audio::RecordChain> chain =
      audio::make_record_chain(platform::from_utf8(path), codec, pcm.channels, pcm.bits_per_sample, bit_rate, true);
  if (!chain || !chain->writer().is_ok())
    return fail(exit_failure, "cannot extend " + path + ": it cannot be opened for writing or its header is damaged");

  catch_interrupts();
  const RecordOutcome outcome = record_into(*chain, pcm, 0, seconds);
  if (!outcome.device_opened)
    return fail(exit_no_device, "the sound input does not open (SONALIN_AUDIO chooses the audio backend)");
  if (!outcome.writer_ok) return fail(exit_failure, "writing " + path + " failed (disk full?); what was written is kept");
  std::printf("appended %.1f s to %s\n", outcome.seconds, path.c_str());
  return exit_ok;
}

}  // namespace cli
