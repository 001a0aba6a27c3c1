#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/wave_types.h"

// The little WAV handling the audio backends need of their own: reading a
// file in any layout SDL understands, converted to a device format, and
// writing what a device played.
namespace platform::audio_backend {

// Reads the samples of a WAV file converted to `format` (rate, channels and
// sample size). False when the file cannot be read or converted.
bool load_wav_as(const std::string& path, const WaveFormat& format, std::vector<uint8_t>& samples);

// Reads a WAV file as 8- or 16-bit PCM in its own rate and channels (wider or
// coded samples become 16-bit); its format in `format`.
bool load_wav(const std::string& path, WaveFormat& format, std::vector<uint8_t>& samples);

// A PCM WAV file written front to back; the sizes in its header are completed
// on close.
class WavFileWriter {
 public:
  WavFileWriter(const std::string& path, const WaveFormat& format);
  ~WavFileWriter();
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;

  bool good() const { return file_ != nullptr; }
  void write(const uint8_t* bytes, uint32_t size);
  void close();

 private:
  std::FILE* file_ = nullptr;
  uint32_t data_bytes_ = 0;
};

}  // namespace platform::audio_backend
