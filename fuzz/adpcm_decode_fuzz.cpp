// ADPCM blocks come from note files that other programs wrote: any bytes,
// any block size and channel count in the block description, whole or cut
// short, must decode without harm, and what decodes must have the promised
// shape.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/bytes/byte_order.h"
#include "recorder/audio/adpcm_decoder.h"
#include "recorder/audio/adpcm_format.h"

namespace {

class Blocks : public audio::Provider<audio::ADPCMData> {
 public:
  audio::ADPCMData get_data(int32_t) override {
    if (next_ == queue_.size()) return audio::ADPCMData{};
    return queue_[next_++];
  }
  void add(const audio::ADPCMData& block) { queue_.push_back(block); }

 private:
  std::vector<audio::ADPCMData> queue_;
  size_t next_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  // The first bytes describe the blocks: channels, bits, block size, and
  // where the coded bytes are cut short.
  const int32_t channels = static_cast<int8_t>(data[0]);
  const int32_t bits = static_cast<int8_t>(data[1]);
  int32_t block_size = static_cast<int16_t>(platform::load_le16(data + 2));
  const uint32_t cut = platform::load_le16(data + 4);
  data += 6;
  size -= 6;
  // Most inputs should reach the block decoding: keep a plausible layout
  // often, and the raw one otherwise.
  if (bits == 4 && (channels == 1 || channels == 2) && block_size < 0) block_size = -block_size;

  const uint32_t length = cut != 0 && cut < size ? cut : static_cast<uint32_t>(size);
  audio::ADPCMData coded;
  coded.bytes = liba::SharedBuffer(length, data);
  coded.channels = channels;
  coded.bits_per_sample = bits;
  coded.sample_rate = 8000;
  coded.block_size = block_size;

  Blocks source;
  source.add(coded);
  source.add(coded);
  audio::DecoderADPCM decoder;
  audio::link<audio::ADPCMData>(source, &decoder);
  const int32_t frames_per_block = audio::adpcm::samples_per_block(block_size, channels);
  uint64_t decoded = 0;
  for (audio::PCMData pcm = decoder.get_data(777); !pcm.empty(); pcm = decoder.get_data(777)) {
    if (pcm.channels != channels || pcm.bits_per_sample != 16) std::abort();
    decoded += pcm.samples.length();
  }
  audio::link<audio::ADPCMData>(source, nullptr);
  // Each whole block becomes samples_per_block frames, a cut one nothing.
  const uint64_t whole = block_size > 0 ? length / static_cast<uint32_t>(block_size) : 0;
  const uint64_t expected =
      bits == 4 && frames_per_block > 0 ? 2 * whole * static_cast<uint64_t>(frames_per_block) * channels * 2 : 0;
  if (decoded != expected) std::abort();
  return 0;
}
