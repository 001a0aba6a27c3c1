#pragma once

#include <atomic>
#include <cstdint>

#include "recorder/audio/pipeline.h"

namespace audio {

// Measures each block's peak for the level display and how long the input has
// stayed below the voice-activation threshold. Blocks pass unchanged. The UI
// thread reads the figures while the recorder's thread updates them.
class LevelMeterRecord : public Processor<PCMData, PCMData> {
 public:
  LevelMeterRecord() = default;

  // Peak of the last non-empty block, 0.0 to 1.0.
  double peak() const { return peak_.load(std::memory_order_relaxed); }

  // 0.0 to 1.0 of full scale; 0 makes every sample loud.
  void set_threshold(double threshold) { threshold_.store(threshold, std::memory_order_relaxed); }
  double threshold() const { return threshold_.load(std::memory_order_relaxed); }

  // Seconds since the last sample at or above the threshold.
  double quiet_time() const { return quiet_time_.load(std::memory_order_relaxed); }
  void set_quiet_limit(double seconds) { quiet_limit_.store(seconds, std::memory_order_relaxed); }
  double quiet_limit() const { return quiet_limit_.load(std::memory_order_relaxed); }
  bool is_quiet() const { return quiet_time() > quiet_limit(); }

 protected:
  PCMData process(const PCMData& block) override;

 private:
  std::atomic<double> peak_{0.0};
  std::atomic<double> threshold_{0.0};
  std::atomic<double> quiet_time_{0.0};
  std::atomic<double> quiet_limit_{2.0};
};

}  // namespace audio
