#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "recorder/audio/pipeline.h"

namespace audio {

// Readers of PCM that count in samples (frames): the whole samples in `seconds`,
// kept within a range no note reaches whatever a caller asks for.
inline int64_t samples_at(int32_t sample_rate, double seconds) {
  const double samples = static_cast<double>(sample_rate) * seconds;
  if (!(samples == samples)) return 0;  // NaN
  const double limit = 1099511627776.0;  // 2^40
  return static_cast<int64_t>(std::trunc(std::clamp(samples, -limit, limit)));
}

inline double seconds_of(int32_t sample_rate, int64_t samples) {
  return sample_rate == 0 ? 0 : static_cast<double>(samples) / sample_rate;
}

// Pushes `frames` frames from the reader to its consumer, in pieces of a
// few thousand; fewer when the data ends first.
inline void push_frames(Provider<PCMData>& reader, int64_t frames) {
  constexpr int64_t piece = 4096;
  while (frames > 0) {
    const PCMData block = reader.get_data(static_cast<int32_t>(std::min(frames, piece)));
    if (block.frames() == 0) break;
    push<PCMData>(reader, block);
    frames -= block.frames();
  }
}

}  // namespace audio
