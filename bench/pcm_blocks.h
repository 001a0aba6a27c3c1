#pragma once

// What the wave-input recorder hands on: 16-bit mono PCM in blocks of 200 ms.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "recorder/audio/blocks.h"

namespace bench {

inline std::vector<audio::PCMData> blocks_of(const std::vector<int16_t>& s, int32_t rate) {
  std::vector<audio::PCMData> blocks;
  const size_t step = static_cast<size_t>(rate / 5);
  for (size_t at = 0; at < s.size(); at += step) {
    const size_t n = std::min(step, s.size() - at);
    audio::PCMData block;
    block.samples = liba::SharedBuffer(static_cast<uint32_t>(n * 2), s.data() + at);
    block.channels = 1;
    block.bits_per_sample = 16;
    block.sample_rate = rate;
    blocks.push_back(block);
  }
  return blocks;
}

}  // namespace bench
