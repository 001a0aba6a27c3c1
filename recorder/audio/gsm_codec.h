#pragma once

#include <cstdint>

struct gsm_state;

namespace audio {

// GSM WAV files hold the GSM 06.10 frames in pairs: each 65-byte block codes
// 320 samples of 8000 Hz mono.
constexpr uint32_t gsm_block_bytes = 65;
constexpr int32_t gsm_block_samples = 320;
constexpr int32_t gsm_frame_samples = 160;

// A codec state that packs and unpacks frames as GSM WAV files hold them.
// Throws std::bad_alloc, as any allocation, when the library cannot make one.
gsm_state* create_gsm_wav49_state();

}  // namespace audio
