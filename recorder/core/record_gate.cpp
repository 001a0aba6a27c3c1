/*
 * Filters each pushed block under the mutex: process() drops it while the meter is quiet, passes
 * it whole without a length, or cuts it to the frames still allowed.
 */
#include "recorder/core/record_gate.h"

#include <cmath>

using audio::PCMData;

void RecordGate::on_data(const PCMData& block) {
  liba::ScopedLock lock(mutex());
  const PCMData passed = process(block);
  if (!passed.empty()) audio::push<PCMData>(*this, passed);
}

void RecordGate::reset() {
  liba::ScopedLock lock(mutex());
  passed_frames_ = 0;
  reached_.store(false, std::memory_order_release);
}

PCMData RecordGate::process(const PCMData& block) {
  if (block.empty() || level_meter_.is_quiet()) return PCMData{};
  const double seconds = length();
  if (seconds <= 0) {
    passed_frames_ += block.frames();
    return block;
  }
  const int64_t limit = std::llround(seconds * block.sample_rate);
  // At 8000 frames a second, 2.5 seconds gives a limit of 20000; with 19000 passed, a block of
  // 1600 keeps its first 1000.
  const int64_t room = limit - passed_frames_;
  if (room <= 0) {
    reached_.store(true, std::memory_order_release);
    return PCMData{};
  }
  PCMData passed = block;
  // Equality counts too, so the flag rises with the block that exactly fills the length.
  if (block.frames() >= room) {
    passed.samples = liba::SharedBuffer::slice(block.samples, 0, static_cast<uint32_t>(room * block.frame_size()));
    reached_.store(true, std::memory_order_release);
  }
  passed_frames_ += passed.frames();
  return passed;
}
