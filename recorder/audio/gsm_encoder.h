#pragma once

#include <cstdint>

#include "recorder/audio/block_codec.h"
#include "recorder/audio/file_reader.h"

struct gsm_state;

namespace audio {

// Encodes 16-bit mono PCM at 8000 Hz into 65-byte GSM 06.10 blocks of two
// frames each, packed as GSM WAV files hold them. Any other PCM is dropped.
// Used for appending to notes of this format.
class EncoderGSM : public BlockEncoderPCM<GSMData>, public Encoder {
 public:
  EncoderGSM();
  ~EncoderGSM() override;

  int32_t bit_rate() override { return 13000; }

 protected:
  PCMData input_block(const PCMData& first) override;
  GSMData encode_block(const PCMData& input) override;

 private:
  // One state for the whole stream: the halves of a block depend on each
  // other and must be coded in order.
  gsm_state* gsm_;
};

}  // namespace audio
