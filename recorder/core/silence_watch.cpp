/*
 * Counts silent frames from the start of a recording until a louder sample appears or the watched
 * length has gone by in silence. Either outcome sets decided_, and later blocks then pass
 * unexamined until reset().
 */
#include "recorder/core/silence_watch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/bytes/byte_order.h"

using audio::PCMData;

void SilenceWatch::reset() {
  liba::ScopedLock lock(mutex());
  frames_seen_ = 0;
  decided_ = false;
  silent_.store(false, std::memory_order_release);
}

PCMData SilenceWatch::process(const PCMData& block) {
  if (decided_ || block.empty() || block.sample_rate <= 0) return block;
  const int64_t watched = std::llround(watched_seconds * block.sample_rate);
  // Checks no further than the watched length: at 8000 frames a second that is 40000, so with
  // 39000 seen, only the first 1000 frames of a 1600-frame block count.
  const int64_t frames = std::min<int64_t>(block.frames(), watched - frames_seen_);
  if (!all_silent(block, frames)) {
    decided_ = true;
    return block;
  }
  frames_seen_ += frames;
  if (frames_seen_ >= watched) {
    decided_ = true;
    silent_.store(true, std::memory_order_release);
    if (on_silence_) on_silence_();
  }
  return block;
}

bool SilenceWatch::all_silent(const PCMData& block, int64_t frames) {
  const uint8_t* bytes = block.samples.data();
  const int64_t samples = frames * block.channels;
  if (block.bits_per_sample == 8) {
    for (int64_t k = 0; k < samples; ++k)
      if (bytes[k] != 0x80) return false;
    return true;
  }
  // Other sample widths count as sound, which ends the watch without a report.
  if (block.bits_per_sample != 16) return false;
  for (int64_t k = 0; k < samples; ++k) {
    const int32_t value = platform::load_sample16(bytes + 2 * k);
    if (std::abs(value) > largest_silent_sample) return false;
  }
  return true;
}
