#include "apps/cli/recording_session.h"

#include <memory>

#include "apps/cli/interrupt.h"
#include "apps/cli/progress.h"
#include "base/locks.h"
#include "recorder/audio/active_buffer.h"
#include "recorder/audio/booster.h"
#include "recorder/audio/level_meter.h"
#include "recorder/audio/recorder_pcm.h"
#include "recorder/audio/time_meter.h"

namespace cli {

namespace {

// Often enough that a capture running faster than real time overshoots the
// seconds asked for by at most about one device buffer.
constexpr int poll_ms = 5;
constexpr int progress_every = 40;  // polls

}  // namespace

RecordOutcome record_into(audio::RecordChain& chain, const RecordFormat& format, int32_t boost, double seconds) {
  using audio::PCMData;
  RecordOutcome outcome;
  audio::Booster booster;
  audio::LevelMeterRecord level;
  audio::TimeMeter meter;
  audio::ActiveBuffer buffer;
  booster.set_strength(boost);
  audio::link<PCMData>(booster, &level);
  audio::link<PCMData>(level, &meter);
  audio::link<PCMData>(meter, &buffer);
  audio::link<PCMData>(buffer, &chain.input());

  auto recorder = std::make_unique<audio::RecorderPCM>(format.channels, format.sample_rate, format.bits_per_sample);
  audio::link<PCMData>(*recorder, &booster);
  outcome.device_opened = recorder->start();
  if (outcome.device_opened) {
    ProgressLine progress("recording");
    for (int polls = 0;; ++polls) {
      if (seconds > 0 && meter.elapsed() >= seconds) break;
      if (!chain.writer().is_ok()) break;
      if (interrupt_requested()) {
        outcome.interrupted = true;
        break;
      }
      if (polls % progress_every == 0) progress.show(meter.elapsed(), level.peak());
      liba::sleep_ms(poll_ms);
    }
    progress.show(meter.elapsed(), level.peak());
  }
  audio::link<PCMData>(*recorder, nullptr);
  recorder.reset();
  booster.flush();
  // Everything the recorder delivered goes into the file before the chain is
  // let go.
  while (buffer.queued_bytes() > 0) liba::sleep_ms(10);
  audio::link<PCMData>(buffer, nullptr);
  audio::link<PCMData>(meter, nullptr);
  audio::link<PCMData>(level, nullptr);
  audio::link<PCMData>(booster, nullptr);
  outcome.writer_ok = chain.writer().is_ok();
  outcome.seconds = meter.elapsed();
  return outcome;
}

}  // namespace cli
