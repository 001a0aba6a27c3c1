#pragma once

#include <cstdint>

#include "recorder/audio/block_codec.h"

namespace audio {

// Decodes Microsoft ADPCM blocks into 16-bit PCM, one block per pull. A
// block whose predictor index is unknown becomes silence; coded data whose
// format cannot be a real ADPCM stream decodes to nothing.
class DecoderADPCM : public BlockDecoderPCM<ADPCMData> {
 public:
  DecoderADPCM() = default;

 protected:
  PCMData decode_block(const ADPCMData& block) override;
  int32_t units_for(int32_t) override { return 1; }
};

}  // namespace audio
