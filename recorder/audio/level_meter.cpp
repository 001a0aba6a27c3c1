/*
 * Scans each block once for its peak and its last loud sample, then publishes the peak and a quiet
 * time that runs on across blocks.
 */
#include "recorder/audio/level_meter.h"

#include "platform/bytes/byte_order.h"

namespace audio {
namespace {

struct Measure {
  int32_t peak = 0;
  // Index over the samples of all channels; -1 means none reached the limit.
  int64_t last_loud = -1;
};

// 16-bit signed samples, or 8-bit unsigned ones around 128.
Measure measure(const uint8_t* bytes, int64_t count, int32_t bits, int32_t limit) {
  Measure m;
  for (int64_t k = 0; k < count; ++k) {
    int32_t v;
    if (bits == 16)
      v = platform::load_sample16(bytes + 2 * k);
    else
      v = static_cast<int32_t>(bytes[k]) - 128;
    if (v < 0) v = -v;
    if (v > m.peak) m.peak = v;
    if (v >= limit) m.last_loud = k;
  }
  return m;
}

}  // namespace

PCMData LevelMeterRecord::process(const PCMData& block) {
  const int64_t count = static_cast<int64_t>(block.frames()) * block.channels;
  if (count <= 0 || (block.bits_per_sample != 16 && block.bits_per_sample != 8)) return block;
  const double full_scale = block.bits_per_sample == 16 ? 32767.0 : 127.0;
  // The cast truncates: a threshold of 0.5 gives 16383 at 16 bits and 63 at 8.
  const int32_t limit = static_cast<int32_t>(threshold() * full_scale);
  const Measure m = measure(block.samples.data(), count, block.bits_per_sample, limit);
  peak_.store(m.peak / full_scale, std::memory_order_relaxed);

  const double per_second = static_cast<double>(block.sample_rate) * block.channels;
  // Without a rate the block's duration is unknown; the quiet time stays.
  if (per_second <= 0) return block;
  // A block without a loud sample adds its whole length; otherwise the time restarts after the
  // last loud one: index 5999 of 8000 mono samples at 8000 Hz gives 0.25 s.
  if (m.last_loud < 0)
    quiet_time_.store(quiet_time() + count / per_second, std::memory_order_relaxed);
  else
    quiet_time_.store((count - m.last_loud - 1) / per_second, std::memory_order_relaxed);
  return block;
}

}  // namespace audio
