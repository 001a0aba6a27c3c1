/*
 * Sums block durations, each as frames over sample rate.
 */
#include "recorder/audio/time_meter.h"

namespace audio {

PCMData TimeMeter::process(const PCMData& block) {
  // A zero rate would turn the total infinite or NaN until reset.
  if (block.sample_rate > 0)
    elapsed_.store(elapsed() + static_cast<double>(block.frames()) / block.sample_rate,
                   std::memory_order_relaxed);
  return block;
}

}  // namespace audio
