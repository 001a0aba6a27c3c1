// How much faster than real time notes are coded in Microsoft ADPCM, at
// 8000 Hz mono and 22050 Hz stereo, against sox on the same speech in the same
// run. Ours: the encoder fed the recorder's 200 ms blocks, the decoder pulled
// as the player does. sox: one process per file, timed from start to end
// (so its figure includes process start-up and the WAV file round trip).
// x_realtime is seconds of audio per second of wall time.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "recorder/audio/adpcm_decoder.h"
#include "recorder/audio/adpcm_encoder.h"

namespace {

using audio::ADPCMData;
using audio::PCMData;

// The process id keeps two runs at the same time from overwriting each other's files. An empty
// TMPDIR counts as unset.
std::string scratch(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/sonalin-adpcm-bench-" + std::to_string(::getpid()) + "-" + name;
}

bool have_sox() { return std::system("command -v sox >/dev/null 2>&1") == 0; }

// One minute of speech at the rate and channels, as a 16-bit PCM WAV for sox
// and as samples for us: espeak-ng's sentences repeated, or a voiced
// stand-in when espeak-ng or sox is missing.
struct Speech {
  // Path of the file that BM_SoxAdpcm reads; it is written only when sox is there.
  std::string wav;
  // Interleaved, so the count covers both channels of a stereo recording.
  std::vector<int16_t> samples;
};

// Leaves the same audio in two forms: samples in memory and a WAV on disk. Both come from the raw
// file, whichever way that was made, so our coder and sox work on equal input.
Speech make_speech(int32_t rate, int32_t channels) {
  Speech s;
  const std::string spoken = scratch("spoken.wav"), raw = scratch("speech.raw");
  s.wav = scratch("speech-" + std::to_string(rate) + "-" + std::to_string(channels) + ".wav");
  const std::string c = std::to_string(channels), r = std::to_string(rate);
  // The && makes the exit status zero only when both programs succeeded. For stereo, remix makes
  // the second channel a copy of the first at 0.6 of its volume, so the channels differ. repeat 7
  // plays the sentences eight times in all.
  const std::string command =
      "espeak-ng -w " + spoken + " \"Please record a short note about the meeting tomorrow at nine. "
      "The quick brown fox jumps over the lazy dog. Thank you, and goodbye.\" 2>/dev/null && "
      "sox " + spoken + " -t raw -e signed-integer -b 16 -c " + c + " " + raw + " rate -h " + r +
      (channels == 2 ? " remix 1 1v0.6" : "") + " repeat 7 2>/dev/null";
  if (std::system(command.c_str()) == 0) {
    if (FILE* f = std::fopen(raw.c_str(), "rb")) {
      int16_t buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 2, 4096, f)) > 0) s.samples.insert(s.samples.end(), buffer, buffer + n);
      std::fclose(f);
    }
  }
  if (s.samples.empty()) {
    // Sixty seconds: 480000 samples for 8000 Hz mono, 2646000 for 22050 Hz stereo.
    s.samples.resize(static_cast<size_t>(rate) * 60 * channels);
    for (size_t i = 0; i < s.samples.size(); ++i) {
      // The integer division gives the frame number, so samples 0 and 1 of a stereo pair share one
      // time and get the same value.
      const double t = static_cast<double>(i / channels) / rate;
      // A 140 Hz tone with its first eight harmonics, each weaker by its number, swelling and
      // fading three times a second. The weights add up to about 2.72, so the peak stays below
      // 6000 * 2.72, about 16300, and fits 16 bits.
      double v = 0;
      for (int h = 1; h <= 8; ++h) v += std::sin(2 * M_PI * 140.0 * h * t) / h;
      s.samples[i] = static_cast<int16_t>(6000 * (0.5 + 0.5 * std::sin(2 * M_PI * 3.0 * t)) * v);
    }
    // The conversion to WAV below reads this file, as it does when the speech was spoken.
    if (FILE* f = std::fopen(raw.c_str(), "wb")) {
      std::fwrite(s.samples.data(), 2, s.samples.size(), f);
      std::fclose(f);
    }
  }
  if (have_sox())
    std::system(("sox -t raw -e signed-integer -b 16 -r " + r + " -c " + c + " " + raw + " " + s.wav).c_str());
  std::remove(spoken.c_str());
  std::remove(raw.c_str());
  return s;
}

// The first call makes both recordings, whichever is asked for, and later calls reuse them. A pair
// other than 8000 and 1 gets the stereo one, so the benchmarks must be registered with just these
// two formats.
const Speech& speech(int32_t rate, int32_t channels) {
  static Speech mono = make_speech(8000, 1);
  static Speech stereo = make_speech(22050, 2);
  return rate == 8000 && channels == 1 ? mono : stereo;
}

// Only the upstream end that link and push need: encode pushes its blocks, so a pull finds
// nothing.
class PcmSource : public audio::Provider<PCMData> {
 public:
  PCMData get_data(int32_t) override { return PCMData{}; }
};

class BlockSink : public audio::Consumer<ADPCMData> {
 public:
  void on_data(const ADPCMData& block) override { blocks.push_back(block); }
  std::vector<ADPCMData> blocks;
};

