#include "recorder/audio/gsm_encoder.h"

#include <gsm.h>

#include "platform/bytes/byte_order.h"
#include "recorder/audio/gsm_codec.h"

namespace audio {

EncoderGSM::EncoderGSM() : gsm_(create_gsm_wav49_state()) {}

EncoderGSM::~EncoderGSM() { gsm_destroy(gsm_); }

PCMData EncoderGSM::input_block(const PCMData& first) {
  if (first.channels != 1 || first.bits_per_sample != 16 || first.sample_rate != 8000) return PCMData{};
  PCMData input;
  input.samples = SharedBuffer(static_cast<uint32_t>(gsm_block_samples * 2));
  input.samples.fill(0);
  input.channels = 1;
  input.bits_per_sample = 16;
  input.sample_rate = 8000;
  return input;
}

GSMData EncoderGSM::encode_block(const PCMData& input) {
  gsm_signal samples[gsm_block_samples];
  platform::load_samples16(input.samples.data(), gsm_block_samples, samples);
  GSMData block;
  block.bytes = SharedBuffer(gsm_block_bytes);
  uint8_t* out = block.bytes.writable();
  // In the WAV packing the first frame takes 32 bytes and a half, so the
  // library writes 32 bytes for it and 33 for the second.
  gsm_encode(gsm_, samples, out);
  gsm_encode(gsm_, samples + gsm_frame_samples, out + 32);
  return block;
}

}  // namespace audio
