// How much faster than real time the three signal stages of a recording run
// together: 44.1 kHz mono speech pushed in the recorder's 200 ms blocks
// through booster -> level meter -> time meter, for every boost strength.
// x_realtime is seconds of audio per second of processing.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/pcm_blocks.h"
#include "recorder/audio/booster.h"
#include "recorder/audio/level_meter.h"
#include "recorder/audio/time_meter.h"

namespace {

using audio::PCMData;

constexpr int32_t rate = 44100;

class Source : public audio::Provider<PCMData> {
 public:
  PCMData get_data(int32_t) override { return PCMData{}; }
};

class Sink : public audio::Consumer<PCMData> {
 public:
  void on_data(const PCMData& block) override { bytes += block.samples.length(); }
  uint64_t bytes = 0;
};

// Spoken sentences from espeak-ng resampled by sox when both are installed;
// otherwise a voiced-speech stand-in (harmonics with a syllable envelope).
std::vector<int16_t> speech() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/sonalin-stages-bench-" + std::to_string(::getpid());
  const std::string command = "espeak-ng -w " + base + ".wav \"Please record a short note about the meeting "
                              "tomorrow at nine. The quick brown fox jumps over the lazy dog.\" 2>/dev/null && "
                              "sox " + base + ".wav -t raw -e signed-integer -b 16 -c 1 " + base + ".raw rate -h 44100 "
                              "2>/dev/null";
  std::vector<int16_t> out;
  if (std::system(command.c_str()) == 0) {
    if (FILE* f = std::fopen((base + ".raw").c_str(), "rb")) {
      int16_t buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 2, 4096, f)) > 0) out.insert(out.end(), buffer, buffer + n);
      std::fclose(f);
    }
  }
  std::remove((base + ".wav").c_str());
  std::remove((base + ".raw").c_str());
  if (out.empty()) {
    out.resize(static_cast<size_t>(rate) * 8);
    for (size_t i = 0; i < out.size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      const double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 3.0 * t);
      double v = 0;
      for (int h = 1; h <= 8; ++h) v += std::sin(2 * M_PI * 140.0 * h * t) / h;
      out[i] = static_cast<int16_t>(6000 * envelope * v);
    }
  }
  return out;
}


void BM_SignalStages(benchmark::State& state) {
  static const std::vector<int16_t> samples = speech();
  const std::vector<PCMData> blocks = bench::blocks_of(samples, rate);
  Source source;
  audio::Booster booster;
  audio::LevelMeterRecord meter;
  audio::TimeMeter time;
  Sink sink;
  booster.set_strength(static_cast<int32_t>(state.range(0)));
  meter.set_threshold(0.1);
  audio::link<PCMData>(source, &booster);
  audio::link<PCMData>(booster, &meter);
  audio::link<PCMData>(meter, &time);
  audio::link<PCMData>(time, &sink);
  for (auto _ : state) {
    for (const PCMData& block : blocks) audio::push<PCMData>(source, block);
    booster.reset();
  }
  benchmark::DoNotOptimize(sink.bytes);
  const double seconds = static_cast<double>(samples.size()) / rate;
  state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
  audio::link<PCMData>(time, nullptr);
  audio::link<PCMData>(meter, nullptr);
  audio::link<PCMData>(booster, nullptr);
  audio::link<PCMData>(source, nullptr);
}
// The Boost setting: off, then the three strengths.
BENCHMARK(BM_SignalStages)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
