#pragma once

#include <atomic>
#include <cstdint>

#include "recorder/audio/pipeline.h"

namespace audio {

// Automatic gain for quiet speech. Each half-wave is raised by a gain taken
// from a piecewise-linear curve of its dominant peak; the gain changes only at
// zero crossings and ramps between peaks, so that the boost adds no clicks.
// Finding a dominant peak needs 100 ms of look-ahead, so the stage holds back
// up to about one second of PCM. The gain works in push mode only.
class Booster : public Consumer<PCMData>, public Provider<PCMData> {
 public:
  // The Boost setting values.
  enum { boost_off = 0, boost_on1 = 1, boost_on2 = 2, boost_on3 = 3 };

  // The gain curve through (0, 0), (x1, y1), (x2, y2), (x3, limit) and
  // (32768, 32768).
  struct Curve {
    int32_t x1, y1, x2, y2, x3, limit;
  };

  Booster() = default;

  // Maps the Boost setting to the strength 1, 2, 4 or 8 (unknown values: 1).
  void set_strength(int32_t boost);
  int32_t strength() const { return strength_.load(std::memory_order_relaxed); }
  static Curve curve_for(int32_t strength);

  void on_data(const PCMData& block) override;
  // Pull mode hands the upstream data on unchanged.
  PCMData get_data(int32_t count) override;

  // Forgets the held PCM and the previous peak (a recording has stopped).
  void reset();

  // Hands the held PCM on as it is and starts afresh: the end of a recording,
  // once the recorder is unlinked, so the last second of it is not lost.
  void flush();

  // The gain the current curve gives a peak value, in units of 1/16384 (16384
  // is 1.0); 0 for the value 0.
  int32_t gain(int32_t peak) const { return gain_on(curve_for(strength()), peak); }
  static int32_t gain_on(const Curve& curve, int32_t peak);

  // Bytes waiting for enough look-ahead.
  uint32_t held_bytes();

 private:
  class HalfWaves;

  // The UI thread sets the strength while the recorder's thread boosts; the
  // curve is derived from this one value per block, so a block never mixes
  // breakpoints of two strengths.
  std::atomic<int32_t> strength_{1};
  int32_t previous_peak_ = 0;
  int32_t resume_ = 0;
  PCMData held_;
};

}  // namespace audio
