#include "recorder/audio/adpcm_decoder.h"

#include <vector>

#include "platform/bytes/byte_order.h"
#include "recorder/audio/adpcm_format.h"

namespace audio {

PCMData DecoderADPCM::decode_block(const ADPCMData& block) {
  // Only 4-bit codes fit the block layout; any other width would read past
  // the block.
  const int32_t frames = block.bits_per_sample == 4 ? adpcm::samples_per_block(block.block_size, block.channels) : 0;
  if (frames == 0) return PCMData{};
  const uint32_t size = static_cast<uint32_t>(block.block_size);
  const uint32_t blocks = block.bytes.length() / size;
  if (blocks == 0) return PCMData{};

  const uint32_t samples_per_block = static_cast<uint32_t>(frames * block.channels);
  // About four output bytes per coded byte: only a coded block beyond a
  // gigabyte could overflow the buffer length.
  if (static_cast<uint64_t>(blocks) * samples_per_block * 2 > UINT32_MAX) return PCMData{};
  PCMData pcm;
  pcm.samples = SharedBuffer(blocks * samples_per_block * 2);
  pcm.samples.fill(0);
  pcm.channels = block.channels;
  pcm.bits_per_sample = 16;
  pcm.sample_rate = block.sample_rate;

  std::vector<int16_t> decoded(samples_per_block);
  uint8_t* out = pcm.samples.writable();
  for (uint32_t b = 0; b < blocks; ++b) {
    if (!adpcm::decode_block(block.bytes.data() + b * size, block.block_size, block.channels, decoded.data()))
      continue;  // unknown predictor: the block stays silent
    platform::store_samples16(decoded.data(), samples_per_block, out + b * samples_per_block * 2);
  }
  return pcm;
}

}  // namespace audio
