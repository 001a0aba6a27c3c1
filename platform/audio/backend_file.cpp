#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/pacer.h"
#include "platform/audio/wav_file.h"
#include "platform/bytes/byte_order.h"

// Capture from a WAV file or a generated signal, playback into WAV files,
// paced like a sound card (or some times faster), so that tests and headless
// runs hear and record exactly known bytes.
namespace platform::audio_backend {
namespace {

constexpr double pi = 3.14159265358979323846;

// The bytes a capture produces, addressed by their offset since the open;
// after the end of a file comes silence, as from a microphone in a quiet room.
class Signal {
 public:
  virtual ~Signal() = default;
  virtual void fill(uint64_t offset, uint8_t* out, uint32_t size) = 0;
};

class RecordedSignal final : public Signal {
 public:
  RecordedSignal(std::vector<uint8_t> samples, uint8_t silence) : samples_(std::move(samples)), silence_(silence) {}
  void fill(uint64_t offset, uint8_t* out, uint32_t size) override {
    for (uint32_t i = 0; i < size; ++i) out[i] = offset + i < samples_.size() ? samples_[offset + i] : silence_;
  }

 private:
  const std::vector<uint8_t> samples_;
  const uint8_t silence_;
};

// A sine of half the full scale in every channel; frequency 0 is silence.
class ToneSignal final : public Signal {
 public:
  ToneSignal(const WaveFormat& format, double frequency) : format_(format), frequency_(frequency) {}
  void fill(uint64_t offset, uint8_t* out, uint32_t size) override {
    const uint32_t sample_size = format_.bits_per_sample / 8;
    for (uint32_t i = 0; i < size; ++i) {
      const uint64_t byte = offset + i;
      const uint64_t frame = byte / format_.block_align;
      const double value = std::sin(2.0 * pi * frequency_ * static_cast<double>(frame) / format_.samples_per_second);
      if (sample_size == 1) {
        out[i] = static_cast<uint8_t>(128 + std::lround(value * 63.0));
      } else {
        uint8_t sample[2];
        store_sample16(sample, static_cast<int16_t>(std::lround(value * 16383.0)));
        out[i] = sample[byte % 2];
      }
    }
  }

 private:
  const WaveFormat format_;
  const double frequency_;
};

class FileCapture final : public CaptureStream {
 public:
  FileCapture(const WaveFormat& format, double speed, std::unique_ptr<Signal> signal, CaptureTarget& target)
      : format_(format),
        signal_(std::move(signal)),
        target_(target),
        pacer_(format.samples_per_second, speed, [this](uint32_t frames) { return move(frames); }) {}

  void start() override { pacer_.run(); }
  void stop() override { pacer_.halt(); }

 private:
  // Bytes the device had no buffer for stay in the signal: a file never
  // overruns, its capture just waits for the next buffer.
  uint32_t move(uint32_t frames) {
    chunk_.resize(static_cast<size_t>(frames) * format_.block_align);
    signal_->fill(offset_, chunk_.data(), static_cast<uint32_t>(chunk_.size()));
    const uint32_t taken = target_.deliver(chunk_.data(), static_cast<uint32_t>(chunk_.size()));
    offset_ += taken;
    return taken / format_.block_align;
  }

  const WaveFormat format_;
  std::unique_ptr<Signal> signal_;
  CaptureTarget& target_;
  uint64_t offset_ = 0;
  std::vector<uint8_t> chunk_;
  Pacer pacer_;  // last: its thread stops before the members it uses go
};

class FilePlayback final : public PlaybackStream {
 public:
  FilePlayback(const WaveFormat& format, double speed, const std::string& path, PlaybackSource& source)
      : format_(format),
        source_(source),
        pacer_(format.samples_per_second, speed, [this](uint32_t frames) { return move(frames); }) {
    if (!path.empty()) writer_ = std::make_unique<WavFileWriter>(path, format);
    pacer_.run();
  }

  ~FilePlayback() override { pacer_.halt(); }

  void set_paused(bool paused) override {
    if (paused)
      pacer_.halt();
    else
      pacer_.run();
  }

 private:
  uint32_t move(uint32_t frames) {
    chunk_.resize(static_cast<size_t>(frames) * format_.block_align);
    const uint32_t given = source_.take(chunk_.data(), static_cast<uint32_t>(chunk_.size()));
    if (writer_) writer_->write(chunk_.data(), given);
    return given / format_.block_align;
  }

  const WaveFormat format_;
  PlaybackSource& source_;
  std::unique_ptr<WavFileWriter> writer_;
  std::vector<uint8_t> chunk_;
  Pacer pacer_;
};

class FileBackend final : public Backend {
 public:
  explicit FileBackend(const FileBackendOptions& options) : options_(options) {}

  std::unique_ptr<CaptureStream> open_capture(const WaveFormat& format, CaptureTarget& target,
                                              WaveResult& error) override {
    std::unique_ptr<Signal> signal;
    const std::string& source = options_.capture;
    if (source == "silence") {
      signal = std::make_unique<ToneSignal>(format, 0.0);
    } else if (source.rfind("tone:", 0) == 0) {
      signal = std::make_unique<ToneSignal>(format, std::atof(source.c_str() + 5));
    } else {
      std::vector<uint8_t> samples;
      if (!load_wav_as(source, format, samples)) {
        error = MMSYSERR_NODRIVER;
        return nullptr;
      }
      signal = std::make_unique<RecordedSignal>(std::move(samples), format.bits_per_sample == 8 ? 0x80 : 0x00);
    }
    return std::make_unique<FileCapture>(format, options_.speed, std::move(signal), target);
  }

  std::unique_ptr<PlaybackStream> open_playback(const WaveFormat& format, PlaybackSource& source,
                                                WaveResult& error) override {
    const std::string path = next_playback_path();
    auto stream = std::make_unique<FilePlayback>(format, options_.speed, path, source);
    (void)error;
    return stream;
  }

 private:
  // The first open writes the named file, later ones <stem>-2.wav, -3, ...
  // so that every stretch of output (a beep, each format of a stream) stays.
  std::string next_playback_path() {
    std::lock_guard<std::mutex> lock(lock_);
    const std::string& path = options_.playback;
    if (path.empty()) return path;
    const int number = ++opened_;
    if (number == 1) return path;
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = has_extension ? path.substr(0, dot) : path;
    const std::string extension = has_extension ? path.substr(dot) : std::string();
    return stem + "-" + std::to_string(number) + extension;
  }

  const FileBackendOptions options_;
  std::mutex lock_;
  int opened_ = 0;
};

}  // namespace

std::shared_ptr<Backend> make_file_backend(const FileBackendOptions& options) {
  return std::make_shared<FileBackend>(options);
}

}  // namespace platform::audio_backend
