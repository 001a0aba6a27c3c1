#pragma once

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/wav_file.h"
#include "platform/audio/wave_types.h"
#include "platform/bytes/byte_order.h"
#include "platform/window/message_queue.h"
#include "tests/support/test_environment.h"

namespace platform::audio_testing {

inline void write_wav(const std::string& path, const WaveFormat& format, const std::vector<uint8_t>& bytes) {
  audio_backend::WavFileWriter writer(path, format);
  writer.write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// The data chunk of a PCM WAV file the file backend wrote, and its format;
// empty when the file is missing or not such a file.
inline std::vector<uint8_t> read_wav(const std::string& path, WaveFormat* format = nullptr) {
  const std::string file = sonalin_test::read_file(path);
  if (file.size() < 44 || file.compare(0, 4, "RIFF") != 0 || file.compare(36, 4, "data") != 0) return {};
  auto u16 = [&](size_t at) { return load_le16(&file[at]); };
  auto u32 = [&](size_t at) { return load_le32(&file[at]); };
  if (format) *format = make_pcm_format(u16(22), u32(24), u16(34));
  const uint32_t size = u32(40);
  if (44 + static_cast<size_t>(size) > file.size()) return {};
  return std::vector<uint8_t>(file.begin() + 44, file.begin() + 44 + size);
}

// 16-bit little-endian samples counting up from `first`, so that any lost,
// doubled or reordered stretch shows.
inline std::vector<uint8_t> ramp16(size_t samples, uint16_t first = 1) {
  std::vector<uint8_t> bytes(samples * 2);
  for (size_t i = 0; i < samples; ++i) {
    store_le16(&bytes[2 * i], static_cast<uint16_t>(first + i));
  }
  return bytes;
}

// Takes thread messages of the calling thread until one with the number
// arrives; false after the timeout.
inline bool wait_for_message(uint32_t number, Message* out = nullptr, int timeout_ms = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  Message message;
  while (std::chrono::steady_clock::now() < deadline) {
    if (peek_message(message, {}, number, number, PeekMode::remove)) {
      if (out) *out = message;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

inline void drain_messages() {
  Message message;
  while (peek_message(message, {}, 0, 0, PeekMode::remove)) {
  }
}

template <typename Done>
bool wait_until(Done done, int timeout_ms = 10000) {
  return sonalin_test::wait_until(done, timeout_ms);
}

// A buffer with its header.
struct Buffer {
  explicit Buffer(uint32_t size) : bytes(size) {
    header.data = bytes.data();
    header.buffer_length = size;
  }
  std::vector<uint8_t> bytes;
  WaveHeader header;
};

}  // namespace platform::audio_testing
