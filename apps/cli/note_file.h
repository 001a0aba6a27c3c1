// Opening an existing note: which format it is, by its contents rather than
// its name, and the reader that knows its details. The formats are tried in
// the order the player tries them, MP3 last, since frames are found in
// almost anything.
#pragma once

#include <memory>
#include <string>

#include "recorder/audio/file_reader.h"

namespace cli {

enum class NoteFormat { missing, pcm_wav, adpcm_wav, gsm_wav, ogg, musepack, mp3, empty, unknown };

struct Note {
  NoteFormat format = NoteFormat::unknown;
  // The codec name the recording chains know it by ("PCM", "ADPCM", "GSM",
  // "mp3"); empty for a format no chain can extend.
  std::u16string codec_name;
  // The reader of its details; none where no reader is built for the format.
  std::unique_ptr<audio::FileReader> reader;
};

Note open_note(const std::string& path);

// "PCM WAV", "Microsoft ADPCM WAV", "GSM 06.10 WAV", "Ogg", "Musepack", "MP3".
const char* format_name(NoteFormat format);

}  // namespace cli
