#pragma once

#include <mutex>

namespace platform::audio_backend {

// Holds back what the process writes to standard error while it lives. The
// sound libraries SDL loads (ALSA's above all) write their own complaints
// there when a device does not open ("ALSA lib pcm.c:...: Unknown PCM
// default"), and SDL gives us no way to hand them an error handler. When our
// own message says the same, those lines only bury it. One hold at a time in
// the process: a second waits for the first to end.
class StandardErrorHold {
 public:
  StandardErrorHold();
  // Releases as `release(false)` would, if not done yet.
  ~StandardErrorHold();
  StandardErrorHold(const StandardErrorHold&) = delete;
  StandardErrorHold& operator=(const StandardErrorHold&) = delete;

  // Gives standard error back and writes out what was held, in order,
  // leaving out the sound library's own lines when `said_by_us`. Anything
  // else written meanwhile (another thread's messages) always goes out.
  void release(bool said_by_us);

 private:
  std::unique_lock<std::mutex> turn_;
  int saved_ = -1;  // standard error as it was; -1: nothing held
  int held_ = -1;   // where writes go meanwhile
};

}  // namespace platform::audio_backend
