#pragma once

// Real speech for the signal-stage and codec tests: a few sentences spoken by
// espeak-ng and resampled by sox, as raw 16-bit samples. Made once per test
// process; empty when either tool is missing.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/bytes/byte_order.h"
#include "recorder/audio/blocks.h"
#include "tests/support/test_environment.h"

namespace audio::speech {

inline bool tools_present() { return sonalin_test::have_tool("espeak-ng") && sonalin_test::have_tool("sox"); }

// The spoken WAV file (espeak-ng's own 22050 Hz mono), made once.
inline std::string spoken_wav() {
  static std::string path;
  if (!path.empty() || !tools_present()) return path;
  const std::string folder = sonalin_test::make_temp_folder("speech");
  const std::string wav = folder + "/spoken.wav";
  const int status = sonalin_test::run_command(
      "espeak-ng -w '" + wav +
      "' \"Please record a short note about the meeting tomorrow at nine. "
      "The quick brown fox jumps over the lazy dog. Thank you, and goodbye.\" 2>/dev/null");
  if (status == 0) path = wav;
  return path;
}

// Speech at `rate` with `channels` channels (stereo: the right channel is the
// left one delayed by 3 ms and quieter, so the two differ), scaled by
// `volume`, as interleaved samples.
inline std::vector<int16_t> samples(int32_t rate, int32_t channels = 1, double volume = 1.0) {
  static std::map<std::string, std::vector<int16_t>> made;
  const std::string key = std::to_string(rate) + "/" + std::to_string(channels) + "/" + std::to_string(volume);
  auto found = made.find(key);
  if (found != made.end()) return found->second;
  const std::string source = spoken_wav();
  if (source.empty()) return {};
  const std::string raw = sonalin_test::make_temp_folder("speech-raw") + "/speech.raw";
  std::string effects = "vol " + std::to_string(volume) + " rate -h " + std::to_string(rate);
  if (channels == 2) effects += " remix 1 1v0.6 delay 0 0.003";
  const int status = sonalin_test::run_command("sox -D '" + source + "' -t raw -e signed-integer -b 16 -c " +
                                               std::to_string(channels) + " '" + raw + "' " + effects +
                                               " 2>/dev/null");
  if (status != 0) return {};
  const std::string bytes = sonalin_test::read_file(raw);
  std::vector<int16_t> out(bytes.size() / 2);
  platform::load_samples16(bytes.data(), out.size(), out.data());
  made[key] = out;
  return out;
}

inline PCMData block_of(const int16_t* first, size_t count, int32_t channels, int32_t rate) {
  PCMData block;
  std::vector<uint8_t> bytes(count * 2);
  platform::store_samples16(first, count, bytes.data());
  block.samples = SharedBuffer(static_cast<uint32_t>(bytes.size()), bytes.data());
  block.channels = channels;
  block.bits_per_sample = 16;
  block.sample_rate = rate;
  return block;
}

inline std::vector<int16_t> samples_of(const PCMData& block) {
  std::vector<int16_t> out(block.samples.length() / 2);
  platform::load_samples16(block.samples.data(), out.size(), out.data());
  return out;
}

inline void write_raw(const std::string& path, const std::vector<int16_t>& samples) {
  std::string bytes(samples.size() * 2, '\0');
  platform::store_samples16(samples.data(), samples.size(), bytes.data());
  sonalin_test::write_file(path, bytes);
}

inline std::vector<int16_t> read_raw(const std::string& path) {
  const std::string bytes = sonalin_test::read_file(path);
  std::vector<int16_t> out(bytes.size() / 2);
  platform::load_samples16(bytes.data(), out.size(), out.data());
  return out;
}

}  // namespace audio::speech
