#pragma once

// Helpers shared by the WAV tests: generated tones, byte access to written
// files, the reference tools, and a small source stage.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bytes/byte_order.h"
#include "platform/text/utf.h"
#include "recorder/audio/pipeline.h"
#include "tests/support/test_environment.h"

namespace audio::wav_test {

inline std::u16string u16(const std::string& path) { return platform::from_utf8(path); }

// A 440 Hz tone as 16-bit PCM.
inline PCMData tone(int32_t frames, int32_t channels = 1, int32_t rate = 22050, int32_t first_frame = 0) {
  std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
  for (int32_t f = 0; f < frames; ++f)
    for (int32_t c = 0; c < channels; ++c)
      samples[static_cast<size_t>(f) * channels + c] =
          static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440.0 * (first_frame + f) / rate));
  PCMData block;
  block.samples = SharedBuffer(static_cast<uint32_t>(samples.size() * 2), samples.data());
  block.channels = channels;
  block.bits_per_sample = 16;
  block.sample_rate = rate;
  return block;
}

inline PCMData raw_pcm(const std::string& bytes, int32_t channels, int32_t bits, int32_t rate) {
  PCMData block;
  block.samples = SharedBuffer(static_cast<uint32_t>(bytes.size()), bytes.data());
  block.channels = channels;
  block.bits_per_sample = bits;
  block.sample_rate = rate;
  return block;
}

inline uint32_t le32(const std::string& bytes, size_t at) {
  if (at + 4 > bytes.size()) return 0xDEADBEEF;
  return platform::load_le32(&bytes[at]);
}

inline uint16_t le16(const std::string& bytes, size_t at) {
  if (at + 2 > bytes.size()) return 0xBEEF;
  return platform::load_le16(&bytes[at]);
}

inline void put32(std::string& bytes, size_t at, uint32_t v) { platform::store_le32(&bytes[at], v); }

inline void put16(std::string& bytes, size_t at, uint16_t v) { platform::store_le16(&bytes[at], v); }

inline std::string id(const std::string& bytes, size_t at) { return bytes.substr(at, 4); }

// Appends a little-endian field or a chunk to a file image being built.
inline std::string& add32(std::string& bytes, uint32_t v) {
  bytes.resize(bytes.size() + 4);
  put32(bytes, bytes.size() - 4, v);
  return bytes;
}

inline std::string& add16(std::string& bytes, uint16_t v) {
  bytes.resize(bytes.size() + 2);
  put16(bytes, bytes.size() - 2, v);
  return bytes;
}

// A PCM WAV file image with the common 16-byte fmt chunk (or a longer one).
inline std::string pcm_file(const std::string& data, int32_t channels = 1, int32_t bits = 16, int32_t rate = 8000,
                            uint32_t fmt_size = 16, int64_t data_size = -1) {
  std::string f = "RIFF";
  add32(f, 0);
  f += "WAVEfmt ";
  add32(f, fmt_size);
  const uint16_t align = static_cast<uint16_t>(channels * ((bits + 7) / 8));
  add16(f, 1);
  add16(f, static_cast<uint16_t>(channels));
  add32(f, static_cast<uint32_t>(rate));
  add32(f, static_cast<uint32_t>(rate * align));
  add16(f, align);
  add16(f, static_cast<uint16_t>(bits));
  f += std::string(fmt_size > 16 ? fmt_size - 16 : 0, '\0');
  f += "data";
  add32(f, data_size < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(data_size));
  f += data;
  put32(f, 4, static_cast<uint32_t>(f.size() - 8));
  return f;
}

// A 24-bit stereo file in the extensible layout whose sub-format carries the
// given format tag (1: PCM, 3: floating point).
inline std::string extensible_file(const std::string& data, uint16_t sub_format) {
  std::string f = "RIFF";
  add32(f, 0);
  f += "WAVEfmt ";
  add32(f, 40);
  add16(f, 0xFFFE);
  add16(f, 2);
  add32(f, 8000);
  add32(f, 8000 * 6);
  add16(f, 6);
  add16(f, 24);
  add16(f, 22);
  add16(f, 24);
  add32(f, 3);  // front left and right
  add16(f, sub_format);
  f += std::string("\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 14);
  f += "data";
  add32(f, static_cast<uint32_t>(data.size()));
  f += data;
  put32(f, 4, static_cast<uint32_t>(f.size() - 8));
  return f;
}

// The output of a reference tool, or the empty text when it is missing or
// fails.
inline std::string tool_output(const std::string& command) {
  std::string out;
  if (sonalin_test::run_command(command + " 2>/dev/null", &out) != 0) return {};
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

inline bool have_sox() { return sonalin_test::have_tool("sox"); }

// Collects what is pushed to it.
template <typename Data>
class Collector : public Consumer<Data> {
 public:
  void on_data(const Data& block) override { blocks.push_back(block); }
  std::vector<Data> blocks;
};

// Hands out queued blocks whole, for pushing with push<>.
template <typename Data>
class BlockSource : public Provider<Data> {
 public:
  Data get_data(int32_t) override { return Data{}; }
  void send(const Data& block) { push<Data>(*this, block); }
};

}  // namespace audio::wav_test
