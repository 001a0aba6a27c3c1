#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "recorder/audio/pipeline.h"

// Watches the first seconds of a recording's input, as the device delivers
// it, for digital silence: every sample within 2 of zero (16 bits; 8-bit
// samples exactly at the middle). That is what a muted or missing microphone
// gives, and users mostly find out only when they play the note. Blocks pass
// unchanged; the recording goes on either way.
class SilenceWatch : public audio::Processor<audio::PCMData, audio::PCMData> {
 public:
  static constexpr double watched_seconds = 5.0;
  static constexpr int32_t largest_silent_sample = 2;

  // Called once per recording, on the thread that pushed, when the watched
  // seconds were all silent.
  explicit SilenceWatch(std::function<void()> on_silence) : on_silence_(std::move(on_silence)) {}

  bool silent() const { return silent_.load(std::memory_order_acquire); }
  // A new recording: nothing seen yet.
  void reset();

 protected:
  audio::PCMData process(const audio::PCMData& block) override;

 private:
  // Whether the first `frames` frames of the block are all silent.
  static bool all_silent(const audio::PCMData& block, int64_t frames);

  const std::function<void()> on_silence_;
  std::atomic<bool> silent_{false};
  // Under the mutex.
  int64_t frames_seen_ = 0;
  bool decided_ = false;
};
