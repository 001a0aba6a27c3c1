// Opening an existing note: which format it is, by its contents rather than
// its name, through the playback chain the recorder would play it with (the
// readers are tried in the player's order, MP3 last, since frames are found
// in almost anything).
#pragma once

#include <memory>
#include <string>

#include "recorder/audio/play_chain.h"

namespace cli {

enum class NoteFormat {
  missing,
  folder,
  unreadable,  // there, but this user may not read it
  pcm_wav,
  adpcm_wav,
  gsm_wav,
  ogg_vorbis,
  musepack,
  mp3,
  empty,
  unknown
};

struct Note {
  NoteFormat format = NoteFormat::unknown;
  // The codec name the recording chains know it by ("PCM", "ADPCM", "GSM",
  // "mp3"); empty for a format no chain can extend.
  std::u16string codec_name;
  // The chain that plays it, with the reader of its details; none for a
  // missing or unknown note. An empty file is played as an empty MP3.
  std::unique_ptr<audio::PlayChain> chain;
  std::string reason;  // why an unreadable note cannot be read
};

Note open_note(const std::string& path);

// For a note that is missing, a folder, unreadable or of no known format:
// says so on standard error and answers the exit code; 0 for any other.
int refuse_unreadable(const Note& note, const std::string& path);

// "PCM WAV", "Microsoft ADPCM WAV", "GSM 06.10 WAV", "Ogg Vorbis",
// "Musepack", "MP3".
const char* format_name(NoteFormat format);
// What the note's reader counts positions and lengths in: "bytes" (MP3 and
// PCM WAV), "blocks" (ADPCM and GSM WAV) or "samples" (Ogg Vorbis and
// Musepack).
const char* unit_name(NoteFormat format);

}  // namespace cli
