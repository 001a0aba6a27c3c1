/*
 * Turns gathered 16-bit PCM into ADPCM blocks. The first PCM of a stream fixes the block size and
 * bit rate in input_block, which returns a zeroed buffer holding the input of exactly one coded
 * block. Later, encode_block codes that buffer with the stored size.
 */
#include "recorder/audio/adpcm_encoder.h"

#include <vector>

#include "platform/bytes/byte_order.h"
#include "recorder/audio/adpcm_format.h"

namespace audio {

PCMData EncoderADPCM::input_block(const PCMData& first) {
  if (first.bits_per_sample != 16 || first.channels < 1 || first.channels > 2 || first.sample_rate <= 0)
    return PCMData{};
  block_size_ = note_.block_size ? note_.block_size : adpcm::block_size_for(first.sample_rate, first.channels);
  const int32_t frames = adpcm::samples_per_block(block_size_, first.channels);
  if (frames == 0 || (note_.block_size && frames != note_.samples_per_block)) return PCMData{};
  // For 8000 Hz mono without a note layout, 256 bytes hold 500 frames: 8 * 256 * 8000 / 500 =
  // 32768. The product is 64-bit because large blocks at high rates exceed 32 bits.
  bit_rate_ = static_cast<int32_t>(8LL * block_size_ * first.sample_rate / frames);
  PCMData input;
  input.samples = SharedBuffer(static_cast<uint32_t>(frames * 2 * first.channels));
  input.samples.fill(0);
  input.channels = first.channels;
  input.bits_per_sample = 16;
  input.sample_rate = first.sample_rate;
  return input;
}

ADPCMData EncoderADPCM::encode_block(const PCMData& input) {
  const uint32_t count = input.samples.length() / 2;
  std::vector<int16_t> samples(count);
  platform::load_samples16(input.samples.data(), count, samples.data());

  ADPCMData block;
  block.bytes = SharedBuffer(static_cast<uint32_t>(block_size_));
  adpcm::encode_block(samples.data(), block_size_, input.channels, block.bytes.writable());
  block.channels = input.channels;
  block.bits_per_sample = 4;
  block.sample_rate = input.sample_rate;
  block.block_size = block_size_;
  return block;
}

}  // namespace audio
