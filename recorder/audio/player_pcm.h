#pragma once

#include <cstdint>
#include <memory>

#include "base/nocopy.h"
#include "recorder/audio/pipeline.h"

namespace audio {

class PlayerPCMImpl;

// The sink of every playback: it pulls PCM from its provider on a thread of
// its own and plays it on the wave output. Pushing to it is a programming
// error. The commands only ask; the worker carries them out.
class PlayerPCM : public Consumer<PCMData>, private liba::Nocopy {
 public:
  PlayerPCM();
  void on_data(const PCMData& block) override;
  ~PlayerPCM() override;

  // Starts, or resumes a paused playback.
  void play();
  void stop();
  void pause();
  bool is_finished();
  // Whether the last attempt to open the wave output failed; such a player
  // stays unfinished until stopped.
  bool device_failed();
  // 0.0 ... 1.0; other values are clamped.
  void set_volume(double volume);
  double volume();
  // Peak of the buffer last played, 0.0 ... 1.0; channel 0 is left, 1 right.
  double level(int channel);
  // The frames pulled from the provider that have not been heard yet: those
  // waiting for a buffer and those the device has not played. Taken under
  // the player's mutex (a caller may hold it to read its provider's position
  // at the same moment).
  int64_t held_frames();

 private:
  std::unique_ptr<PlayerPCMImpl> impl_;
};

}  // namespace audio
