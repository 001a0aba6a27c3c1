#pragma once

#include <cstdint>

#include "recorder/audio/adpcm_format.h"
#include "recorder/audio/block_codec.h"
#include "recorder/audio/file_reader.h"

namespace audio {

// Encodes 16-bit mono or stereo PCM into Microsoft ADPCM blocks. Other PCM is
// refused and dropped. Used for appending to notes of this format.
class EncoderADPCM : public BlockEncoderPCM<ADPCMData>, public Encoder {
 public:
  // Blocks sized by the rate, as the WAV files of this format usually are.
  EncoderADPCM() = default;
  // Blocks in the layout of the note being extended (its writer's layout()):
  // other programs pick other sizes, and a note holds blocks of one size
  // only. PCM whose channels do not give the layout's samples per block is
  // refused.
  explicit EncoderADPCM(const adpcm::BlockLayout& note) : note_(note) {}

  // Bits per second, known once the first block has arrived (0 before).
  int32_t bit_rate() override { return bit_rate_; }

 protected:
  PCMData input_block(const PCMData& first) override;
  ADPCMData encode_block(const PCMData& input) override;

 private:
  adpcm::BlockLayout note_;
  int32_t bit_rate_ = 0;
  int32_t block_size_ = 0;
};

}  // namespace audio
