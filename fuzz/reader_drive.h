#pragma once

// Drives a reader of note files through every operation a playback chain
// and the screens use, as fuzz targets do with readers built from arbitrary
// bytes: nothing may crash, hang or read outside the bytes.

#include <cstdint>

#include "recorder/audio/file_reader.h"
#include "recorder/audio/pipeline.h"

namespace fuzz {

template <typename Data>
class Sink : public audio::Consumer<Data> {
 public:
  void on_data(const Data&) override { ++blocks; }
  uint64_t blocks = 0;
};

// A bound on the blocks pulled, for readers that hand out tiny blocks of a
// long claimed stream.
constexpr int most_blocks = 2000;

template <typename Reader, typename Data>
void drive(Reader& reader) {
  Sink<Data> sink;
  audio::link<Data>(reader, &sink);
  reader.is_valid();
  reader.channels();
  reader.bits_per_sample();
  reader.sample_rate();
  reader.bit_rate();
  const int64_t length = reader.length_units();
  reader.duration();
  reader.units_at(1.5);
  reader.seconds_at(length);
  reader.get_data(1);
  reader.get_data(7);
  reader.seek_units(length / 2 + 1);
  reader.position_seconds();
  reader.get_data(5000);
  reader.at_end();
  reader.seek_seconds(0.01);
  reader.copy_units(3);
  reader.copy_seconds(0.05);
  reader.seek_units(-1);
  reader.seek_units(INT64_MAX / 2);
  reader.get_data(INT32_MAX);
  reader.seek_seconds(1e300);
  reader.units_at(-1e300);
  reader.seconds_at(INT64_MIN);
  reader.seek_units(0);
  int blocks = 0;
  while (blocks++ < most_blocks && !reader.get_data(4096).empty()) {
  }
  reader.at_end();
  audio::link<Data>(reader, nullptr);
}

}  // namespace fuzz
