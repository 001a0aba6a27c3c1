#pragma once

#include <atomic>
#include <cstdint>

#include "recorder/audio/level_meter.h"
#include "recorder/audio/pipeline.h"

// What of a recording reaches the file: the stage between the level meter and
// the time meter. While voice activation finds the input quiet, blocks are
// dropped; the decision is taken for each block as it passes, right after the
// level meter has measured it, so the block in which speech begins is written
// whole. With a length set, the recording's audio ends after exactly that
// many frames: the block that crosses it is cut.
class RecordGate : public audio::Processor<audio::PCMData, audio::PCMData> {
 public:
  explicit RecordGate(audio::LevelMeterRecord& level_meter) : level_meter_(level_meter) {}

  // Drops nothing instead of handing on an empty block, which would end the
  // data for the stages after it.
  void on_data(const audio::PCMData& block) override;

  // Seconds of audio to let through in all (0: no end); whole frames at the
  // rate of the audio, rounded to the nearest.
  void set_length(double seconds) { length_.store(seconds, std::memory_order_relaxed); }
  double length() const { return length_.load(std::memory_order_relaxed); }
  // The length has been let through; what comes now is dropped.
  bool length_reached() const { return reached_.load(std::memory_order_acquire); }

  // A new recording: nothing let through yet.
  void reset();

 protected:
  audio::PCMData process(const audio::PCMData& block) override;

 private:
  audio::LevelMeterRecord& level_meter_;
  std::atomic<double> length_{0.0};
  std::atomic<bool> reached_{false};
  int64_t passed_frames_ = 0;  // under the mutex
};
