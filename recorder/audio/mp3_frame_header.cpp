/*
 * Turns the four header bytes of an MPEG audio frame into its format and its length in bytes. They
 * are read as one big-endian word whose bit fields pick the version, the layer and the entries of
 * the rate tables; reserved indices are refused before any table is read.
 */
#include "recorder/audio/mp3_frame_header.h"

#include "platform/bytes/byte_order.h"

namespace audio {

namespace {

// kbit/s by bit-rate index; index 0 (free format) and 15 are refused before.
constexpr int32_t mpeg1_bit_rates[3][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
};
// MPEG-2 and MPEG-2.5: layer 1, then layers 2 and 3.
constexpr int32_t mpeg2_bit_rates[2][16] = {
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
};
constexpr int32_t sample_rates[3][4] = {
    {44100, 48000, 32000, 0},
    {22050, 24000, 16000, 0},
    {11025, 12000, 8000, 0},
};

}  // namespace

bool parse_mp3_frame_header(const uint8_t* bytes, MP3FrameHeader* header) {
  const uint32_t h = platform::load_be32(bytes);
  const uint32_t layer_bits = (h >> 17) & 3;
  const uint32_t bit_rate_index = (h >> 12) & 15;
  const uint32_t rate_index = (h >> 10) & 3;
  if ((h >> 21) != 0x7FF || layer_bits == 0 || bit_rate_index == 0 || bit_rate_index == 15 || rate_index == 3)
    return false;

  // Filled locally and copied out only on success, so a refused header leaves the caller's struct
  // untouched.
  MP3FrameHeader f;
  f.version = (h >> 20) & 1 ? ((h >> 19) & 1 ? 1 : 2) : 3;
  f.layer = 4 - static_cast<int32_t>(layer_bits);
  f.bit_rate = f.version == 1 ? mpeg1_bit_rates[f.layer - 1][bit_rate_index]
                              : mpeg2_bit_rates[f.layer == 1 ? 0 : 1][bit_rate_index];
  f.sample_rate = sample_rates[f.version - 1][rate_index];
  if (f.bit_rate == 0 || f.sample_rate == 0) return false;
  f.channels = (bytes[3] >> 6) == 3 ? 1 : 2;
  const int32_t padding = (h >> 9) & 1;
  if (f.layer == 1) {
    // Layer 1 counts in 4-byte slots, so the division is cut to whole slots before multiplying:
    // 384 kbit/s at 44100 Hz gives 104 slots, 416 bytes, or 420 with padding.
    f.frame_length = (12000 * f.bit_rate / f.sample_rate + padding) * 4;
    f.samples_per_frame = 384;
  } else if (f.layer == 3 && f.version != 1) {
    f.frame_length = 72000 * f.bit_rate / f.sample_rate + padding;
    f.samples_per_frame = 576;
  } else {
    // 128 kbit/s at 44100 Hz gives 417 bytes, 418 with padding.
    f.frame_length = 144000 * f.bit_rate / f.sample_rate + padding;
    f.samples_per_frame = 1152;
  }
  *header = f;
  return true;
}

}  // namespace audio
