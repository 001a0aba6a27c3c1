#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "recorder/audio/file_reader.h"
#include "recorder/audio/pipeline.h"

namespace audio {

class RecordChain;

// One opened note ready to play: the stage the player pulls PCM from, and
// the file's reader for duration, position, seeking and format.
class PlayChain {
 public:
  // Destroys the decoder, if any, before the reader.
  virtual ~PlayChain() = default;

  // What the player is linked to: the decoder when there is one, else the
  // reader.
  virtual Provider<PCMData>& provider() = 0;
  virtual FileReader& reader() = 0;
  // "PCM", "ADPCM", "GSM", "Vorbis", "MPC" or "mp3".
  virtual std::u16string codec_name() = 0;
  // What to show for the note: the path it was opened with, or the title of
  // an MP3 file's ID3 version 1 tag.
  virtual std::u16string title() = 0;
  // Lends this chain's reader to a recording chain of the same format,
  // which links it straight to its writer to copy the coded data unchanged;
  // true when it did. The reader stays this chain's.
  virtual bool attach_to(RecordChain& chain) = 0;
  // After a seek: the decoder drops what it decoded at the old place, and
  // one that carries state from frame to frame starts afresh.
  virtual void reset_decoder() {}
  // Frames the decoder has decoded but not yet handed on (0 without a
  // decoder): the reader stands that much ahead of what the provider gave.
  virtual int64_t held_frames() { return 0; }
};

// Opens the note with the first reader that accepts it, trying PCM, ADPCM
// and GSM WAV, Ogg Vorbis, Musepack and MP3 in this order, whatever the
// file's name; none when no reader does. MP3 comes last because frames are
// found in almost anything, and an empty file is taken as an empty MP3.
std::unique_ptr<PlayChain> make_play_chain(const std::u16string& path);

}  // namespace audio
