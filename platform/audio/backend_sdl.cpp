#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/audio/audio_backend.h"
#include "platform/audio/standard_error_hold.h"

// The user's microphone and speakers through SDL's audio (PipeWire,
// PulseAudio or ALSA); SDL converts whatever the hardware offers to the
// format the device was opened with.
namespace platform::audio_backend {
namespace {

// SDL's subsystem start and end are not safe to call from several threads.
std::mutex& sdl_lock() {
  static auto* lock = new std::mutex;
  return *lock;
}

// Holds its backend so that SDL's audio stays up while a device is open.
class SdlDevice {
 public:
  SdlDevice(std::shared_ptr<const void> keep, SDL_AudioDeviceID id) : keep_(std::move(keep)), id_(id) {}
  ~SdlDevice() { SDL_CloseAudioDevice(id_); }
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;
  // Pausing waits for a callback in progress, so nothing is delivered or
  // taken once it returns.
  void set_paused(bool paused) { SDL_PauseAudioDevice(id_, paused ? 1 : 0); }

 private:
  std::shared_ptr<const void> keep_;
  const SDL_AudioDeviceID id_;
};

class SdlCapture final : public CaptureStream {
 public:
  explicit SdlCapture(CaptureTarget& target) : target_(target) {}
  void start() override { device_->set_paused(false); }
  void stop() override { device_->set_paused(true); }

  // Bytes that find no buffer are lost, as with any sound card that is not
  // read in time.
  static void SDLCALL callback(void* self, Uint8* stream, int length) {
    static_cast<SdlCapture*>(self)->target_.deliver(stream, static_cast<uint32_t>(length));
  }

  std::unique_ptr<SdlDevice> device_;

 private:
  CaptureTarget& target_;
};

class SdlPlayback final : public PlaybackStream {
 public:
  SdlPlayback(PlaybackSource& source, uint8_t silence) : source_(source), silence_(silence) {}
  void set_paused(bool paused) override { device_->set_paused(paused); }

  static void SDLCALL callback(void* self, Uint8* stream, int length) {
    auto* playback = static_cast<SdlPlayback*>(self);
    const uint32_t given = playback->source_.take(stream, static_cast<uint32_t>(length));
    std::memset(stream + given, playback->silence_, static_cast<size_t>(length) - given);
  }

  std::unique_ptr<SdlDevice> device_;

 private:
  PlaybackSource& source_;
  const uint8_t silence_;
};

SDL_AudioSpec wanted_spec(const WaveFormat& format, SDL_AudioCallback callback, void* user) {
  SDL_AudioSpec spec;
  SDL_zero(spec);
  spec.freq = static_cast<int>(format.samples_per_second);
  spec.format = format.bits_per_sample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  spec.channels = static_cast<Uint8>(format.channels);
  // About 20 ms per callback, in a power of two as SDL prefers.
  Uint16 samples = 256;
  while (samples < 4096 && samples * 50u < format.samples_per_second) samples = static_cast<Uint16>(samples * 2);
  spec.samples = samples;
  spec.callback = callback;
  spec.userdata = user;
  return spec;
}

class SdlBackend final : public Backend, public std::enable_shared_from_this<SdlBackend> {
 public:
  explicit SdlBackend(const std::string& driver) : driver_(driver) {}

  ~SdlBackend() override {
    std::lock_guard<std::mutex> lock(sdl_lock());
    if (state_ == State::started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  std::unique_ptr<CaptureStream> open_capture(const WaveFormat& format, CaptureTarget& target,
                                              WaveResult& error) override {
    auto stream = std::make_unique<SdlCapture>(target);
    stream->device_ = open(true, wanted_spec(format, &SdlCapture::callback, stream.get()), error);
    if (!stream->device_) return nullptr;
    return stream;
  }

  std::unique_ptr<PlaybackStream> open_playback(const WaveFormat& format, PlaybackSource& source,
                                                WaveResult& error) override {
    auto stream = std::make_unique<SdlPlayback>(source, format.bits_per_sample == 8 ? 0x80 : 0x00);
    stream->device_ = open(false, wanted_spec(format, &SdlPlayback::callback, stream.get()), error);
    if (!stream->device_) return nullptr;
    // Output plays as soon as buffers are written.
    stream->device_->set_paused(false);
    return stream;
  }

 private:
  std::unique_ptr<SdlDevice> open(bool capture, const SDL_AudioSpec& wanted, WaveResult& error) {
    if (!start()) {
      error = MMSYSERR_NODRIVER;
      return nullptr;
    }
    SDL_AudioSpec obtained;
    // No changes allowed: SDL converts from whatever the hardware does.
    StandardErrorHold hold;
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &wanted, &obtained, 0);
    hold.release(id == 0);
    if (id == 0) {
      std::fprintf(stderr, "sonalin: cannot open the %s: %s\n", capture ? "microphone" : "speakers", SDL_GetError());
      error = MMSYSERR_ALLOCATED;
      return nullptr;
    }
    return std::make_unique<SdlDevice>(shared_from_this(), id);
  }

  // SDL starts on the first open rather than at the choice, so that a
  // backend chosen in place of another starts after the other has ended and
  // its driver setting takes effect.
  bool start() {
    std::lock_guard<std::mutex> lock(sdl_lock());
    if (state_ == State::waiting) {
      if (driver_.empty())
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
      else
        SDL_SetHint(SDL_HINT_AUDIODRIVER, driver_.c_str());
      StandardErrorHold hold;
      state_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 ? State::started : State::failed;
      hold.release(state_ == State::failed);
      if (state_ == State::failed) std::fprintf(stderr, "sonalin: no audio: %s\n", SDL_GetError());
    }
    return state_ == State::started;
  }

  enum class State { waiting, started, failed };
  const std::string driver_;
  State state_ = State::waiting;
};

}  // namespace

std::shared_ptr<Backend> make_sdl_backend(const std::string& driver) { return std::make_shared<SdlBackend>(driver); }

}  // namespace platform::audio_backend
