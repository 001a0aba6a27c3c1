#pragma once

#include <cstdint>

#include "recorder/audio/block_codec.h"

struct gsm_state;

namespace audio {

// Decodes 65-byte GSM 06.10 blocks of GSM WAV files into 16-bit mono PCM at
// 8000 Hz, 320 samples a block. A trailing piece of a block is ignored; a
// frame the codec refuses stays silent.
class DecoderGSM : public BlockDecoderPCM<GSMData> {
 public:
  DecoderGSM();
  ~DecoderGSM() override;

 protected:
  PCMData decode_block(const GSMData& block) override;
  // Twice the blocks needed: what is left over stays decoded for the next
  // request.
  int32_t units_for(int32_t frames) override { return (frames + 159) / 160; }

 private:
  gsm_state* gsm_;
};

}  // namespace audio
