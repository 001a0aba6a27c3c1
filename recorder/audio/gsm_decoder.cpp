#include "recorder/audio/gsm_decoder.h"

#include <gsm.h>

#include <algorithm>
#include <vector>

#include "recorder/audio/gsm_codec.h"

namespace audio {

DecoderGSM::DecoderGSM() : gsm_(create_gsm_wav49_state()) {}

DecoderGSM::~DecoderGSM() { gsm_destroy(gsm_); }

PCMData DecoderGSM::decode_block(const GSMData& block) {
  const uint32_t blocks = block.bytes.length() / gsm_block_bytes;
  if (blocks == 0) return PCMData{};
  std::vector<gsm_signal> samples(static_cast<size_t>(blocks) * gsm_block_samples, 0);
  // The library reads the coded bytes without changing them, but its
  // interface does not say so.
  std::vector<gsm_byte> coded(block.bytes.data(), block.bytes.data() + blocks * gsm_block_bytes);
  for (uint32_t b = 0; b < blocks; ++b) {
    gsm_byte* in = coded.data() + b * gsm_block_bytes;
    gsm_signal* out = samples.data() + static_cast<size_t>(b) * gsm_block_samples;
    // The mirror of the encoder: the first call takes 33 bytes, keeping the
    // half byte that belongs to the second frame, and the second takes 32.
    if (gsm_decode(gsm_, in, out) != 0) std::fill(out, out + gsm_frame_samples, 0);
    if (gsm_decode(gsm_, in + 33, out + gsm_frame_samples) != 0)
      std::fill(out + gsm_frame_samples, out + gsm_block_samples, 0);
  }
  PCMData pcm;
  pcm.samples = pcm16_bytes(samples.data(), samples.size());
  pcm.channels = 1;
  pcm.bits_per_sample = 16;
  pcm.sample_rate = 8000;
  return pcm;
}

}  // namespace audio