// Hands out the blocks in order, then empty ones, which mark the end. It does not own the vector,
// which must outlive it.
class BlockSource : public audio::Provider<ADPCMData> {
 public:
  ADPCMData get_data(int32_t) override { return next < blocks->size() ? (*blocks)[next++] : ADPCMData{}; }
  const std::vector<ADPCMData>* blocks = nullptr;
  size_t next = 0;
};

std::vector<ADPCMData> encode(const Speech& s, int32_t rate, int32_t channels) {
  audio::EncoderADPCM encoder;
  PcmSource source;
  BlockSink sink;
  audio::link<PCMData>(source, &encoder);
  audio::link<ADPCMData>(encoder, &sink);
  // Samples in 200 ms over all channels: 1600 for 8000 Hz mono, 8820 for 22050 Hz stereo. The last
  // block may be shorter.
  const size_t step = static_cast<size_t>(rate / 5) * channels;
  for (size_t at = 0; at < s.samples.size(); at += step) {
    const size_t n = std::min(step, s.samples.size() - at);
    PCMData block;
    // The length is in bytes, two for each sample, while at counts samples.
    block.samples = liba::SharedBuffer(static_cast<uint32_t>(n * 2), s.samples.data() + at);
    block.channels = channels;
    block.bits_per_sample = 16;
    block.sample_rate = rate;
    audio::push<PCMData>(source, block);
  }
  // Both links are undone while the encoder, source and sink still exist.
  audio::link<ADPCMData>(encoder, nullptr);
  audio::link<PCMData>(source, nullptr);
  return sink.blocks;
}

// 2646000 samples / 2 channels / 22050 Hz gives 60 seconds.
double audio_seconds(const Speech& s, int32_t rate, int32_t channels) {
  return static_cast<double>(s.samples.size()) / channels / rate;
}

void BM_AdpcmEncode(benchmark::State& state) {
  const int32_t rate = static_cast<int32_t>(state.range(0)), channels = static_cast<int32_t>(state.range(1));
  const Speech& s = speech(rate, channels);
  size_t blocks = 0;
  // The timed part includes cutting the samples into blocks and collecting the result, not just
  // the coding. The speech was made before the loop and does not count.
  for (auto _ : state) blocks += encode(s, rate, channels).size();
  benchmark::DoNotOptimize(blocks);
  // An invariant rate multiplies the value by the iterations and divides by the elapsed time: 60
  // seconds of audio coded in 10 ms each time shows as 6000.
  state.counters["x_realtime"] =
      benchmark::Counter(audio_seconds(s, rate, channels), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_AdpcmDecode(benchmark::State& state) {
  const int32_t rate = static_cast<int32_t>(state.range(0)), channels = static_cast<int32_t>(state.range(1));
  const Speech& s = speech(rate, channels);
  // Encoded once, outside the timed loop.
  const std::vector<ADPCMData> blocks = encode(s, rate, channels);
  uint64_t bytes = 0;
  for (auto _ : state) {
    // A fresh source and decoder for each iteration, so that each one starts again at the first
    // block.
    BlockSource source;
    source.blocks = &blocks;
    audio::DecoderADPCM decoder;
    audio::link<ADPCMData>(source, &decoder);
    // Pulls 200 ms at a time until an empty result says that the blocks are used up.
    for (PCMData pcm = decoder.get_data(rate / 5); !pcm.empty(); pcm = decoder.get_data(rate / 5))
      bytes += pcm.samples.length();
    audio::link<ADPCMData>(source, nullptr);
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["x_realtime"] =
      benchmark::Counter(audio_seconds(s, rate, channels), benchmark::Counter::kIsIterationInvariantRate);
}

// sox encoding (range 2 = 0) or decoding (1) the same speech, one process per
// iteration, timed by the wall clock.
void BM_SoxAdpcm(benchmark::State& state) {
  if (!have_sox()) {
    state.SkipWithError("sox is not installed");
    return;
  }
  const int32_t rate = static_cast<int32_t>(state.range(0)), channels = static_cast<int32_t>(state.range(1));
  const bool decode = state.range(2) == 1;
  const Speech& s = speech(rate, channels);
  const std::string coded = scratch("sox-coded.wav"), decoded = scratch("sox-decoded.wav");
  // Run once untimed in both modes, because decoding needs the coded file to exist.
  const std::string encode_command = "sox " + s.wav + " -e ms-adpcm " + coded;
  std::system(encode_command.c_str());
  const std::string command = decode ? "sox " + coded + " -e signed-integer " + decoded : encode_command;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // SkipWithError does not leave the loop by itself, hence the break.
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("sox failed");
      break;
    }
    // UseManualTime makes this the time that counts, also for x_realtime.
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::remove(coded.c_str());
  std::remove(decoded.c_str());
  state.counters["x_realtime"] =
      benchmark::Counter(audio_seconds(s, rate, channels), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_AdpcmEncode)->Args({8000, 1})->Args({22050, 2})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AdpcmDecode)->Args({8000, 1})->Args({22050, 2})->Unit(benchmark::kMillisecond)->UseRealTime();
// The arguments are rate, channels and direction; the first two must match a format that speech
// knows.
BENCHMARK(BM_SoxAdpcm)
    ->Args({8000, 1, 0})
    ->Args({22050, 2, 0})
    ->Args({8000, 1, 1})
    ->Args({22050, 2, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
