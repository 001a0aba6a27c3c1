#pragma once

// What the document's recording and playback tests share: a microphone that
// hears a known signal through the file audio backend, the note's audio as
// the player's own chain decodes it, and what the device captured.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/backend_choice.h"
#include "platform/audio/wav_file.h"
#include "platform/audio/wave_in.h"
#include "platform/text/utf.h"
#include "recorder/audio/play_chain.h"
#include "recorder/core/document.h"
#include "tests/support/test_environment.h"

namespace recording_support {

// 16-bit samples that do not repeat within 65536 (eight seconds at 8000 Hz):
// any stretch of a note says where in the input it came from.
inline std::vector<int16_t> counting_signal(size_t count) {
  std::vector<int16_t> samples(count);
  for (size_t k = 0; k < count; ++k) samples[k] = static_cast<int16_t>(static_cast<uint16_t>(k * 40503u));
  return samples;
}

inline std::string write_wav(const std::string& path, const std::vector<int16_t>& samples, int32_t rate) {
  platform::audio_backend::WavFileWriter writer(path, platform::make_pcm_format(1, static_cast<uint32_t>(rate), 16));
  writer.write(reinterpret_cast<const uint8_t*>(samples.data()), static_cast<uint32_t>(samples.size() * 2));
  return path;
}

// The microphone hears `samples` at `rate` (then silence), `speed` times
// faster than real time; what is played goes to `speakers` (none: nowhere).
inline void hear(const std::vector<int16_t>& samples, int32_t rate, double speed, const std::string& speakers = "") {
  const std::string input = write_wav(sonalin_test::make_temp_folder("heard") + "/input.wav", samples, rate);
  platform::select_audio_backend("file:" + input + "," + speakers + ",speed=" + std::to_string(speed));
}

// The note's audio as its playback chain hands it to the player.
inline std::vector<int16_t> decode(const std::u16string& path, int32_t* rate = nullptr) {
  std::vector<int16_t> samples;
  const std::unique_ptr<audio::PlayChain> chain = audio::make_play_chain(path);
  if (!chain) return samples;
  if (rate) *rate = chain->reader().sample_rate();
  for (;;) {
    const audio::PCMData block = chain->provider().get_data(4096);
    if (block.empty()) break;
    const size_t at = samples.size();
    samples.resize(at + block.samples.length() / 2);
    std::memcpy(samples.data() + at, block.samples.data(), block.samples.length() / 2 * 2);
  }
  return samples;
}

// Counts the bytes the wave input captured, the last buffer a reset
// returned included, while it lives.
class CapturedBytes {
 public:
  CapturedBytes() {
    count().store(0);
    platform::set_wave_in_done_observer(&note);
  }
  ~CapturedBytes() { platform::set_wave_in_done_observer(nullptr); }
  uint64_t bytes() const { return count().load(); }

 private:
  static std::atomic<uint64_t>& count() {
    static std::atomic<uint64_t> total{0};
    return total;
  }
  static void note(const platform::WaveHeader* header) { count() += header->bytes_recorded; }
};

// The position of `part` inside `whole`, or -1.
inline int64_t find(const std::vector<int16_t>& whole, const std::vector<int16_t>& part, size_t from = 0) {
  if (part.empty() || from > whole.size()) return -1;
  const auto at = std::search(whole.begin() + static_cast<std::ptrdiff_t>(from), whole.end(), part.begin(), part.end());
  return at == whole.end() ? -1 : at - whole.begin();
}

}  // namespace recording_support
