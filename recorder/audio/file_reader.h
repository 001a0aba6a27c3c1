#pragma once

#include <cstdint>

namespace audio {

// What every reader of note files offers to the playback chains and screens.
// Units are the reader's own (bytes for PCM WAV, blocks for ADPCM and GSM WAV,
// and what each other format says).
class FileReader {
 public:
  virtual ~FileReader() = default;

  virtual bool is_valid() = 0;
  virtual bool at_end() = 0;
  virtual int32_t channels() = 0;
  virtual int32_t bits_per_sample() = 0;
  virtual int32_t sample_rate() = 0;
  virtual int32_t bit_rate() = 0;
  virtual int64_t units_at(double seconds) = 0;
  virtual double seconds_at(int64_t units) = 0;

  double duration() { return seconds_at(length_units()); }
  double position_seconds() { return seconds_at(position_units()); }
  void seek_seconds(double seconds) { seek_units(units_at(seconds)); }

  virtual int64_t length_units() = 0;
  virtual int64_t position_units() = 0;
  virtual void seek_units(int64_t units) = 0;
  // Pushes that much from the current position to the linked consumer.
  virtual void copy_seconds(double seconds) = 0;
  virtual void copy_units(int64_t units) = 0;
};

// What every writer of note files offers to the recording chains.
class FileWriter {
 public:
  virtual ~FileWriter() = default;
  virtual bool is_ok() = 0;
  // Written length in the units of the matching reader.
  virtual int64_t length_units() = 0;
};

// What every encoder offers to the screens.
class Encoder {
 public:
  virtual ~Encoder() = default;
  virtual int32_t bit_rate() = 0;
};

}  // namespace audio
