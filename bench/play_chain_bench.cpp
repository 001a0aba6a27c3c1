// How much faster than real time each kind of note is decoded by its
// playback chain, pulled as the player pulls; and for MP3 the CPU time of our
// chain against mpg123 decoding the same file in the same run (mpg123 -t:
// decode without output, one process per file, so its figure includes the
// process start), with the share of our time that is libmad itself (the
// chain less the frame search and the conversion to 16 bits, each measured
// alone). x_realtime is seconds of audio per CPU second.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "platform/text/utf.h"
#include "recorder/audio/mp3_decoder.h"
#include "recorder/audio/mp3_reader.h"
#include "recorder/audio/play_chain.h"

namespace {

std::string scratch(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/sonalin-play-bench-" + std::to_string(::getpid()) + "-" + name;
}

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// A minute of speech (espeak-ng's sentences repeated) at the rate and
// channels as a 16-bit WAV file; empty when espeak-ng or sox is missing.
std::string speech_wav(int rate, int channels) {
  const std::string spoken = scratch("spoken.wav");
  const std::string wav = scratch("speech-" + std::to_string(rate) + "-" + std::to_string(channels) + ".wav");
  const bool made =
      run("espeak-ng -w " + spoken +
          " \"Please record a short note about the meeting tomorrow at nine. The quick brown fox jumps over the "
          "lazy dog. Thank you, and goodbye.\"") &&
      run("sox " + spoken + " -b 16 -c " + std::to_string(channels) + " " + wav + " rate -h " + std::to_string(rate) +
          (channels == 2 ? " remix 1 1v0.6" : "") + " repeat 7");
  std::remove(spoken.c_str());
  return made ? wav : std::string();
}

struct Kind {
  const char* name;
  int rate;
  int channels;
  const char* command;  // IN and OUT stand for the speech and the note
  const char* extension;
};

const Kind kinds[] = {
    {"mp3_22050_32k_mono", 22050, 1, "lame --quiet -b 32 -m m IN OUT", "mp3"},
    {"mp3_44100_64k_mono", 44100, 1, "lame --quiet -b 64 -m m IN OUT", "mp3"},
    {"mp3_44100_128k_stereo", 44100, 2, "lame --quiet -b 128 IN OUT", "mp3"},
    {"vorbis_44100_stereo", 44100, 2, "oggenc -Q -q 3 -o OUT IN", "ogg"},
    {"musepack_44100_stereo", 44100, 2, "mpcenc --silent --quality 5 IN OUT", "mpc"},
    {"pcm_wav_22050_mono", 22050, 1, "sox IN OUT", "wav"},
    {"adpcm_wav_22050_mono", 22050, 1, "sox IN -e ms-adpcm OUT", "wav"},
    {"gsm_wav_8000", 8000, 1, "sox IN -r 8000 -e gsm-full-rate OUT", "wav"},
};

// The note of each kind, made once; empty when its tool is missing.
const std::string& note(const Kind& kind) {
  static std::map<std::string, std::string> made;
  auto found = made.find(kind.name);
  if (found != made.end()) return found->second;
  std::string path;
  const std::string speech = speech_wav(kind.rate, kind.channels);
  if (!speech.empty()) {
    std::string line = kind.command;
    line.replace(line.find("IN"), 2, speech);
    path = scratch(std::string(kind.name) + "." + kind.extension);
    line.replace(line.find("OUT"), 3, path);
    if (!run(line)) path.clear();
  }
  return made[kind.name] = path;
}

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

double children_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6;
}

// Plays the note through its chain into nothing, as the player pulls (a
// buffer of 200 ms at a time); the seconds of audio.
double decode_note(const std::string& path) {
  const std::unique_ptr<audio::PlayChain> chain = audio::make_play_chain(platform::from_utf8(path));
  if (!chain) return 0;
  const int32_t frames = chain->reader().sample_rate() / 5;
  int64_t decoded = 0;
  int32_t rate = 0;
  for (audio::PCMData block = chain->provider().get_data(frames); !block.empty();
       block = chain->provider().get_data(frames)) {
    decoded += block.frames();
    rate = block.sample_rate;
  }
  return rate ? static_cast<double>(decoded) / rate : 0;
}

void BM_play_chain(benchmark::State& state, const Kind& kind) {
  const std::string& path = note(kind);
  if (path.empty()) {
    state.SkipWithError("the encoder, espeak-ng or sox is missing");
    return;
  }
  double audio = 0;
  for (auto _ : state) audio += decode_note(path);
  state.counters["x_realtime"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
}

// Our chain and mpg123 on the same file, alternately, in CPU seconds.
void BM_mp3_against_mpg123(benchmark::State& state, const Kind& kind) {
  const std::string& path = note(kind);
  if (path.empty() || !run("command -v mpg123")) {
    state.SkipWithError("lame, mpg123, espeak-ng or sox is missing");
    return;
  }
  double ours = 0, theirs = 0, audio = 0;
  for (auto _ : state) {
    const double start = cpu_seconds();
    audio += decode_note(path);
    ours += cpu_seconds() - start;
    const double before = children_cpu_seconds();
    run("mpg123 -q -t " + path);
    theirs += children_cpu_seconds() - before;
  }
  state.counters["ours_x_realtime"] = audio / ours;
  state.counters["mpg123_x_realtime"] = audio / theirs;
  state.counters["cpu_ratio"] = ours / theirs;
}

// The parts of our MP3 chain measured apart: the frame search of the reader
// alone, and the conversion of as many samples; what the whole chain takes
// beyond them is libmad's (and the block hand-over's).
void BM_mp3_libmad_share(benchmark::State& state, const Kind& kind) {
  const std::string& path = note(kind);
  if (path.empty()) {
    state.SkipWithError("lame, espeak-ng or sox is missing");
    return;
  }
  double whole = 0, search = 0, conversion = 0;
  std::vector<int32_t> synthesised(1152, 12345);
  std::vector<int16_t> out(1152);
  for (auto _ : state) {
    double start = cpu_seconds();
    decode_note(path);
    whole += cpu_seconds() - start;

    start = cpu_seconds();
    audio::FileReaderMP3 reader(platform::from_utf8(path));
    int64_t frames = 0;
    while (!reader.get_data(1).empty()) ++frames;
    search += cpu_seconds() - start;

    start = cpu_seconds();
    const audio::MP3FrameHeader first = reader.first_frame();
    for (int64_t f = 0; f < frames * first.channels; ++f) {
      audio::pcm16_from_mad(synthesised.data(), first.samples_per_frame, out.data(), 1);
      benchmark::DoNotOptimize(out.data());
    }
    conversion += cpu_seconds() - start;
  }
  state.counters["search_share"] = search / whole;
  state.counters["conversion_share"] = conversion / whole;
  state.counters["libmad_share"] = (whole - search - conversion) / whole;
}

int register_all() {
  for (const Kind& kind : kinds) benchmark::RegisterBenchmark((std::string("BM_play_chain/") + kind.name).c_str(), BM_play_chain, kind)->Unit(benchmark::kMillisecond);
  for (const Kind& kind : kinds) {
    if (std::string(kind.extension) != "mp3") continue;
    benchmark::RegisterBenchmark((std::string("BM_mp3_against_mpg123/") + kind.name).c_str(), BM_mp3_against_mpg123, kind)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_mp3_libmad_share/") + kind.name).c_str(), BM_mp3_libmad_share, kind)
        ->Unit(benchmark::kMillisecond);
  }
  return 0;
}

const int registered = register_all();

}  // namespace
