#pragma once

#include <atomic>
#include <cstdint>

// The vocabulary of the wave-input and wave-output devices: results, format,
// buffer headers and the flag bits, with the values the program's audio code
// quotes.
namespace platform {

using WaveResult = uint32_t;

inline constexpr WaveResult MMSYSERR_NOERROR = 0;
inline constexpr WaveResult MMSYSERR_ERROR = 1;
inline constexpr WaveResult MMSYSERR_BADDEVICEID = 2;
inline constexpr WaveResult MMSYSERR_ALLOCATED = 4;
inline constexpr WaveResult MMSYSERR_INVALHANDLE = 5;
inline constexpr WaveResult MMSYSERR_NODRIVER = 6;
inline constexpr WaveResult MMSYSERR_NOMEM = 7;
inline constexpr WaveResult MMSYSERR_INVALFLAG = 10;
inline constexpr WaveResult MMSYSERR_INVALPARAM = 11;
inline constexpr WaveResult WAVERR_BADFORMAT = 32;
inline constexpr WaveResult WAVERR_STILLPLAYING = 33;
inline constexpr WaveResult WAVERR_UNPREPARED = 34;

// Device number that lets the system pick the device.
inline constexpr uint32_t WAVE_MAPPER = 0xFFFFFFFFu;

// How an open device reports: not at all, or by thread messages to the
// thread named by the callback argument (a ThreadId).
inline constexpr uint32_t CALLBACK_NULL = 0x00000;
inline constexpr uint32_t CALLBACK_THREAD = 0x20000;

inline constexpr uint16_t WAVE_FORMAT_PCM = 1;

// Header flag bits.
inline constexpr uint32_t WHDR_DONE = 0x01;
inline constexpr uint32_t WHDR_PREPARED = 0x02;
inline constexpr uint32_t WHDR_INQUEUE = 0x10;

struct WaveFormat {
  uint16_t format_tag = WAVE_FORMAT_PCM;
  uint16_t channels = 0;
  uint32_t samples_per_second = 0;
  uint32_t average_bytes_per_second = 0;
  uint16_t block_align = 0;
  uint16_t bits_per_sample = 0;
  uint16_t extra_size = 0;
};

// Describes one buffer handed to a device. The device thread sets the flags
// while the owner polls them without a lock, so they are atomic: a reader
// that sees WHDR_DONE also sees the bytes and bytes_recorded written before.
struct WaveHeader {
  uint8_t* data = nullptr;
  uint32_t buffer_length = 0;
  uint32_t bytes_recorded = 0;
  uintptr_t user = 0;
  std::atomic<uint32_t> flags{0};
  uint32_t loops = 0;
  WaveHeader* next = nullptr;
  uintptr_t reserved = 0;

  bool done() const { return (flags.load(std::memory_order_acquire) & WHDR_DONE) != 0; }
};

// An open device; 0 names none. Numbers are never reused, so a handle kept
// after its device closed finds nothing instead of another device.
using WaveInHandle = uintptr_t;
using WaveOutHandle = uintptr_t;

// The format record for interleaved PCM with the given layout.
WaveFormat make_pcm_format(uint16_t channels, uint32_t rate, uint16_t bits);

}  // namespace platform
