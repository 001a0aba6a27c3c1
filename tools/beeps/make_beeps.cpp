// make_beeps FOLDER
//
// Writes the recorder's start and end beeps, "Voicbeep.wav" and "RecEnd.wav",
// into FOLDER: two short, soft tones each, rising when a recording starts and
// falling when it ends, so the two are told apart without looking. The build
// runs it to place them beside the programs.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/wav_file.h"

namespace {

constexpr uint32_t rate = 22050;
constexpr double pi = 3.14159265358979323846;
// A quarter of full scale: heard, not startling.
constexpr double loudness = 0.25 * 32767;
constexpr double tone_seconds = 0.07;
constexpr double gap_seconds = 0.03;
// Raised-cosine edges, so that no tone starts or ends with a click.
constexpr double edge_seconds = 0.008;

void add_tone(std::vector<int16_t>& samples, double frequency) {
  const int count = static_cast<int>(tone_seconds * rate);
  const int edge = static_cast<int>(edge_seconds * rate);
  for (int k = 0; k < count; ++k) {
    const int from_edge = std::min(k, count - 1 - k);
    const double envelope = from_edge >= edge ? 1.0 : 0.5 - 0.5 * std::cos(pi * from_edge / edge);
    samples.push_back(static_cast<int16_t>(std::lround(loudness * envelope * std::sin(2 * pi * frequency * k / rate))));
  }
}

void add_gap(std::vector<int16_t>& samples) { samples.insert(samples.end(), static_cast<size_t>(gap_seconds * rate), 0); }

bool write_beep(const std::string& path, double first, double second) {
  std::vector<int16_t> samples;
  add_tone(samples, first);
  add_gap(samples);
  add_tone(samples, second);
  std::vector<uint8_t> bytes;
  for (const int16_t sample : samples) {
    const uint16_t value = static_cast<uint16_t>(sample);
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
  }
  platform::audio_backend::WavFileWriter writer(path, platform::make_pcm_format(1, rate, 16));
  if (!writer.good()) return false;
  writer.write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  writer.close();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_beeps FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  if (!write_beep(folder + "/Voicbeep.wav", 880.0, 1320.0) || !write_beep(folder + "/RecEnd.wav", 1320.0, 880.0)) {
    std::fprintf(stderr, "make_beeps: cannot write into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
