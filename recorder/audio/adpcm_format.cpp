#include "recorder/audio/adpcm_format.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/bytes/byte_order.h"

namespace audio::adpcm {
namespace {

// A delta that keeps growing only comes from a damaged block; capping it keeps
// the arithmetic defined without touching any delta a real encoder makes.
constexpr int64_t max_delta = 0x7FFFFFFF / 768;

// The header's 16-bit fields are signed, the delta included.
int32_t read16(const uint8_t* p) { return platform::load_sample16(p); }

void write16(uint8_t* p, int32_t v) { platform::store_le16(p, static_cast<uint16_t>(v)); }

int32_t clamp16(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -32768, 32767)); }

// Header offsets for channel c of a block with `channels` channels: predictor
// indexes first, then deltas, then the second and the first sample.
int32_t predictor_at(int32_t, int32_t c) { return c; }
int32_t delta_at(int32_t channels, int32_t c) { return channels + 2 * c; }
int32_t sample1_at(int32_t channels, int32_t c) { return 3 * channels + 2 * c; }
int32_t sample2_at(int32_t channels, int32_t c) { return 5 * channels + 2 * c; }

struct ChannelState {
  int64_t delta;
  int32_t sample1;
  int32_t sample2;
};

int32_t predict(const ChannelState& state, int32_t predictor) {
  return (state.sample2 * coef2[predictor] + state.sample1 * coef1[predictor]) >> 8;
}

// The nibble of code m in the codes that follow the header: interleaved
// samples from the third frame on, two per byte, high nibble first.
int32_t nibble_at(const uint8_t* codes, int32_t m) {
  const uint8_t byte = codes[m / 2];
  return m % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

}  // namespace

int32_t block_size_for(int32_t sample_rate, int32_t channels) {
  if (sample_rate < 22050) return 256 * channels;
  if (sample_rate < 44100) return 512 * channels;
  if (sample_rate < 96000) return 1024 * channels;
  return 2048 * channels;
}

int32_t samples_per_block(int32_t block_size, int32_t channels) {
  if (channels < 1 || channels > 2 || block_size < 7 * channels || block_size > max_block_size) return 0;
  return (block_size - 7 * channels) * 8 / (4 * channels) + 2;
}

bool decode_block(const uint8_t* block, int32_t block_size, int32_t channels, int16_t* out) {
  const int32_t frames = samples_per_block(block_size, channels);
  if (frames == 0) return false;
  ChannelState state[2];
  int32_t predictor[2];
  for (int32_t c = 0; c < channels; ++c) {
    predictor[c] = block[predictor_at(channels, c)];
    if (predictor[c] >= predictor_count) return false;
    state[c].delta = read16(block + delta_at(channels, c));
    state[c].sample1 = read16(block + sample1_at(channels, c));
    state[c].sample2 = read16(block + sample2_at(channels, c));
    out[c] = static_cast<int16_t>(state[c].sample2);
    out[channels + c] = static_cast<int16_t>(state[c].sample1);
  }
  const uint8_t* codes = block + 7 * channels;
  const int32_t count = (frames - 2) * channels;
  for (int32_t m = 0; m < count; ++m) {
    const int32_t c = m % channels;
    ChannelState& s = state[c];
    const int32_t code = nibble_at(codes, m);
    const int32_t signed_code = code & 8 ? code - 16 : code;
    const int32_t sample = clamp16(predict(s, predictor[c]) + s.delta * signed_code);
    s.sample2 = s.sample1;
    s.sample1 = sample;
    out[2 * channels + m] = static_cast<int16_t>(sample);
    const int64_t product = s.delta * adaptation[code];
    s.delta = product < 4096 ? 16 : std::min(product >> 8, max_delta);
  }
  return true;
}

