#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/wave_types.h"

// What the wave devices need from the machinery that really captures and
// plays. The devices keep the buffer queues and the notifications; a backend
// only moves bytes in the device's format, on threads of its own.
namespace platform::audio_backend {

// The wave-input device as its backend sees it.
class CaptureTarget {
 public:
  // Copies captured bytes into the queued buffers; answers how many were
  // taken, fewer when the buffers ran out.
  virtual uint32_t deliver(const uint8_t* bytes, uint32_t size) = 0;

 protected:
  ~CaptureTarget() = default;
};

// The wave-output device as its backend sees it.
class PlaybackSource {
 public:
  // Copies up to `size` bytes of the written buffers, volume applied, into
  // `out`; answers how many.
  virtual uint32_t take(uint8_t* out, uint32_t size) = 0;

 protected:
  ~PlaybackSource() = default;
};

// Calls deliver only between start and stop; once stop or the destructor has
// returned, it calls nothing any more.
class CaptureStream {
 public:
  virtual ~CaptureStream() = default;
  virtual void start() = 0;
  virtual void stop() = 0;
};

// Calls take from its creation on, except while paused; once set_paused(true)
// or the destructor has returned, it calls nothing any more.
class PlaybackStream {
 public:
  virtual ~PlaybackStream() = default;
  virtual void set_paused(bool paused) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // On failure answers nullptr with the device error in `error`.
  virtual std::unique_ptr<CaptureStream> open_capture(const WaveFormat& format, CaptureTarget& target,
                                                      WaveResult& error) = 0;
  virtual std::unique_ptr<PlaybackStream> open_playback(const WaveFormat& format, PlaybackSource& source,
                                                        WaveResult& error) = 0;
};

// The backend of devices opened now (see backend_choice.h).
std::shared_ptr<Backend> current();

std::shared_ptr<Backend> make_none_backend();
std::shared_ptr<Backend> make_sdl_backend(const std::string& driver);

struct FileBackendOptions {
  std::string capture;   // WAV file, "tone:<hz>" or "silence"
  std::string playback;  // WAV file to write; empty: discard
  double speed = 1.0;    // times faster than real time
};
std::shared_ptr<Backend> make_file_backend(const FileBackendOptions& options);

}  // namespace platform::audio_backend
