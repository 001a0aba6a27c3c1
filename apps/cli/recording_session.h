// A recording from the sound input into a chain, as the recorder runs one:
// recorder, booster, level meter, time meter, active buffer, chain. It runs
// until the time meter has counted the seconds asked for (so a capture
// faster than real time ends at the same length), until an interrupt, or
// until the file cannot be written; then it stops in the order that leaves
// the file whole: the recorder first, then everything queued is written.
#pragma once

#include <cstdint>

#include "recorder/audio/record_chain.h"

namespace cli {

struct RecordFormat {
  int32_t channels = 1;
  int32_t sample_rate = 0;
  int32_t bits_per_sample = 16;
};

struct RecordOutcome {
  bool device_opened = false;
  bool interrupted = false;
  bool writer_ok = true;  // false: the disk was full or the file went away
  double seconds = 0;     // what the time meter counted
};

// `seconds` 0 records until interrupted; `boost` is the Boost setting 0 to 3.
// The chain is left complete but not destroyed.
RecordOutcome record_into(audio::RecordChain& chain, const RecordFormat& format, int32_t boost, double seconds);

}  // namespace cli
