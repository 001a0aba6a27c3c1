#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "recorder/audio/file_reader.h"
#include "recorder/audio/pipeline.h"

namespace audio {

class FileReaderWAVPCM;
class FileReaderWAVADPCM;
class FileReaderWAVGSM;
class FileReaderMP3;
class DecoderMPC;
class DecoderVorbis;

// The end of a recording pipeline that turns PCM into a note's file: the
// encoder, if the format needs one, and the file writer. Destroying the
// chain completes the file.
class RecordChain {
 public:
  virtual ~RecordChain() = default;

  // What the screens show the bit rate of; none when the chain has no
  // encoder.
  virtual Encoder* encoder() = 0;
  // Where the PCM goes (what the active buffer is linked to).
  virtual Consumer<PCMData>& input() = 0;
  virtual FileWriter& writer() = 0;
  // "PCM", "mp3", "ADPCM" or "GSM".
  virtual std::u16string codec_name() = 0;

  // Links a reader of a note in this chain's own format straight to the
  // writer, so that its coded data is copied without coding it again; true
  // when the chain did so. Readers of other formats are refused.
  virtual bool attach(DecoderMPC&) { return false; }
  virtual bool attach(DecoderVorbis&) { return false; }
  virtual bool attach(FileReaderWAVGSM&) { return false; }
  virtual bool attach(FileReaderWAVADPCM&) { return false; }
  virtual bool attach(FileReaderWAVPCM&) { return false; }
  virtual bool attach(FileReaderMP3&) { return false; }
};

// The chain for a codec name ("PCM", "mp3", "ADPCM" or "GSM", compared
// exactly); none for any other name. Channels and bits are taken from the
// first block, not from here; the bit rate is the MP3 encoder's. With
// `append` the writer extends the existing file at `path`.
std::unique_ptr<RecordChain> make_record_chain(const std::u16string& path, const std::u16string& codec_name,
                                               int32_t channels, int32_t bits_per_sample, int32_t bit_rate,
                                               bool append);

}  // namespace audio
