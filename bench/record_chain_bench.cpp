// What each recording chain costs: PCM pushed into it as fast as it takes it,
// in the recorder's 200 ms blocks, into a note on disk (created and completed
// in each iteration). x_realtime is seconds of audio per second of CPU time.
// For MP3, lame_ratio is the chain's CPU time over that of libmp3lame alone
// coding the same PCM with the same settings, measured alternately in the
// same iterations: what the chain adds to the codec.

#include <benchmark/benchmark.h>
#include <lame/lame.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/text/utf.h"
#include "bench/pcm_blocks.h"
#include "recorder/audio/record_chain.h"
#include "recorder/audio/record_quality.h"

namespace {

using audio::PCMData;

constexpr double seconds = 20.0;

double thread_cpu_seconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Speech-like: a few drifting partials under a syllable envelope, and noise,
// so the codecs work as hard as on a voice.
std::vector<int16_t> voice(int32_t rate) {
  std::vector<int16_t> s(static_cast<size_t>(seconds * rate));
  uint32_t noise = 12345;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 4.0 * t);
    double v = 0;
    for (int k = 1; k <= 5; ++k) v += std::sin(2 * M_PI * (140.0 + 10 * std::sin(t)) * k * t) / k;
    noise = noise * 1664525u + 1013904223u;
    v = envelope * v * 6000 + (static_cast<int32_t>(noise >> 16) - 32768) / 16.0;
    s[i] = static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
  }
  return s;
}


class Source : public audio::Provider<PCMData> {
 public:
  PCMData get_data(int32_t) override { return PCMData{}; }
};

std::string note_path() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/sonalin-chain-bench-" + std::to_string(::getpid());
}

// CPU seconds of one note recorded through the chain.
double through_chain(const std::u16string& codec, int32_t bit_rate, const std::vector<PCMData>& blocks) {
  const std::string path = note_path();
  const double start = thread_cpu_seconds();
  {
    Source source;
    const std::unique_ptr<audio::RecordChain> chain =
        audio::make_record_chain(platform::from_utf8(path), codec, 1, 16, bit_rate, false);
    audio::link<PCMData>(source, &chain->input());
    for (const PCMData& b : blocks) audio::push<PCMData>(source, b);
    audio::link<PCMData>(source, nullptr);
  }
  const double spent = thread_cpu_seconds() - start;
  ::unlink(path.c_str());
  return spent;
}

// CPU seconds of libmp3lame alone coding the same blocks, output discarded.
double lame_alone(int32_t rate, int32_t bit_rate, const std::vector<PCMData>& blocks) {
  std::vector<unsigned char> out(static_cast<size_t>(rate / 5) * 5 / 4 + 7200);
  const double start = thread_cpu_seconds();
  lame_global_flags* lame = lame_init();
  lame_set_in_samplerate(lame, rate);
  lame_set_out_samplerate(lame, rate);
  lame_set_num_channels(lame, 1);
  lame_set_brate(lame, bit_rate / 1000);
  lame_set_bWriteVbrTag(lame, 0);
  lame_init_params(lame);
  for (const PCMData& b : blocks) {
    const int n = static_cast<int>(b.samples.length() / 2);
    benchmark::DoNotOptimize(lame_encode_buffer(lame, reinterpret_cast<const short*>(b.samples.data()), nullptr, n,
                                                out.data(), static_cast<int>(out.size())));
  }
  benchmark::DoNotOptimize(lame_encode_flush(lame, out.data(), static_cast<int>(out.size())));
  lame_close(lame);
  return thread_cpu_seconds() - start;
}

void BM_RecordChain(benchmark::State& state, const char16_t* codec, int32_t rate, int32_t bit_rate) {
  const std::vector<PCMData> blocks = bench::blocks_of(voice(rate), rate);
  const bool mp3 = std::u16string(codec) == u"mp3";
  double chain_cpu = 0, lame_cpu = 0;
  for (auto _ : state) {
    chain_cpu += through_chain(codec, bit_rate, blocks);
    if (mp3) lame_cpu += lame_alone(rate, bit_rate, blocks);
  }
  const double audio_seconds = seconds * static_cast<double>(state.iterations());
  state.counters["x_realtime"] = audio_seconds / chain_cpu;
  if (mp3) state.counters["lame_ratio"] = chain_cpu / lame_cpu;
}

void register_chains() {
  for (int32_t format = 0; format < 6; ++format) {
    const audio::RecordQuality& q = *audio::record_quality(format);
    const std::string name = "BM_RecordChain/format" + std::to_string(format);
    benchmark::RegisterBenchmark(name.c_str(), BM_RecordChain, q.codec_name, q.sample_rate, q.bit_rate)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("BM_RecordChain/ADPCM_8000", BM_RecordChain, u"ADPCM", 8000, 0)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_RecordChain/GSM_8000", BM_RecordChain, u"GSM", 8000, 13000)
      ->Unit(benchmark::kMillisecond);
}

const bool registered = (register_chains(), true);

}  // namespace