namespace {

// The code nearest to difference / delta. Truncating toward zero instead
// would leave up to a whole step of error on every sample, some 6 dB of
// signal-to-noise lost against the usual encoders.
int32_t quantize(int32_t difference, int32_t delta) {
  const int32_t half = delta / 2;
  return difference >= 0 ? (difference + half) / delta : -((-difference + half) / delta);
}

// A starting step near the one the block's opening needs: half the mean
// difference between neighbouring samples over its first 16 frames. Starting
// every block from the smallest step instead spends its first samples
// catching up, and those samples then decide which predictor wins.
int32_t initial_delta(const int16_t* in, int32_t frames, int32_t channels, int32_t c) {
  const int32_t count = std::min(frames - 1, 16);
  int64_t sum = 0;
  for (int32_t k = 1; k <= count; ++k) sum += std::abs(in[k * channels + c] - in[(k - 1) * channels + c]);
  return static_cast<int32_t>(std::clamp<int64_t>(count > 0 ? sum / (2 * count) : 16, 16, 32767));
}

// One candidate coding of a block with a fixed predictor; gives up as soon as
// its squared error reaches `give_up`, since only a strictly smaller one can
// win. Answers the sum of squared errors over all channels, or give_up when
// it gave up.
int64_t encode_with(const int16_t* in, int32_t frames, int32_t channels, int32_t predictor, int64_t give_up,
                    uint8_t* out) {
  ChannelState state[2];
  for (int32_t c = 0; c < channels; ++c) {
    const int32_t delta = initial_delta(in, frames, channels, c);
    state[c] = ChannelState{delta, in[channels + c], in[c]};
    out[predictor_at(channels, c)] = static_cast<uint8_t>(predictor);
    write16(out + delta_at(channels, c), delta);
    write16(out + sample1_at(channels, c), in[channels + c]);
    write16(out + sample2_at(channels, c), in[c]);
  }
  uint8_t* codes = out + 7 * channels;
  const int32_t count = (frames - 2) * channels;
  int64_t squared = 0;
  for (int32_t m = 0; m < count; ++m) {
    const int32_t c = m % channels;
    ChannelState& s = state[c];
    const int32_t sample = in[2 * channels + m];
    const int32_t predicted = predict(s, predictor);
    const int32_t delta = static_cast<int32_t>(s.delta);
    const int32_t code = std::clamp(quantize(sample - predicted, delta), -8, 7);
    const int32_t decoded = clamp16(predicted + static_cast<int64_t>(delta) * code);
    const int64_t error = decoded - sample;
    squared += error * error;
    if (squared >= give_up) return give_up;
    const int32_t nibble = code < 0 ? code + 16 : code;
    if (m % 2 == 0)
      codes[m / 2] = static_cast<uint8_t>(nibble << 4);
    else
      codes[m / 2] = static_cast<uint8_t>(codes[m / 2] | nibble);
    s.delta = std::max<int64_t>((s.delta * adaptation[nibble]) >> 8, 16);
    s.sample2 = s.sample1;
    s.sample1 = decoded;
  }
  return squared;
}

}  // namespace

int32_t encode_block(const int16_t* in, int32_t block_size, int32_t channels, uint8_t* out) {
  const int32_t frames = samples_per_block(block_size, channels);
  if (frames == 0) return 0;
  // A note from another program may use blocks of any size its header can
  // hold, so the candidates live on the heap.
  std::vector<uint8_t> buffers(2 * static_cast<size_t>(block_size));
  uint8_t* scratch[2] = {buffers.data(), buffers.data() + block_size};
  int64_t best_error = INT64_MAX;
  int32_t best = 0;
  int32_t current = 0;  // the scratch buffer the next candidate is written to
  for (int32_t predictor = 0; predictor < predictor_count; ++predictor) {
    std::memset(scratch[current], 0, static_cast<size_t>(block_size));
    const int64_t error = encode_with(in, frames, channels, predictor, best_error, scratch[current]);
    if (error < best_error) {
      best_error = error;
      best = predictor;
      current = 1 - current;
    }
  }
  std::memcpy(out, scratch[1 - current], static_cast<size_t>(block_size));
  return best;
}

}  // namespace audio::adpcm
