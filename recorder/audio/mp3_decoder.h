#pragma once

#include <cstdint>
#include <memory>

#include "recorder/audio/block_codec.h"

namespace audio {

// Decodes MPEG audio frames to 16-bit PCM with libmad, one frame per pull.
// Frames of sample rates other than 8000, 11025, 16000, 22050, 24000, 32000,
// 44100 and 48000 Hz, and frames the library cannot decode, give nothing.
class DecoderMP3 : public BlockDecoderPCM<MP3Data> {
 public:
  DecoderMP3();
  ~DecoderMP3() override;

 protected:
  // A fresh library state: layer 3 frames lean on the data of the frames
  // before them, so after a seek the state of the old place must not be
  // mixed into the new.
  void restart() override;
  PCMData decode_block(const MP3Data& frame) override;
  int32_t units_for(int32_t) override { return 1; }

 private:
  struct Library;
  std::unique_ptr<Library> library_;
};

// One channel of synthesised samples (fixed point, 1.0 = 2^28) to 16 bits
// with error feedback: each sample carries the rounding error of the one
// before it, starting from none, so quiet passages keep their detail instead
// of collapsing onto the 16-bit steps. Reads `count` samples and writes them
// `stride` apart.
void pcm16_from_mad(const int32_t* samples, int32_t count, int16_t* out, int32_t stride);

}  // namespace audio
