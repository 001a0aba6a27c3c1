// How much faster than real time PCM is written to a WAV note on disk: blocks
// of 44.1 kHz mono 16-bit audio pushed, as the recording chain does, into
// FileWriterWAVPCM. The figure that matters is x_realtime, seconds of audio
// written per second of wall time, including creating and finalising the
// file.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/text/utf.h"
#include "recorder/audio/wav_writer.h"

namespace {

using audio::PCMData;

constexpr int32_t rate = 44100;

class Source : public audio::Provider<PCMData> {
 public:
  PCMData get_data(int32_t) override { return PCMData{}; }
};

PCMData tone_block(int32_t frames) {
  std::vector<int16_t> samples(static_cast<size_t>(frames));
  for (int32_t i = 0; i < frames; ++i)
    samples[static_cast<size_t>(i)] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440.0 * i / rate));
  PCMData block;
  block.samples = liba::SharedBuffer(static_cast<uint32_t>(frames * 2), samples.data());
  block.channels = 1;
  block.bits_per_sample = 16;
  block.sample_rate = rate;
  return block;
}

std::string note_path() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/sonalin-wav-write-bench-" + std::to_string(::getpid()) + ".wav";
}

// One iteration writes a note of `seconds` seconds in blocks of the given
// number of frames (8820 is the recorder's 200 ms block).
void BM_WavWritePCM(benchmark::State& state) {
  const int32_t frames = static_cast<int32_t>(state.range(0));
  const int32_t seconds = 60;
  const int64_t blocks = static_cast<int64_t>(seconds) * rate / frames;
  const PCMData block = tone_block(frames);
  const std::string path = note_path();
  Source source;
  double audio_seconds = 0, wall_seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    {
      audio::FileWriterWAVPCM writer(platform::from_utf8(path));
      audio::link<PCMData>(source, &writer);
      for (int64_t i = 0; i < blocks; ++i) audio::push<PCMData>(source, block);
      if (!writer.is_ok()) state.SkipWithError("write failed");
      audio::link<PCMData>(source, nullptr);
    }
    wall_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    audio_seconds += static_cast<double>(blocks) * frames / rate;
  }
  ::unlink(path.c_str());
  state.counters["x_realtime"] = audio_seconds / wall_seconds;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * blocks * frames * 2);
}

BENCHMARK(BM_WavWritePCM)->Arg(8820)->Arg(441)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
