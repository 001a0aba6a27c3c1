/*
 * Loads WAV files through SDL as PCM and writes PCM out as WAV. Both loaders go through
 * with_wav(), which owns SDL's buffer, and convert(), which fills the caller's vector; they differ
 * in who picks the target format. The writer puts down a header with provisional sizes, counts the
 * data it appends, and goes back to fill in the sizes on close().
 */
#include "platform/audio/wav_file.h"

#include <SDL.h>

#include <cstring>

#include "platform/bytes/byte_order.h"

namespace platform::audio_backend {
namespace {

SDL_AudioFormat sdl_format(uint16_t bits) { return bits == 8 ? AUDIO_U8 : AUDIO_S16LSB; }

bool convert(const SDL_AudioSpec& spec, const uint8_t* bytes, uint32_t size, const WaveFormat& format,
             std::vector<uint8_t>& samples) {
  SDL_AudioCVT cvt;
  const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, sdl_format(format.bits_per_sample),
                                      static_cast<Uint8>(format.channels), static_cast<int>(format.samples_per_second));
  // Negative means SDL cannot convert, 0 that the layouts already match.
  if (built < 0) return false;
  if (built == 0) {
    samples.assign(bytes, bytes + size);
    return true;
  }
  // SDL converts in place, so the buffer needs room for the growth: 1000 bytes of 8-bit mono take
  // at least 4000 as 16-bit stereo.
  std::vector<uint8_t> work(static_cast<size_t>(size) * static_cast<size_t>(cvt.len_mult));
  std::memcpy(work.data(), bytes, size);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(size);
  if (SDL_ConvertAudio(&cvt) != 0) return false;
  work.resize(static_cast<size_t>(cvt.len_cvt));
  // Conversion may leave a partial frame at the end.
  work.resize(work.size() - work.size() % format.block_align);
  samples = std::move(work);
  return true;
}

// `use` must copy what it keeps, since the buffer is freed as soon as it returns.
template <typename Use>
bool with_wav(const std::string& path, Use use) {
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &length)) return false;
  const bool ok = use(spec, buffer, length);
  SDL_FreeWAV(buffer);
  return ok;
}

}  // namespace

bool load_wav_as(const std::string& path, const WaveFormat& format, std::vector<uint8_t>& samples) {
  return with_wav(path, [&](const SDL_AudioSpec& spec, const uint8_t* bytes, uint32_t size) {
    return convert(spec, bytes, size, format, samples);
  });
}

bool load_wav(const std::string& path, WaveFormat& format, std::vector<uint8_t>& samples) {
  return with_wav(path, [&](const SDL_AudioSpec& spec, const uint8_t* bytes, uint32_t size) {
    const uint16_t bits = spec.format == AUDIO_U8 ? 8 : 16;
    // More than two channels are brought down to two: six-channel float at 48000 Hz loads as
    // 16-bit stereo at 48000 Hz.
    const uint16_t channels = spec.channels >= 2 ? 2 : 1;
    format = make_pcm_format(channels, static_cast<uint32_t>(spec.freq), bits);
    return convert(spec, bytes, size, format, samples);
  });
}

WavFileWriter::WavFileWriter(const std::string& path, const WaveFormat& format) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return;
  uint8_t header[44] = {};
  std::memcpy(header, "RIFF", 4);
  // The 44-byte header less the 8 bytes of the RIFF tag and size; already right for a file without
  // data.
  store_le32(header + 4, 36);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  store_le32(header + 16, 16);
  store_le16(header + 20, WAVE_FORMAT_PCM);
  store_le16(header + 22, format.channels);
  store_le32(header + 24, format.samples_per_second);
  store_le32(header + 28, format.average_bytes_per_second);
  store_le16(header + 32, format.block_align);
  store_le16(header + 34, format.bits_per_sample);
  std::memcpy(header + 36, "data", 4);
  store_le32(header + 40, 0);
  if (std::fwrite(header, 1, sizeof header, file_) != sizeof header) close();
}

WavFileWriter::~WavFileWriter() { close(); }

void WavFileWriter::write(const uint8_t* bytes, uint32_t size) {
  if (!file_ || size == 0) return;
  data_bytes_ += static_cast<uint32_t>(std::fwrite(bytes, 1, size, file_));
}

void WavFileWriter::close() {
  if (!file_) return;
  // RIFF chunks end on an even offset.
  const uint8_t pad = 0;
  // The pad must go out before the seeks, while the position is still at the end. With 5 data
  // bytes the RIFF size becomes 36 + 5 + 1 = 42 and the data size stays 5.
  if (data_bytes_ % 2 == 1) std::fwrite(&pad, 1, 1, file_);
  uint8_t size[4];
  store_le32(size, 36 + data_bytes_ + data_bytes_ % 2);
  std::fseek(file_, 4, SEEK_SET);
  std::fwrite(size, 1, 4, file_);
  store_le32(size, data_bytes_);
  std::fseek(file_, 40, SEEK_SET);
  std::fwrite(size, 1, 4, file_);
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace platform::audio_backend
