#pragma once

#include <cstdint>

namespace audio {

// One of the six formats a new note can be recorded in: always mono, 16
// bits per sample.
struct RecordQuality {
  int32_t format;            // the Format setting
  const char16_t* command;   // the main screen's command choosing it
  const char16_t* extension;
  const char16_t* codec_name;  // for make_record_chain
  int32_t sample_rate;
  int32_t bit_rate;  // bits per second
};

// The quality for a Format setting value 0 to 5 (MP3 low, middle, high, WAV
// low, middle, high); nullptr for any other value, with which no recording
// starts.
const RecordQuality* record_quality(int32_t format);

}  // namespace audio
