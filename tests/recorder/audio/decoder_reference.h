#pragma once

// Files made by outside encoders from real speech, what ffmpeg decodes from
// them, and how close our decoding comes: the decoders are compared with
// ffmpeg's after lining the two up, since decoders differ in the silence they
// keep at the start (encoder delay, information frames).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recorder/audio/pipeline.h"
#include "tests/recorder/audio/reference_tools.h"
#include "tests/recorder/audio/speech_samples.h"
#include "tests/support/test_environment.h"

namespace audio::decoder_reference {

using reference::ffmpeg_decode;
using reference::in_quotes;

// Speech at `rate` with `channels` channels as a PCM WAV file for the
// encoders; empty when espeak-ng or sox is missing.
inline std::string speech_wav(const std::string& folder, int32_t rate, int32_t channels) {
  const std::vector<int16_t> samples = speech::samples(rate, channels);
  if (samples.empty()) return {};
  const std::string wav = folder + "/speech-" + std::to_string(rate) + "-" + std::to_string(channels) + ".wav";
  return reference::pcm_wav(wav, samples, rate, channels);
}

// Runs an encoder's command line, in which "IN" and "OUT" stand for the
// source and the target; the target's path, or empty when the tool failed.
inline std::string encode(const std::string& command, const std::string& in, const std::string& out) {
  std::string line = command;
  line.replace(line.find("IN"), 2, in_quotes(in));
  line.replace(line.find("OUT"), 3, in_quotes(out));
  return sonalin_test::run_command(line + " >/dev/null 2>&1") == 0 ? out : std::string();
}

// A file made by an outside encoder from speech of the given rate and
// channels; the encoder's command line has "IN" and "OUT" for its source and
// target.
struct OutsideFile {
  const char* name;
  int32_t rate;
  int32_t channels;
  const char* tool;
  const char* command;
  const char* extension;
  const char* codec_name;  // of the playback chain that takes it
};

inline const std::vector<OutsideFile>& outside_files() {
  static const std::vector<OutsideFile> files = {
      {"MP3 22050 Hz 32 kbit/s mono", 22050, 1, "lame", "lame --quiet -b 32 -m m IN OUT", "mp3", "mp3"},
      {"MP3 44100 Hz 128 kbit/s ID3v1", 44100, 2, "lame", "lame --quiet -b 128 --id3v1-only --tt Minutes IN OUT",
       "mp3", "mp3"},
      {"MP3 44100 Hz 128 kbit/s ID3v2", 44100, 2, "lame", "lame --quiet -b 128 --id3v2-only --tt Minutes IN OUT",
       "mp3", "mp3"},
      {"MP3 VBR stereo", 44100, 2, "lame", "lame --quiet -V 4 IN OUT", "mp3", "mp3"},
      {"MP3 8000 Hz MPEG-2.5", 8000, 1, "lame", "lame --quiet -b 16 -m m IN OUT", "mp3", "mp3"},
      {"Vorbis mono", 22050, 1, "oggenc", "oggenc -Q -q 3 -o OUT IN", "ogg", "Vorbis"},
      {"Vorbis stereo", 44100, 2, "oggenc", "oggenc -Q -q 3 -o OUT IN", "ogg", "Vorbis"},
      {"Musepack", 44100, 2, "mpcenc", "mpcenc --silent --quality 5 IN OUT", "mpc", "MPC"},
      {"PCM WAV 16-bit mono", 8000, 1, "sox", "sox IN OUT", "wav", "PCM"},
      {"PCM WAV 16-bit stereo", 44100, 2, "sox", "sox IN OUT", "wav", "PCM"},
      {"PCM WAV 8-bit", 22050, 1, "sox", "sox IN -b 8 -e unsigned-integer OUT", "wav", "PCM"},
      {"PCM WAV named .mp3", 22050, 1, "sox", "sox IN -t wav OUT", "mp3", "PCM"},
      {"ADPCM WAV mono", 22050, 1, "sox", "sox IN -e ms-adpcm OUT", "wav", "ADPCM"},
      {"ADPCM WAV stereo", 44100, 2, "sox", "sox IN -e ms-adpcm OUT", "wav", "ADPCM"},
      {"GSM WAV", 8000, 1, "sox", "sox IN -e gsm-full-rate OUT", "wav", "GSM"},
  };
  return files;
}

// Makes the file in `folder`; empty when a tool is missing or failed.
inline std::string make_outside_file(const OutsideFile& f, const std::string& folder) {
  if (!sonalin_test::have_tool(f.tool)) return {};
  const std::string speech = speech_wav(folder, f.rate, f.channels);
  if (speech.empty()) return {};
  return encode(f.command, speech, folder + "/outside." + f.extension);
}

// Everything a provider hands out, pulled `frames` at a time.
inline std::vector<int16_t> pull_all(Provider<PCMData>& provider, int32_t frames = 4096) {
  std::vector<int16_t> out;
  for (PCMData block = provider.get_data(frames); !block.empty(); block = provider.get_data(frames)) {
    const std::vector<int16_t> samples = speech::samples_of(block);
    out.insert(out.end(), samples.begin(), samples.end());
  }
  return out;
}

struct Comparison {
  int64_t lag = 0;  // frames by which ours starts later than the reference
  int32_t max_difference = 0;
  double snr_db = 0;
  size_t frames = 0;  // frames compared
};

// Lines `ours` up with `reference` (within `max_lag` frames either way) where
// the two match best over a stretch of speech, then compares them over all
// the frames they share.
inline Comparison compare(const std::vector<int16_t>& ours, const std::vector<int16_t>& reference, int32_t channels,
                          int64_t max_lag) {
  const int64_t n_ours = static_cast<int64_t>(ours.size()) / channels;
  const int64_t n_ref = static_cast<int64_t>(reference.size()) / channels;
  const int64_t window = 8192;
  const int64_t start = std::min<int64_t>(max_lag + 4000, std::max<int64_t>(n_ref - window - max_lag, 0));
  Comparison best;
  double best_error = -1;
  for (int64_t lag = -max_lag; lag <= max_lag; ++lag) {
    double error = 0;
    for (int64_t f = start; f < start + window && f < n_ref; ++f) {
      const int64_t g = f + lag;
      if (g < 0 || g >= n_ours) {
        error += 1e12;
        continue;
      }
      const double d = static_cast<double>(ours[g * channels]) - reference[f * channels];
      error += d * d;
    }
    if (best_error < 0 || error < best_error) {
      best_error = error;
      best.lag = lag;
    }
  }
  double signal = 0, noise = 0;
  for (int64_t f = std::max<int64_t>(0, -best.lag); f < n_ref && f + best.lag < n_ours; ++f) {
    for (int32_t c = 0; c < channels; ++c) {
      const double r = reference[f * channels + c];
      const double d = static_cast<double>(ours[(f + best.lag) * channels + c]) - r;
      signal += r * r;
      noise += d * d;
      best.max_difference = std::max(best.max_difference, static_cast<int32_t>(std::fabs(d)));
    }
    ++best.frames;
  }
  best.snr_db = noise == 0 ? 200.0 : 10 * std::log10(signal / noise);
  return best;
}

inline void report(const std::string& name, const Comparison& c, size_t ours_frames, size_t reference_frames,
                   const char* reference = "ffmpeg") {
  std::printf("%s: %zu frames (%s %zu), lag %lld, largest difference %d, SNR %.1f dB\n", name.c_str(), ours_frames,
              reference, reference_frames, static_cast<long long>(c.lag), c.max_difference, c.snr_db);
}

// A reader that refused its file answers zeros and hands out nothing, even
// after a seek.
template <typename Reader>
void expect_refused(Reader& reader, const std::string& path) {
  EXPECT_FALSE(reader.is_valid()) << path;
  EXPECT_TRUE(reader.at_end()) << path;
  EXPECT_EQ(reader.channels(), 0) << path;
  EXPECT_EQ(reader.sample_rate(), 0) << path;
  EXPECT_EQ(reader.length_units(), 0) << path;
  EXPECT_EQ(reader.duration(), 0) << path;
  reader.seek_units(10);
  EXPECT_TRUE(reader.get_data(100).empty()) << path;
}

inline bool have_tools(std::initializer_list<const char*> tools) {
  if (!speech::tools_present() || !sonalin_test::have_tool("ffmpeg")) return false;
  for (const char* tool : tools)
    if (!sonalin_test::have_tool(tool)) return false;
  return true;
}

}  // namespace audio::decoder_reference
