// What the audio workers cost: CPU time of the recorder's and the player's
// worker threads per second of 44.1 kHz mono audio at the real pace, and the
// delay from the device returning a filled input buffer to the recorder's
// consumer holding its block. Runs on the file backend, so no sound card is
// needed.

#include <benchmark/benchmark.h>
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/backend_choice.h"
#include "platform/audio/wave_in.h"
#include "recorder/audio/player_pcm.h"
#include "recorder/audio/recorder_pcm.h"

namespace {

using Clock = std::chrono::steady_clock;

// Linux keeps one directory per live thread under /proc/self/task, named by its thread id. The dot
// entries are skipped, and the set is empty when the folder can't be opened.
std::set<std::string> threads() {
  std::set<std::string> ids;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') ids.insert(entry->d_name);
    closedir(dir);
  }
  return ids;
}

std::string name_of(const std::string& tid) {
  std::ifstream in("/proc/self/task/" + tid + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

// Nanoseconds the thread has run on a CPU.
double cpu_ns(const std::string& tid) {
  // The first field of schedstat is the time on a CPU in nanoseconds. When the file can't be
  // opened, as for a thread that has ended, ns stays 0, so both readings of a difference must be
  // taken while the thread lives.
  std::ifstream in("/proc/self/task/" + tid + "/schedstat");
  double ns = 0;
  in >> ns;
  return ns;
}

// The thread started since `before` that is not the device's pacer.
std::string new_worker(const std::set<std::string>& before) {
  // Returns the first match in string order of the ids, so the caller must take `before` just
  // ahead of creating the one worker it looks for. Without a match the id is empty and cpu_ns
  // reads 0 for it.
  for (const std::string& tid : threads())
    if (!before.count(tid) && name_of(tid) != "audio-pacer") return tid;
  return {};
}

// Guards g_done, which note_done appends to and the recorder benchmark clears and reads.
std::mutex g_lock;
std::vector<Clock::time_point> g_done;
void note_done(const platform::WaveHeader*) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_done.push_back(Clock::now());
}

// `arrived` has no lock of its own: the benchmark reads it only after the sink is unlinked and the
// recorder destroyed.
class TimedSink : public audio::Consumer<audio::PCMData> {
 public:
  void on_data(const audio::PCMData&) override { arrived.push_back(Clock::now()); }
  std::vector<Clock::time_point> arrived;
};

void BM_RecorderWorker(benchmark::State& state) {
  const double seconds = 5.0;
  platform::select_audio_backend("file:tone:440,,speed=1");
  for (auto _ : state) {
    {
      std::lock_guard<std::mutex> lock(g_lock);
      g_done.clear();
    }
    platform::set_wave_in_done_observer(&note_done);
    TimedSink sink;
    const std::set<std::string> before = threads();
    double cpu = 0;
    {
      audio::RecorderPCM recorder(1, 44100, 16);
      audio::link<audio::PCMData>(recorder, &sink);
      // Looked up before start(), so this relies on the constructor having started the worker
      // thread.
      const std::string worker = new_worker(before);
      recorder.start();
      const double start_cpu = cpu_ns(worker);
      std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
      // Read while the recorder still exists, since a thread that is gone would read as 0 and make
      // the difference negative.
      cpu = cpu_ns(worker) - start_cpu;
      audio::link<audio::PCMData>(recorder, nullptr);
    }
    platform::set_wave_in_done_observer(nullptr);
    std::vector<double> delays;
    {
      std::lock_guard<std::mutex> lock(g_lock);
      // The nth returned buffer is paired with the nth block, which holds only while each buffer
      // yields one block in order. The longer list's tail has no partner and is dropped.
      for (size_t i = 0; i < sink.arrived.size() && i < g_done.size(); ++i)
        delays.push_back(std::chrono::duration<double, std::micro>(sink.arrived[i] - g_done[i]).count());
    }
    std::sort(delays.begin(), delays.end());
    // cpu is in nanoseconds: 50 ms spent over the 5 s is 5e7 / 5e9, 1 percent of a core, and 10 ms
    // per second of audio.
    state.counters["cpu_percent_of_core"] = cpu / (seconds * 1e9) * 100.0;
    state.counters["cpu_ms_per_audio_s"] = cpu / 1e6 / seconds;
    state.counters["blocks"] = static_cast<double>(delays.size());
    if (!delays.empty()) {
      double sum = 0;
      for (double d : delays) sum += d;
      state.counters["latency_mean_us"] = sum / delays.size();
      // For an even count this is the upper of the two middle values: of 24 delays, the 13th.
      state.counters["latency_median_us"] = delays[delays.size() / 2];
      state.counters["latency_max_us"] = delays.back();
    }
  }
}
BENCHMARK(BM_RecorderWorker)->Iterations(1)->Unit(benchmark::kMillisecond);

class Tone : public audio::Provider<audio::PCMData> {
 public:
  explicit Tone(double seconds) : left_(static_cast<int64_t>(seconds * 44100)) {}
  audio::PCMData get_data(int32_t count) override {
    // The last block is cut to what is left, and after that the block comes back without samples.
    // At 5 s there are 220500 frames, which is 25 blocks if 8820 are asked for each time.
    const int64_t frames = std::min<int64_t>(count, left_);
    left_ -= frames;
    audio::PCMData block;
    if (frames <= 0) return block;
    block.samples = liba::SharedBuffer(static_cast<uint32_t>(frames * 2));
    block.samples.fill(0x10);
    block.channels = 1;
    block.bits_per_sample = 16;
    block.sample_rate = 44100;
    return block;
  }

 private:
  int64_t left_;
};

void BM_PlayerWorker(benchmark::State& state) {
  const double seconds = 5.0;
  platform::select_audio_backend("file:silence,,speed=1");
  for (auto _ : state) {
    // Declared before the player, so it is destroyed after it and outlives its consumer.
    Tone tone(seconds);
    const std::set<std::string> before = threads();
    audio::PlayerPCM player;
    const std::string worker = new_worker(before);
    audio::link<audio::PCMData>(tone, &player);
    const double start_cpu = cpu_ns(worker);
    const Clock::time_point start = Clock::now();
    player.play();
    while (!player.is_finished()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpu_ns(worker) - start_cpu;
    // The share of a core is taken over the wall time, which includes start-up, draining and up to
    // one 10 ms poll or so; the next counter divides by the 5 s of audio instead.
    state.counters["cpu_percent_of_core"] = cpu / (wall * 1e9) * 100.0;
    state.counters["cpu_ms_per_audio_s"] = cpu / 1e6 / seconds;
    state.counters["wall_s"] = wall;
    audio::link<audio::PCMData>(tone, nullptr);
  }
}
BENCHMARK(BM_PlayerWorker)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
