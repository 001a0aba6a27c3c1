#include "platform/audio/pacer.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>

namespace platform::audio_backend {
namespace {

constexpr auto turn = std::chrono::milliseconds(2);
// A turn that comes very late (the machine was busy) counts as this long.
constexpr double longest_turn_ns = 250e6;

}  // namespace

Pacer::Pacer(uint32_t frames_per_second, double speed, Work work)
    : frames_per_nanosecond_(frames_per_second * speed / 1e9), work_(std::move(work)) {
  thread_ = std::thread([this] { loop(); });
}

Pacer::~Pacer() {
  {
    std::lock_guard<std::mutex> lock(lock_);
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Pacer::run() {
  std::lock_guard<std::mutex> lock(lock_);
  if (running_) return;
  running_ = true;
  last_ = Clock::now();
  carry_ = 0.0;
}

void Pacer::halt() {
  std::lock_guard<std::mutex> lock(lock_);
  running_ = false;
}

void Pacer::loop() {
  // Named so that measurements can tell it from the program's own workers.
  pthread_setname_np(pthread_self(), "audio-pacer");
  std::unique_lock<std::mutex> lock(lock_);
  while (!quit_) {
    wake_.wait_for(lock, turn, [this] { return quit_; });
    if (quit_ || !running_) continue;
    const Clock::time_point now = Clock::now();
    const double elapsed = std::min<double>(std::chrono::duration<double, std::nano>(now - last_).count(), longest_turn_ns);
    last_ = now;
    const double due = elapsed * frames_per_nanosecond_ + carry_;
    const uint32_t frames = static_cast<uint32_t>(std::floor(due));
    carry_ = due - frames;
    if (frames == 0) continue;
    // The work runs under the lock so that halt waits for it.
    const uint32_t moved = work_(frames);
    if (moved < frames) carry_ = 0.0;
  }
}

}  // namespace platform::audio_backend
