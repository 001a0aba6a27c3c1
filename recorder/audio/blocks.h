#pragma once

#include <cstddef>
#include <cstdint>

#include "base/shared_buffer.h"
#include "platform/bytes/byte_order.h"

namespace audio {

using liba::SharedBuffer;

// Interleaved little-endian samples: 16-bit signed, or 8-bit unsigned with 128
// as silence. The empty block (length 0, format fields 0) means end of data.
struct PCMData {
  SharedBuffer samples;
  int32_t channels = 0;
  int32_t bits_per_sample = 0;
  int32_t sample_rate = 0;

  int32_t frame_size() const { return channels * ((bits_per_sample + 7) / 8); }
  int32_t frames() const {
    const int32_t size = frame_size();
    return samples.length() == 0 || size <= 0 ? 0 : static_cast<int32_t>(samples.length() / size);
  }
  bool empty() const { return samples.length() == 0; }
  bool same_format(const PCMData& other) const {
    return channels == other.channels && bits_per_sample == other.bits_per_sample &&
           sample_rate == other.sample_rate;
  }
};

// 16-bit samples as the little-endian bytes of a PCM block.
inline SharedBuffer pcm16_bytes(const int16_t* samples, size_t count) {
  SharedBuffer bytes(static_cast<uint32_t>(count * 2));
  platform::store_samples16(samples, count, bytes.writable());
  return bytes;
}

// One or more whole Microsoft ADPCM blocks.
struct ADPCMData {
  SharedBuffer bytes;
  int32_t channels = 0;
  int32_t bits_per_sample = 0;
  int32_t sample_rate = 0;
  int32_t block_size = 0;

  bool empty() const { return bytes.length() == 0; }
};

// Whole 65-byte GSM 06.10 blocks in the WAV49 layout, 320 samples of 8000 Hz
// mono each.
struct GSMData {
  SharedBuffer bytes;

  bool empty() const { return bytes.length() == 0; }
};

// MPEG audio frames; writers take `byte_count` as the length.
struct MP3Data {
  SharedBuffer bytes;
  int32_t byte_count = 0;

  bool empty() const { return byte_count == 0 && bytes.length() == 0; }
};

}  // namespace audio
