#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace audio {

// Readers that count in samples (frames): the whole samples in `seconds`,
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

}  // namespace audio
