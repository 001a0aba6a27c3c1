// sonalin-cli info FILE
//
// Prints what the note's playback chain knows of it: format, title, codec,
// rate, channels, bits, bit rate, length in the reader's units and duration.

#include <cinttypes>
#include <cstdio>

#include "apps/cli/cli_command.h"
#include "apps/cli/note_file.h"
#include "apps/cli/progress.h"
#include "platform/text/utf.h"

namespace cli {

int run_info(const Arguments& arguments) {
  if (arguments.size() != 1) return fail(exit_usage, "info needs one FILE");
  const std::string& path = arguments[0];
  const Note note = open_note(path);
  if (note.format == NoteFormat::empty) return fail(exit_failure, path + " is empty");
  if (const int refused = refuse_unreadable(note, path)) return refused;
  audio::PlayChain& chain = *note.chain;
  audio::FileReader& reader = chain.reader();
  std::printf("file       %s\n", path.c_str());
  std::printf("format     %s\n", format_name(note.format));
  std::printf("title      %s\n", platform::to_utf8(chain.title()).c_str());
  std::printf("codec      %s\n", platform::to_utf8(chain.codec_name()).c_str());
  std::printf("rate       %d Hz\n", reader.sample_rate());
  std::printf("channels   %d\n", reader.channels());
  std::printf("bits       %d\n", reader.bits_per_sample());
  std::printf("bit rate   %d bit/s\n", reader.bit_rate());
  std::printf("length     %" PRId64 " %s\n", reader.length_units(), unit_name(note.format));
  std::printf("duration   %.3f s (%s)\n", reader.duration(), clock_text(reader.duration()).c_str());
  return exit_ok;
}

}  // namespace cli
