#pragma once

#include <cstdint>
#include <list>

#include "base/locks.h"
#include "base/thread.h"
#include "recorder/audio/pipeline.h"

namespace audio {

// Decouples a recording from its encoder and file: blocks pushed to it are
// queued in memory and handed on, in order, from its own thread, so the
// producer never waits for the consumer. It holds at most about 10 MB and
// stops growing when free memory runs low; what arrives then is dropped until
// clear.
class ActiveBuffer : public Consumer<PCMData>, public Provider<PCMData>, public liba::Thread {
 public:
  ActiveBuffer();
  ~ActiveBuffer() override;

  void on_data(const PCMData& block) override;
  // Not pulled: always the empty block.
  PCMData get_data(int32_t count) override;

  bool is_accepting();
  // Bytes not yet handed on, counting a block until its hand-over has ended,
  // so that 0 means nothing is in flight to the consumer.
  uint32_t queued_bytes();
  // Empties the queue and accepts again.
  void clear();

 protected:
  void run() override;

 private:
  std::list<PCMData> queue_;
  uint32_t queued_bytes_ = 0;
  bool accepting_ = true;
  // Auto-reset: a block that arrives between the worker's look at the empty
  // queue and its wait leaves the event set, so that wake-up is not lost.
  liba::Event wake_{false};
};

}  // namespace audio
