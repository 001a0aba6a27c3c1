#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::audio_backend {

// A thread that moves audio at a steady pace: every couple of milliseconds it
// offers the work function the number of frames that became due since the
// last turn, `speed` times faster than real time. Time that passes while the
// pacer is halted, or that the work function could not use, is not made up
// later, so a stalled device never bursts.
class Pacer {
 public:
  // Answers how many of the offered frames it moved.
  using Work = std::function<uint32_t(uint32_t frames)>;

  Pacer(uint32_t frames_per_second, double speed, Work work);
  ~Pacer();
  Pacer(const Pacer&) = delete;
  Pacer& operator=(const Pacer&) = delete;

  // Once halt has returned, the work function is not running and is not
  // called again until run.
  void run();
  void halt();

 private:
  void loop();

  using Clock = std::chrono::steady_clock;
  const double frames_per_nanosecond_;
  const Work work_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool running_ = false;
  bool quit_ = false;
  Clock::time_point last_;
  double carry_ = 0.0;
  std::thread thread_;
};

}  // namespace platform::audio_backend
