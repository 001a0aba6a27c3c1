#pragma once

#include <atomic>

#include "recorder/audio/pipeline.h"

namespace audio {

// Adds up the duration of the PCM passing it: the elapsed recording time.
// Blocks pass unchanged; the UI thread reads the figure while audio runs.
class TimeMeter : public Processor<PCMData, PCMData> {
 public:
  TimeMeter() = default;

  double elapsed() const { return elapsed_.load(std::memory_order_relaxed); }
  void reset() { elapsed_.store(0.0, std::memory_order_relaxed); }

 protected:
  PCMData process(const PCMData& block) override;

 private:
  std::atomic<double> elapsed_{0.0};
};

}  // namespace audio
