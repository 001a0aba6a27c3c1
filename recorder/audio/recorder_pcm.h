#pragma once

#include <cstdint>
#include <memory>

#include "recorder/audio/pipeline.h"

namespace audio {

// The active source of a recording: it pushes what the microphone hears to
// its consumer from a thread of its own, one block per 200 ms.
class Recorder : public Provider<PCMData> {
 public:
  ~Recorder() override = default;
  // Asks the device to start; false when it could not be opened.
  virtual bool start() = 0;
  // Ends the capture and hands on, in order, everything captured up to now,
  // the buffer being filled included; nothing is pushed afterwards. The end
  // of a recording calls it while the stages are still linked, so that its
  // last moments reach the note.
  virtual void stop() = 0;
  virtual bool pause() = 0;
  virtual bool is_paused() = 0;
  virtual bool is_active() = 0;
  virtual int32_t channels() = 0;
  virtual int32_t bits_per_sample() = 0;
  virtual int32_t sample_rate() = 0;
  virtual int32_t bit_rate() = 0;
};

class RecorderPCMImpl;

// Records from the wave input. Nobody pulls from it: asking for data is a
// programming error.
class RecorderPCM : public Recorder {
 public:
  RecorderPCM(int32_t channels, int32_t sample_rate, int32_t bits_per_sample);
  // Stops the device as stop does, then the worker.
  ~RecorderPCM() override;

  PCMData get_data(int32_t count) override;
  bool start() override;
  void stop() override;
  bool pause() override;
  bool is_paused() override;
  bool is_active() override;
  int32_t channels() override;
  int32_t bits_per_sample() override;
  int32_t sample_rate() override;
  int32_t bit_rate() override;

 private:
  std::unique_ptr<RecorderPCMImpl> impl_;
};

}  // namespace audio
