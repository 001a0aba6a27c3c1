// sonalin-cli info FILE
//
// Prints what the readers know of a note: format, codec, rate, channels,
// bits, bit rate, length in the reader's units and duration.

#include <cinttypes>
#include <cstdio>

#include "apps/cli/cli_command.h"
#include "apps/cli/note_file.h"
#include "apps/cli/progress.h"

namespace cli {

int run_info(const Arguments& arguments) {
  if (arguments.size() != 1) return fail(exit_usage, "info needs one FILE");
  const std::string& path = arguments[0];
  const Note note = open_note(path);
  switch (note.format) {
    case NoteFormat::missing: return fail(exit_failure, "no such note: " + path);
    case NoteFormat::empty: return fail(exit_failure, path + " is empty");
    case NoteFormat::unknown: return fail(exit_failure, path + " is not a note in a format this tool knows");
    default: break;
  }
  std::printf("file       %s\n", path.c_str());
  std::printf("format     %s\n", format_name(note.format));
  if (!note.reader) {
    std::printf("(the details of %s files are not read yet)\n", format_name(note.format));
    return exit_ok;
  }
  audio::FileReader& reader = *note.reader;
  const char* unit = note.format == NoteFormat::adpcm_wav || note.format == NoteFormat::gsm_wav ? "blocks" : "bytes";
  std::printf("codec      %s\n", std::string(note.codec_name.begin(), note.codec_name.end()).c_str());
  std::printf("rate       %d Hz\n", reader.sample_rate());
  std::printf("channels   %d\n", reader.channels());
  std::printf("bits       %d\n", reader.bits_per_sample());
  std::printf("bit rate   %d bit/s\n", reader.bit_rate());
  std::printf("length     %" PRId64 " %s\n", reader.length_units(), unit);
  std::printf("duration   %.3f s (%s)\n", reader.duration(), clock_text(reader.duration()).c_str());
  return exit_ok;
}

}  // namespace cli
