#pragma once

// The reference tools (sox, ffmpeg, ffprobe) as the codec and chain tests use
// them: encoding our input, decoding our files, and what they say of a file.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/recorder/audio/speech_samples.h"
#include "tests/support/test_environment.h"

namespace audio::reference {

inline std::string in_quotes(const std::string& path) { return "'" + path + "'"; }

inline bool have_ffmpeg() { return sonalin_test::have_tool("ffmpeg") && sonalin_test::have_tool("ffprobe"); }

// 16-bit mono samples as sox decodes the file at its own rate.
inline std::vector<int16_t> sox_decode(const std::string& path) {
  const std::string raw = path + ".sox.raw";
  if (sonalin_test::run_command("sox " + in_quotes(path) + " -t raw -e signed-integer -b 16 " + in_quotes(raw) +
                                " 2>/dev/null") != 0)
    return {};
  return speech::read_raw(raw);
}

inline std::vector<int16_t> ffmpeg_decode(const std::string& path) {
  const std::string raw = path + ".ffmpeg.raw";
  if (sonalin_test::run_command("ffmpeg -nostdin -y -loglevel error -i " + in_quotes(path) + " -f s16le " + in_quotes(raw) +
                                " 2>/dev/null") != 0)
    return {};
  return speech::read_raw(raw);
}

// A 16-bit PCM WAV file of the samples, for the tools to encode.
inline std::string pcm_wav(const std::string& path, const std::vector<int16_t>& samples, int32_t rate,
                           int32_t channels = 1) {
  speech::write_raw(path + ".raw", samples);
  sonalin_test::run_command("sox -t raw -e signed-integer -b 16 -r " + std::to_string(rate) + " -c " +
                            std::to_string(channels) + " " + in_quotes(path + ".raw") + " " + in_quotes(path) +
                            " 2>/dev/null");
  return path;
}

// What ffprobe says of the first audio stream and the container, as
// "key=value" lines: codec_name, sample_rate, channels, bit_rate, duration.
inline std::string ffprobe(const std::string& path) {
  std::string out;
  if (sonalin_test::run_command("ffprobe -v error -select_streams a:0 -show_entries "
                                "stream=codec_name,sample_rate,channels,bit_rate:format=duration,bit_rate "
                                "-of default=nw=1 " +
                                    in_quotes(path) + " 2>/dev/null",
                                &out) != 0)
    return {};
  return out;
}

// The value of the first "key=value" line with that key; empty when absent.
inline std::string value_of(const std::string& lines, const std::string& key) {
  const std::string wanted = key + "=";
  size_t at = 0;
  while (at < lines.size()) {
    const size_t end = std::min(lines.find('\n', at), lines.size());
    if (lines.compare(at, wanted.size(), wanted) == 0) return lines.substr(at + wanted.size(), end - at - wanted.size());
    at = end + 1;
  }
  return {};
}

// Signal-to-noise ratio in dB of `decoded` against `original` over their
// common length, `decoded` starting `delay` samples late.
inline double snr_db(const std::vector<int16_t>& original, const std::vector<int16_t>& decoded, size_t delay = 0) {
  double signal = 0, noise = 0;
  for (size_t k = 0; k < original.size() && k + delay < decoded.size(); ++k) {
    const double d = static_cast<double>(original[k]) - decoded[k + delay];
    signal += static_cast<double>(original[k]) * original[k];
    noise += d * d;
  }
  return 10 * std::log10(signal / std::max(noise, 1.0));
}

}  // namespace audio::reference
