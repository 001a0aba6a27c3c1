/*
 * Holds the table of new-note formats and turns a typed name or number into a table number.
 */
#include "apps/cli/formats.h"

#include "apps/cli/options.h"

namespace cli {

const FormatName format_names[6] = {
    {0, "mp3-low", "MP3, 22050 Hz, 32 kbit/s"},  {1, "mp3", "MP3, 44100 Hz, 64 kbit/s (default)"},
    {2, "mp3-high", "MP3, 44100 Hz, 96 kbit/s"}, {3, "wav-8k", "16-bit PCM WAV, 8000 Hz"},
    {4, "wav-22k", "16-bit PCM WAV, 22050 Hz"},  {5, "wav-44k", "16-bit PCM WAV, 44100 Hz"},
};

bool parse_format(const std::string& text, int& format) {
  for (const FormatName& known : format_names)
    if (text == known.name) {
      format = known.number;
      return true;
    }
  // Text that matches no name must be a number, so "3" and "wav-8k" both give 3.
  return parse_whole_number(text, 0, 5, format);
}

}  // namespace cli
