// Until the recorder's own entry point exists, `sonalin` shows what does: it
// records a note from a generated tone through the audio pipeline into a WAV
// file, then opens the note again and prints what its header says.
//
//   sonalin [note.wav]     default "%my_documents%/My Sonalin/demo.wav"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/paths.h"
#include "platform/text/utf.h"
#include "recorder/audio/wav_reader.h"
#include "recorder/audio/wav_writer.h"

namespace {

using audio::PCMData;

constexpr int32_t rate = 22050;
constexpr double seconds = 3.0;
constexpr double frequency = 440.0;

// Stands in for the wave-input recorder: pushes 200 ms blocks of a tone, on
// its own, to whatever it is linked to.
class ToneSource : public audio::Provider<PCMData> {
 public:
  PCMData get_data(int32_t frames) override {
    if (position_ >= total_ || frames <= 0) return PCMData{};
    const int32_t count = std::min(frames, total_ - position_);
    std::vector<int16_t> samples(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      const double t = static_cast<double>(position_ + i) / rate;
      samples[static_cast<size_t>(i)] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * frequency * t));
    }
    position_ += count;
    PCMData block;
    block.samples = liba::SharedBuffer(static_cast<uint32_t>(count * 2), samples.data());
    block.channels = 1;
    block.bits_per_sample = 16;
    block.sample_rate = rate;
    return block;
  }

  void run() {
    for (PCMData block = get_data(rate / 5); !block.empty(); block = get_data(rate / 5))
      audio::push<PCMData>(*this, block);
  }

 private:
  const int32_t total_ = static_cast<int32_t>(seconds * rate);
  int32_t position_ = 0;
};

bool record(const std::u16string& path) {
  ToneSource source;
  audio::FileWriterWAVPCM writer(path);
  audio::link<PCMData>(source, &writer);
  source.run();
  audio::link<PCMData>(source, nullptr);
  // The header is completed when the writer goes.
  return writer.is_ok();
}

int show(const std::u16string& path, const std::string& shown) {
  audio::FileReaderWAVPCM reader(path);
  if (!reader.is_valid()) {
    std::fprintf(stderr, "sonalin: %s is not a PCM WAV file\n", shown.c_str());
    return 1;
  }
  const audio::WAVInfo& h = reader.format();
  std::printf("%s\n", shown.c_str());
  std::printf("  RIFF size         %d\n", h.riff_size);
  std::printf("  fmt size          %d\n", h.fmt_size);
  std::printf("  format tag        %u (PCM)\n", static_cast<unsigned>(h.format_tag));
  std::printf("  channels          %d\n", h.channels);
  std::printf("  sample rate       %d Hz\n", h.sample_rate);
  std::printf("  bytes per second  %d\n", h.avg_bytes_per_sec);
  std::printf("  block align       %u\n", static_cast<unsigned>(h.block_align));
  std::printf("  bits per sample   %d\n", h.bits_per_sample);
  std::printf("  data size         %d bytes at offset %d\n", h.data_size, h.data_offset);
  std::printf("  bit rate          %d bit/s\n", reader.bit_rate());
  std::printf("  duration          %.3f s\n", reader.duration());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::u16string path = argc > 1 ? platform::from_utf8(argv[1]) : u"%my_documents%/My Sonalin/demo.wav";
  const std::string native = platform::to_utf8(os::expand_path(path));
  const std::filesystem::path folder = std::filesystem::path(native).parent_path();
  std::error_code error;
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "sonalin: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }
  std::printf("Recording %.1f s of a %.0f Hz tone (%d Hz, mono, 16-bit) through the pipeline...\n", seconds,
              frequency, rate);
  if (!record(path)) {
    std::fprintf(stderr, "sonalin: writing %s failed\n", native.c_str());
    return 1;
  }
  return show(path, native);
}
