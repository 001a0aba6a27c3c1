#pragma once

#include <cstdint>

// The Microsoft ADPCM block format (WAV format tag 2): 4 bits per sample,
// seven fixed predictors, one or two channels. The coefficient pairs stored in
// a file are never used; the standard table below always is.
namespace audio::adpcm {

constexpr int32_t predictor_count = 7;
constexpr int32_t coef1[predictor_count] = {256, 512, 0, 192, 240, 460, 392};
constexpr int32_t coef2[predictor_count] = {0, -256, 0, 64, 0, -208, -232};
constexpr int32_t adaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                    768, 614, 512, 409, 307, 230, 230, 230};
// The largest block a WAV header can describe (its block align is 16 bits).
constexpr int32_t max_block_size = 0xFFFF;

// How a stream cuts its samples into blocks: bytes and frames per block.
struct BlockLayout {
  int32_t block_size = 0;
  int32_t samples_per_block = 0;
};

// Block size in bytes for a rate and channel count, as new streams get it.
int32_t block_size_for(int32_t sample_rate, int32_t channels);

// Frames per block; 0 when no block of that size and channel count exists
// (fewer than 1 or more than 2 channels, a block shorter than its header, or
// one larger than max_block_size).
int32_t samples_per_block(int32_t block_size, int32_t channels);

// Decodes one block of `block_size` bytes into samples_per_block frames of
// interleaved samples. A block whose predictor index is beyond the table is
// left untouched (the caller's silence); answers whether it was decoded.
bool decode_block(const uint8_t* block, int32_t block_size, int32_t channels, int16_t* out);

// Encodes samples_per_block frames of interleaved samples into one block of
// `block_size` bytes (at most max_block_size), trying every predictor and
// keeping the one whose squared error over all channels is smallest (the
// lower index on a tie). Answers the predictor index kept.
int32_t encode_block(const int16_t* in, int32_t block_size, int32_t channels, uint8_t* out);

}  // namespace audio::adpcm
