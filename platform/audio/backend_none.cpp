#include "platform/audio/audio_backend.h"

// For running without sound and for the failure paths: nothing opens.
namespace platform::audio_backend {
namespace {

class NoneBackend final : public Backend {
 public:
  std::unique_ptr<CaptureStream> open_capture(const WaveFormat&, CaptureTarget&, WaveResult& error) override {
    error = MMSYSERR_NODRIVER;
    return nullptr;
  }
  std::unique_ptr<PlaybackStream> open_playback(const WaveFormat&, PlaybackSource&, WaveResult& error) override {
    error = MMSYSERR_NODRIVER;
    return nullptr;
  }
};

}  // namespace

std::shared_ptr<Backend> make_none_backend() { return std::make_shared<NoneBackend>(); }

}  // namespace platform::audio_backend
